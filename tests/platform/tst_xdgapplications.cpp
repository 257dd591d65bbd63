// The installed applications as the menu's rules find them, on a desktop of the tests' own
// (desktopfixture.h): which entries and actions are offered, a user's entry hiding a system one,
// the names in the language of the user's messages, the values read from an entry, the icons
// and what stands in for one that cannot be read, the entry of a single file as a drop gives it,
// and the watch on the folders. Pipes stand among the entries and icons; nothing may wait on one.

#include "xdgapplications.h"

#include "desktopfixture.h"

#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <libintl.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// cleanup() unsets these after a test. A row in namesInTheLanguage_data() that sets another
// variable needs it added here, or its language carries over into the tests that follow. They are
// unset, not put back to the values the process was started with.
const char *const kLanguageVariables[] = { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "LC_TIME" };

// An application and its actions share one id in the list, so the match is on both: with the
// default empty action it finds the application itself, with "private" that action. The result is
// a copy, so it may be taken from a temporary list, as in findApp(read(), ...), where a pointer
// into the list would dangle.
std::optional<DesktopApp> findApp(
    const QList<DesktopApp> &apps, const QString &id, const QString &action = {})
{
    const auto found = std::find_if(apps.cbegin(), apps.cend(),
        [&](const DesktopApp &app) { return app.id == id && app.action == action; });
    if (found == apps.cend())
        return std::nullopt;
    return *found;
}

// What GIO names an entry without a name, in the messages' language.
QString unnamed()
{
    // dgettext() gives back the text it was asked for when the catalogue has no translation, so
    // without one the expected name is "Unnamed" itself.
    return QString::fromUtf8(dgettext("glib20", "Unnamed"));
}

// For a 16x16 image this is the pixel at (8, 8), well away from edges that scaling may blend. A
// null image has no pixel to ask for and gives an invalid colour, which equals none of the
// expected ones.
QColor centre(const QImage &image)
{
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

// The tests share one desktop, set up once by initTestCase(), and Qt Test runs them in the order
// of their declaration. Several compare the whole list of ids or folders, so a test that puts
// something into the applications folders must take it out again before it ends. Waits on a pipe
// inside read() are gathered in m_waitedOn and fail the test in cleanup().
class TestXdgApplications : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void offeredEntries();
    void userEntryHidesSystemOne();
    void valuesOfAnEntry();
    void actions();
    // Qt Test pairs a test with its rows by name: namesInTheLanguage() runs once for each row that
    // namesInTheLanguage_data() adds. Renaming one without the other loses the rows.
    void namesInTheLanguage_data();
    void namesInTheLanguage();
    void icons_data();
    void icons();
    void entryOfAFile_data();
    void entryOfAFile();
    void unreadableEntry();
    void watchedFolders();
    void watchedPastTheLimit();
    void changesAreSeen();
    void aFolderMadeLater();
    void whatGioWouldNotSurvive_data();
    void whatGioWouldNotSurvive();

private:
    // QCOMPARE leaves a failing function by a plain return, which a function with a result cannot
    // have. So a wait is noted in m_waitedOn here, and cleanup() makes the failure of it.
    QList<DesktopApp> read(const IconRequest &icons = {})
    {
        // The guard has to stand before the reading starts and is asked right after it, so what it
        // reports belongs to this reading.
        PipeGuard guard(m_desktop.pipes());
        // A new XdgApplications for each reading, so that nothing kept in the object passes from
        // one test to the next.
        QList<DesktopApp> apps = XdgApplications().installed(icons).apps;
        const QStringList waited = guard.takeWaitedOn();
        if (!waited.isEmpty())
            qWarning() << "waited on" << waited;
        m_waitedOn += waited;
        return apps;
    }

    DesktopFixture m_desktop;
    QStringList m_waitedOn; // pipes a reading waited on: none may be
};

void TestXdgApplications::initTestCase()
{
    // Both macros must be string literals, as QStringLiteral takes nothing else. If this check
    // fails, Qt Test runs none of the tests, so they may rely on the desktop being there.
    QVERIFY(m_desktop.setUp(
        QStringLiteral(VANTREL_DESKTOP_ENTRIES), QStringLiteral(VANTREL_ARGVPROBE)));
}

// Qt Test calls this after each row as well as after a test without rows, also when a check has
// failed and returned early. That is why the variables are unset here and not at the end of the
// test that sets them.
void TestXdgApplications::cleanup()
{
    for (const char *variable : kLanguageVariables)
        qunsetenv(variable);
    // The list is emptied before the comparison: a failing QCOMPARE returns at once, and names
    // left in it would then be blamed on the next test as well.
    QCOMPARE(std::exchange(m_waitedOn, {}), QStringList());
}

void TestXdgApplications::offeredEntries()
{
    QStringList ids;
    // Actions carry the id of their application, so counting them would list "vt-browser.desktop"
    // three times.
    for (const DesktopApp &app : read()) {
        if (app.action.isEmpty())
            ids.append(app.id);
    }
    // Left out: Hidden, NoDisplay, OnlyShowIn/NotShowIn another desktop, a missing TryExec
    // program, a link, no Exec, an Exec that does not parse or is not UTF-8, no entry group, a
    // user's Hidden entry over a system one, the symlink loop, a pipe. A name that is not UTF-8
    // is none, and GIO names such an entry "Unnamed".
    const QStringList expected { "vt-absicon.desktop", "vt-badname.desktop", "vt-browser.desktop",
        "vt-codes.desktop", "vt-comma.desktop", "vt-cracked.desktop", "vt-emptyword.desktop",
        "vt-files.desktop", "vt-folder.desktop", "vt-galc.desktop", "vt-giant.desktop",
        "vt-misnamed.desktop", "vt-mute.desktop", "vt-mytool.desktop", "vt-onlythis.desktop",
        "vt-ordinary.desktop", "vt-pipeicon.desktop", "vt-pipetheme.desktop", "vt-pixmap.desktop",
        "vt-program.desktop", "vt-quoted.desktop", "vt-shadowed.desktop", "vt-terminal.desktop",
        "vt-translated.desktop", "vt-twolines.desktop", "vt.Bus.desktop", "vt.BusOnly.desktop",
        "vtsub-tool.desktop" };
    // The order is compared too. It is that of the ids by character code: "vt-" before "vt."
    // before "vts". An entry in a subfolder has the folder's name and a dash in its id, as
    // vtsub/tool.desktop is "vtsub-tool.desktop". A new entry in the fixture that is offered needs
    // its id in this list.
    QCOMPARE(ids, expected);
}

void TestXdgApplications::userEntryHidesSystemOne()
{
    // The same file name in the user's and the system's folder makes the same id. Name, file and
    // command are all compared, so a mixture of the two entries would fail. findApp() stops at the
    // first match; that the id is listed once is seen by offeredEntries().
    const std::optional<DesktopApp> app = findApp(read(), QStringLiteral("vt-shadowed.desktop"));
    QVERIFY(app);
    QCOMPARE(app->name, QStringLiteral("Shadowed User Editor"));
    QCOMPARE(app->file, m_desktop.path(QStringLiteral("user/applications/vt-shadowed.desktop")));
    QCOMPARE(app->exec, QStringList({ "argvprobe", "--user" }));
}

void TestXdgApplications::valuesOfAnEntry()
{
    const QList<DesktopApp> apps = read();
    const std::optional<DesktopApp> quoted = findApp(apps, QStringLiteral("vt-quoted.desktop"));
    QVERIFY(quoted);
    // The key file's escapes (\\ and \s) undone first, then the quoting of the words.
    const QStringList words { "argvprobe", "two words", R"(say "hi")", R"(back\slash)",
        "$HOME and `date`", "100%%", "it's", "a", "b" };
    // Field codes are not expanded by the reading: "100%%" keeps both its signs, to be resolved
    // when a command line is made of the words.
    QCOMPARE(quoted->exec, words);
    const std::optional<DesktopApp> empty = findApp(apps, QStringLiteral("vt-emptyword.desktop"));
    QVERIFY(empty);
    // An empty quoted word is an argument of its own. Were it dropped, the program would get
    // "--after" as its first argument instead of its second.
    QCOMPARE(empty->exec, QStringList({ "argvprobe", "", "--after" }));
    // The icon is given as the entry names it, whether or not there is such a file. What is drawn
    // instead is in iconImage, which icons() checks for this same entry.
    QCOMPARE(quoted->icon, QStringLiteral("/no/such/icon.png"));
    QCOMPARE(quoted->file, m_desktop.entry(QStringLiteral("vt-quoted.desktop")));
    // The plain case for the three values that the entries below do set, so that a reader which
    // set them for any entry would fail here.
    QVERIFY(!quoted->terminal && !quoted->dbusActivatable && quoted->folder.isEmpty());

    const std::optional<DesktopApp> terminal = findApp(apps, QStringLiteral("vt-terminal.desktop"));
    QVERIFY(terminal && terminal->terminal);
    const std::optional<DesktopApp> folder = findApp(apps, QStringLiteral("vt-folder.desktop"));
    QVERIFY(folder);
    QCOMPARE(folder->folder, QStringLiteral("/usr"));
    const std::optional<DesktopApp> bus = findApp(apps, QStringLiteral("vt.Bus.desktop"));
    QVERIFY(bus && bus->dbusActivatable);
    const std::optional<DesktopApp> busOnly = findApp(apps, QStringLiteral("vt.BusOnly.desktop"));
    // Without Exec an application is still offered if it can be started over the bus; its word
    // list is then empty, so a caller must look at dbusActivatable before taking the first word.
    QVERIFY(busOnly && busOnly->dbusActivatable && busOnly->exec.isEmpty());
    // GIO starts an entry over the bus only where the file's name is a name on the bus.
    const std::optional<DesktopApp> misnamed = findApp(apps, QStringLiteral("vt-misnamed.desktop"));
    QVERIFY(misnamed && !misnamed->dbusActivatable);
    QCOMPARE(misnamed->exec, QStringList({ "argvprobe", "--misnamed" }));
    const std::optional<DesktopApp> ordinary = findApp(apps, QStringLiteral("vt-ordinary.desktop"));
    QVERIFY(ordinary);
    // A name from the icon theme stays a name here, with no path or extension put to it.
    QCOMPARE(ordinary->icon, QStringLiteral("vt-ordinary"));
    const std::optional<DesktopApp> galc = findApp(apps, QStringLiteral("vt-galc.desktop"));
    QVERIFY(galc);
    QCOMPARE(galc->genericName, QStringLiteral("Desk Calculator"));
    QCOMPARE(galc->keywords, QStringList({ "math", "sum" }));
}

void TestXdgApplications::actions()
{
    const QList<DesktopApp> apps = read();
    // Each action right after its application, in the order of Actions=; one whose program is
    // missing, one without its group and one without Exec (for the bus alone) are left out.
    QStringList listed;
    for (const DesktopApp &app : apps) {
        // Two applications stand for the rest. Each line is the id, a slash and the action, so the
        // application itself, whose action is empty, ends in the slash: "vt-browser.desktop/" and
        // then "vt-browser.desktop/new-window".
        if (app.id == QLatin1String("vt-browser.desktop")
            || app.id == QLatin1String("vt.Bus.desktop"))
            listed.append(app.id + u'/' + app.action);
    }
    QCOMPARE(listed,
        QStringList({ "vt-browser.desktop/", "vt-browser.desktop/new-window",
            "vt-browser.desktop/private", "vt.Bus.desktop/", "vt.Bus.desktop/quick" }));

    const std::optional<DesktopApp> web = findApp(apps, QStringLiteral("vt-browser.desktop"));
    const std::optional<DesktopApp> window
        = findApp(apps, QStringLiteral("vt-browser.desktop"), QStringLiteral("new-window"));
    const std::optional<DesktopApp> secret
        = findApp(apps, QStringLiteral("vt-browser.desktop"), QStringLiteral("private"));
    // Checked before the first use, since reading through an empty optional is undefined.
    QVERIFY(web && window && secret);
    QCOMPARE(window->name, QStringLiteral("Webby")); // the application's, for %c
    QCOMPARE(window->actionName, QStringLiteral("New Window"));
    // The action's words come from its own Exec and replace the application's; nothing is appended
    // to them.
    QCOMPARE(window->exec, QStringList({ "argvprobe", "--web", "--new-window" }));
    QCOMPARE(window->file, web->file);
    QCOMPARE(window->icon, QString()); // none of its own, none of the application's
    QCOMPARE(secret->actionName, QStringLiteral("New Private Window"));
    // "%u" is kept as a word, as the field codes are in an application's own command.
    QCOMPARE(secret->exec, QStringList({ "argvprobe", "--web", "--private", "%u" }));
    QCOMPARE(secret->icon, QStringLiteral("vt-ordinary")); // its own
    const std::optional<DesktopApp> quick
        = findApp(apps, QStringLiteral("vt.Bus.desktop"), QStringLiteral("quick"));
    // An action takes over from its application that it can be started over the bus, and keeps its
    // own words beside it.
    QVERIFY(quick && quick->dbusActivatable);
    QCOMPARE(quick->exec, QStringList({ "argvprobe", "--quick" }));
    // One without a name has GIO's name for none.
    const std::optional<DesktopApp> nameless
        = findApp(apps, QStringLiteral("vt-mute.desktop"), QStringLiteral("nameless"));
    QVERIFY(nameless);
    QCOMPARE(nameless->actionName, unnamed());
}

void TestXdgApplications::namesInTheLanguage_data()
{
    // The variables GLib reads for the messages' language, and the clock's, which it does not.
    QTest::addColumn<QStringList>("variables"); // NAME=value
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("genericName");
    QTest::addColumn<QStringList>("keywords");
    // In these lists the name comes first, then the generic name, and what follows are the
    // keywords. The empty second text says that the entry has no generic name outside German.
    const QStringList english { "Calculator", "", "arithmetic" };
    const QStringList german { "Rechner", "Taschenrechner", "Mathe", "Rechnen" };
    // Splits such a list into the columns: the German one gives "Rechner", "Taschenrechner" and
    // the keywords "Mathe" and "Rechnen".
    auto row = [](const char *title, const QStringList &variables, const QStringList &names) {
        QTest::newRow(title) << variables << names.at(0) << names.at(1) << names.mid(2);
    };
    row("nothing set", {}, english);
    row("English messages, German clock", { "LANG=en_US.UTF-8", "LC_TIME=de_DE.UTF-8" }, english);
    row("German messages, English clock",
        { "LANG=en_US.UTF-8", "LC_MESSAGES=de_DE.UTF-8", "LC_TIME=en_US.UTF-8" }, german);
    // The entry need not know de_CH: a locale with a territory falls back to its bare language,
    // de.
    row("LANG alone, its territory's language", { "LANG=de_CH.UTF-8" }, german);
    row("LC_ALL over LC_MESSAGES", { "LC_ALL=de_DE.UTF-8", "LC_MESSAGES=en_US.UTF-8" }, german);
    row("LC_MESSAGES over LANG", { "LANG=de_DE.UTF-8", "LC_MESSAGES=en_GB.UTF-8" }, english);
    row("LANGUAGE first", { "LANGUAGE=de", "LC_ALL=en_US.UTF-8" }, german);
    // The languages are tried from the left. French finds no translation in the entry, so the
    // second, German, is taken and the English LANG never asked.
    row("LANGUAGE's list in turn", { "LANGUAGE=fr:de:en", "LANG=en_US.UTF-8" }, german);
    // The fallback goes key by key: the name has a Serbian translation, while the generic name and
    // the keywords have none and stay as in the untranslated entry.
    row("Serbian", { "LANG=sr_RS.UTF-8" }, { "Калкулатор", "", "arithmetic" });
    row("Serbian in Latin script", { "LANG=sr_RS.UTF-8@latin" },
        { "Kalkulator", "", "arithmetic" });
}

void TestXdgApplications::namesInTheLanguage()
{
    QFETCH(QStringList, variables);
    QFETCH(QString, name);
    QFETCH(QString, genericName);
    QFETCH(QStringList, keywords);
    // Cut at the first "=": "LANG=de_CH.UTF-8" sets LANG to "de_CH.UTF-8". This has to come before
    // read(), which takes the language from the environment; cleanup() unsets the variables again.
    for (const QString &variable : variables) {
        const qsizetype equals = variable.indexOf(u'=');
        qputenv(variable.left(equals).toLatin1().constData(), variable.mid(equals + 1).toUtf8());
    }
    const std::optional<DesktopApp> app = findApp(read(), QStringLiteral("vt-translated.desktop"));
    QVERIFY(app);
    QCOMPARE(app->name, name);
    QCOMPARE(app->genericName, genericName);
    QCOMPARE(app->keywords, keywords);
}

void TestXdgApplications::icons_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<int>("pixels");
    // The colour in the middle tells which file an image was made from, so a row fails when the
    // search picks another file, even if the size is right.
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("side");
    // The colour of the icon that stands in where an entry names none or the named one cannot be
    // used. The rows expecting it still expect an image of the size asked for, not a null one.
    const QColor generic(Qt::gray);
    QTest::newRow("from hicolor") << "vt-ordinary.desktop"
                                  << ""
                                  << "" << 16 << QColor(Qt::darkGreen) << 16;
    // The same icon name as in the row above, but at 30 pixels another file is picked, the yellow
    // one. The result is 30 pixels wide and high all the same.
    QTest::newRow("the size nearest") << "vt-ordinary.desktop"
                                      << ""
                                      << "" << 30 << QColor(Qt::yellow) << 30;
    QTest::newRow("the desktop's theme first") << "vt-ordinary.desktop"
                                               << ""
                                               << "vttheme" << 16 << QColor(Qt::magenta) << 16;
    // The same green as in the first row: a theme that is not there does not end the search, which
    // goes on to hicolor.
    QTest::newRow("a theme not installed") << "vt-ordinary.desktop"
                                           << ""
                                           << "nosuchtheme" << 16 << QColor(Qt::darkGreen) << 16;
    QTest::newRow("a name given with its extension") << "vt-files.desktop"
                                                     << ""
                                                     << "" << 16 << QColor(Qt::darkGreen) << 16;
    QTest::newRow("an absolute file") << "vt-absicon.desktop"
                                      << ""
                                      << "" << 16 << QColor(Qt::red) << 16;
    QTest::newRow("the pixmaps folder") << "vt-pixmap.desktop"
                                        << ""
                                        << "" << 16 << QColor(Qt::blue) << 16;
    QTest::newRow("an action's own") << "vt-browser.desktop"
                                     << "private"
                                     << "" << 16 << QColor(Qt::darkGreen) << 16;
    QTest::newRow("no Icon") << "vt-comma.desktop"
                             << ""
                             << "" << 16 << generic << 16;
    QTest::newRow("a missing file") << "vt-quoted.desktop"
                                    << ""
                                    << "" << 16 << generic << 16;
    // Grey alone would not show that the pipe was left unopened; the guard in read() does that,
    // and cleanup() fails the row if it was waited on.
    QTest::newRow("an absolute pipe") << "vt-pipeicon.desktop"
                                      << ""
                                      << "" << 16 << generic << 16;
    QTest::newRow("a file cut short") << "vt-cracked.desktop"
                                      << ""
                                      << "" << 16 << generic << 16;
    QTest::newRow("an image larger than any icon") << "vt-giant.desktop"
                                                   << ""
                                                   << "" << 16 << generic << 16;
    QTest::newRow("a pipe in the theme") << "vt-pipetheme.desktop"
                                         << ""
                                         << "" << 16 << generic << 16;
}

void TestXdgApplications::icons()
{
    QFETCH(QString, id);
    QFETCH(QString, action);
    QFETCH(QString, theme);
    QFETCH(int, pixels);
    QFETCH(QColor, colour);
    QFETCH(int, side);
    // The theme and the size go in with the reading, as the images are made along with the list
    // and not on a later call.
    const std::optional<DesktopApp> app = findApp(read({ theme, pixels }), id, action);
    QVERIFY(app);
    QCOMPARE(centre(app->iconImage), colour);
    QCOMPARE(app->iconImage.size(), QSize(side, side));
}

void TestXdgApplications::entryOfAFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name"); // empty: no entry
    // Compared as the beginning of the reason, so more text may follow it. Where an entry is
    // expected, this column is empty and not looked at.
    QTest::addColumn<QString>("why"); // what the refusal says
    QTest::newRow("ordinary") << "system/applications/vt-ordinary.desktop"
                              << "Ordinary Editor"
                              << "";
    // A file dropped by the user is a choice of its own, so NoDisplay and OnlyShowIn, which keep
    // an entry out of installed(), do not refuse it here. Hidden, a missing program or an
    // unreadable Exec still do.
    QTest::newRow("not shown in menus, but dropped") << "system/applications/vt-nodisplay.desktop"
                                                     << "Nodisplay Editor"
                                                     << "";
    QTest::newRow("another desktop's, but dropped") << "system/applications/vt-onlyother.desktop"
                                                    << "Other Desktop Editor"
                                                    << "";
    QTest::newRow("over the bus") << "system/applications/vt.Bus.desktop"
                                  << "Bus Service"
                                  << "";
    QTest::newRow("hidden") << "system/applications/vt-hidden.desktop"
                            << ""
                            << "it is marked as removed (Hidden)";
    QTest::newRow("link") << "system/applications/vt-link.desktop"
                          << ""
                          << "it describes no application (its Type is \"Link\")";
    QTest::newRow("no Exec") << "system/applications/vt-noexec.desktop"
                             << ""
                             << "it names no program to start";
    QTest::newRow("Exec not read") << "system/applications/vt-badquote.desktop"
                                   << ""
                                   << "its Exec line cannot be read";
    QTest::newRow("name not UTF-8: GIO's name for none")
        << "system/applications/vt-badname.desktop" << unnamed() << "";
    QTest::newRow("missing TryExec") << "system/applications/vt-tryexec.desktop"
                                     << ""
                                     << "its program \"vt-no-such-program\" is not installed";
    QTest::newRow("no entry group") << "system/applications/vt-garbage.desktop"
                                    << ""
                                    << "it is no desktop entry";
    // For errors of the system the expected text is made from the error number, so that it matches
    // in whatever language the system words it.
    QTest::newRow("symlink loop") << "system/applications/vt-loop1.desktop"
                                  << "" << qt_error_string(ELOOP);
    QTest::newRow("a folder") << "system/applications"
                              << ""
                              << "it is no plain file";
    QTest::newRow("a pipe") << "system/applications/vt-fifo.desktop"
                            << ""
                            << "it is no plain file";
    QTest::newRow("no such file") << "system/applications/vt-none.desktop"
                                  << "" << qt_error_string(ENOENT);
    // A key file that parses well but has no [Desktop Entry] group is refused with the same words
    // as one with no group to be found.
    QTest::newRow("icon theme file") << "system/icons/hicolor/index.theme"
                                     << ""
                                     << "it is no desktop entry";
}

void TestXdgApplications::entryOfAFile()
{
    QFETCH(QString, file);
    QFETCH(QString, name);
    QFETCH(QString, why);
    QString reason;
    // This test does not go through read(), so it sets up its own guard and checks it itself.
    PipeGuard guard(m_desktop.pipes());
    const std::optional<DesktopApp> app = XdgApplications().entryAt(m_desktop.path(file), &reason);
    QCOMPARE(guard.takeWaitedOn(), QStringList());
    // No entry counts as an empty name here, so one comparison covers both kinds of row; the
    // branches below then check the file of the one or the reason of the other.
    QCOMPARE(app ? app->name : QString(), name);
    if (app)
        QCOMPARE(app->file, m_desktop.path(file));
    else
        QVERIFY2(reason.startsWith(why), qPrintable(reason));
}

void TestXdgApplications::unreadableEntry()
{
    // Root reads any file, so the entry is read as nobody, from folders everyone may enter.
    constexpr uid_t kNobody = 65534;
    const QString folder = m_desktop.path(QStringLiteral("unreadable"));
    const QString file = folder + QStringLiteral("/vt-secret.desktop");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::copy(m_desktop.entry(QStringLiteral("vt-ordinary.desktop")), file));
    QVERIFY(::chmod(QFile::encodeName(m_desktop.path(QString())).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    // The steps that can fail return a text in angle brackets, as QVERIFY cannot be used in a
    // function with a result. Such a text equals neither of the expected ones and names the failed
    // step in the report.
    auto readAsNobody = [&file](mode_t mode) {
        if (::chmod(QFile::encodeName(file).constData(), mode) != 0)
            return QStringLiteral("<chmod failed>");
        const bool root = ::geteuid() == 0;
        // The group goes first: once the user is nobody, the process may no longer change its
        // group. Run by an ordinary user, the test skips the change, and mode 0 shuts out the
        // owner too.
        if (root && (::setegid(kNobody) != 0 || ::seteuid(kNobody) != 0))
            return QStringLiteral("<could not become nobody>");
        QString why;
        const std::optional<DesktopApp> app = XdgApplications().entryAt(file, &why);
        // The other way round: the user first, since only as root can the group be set back.
        // seteuid() leaves the saved user id at 0, which allows the return. Going on as nobody
        // would make later tests fail for no reason of their own, so a failure here ends the
        // program.
        if (root && (::seteuid(0) != 0 || ::setegid(0) != 0))
            qFatal("could not become root again");
        return app ? app->name : why;
    };
    // Read with success first, which shows that nobody can reach the file through its folders. The
    // EACCES of the next line can then come only from the mode of the file.
    QCOMPARE(readAsNobody(0644), QStringLiteral("Ordinary Editor"));
    QCOMPARE(readAsNobody(0), qt_error_string(EACCES));
}

void TestXdgApplications::watchedFolders()
{
    PipeGuard guard(m_desktop.pipes());
    QStringList folders = XdgApplications().installed({}).folders;
    // The order of the folders is not part of what is checked, so they are sorted before the
    // comparison.
    folders.sort();
    QCOMPARE(folders,
        QStringList({ m_desktop.path(QStringLiteral("system/applications")),
            m_desktop.path(QStringLiteral("system/applications/vtsub")),
            m_desktop.path(QStringLiteral("user/applications")) }));
}

// A link to a tree of more names than any desktop's (the root, say) offers nothing; of the
// folders, only those that are no link's are watched, where taking that link away is seen.
void TestXdgApplications::watchedPastTheLimit()
{
    QTemporaryDir tree;
    constexpr int kFolders = 100;
    for (int folder = 0; folder < kFolders; ++folder) {
        const QByteArray below = QFile::encodeName(tree.filePath(QString::number(folder)));
        QVERIFY(QDir().mkpath(QFile::decodeName(below)));
        // Counted up to and including the quotient, so each folder gets one name more than its
        // share: for a limit of 100000 that is 1001 names in each of 100 folders, 100100 in all.
        // The links lead nowhere, as only their names matter.
        for (int name = 0; name <= kMostApplicationsNames / kFolders; ++name)
            QCOMPARE(::symlink("nowhere", below + '/' + QByteArray::number(name)), 0);
    }
    const QString user = m_desktop.path(QStringLiteral("user/applications"));
    const QString link = user + QStringLiteral("/vt-everything");
    QVERIFY(QFile::link(tree.path(), link));
    PipeGuard guard(m_desktop.pipes());
    const InstalledApps found = XdgApplications().installed({});
    // Taken away before the checks: a failing one returns at once, and the link would stay in the
    // shared desktop and empty the list for the tests after this one.
    QVERIFY(QFile::remove(link));
    // Past the limit nothing is offered at all, not the part found so far, although the desktop
    // has entries of its own.
    QCOMPARE(found.apps.size(), 0);
    QCOMPARE(found.folders, QStringList { user });
}

void TestXdgApplications::changesAreSeen()
{
    XdgApplications applications;
    int calls = 0;
    // A watch covers the folders handed to it, here those of a reading just made. vtsub is among
    // them, so the file made below is seen.
    applications.watch(applications.installed({}).folders, [&calls] { ++calls; });
    const QString added
        = m_desktop.path(QStringLiteral("system/applications/vtsub/vt-new.desktop"));
    QFile file(added);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=New\nExec=argvprobe\n");
    file.close();
    // One call for the burst of the file's making.
    QTRY_COMPARE(calls, 1);
    // QTRY_COMPARE is content as soon as the count is 1. Only waiting on shows that no second call
    // comes late for the same burst.
    QTest::qWait(700);
    QCOMPARE(calls, 1);
    QVERIFY(QFile::remove(added));
    QTRY_COMPARE(calls, 2);
    // An empty list of folders ends the watch. The file is then made once more, and the count must
    // stay at 2.
    applications.watch({}, {});
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QTest::qWait(700);
    QCOMPARE(calls, 2);
    // Leaves the shared desktop as it was found; the end of the watch keeps this removal from
    // being counted.
    QVERIFY(QFile::remove(added));
}

void TestXdgApplications::aFolderMadeLater()
{
    // Read again at each change, as the window does.
    XdgApplications applications;
    QStringList ids;
    // The type is written out because the lambda hands itself on by name, which auto would not
    // allow. It holds references to the locals here, so it may run only while they live.
    std::function<void()> reread = [&] {
        const InstalledApps found = applications.installed({});
        ids.clear();
        for (const DesktopApp &app : found.apps)
            ids.append(app.id);
        // This runs from within the callback of the watch it replaces, so watch() has to bear
        // being called anew while its callback is still at work.
        applications.watch(found.folders, reread);
    };
    // The first call is made by hand: it fills the list and sets the first watch, and from then on
    // each change brings the next.
    reread();
    const QString folder = m_desktop.path(QStringLiteral("system/applications/vtlater"));
    QVERIFY(QDir().mkdir(folder));
    QFile file(folder + QStringLiteral("/made.desktop"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=Made\nExec=argvprobe\n");
    file.close();
    // The new folder is not watched yet when it is made; its making is seen in the parent folder.
    // The file may come before or after the watch moves to the new folder, so the test waits for
    // the id and not for a count of calls.
    QTRY_VERIFY_WITH_TIMEOUT(ids.contains(QStringLiteral("vtlater-made.desktop")), 2000);
    // Seen by the new folder's own watch.
    QVERIFY(QFile::copy(file.fileName(), folder + QStringLiteral("/second.desktop")));
    QTRY_VERIFY_WITH_TIMEOUT(ids.contains(QStringLiteral("vtlater-second.desktop")), 2000);
    QVERIFY(QDir(folder).removeRecursively());
    QTRY_VERIFY_WITH_TIMEOUT(!ids.contains(QStringLiteral("vtlater-made.desktop")), 2000);
    // The application object was declared first and so outlives the list and the callback. Ending
    // the watch keeps it from calling into them when they are gone.
    applications.watch({}, {});
}

void TestXdgApplications::whatGioWouldNotSurvive_data()
{
    // GIO sets its catalogue up at the first entry it is given: it walks the applications folders
    // itself, following every link, and reads its MIME association lists, waiting on each.
    QTest::addColumn<QString>("pipe"); // made a pipe, in the desktop's folder; empty: none
    QTest::addColumn<QStringList>("links"); // links back to the applications folder, made in it
    QTest::addColumn<QStringList>("offered");
    // A row with a pipe has its path put in for %1 by the test, since the temporary folder is not
    // known yet when the rows are made.
    QTest::addColumn<QString>("dropped"); // what a drop of the entry gives; %1: the pipe
    const QStringList one { "vt-one.desktop" };
    const QString loops = "refused: links in the applications folders lead so often to the same "
                          "folders that GLib's walk of them would not end";
    const QString waits = "refused: GLib would wait on \"%1\", which is no plain file";
    QTest::newRow("nothing in its way") << "" << QStringList() << one << "entry: One";
    QTest::newRow("one link back: GIO walks it as deep as a path takes links")
        << "" << QStringList { "again" } << one << "entry: One";
    // With one link there is a single way at each depth, and the system ends it with ELOOP after
    // some tens of links. With two the ways double at each depth, so that end is never reached in
    // practice.
    QTest::newRow("two links back: GIO's walk would never end")
        << "" << QStringList { "again", "more" } << QStringList() << loops;
    // There is no circle here and no path has more than 30 links, so neither a check for loops nor
    // the system's limit on links stops a walk. The folders are few; it is the ways to them that
    // multiply, to 1073741824.
    QTest::newRow("links to one folder, twice at each of 30 steps: 2^30 ways there for GIO")
        << "" << QStringList { "diamonds" } << QStringList() << loops;
    QTest::newRow("more names than any desktop's: the walk stops, as at a link to the root")
        << "" << QStringList { "many" } << QStringList()
        << "refused: the applications folders list more than 100000 names";
    QTest::newRow("a pipe as the folder's MIME cache")
        << "data/applications/mimeinfo.cache" << QStringList() << QStringList() << waits;
    QTest::newRow("a pipe as the user's MIME associations")
        << "config/mimeapps.list" << QStringList() << QStringList() << waits;
    QTest::newRow("a pipe as the desktop's own MIME associations")
        << "config/testdesk-mimeapps.list" << QStringList() << QStringList() << waits;
}

// The reading is done by a program of its own. GIO sets up its catalogue once in a process, so
// each row needs a fresh one, and a reading that hangs can be killed without taking the tests
// along.
void TestXdgApplications::whatGioWouldNotSurvive()
{
    QFETCH(QString, pipe);
    QFETCH(QStringList, links);
    QFETCH(QStringList, offered);
    QFETCH(QString, dropped);
    QTemporaryDir folder;
    const QString applications = folder.filePath(QStringLiteral("data/applications"));
    QVERIFY(
        QDir().mkpath(applications) && QDir().mkpath(folder.filePath(QStringLiteral("config"))));
    const QString entry = applications + QStringLiteral("/vt-one.desktop");
    QFile file(entry);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=One\nExec=true\n");
    file.close();
    for (const QString &link : links) {
        if (link == QLatin1String("diamonds")) {
            // step0/a and step0/b lead to step1, whose a and b lead to step2, and on.
            for (int step = 0; step < 30; ++step) {
                // A link's target counts from the folder the link is in, so "../step1" inside
                // step0 leads to its neighbour. The last pair points to step30, which is not made,
                // and there the chain ends.
                const QString here = applications + QStringLiteral("/step%1").arg(step);
                QVERIFY(QDir().mkpath(here));
                for (const char *name : { "/a", "/b" })
                    QVERIFY(QFile::link(
                        QStringLiteral("../step%1").arg(step + 1), here + QLatin1String(name)));
            }
        } else if (link == QLatin1String("many")) {
            const QByteArray many = QFile::encodeName(applications + QStringLiteral("/many"));
            QVERIFY(QDir().mkpath(QFile::decodeName(many)));
            // Counted from 0 to 100000, this makes 100001 names, one past the limit that the
            // expected refusal states.
            for (int name = 0; name <= 100000; ++name)
                QCOMPARE(::symlink("nowhere", many + '/' + QByteArray::number(name)), 0);
        } else {
            // "." is the folder the link itself is in, so each such link leads back to the
            // applications folder.
            QVERIFY(QFile::link(QStringLiteral("."), applications + u'/' + link));
        }
    }
    QStringList pipes;
    if (!pipe.isEmpty()) {
        // mkfifo() makes no folders, so the pipe must lie in data/applications or config, which
        // were made above.
        pipes.append(folder.filePath(pipe));
        QCOMPARE(::mkfifo(QFile::encodeName(pipes.first()).constData(), 0644), 0);
    }

    PipeGuard guard(pipes);
    QProcess reader;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With these four set, the data and configuration folders of the row are the ones read. The
    // two "none" folders do not exist; left unset, the variables would stand for system folders
    // such as /usr/share, whose entries would get into the result.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), folder.filePath(QStringLiteral("none")));
    environment.insert(
        QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), folder.filePath(QStringLiteral("none")));
    reader.setProcessEnvironment(environment);
    // Errors go straight to the output of the test, so messages from GLib do not mix with the
    // lines compared below.
    reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    reader.start(QStringLiteral(VANTREL_READAPPS), { entry });
    // The limit turns an endless walk or a wait on a pipe into a failure. The program is killed
    // before the check, which returns when it fails.
    const bool ended = reader.waitForFinished(20000);
    if (!ended)
        reader.kill();
    QVERIFY2(ended, "the reading does not end");
    QCOMPARE(guard.takeWaitedOn(), QStringList());
    const QStringList lines
        = QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // The program prints the offered ids, one to a line, and then one line for the entry dropped:
    // "vt-one.desktop" and "entry: One" when nothing is in the way, the refusal alone when
    // something is.
    QCOMPARE(
        lines, offered + QStringList { pipe.isEmpty() ? dropped : dropped.arg(pipes.first()) });
}

// The tests of the watch need the application object this makes: QTRY_COMPARE and qWait() run its
// event loop, through which the changes are reported.
QTEST_MAIN(TestXdgApplications)
#include "tst_xdgapplications.moc"
