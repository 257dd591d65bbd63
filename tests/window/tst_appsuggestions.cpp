// Installed applications under Short Title and files dropped onto the window, in the real window
// on a desktop of the tests' own (desktopfixture.h), read by GIO and started by the real
// launcher: the names offered for what is typed, the keys and the click of the drop-down, the
// two boxes a choice fills, and the program and arguments the filled command line starts.

#include "appsuggestions.h"
#include "desktopfixture.h"
#include "fakeservices.h"
#include "form1.h"
#include "gioapplications.h"
#include "qtlauncher.h"
#include "shortcutlistbox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDropEvent>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace vantrel;
using namespace vantrel::test;

namespace {

DesktopFixture *desktop = nullptr;

// A window on fake beeps, boxes and clock, with GIO's applications and the real launcher.
struct Rig
{
    explicit Rig(const QByteArray &list = {})
    {
        fakes.clock.readings = { QDateTime(QDate(2024, 1, 9), QTime(10, 0)) };
        QFile file(folder.filePath(QStringLiteral("vantrel.ini")));
        if (file.open(QIODevice::WriteOnly))
            file.write(list);
        file.close();
        form = std::make_unique<Form1>(Services { fakes.beeper, fakes.dialogs, launcher,
            fakes.clipboard, fakes.clock, fakes.fileWatcher, applications, folder.path(),
            &fakes.activation });
        initialPath = path()->text();
    }

    /// Starts the window, shows it with the focus and opens the editor panel; waits until the
    /// applications have been read.
    bool open()
    {
        if (!form->Form1Load())
            return false;
        form->show();
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get()))
            return false;
        form->Command16Click();
        title()->setFocus();
        fakes.beeper.beeps = 0; // the start-up's refresh of an empty list beeps
        return QTest::qWaitFor([this] { return suggestions()->ready(); });
    }

    QLineEdit *title() const { return form->findChild<QLineEdit *>(QStringLiteral("TxtShortName")); }
    QLineEdit *path() const { return form->findChild<QLineEdit *>(QStringLiteral("TxtPath")); }
    AppSuggestions *suggestions() const { return form->findChild<AppSuggestions *>(); }
    QAbstractItemView *popup() const { return form->findChild<QCompleter *>()->popup(); }
    ShortcutListBox *list() const { return form->findChild<ShortcutListBox *>(); }

    /// Types \a text into Short Title, as keys reach it: through the drop-down while it is open.
    void type(const QString &text) const
    {
        for (const QChar ch : text)
            QTest::keyClicks(popup()->isVisible() ? static_cast<QWidget *>(popup()) : title(), ch);
    }
    void key(Qt::Key key) const
    {
        QTest::keyClick(
            popup()->isVisible() ? static_cast<QWidget *>(popup()) : title(), key);
    }

    /// The names the drop-down shows, in its order; none while it is closed.
    QStringList offered() const
    {
        QStringList names;
        if (!popup()->isVisible())
            return names;
        for (int row = 0; row < popup()->model()->rowCount(); ++row)
            names.append(popup()->model()->index(row, 0).data().toString());
        return names;
    }

    QByteArray listBytes() const
    {
        QFile file(folder.filePath(QStringLiteral("vantrel.ini")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }

    QTemporaryDir folder;
    FakeServices fakes;
    QtLauncher launcher;
    GioApplications applications;
    std::unique_ptr<Form1> form;
    QString initialPath; // what Full Path holds at the start
};

// Drags \a data over \a target at \a at and drops it there, as the toolkit delivers a drag from
// another program: enter, move, drop. Returns the drop event's answer: whether it was taken, and
// with which action.
struct DropAnswer
{
    bool taken = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

DropAnswer drag(QWidget *target, QPoint at, QMimeData *data,
    Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction)
{
    QDragEnterEvent enter(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted())
        return {};
    QDropEvent drop(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return { drop.isAccepted(), drop.dropAction() };
}

std::unique_ptr<QMimeData> fileData(const QString &path)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls({ QUrl::fromLocalFile(path) });
    return data;
}

QPoint centreOf(const QWidget *widget)
{
    return widget->rect().center();
}

} // namespace

class TestAppSuggestions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void offered_data();
    void offered();
    void namesInTheCaptionsLanguage();
    void iconFromTheTheme_data();
    void iconFromTheTheme();
    void keysMoveAndChoose();
    void closedWithoutChoosing_data();
    void closedWithoutChoosing();
    void typingOnKeepsTheListOpen();
    void clickChooses();
    void choosingFillsAndStarts_data();
    void choosingFillsAndStarts();
    void commaRefused();
    void nothingAddedUntilAddIt();
    void titleWithoutChoosing();
    void readOnceWhenThePanelFirstOpens();

    void dropDesktopEntry_data();
    void dropDesktopEntry();
    void dropExecutableOpensPanel();
    void dropExecutableKeepsTitle();
    void dropExecutableWithLineEnd_data();
    void dropExecutableWithLineEnd();
    void dropRefused_data();
    void dropRefused();
    void dropNeverMoves();
    void textDropIntoABox();

private:
    DesktopFixture m_desktop;
};

void TestAppSuggestions::initTestCase()
{
    QVERIFY(m_desktop.setUp(
        QStringLiteral(VANTREL_DESKTOP_ENTRIES), QStringLiteral(VANTREL_ARGVPROBE)));
    desktop = &m_desktop;
    // What a desktop's platform theme names; the offscreen platform names no icon theme.
    QIcon::setThemeSearchPaths({ m_desktop.path(QStringLiteral("system/icons")) });
    QIcon::setThemeName(QStringLiteral("hicolor"));
}

void TestAppSuggestions::offered_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("names");
    // Hidden, not shown, other desktops', without their TryExec program, links, broken entries
    // and the system entry a user's hides are never offered.
    QTest::newRow("a word of several") << "edi"
                                       << QStringList { "Ordinary Editor", "Shadowed User Editor",
                                              "This Desktop Editor" };
    QTest::newRow("beginning before a word, before inside")
        << "co" << QStringList { "Comma Sizer", "Field Codes" };
    QTest::newRow("words before inside") << "to"
                                         << QStringList { "Nested Tool", "Terminal Tool",
                                                "Calculator", "Ordinary Editor", "Shadowed User Editor",
                                                "This Desktop Editor" };
    QTest::newRow("beginnings, by name") << "f"
                                         << QStringList { "Field Codes", "File Opener",
                                                "Folder Worker" };
    QTest::newRow("any case") << "CALC" << QStringList { "Calculator" };
    QTest::newRow("blanks around") << " bus " << QStringList { "Bus Service" };
    QTest::newRow("nothing holds it") << "xyz" << QStringList();
}

void TestAppSuggestions::offered()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, names);
    Rig rig;
    QVERIFY(rig.open());
    rig.type(typed);
    QCOMPARE(rig.offered(), names);
    QCOMPARE(rig.title()->text(), typed);
}

void TestAppSuggestions::namesInTheCaptionsLanguage()
{
    Rig rig;
    rig.fakes.clock.userLocale = QLocale(QLocale::German, QLocale::Germany);
    QVERIFY(rig.open());
    rig.type(QStringLiteral("rech"));
    QCOMPARE(rig.offered(), QStringList { "Rechner" });
    rig.key(Qt::Key_Down);
    rig.key(Qt::Key_Return);
    QCOMPARE(rig.title()->text(), QStringLiteral("Rechner"));
    QCOMPARE(rig.path()->text(), QStringLiteral("argvprobe --calc"));
}

void TestAppSuggestions::iconFromTheTheme_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("by its name") << "ordinary";
    QTest::newRow("by its file's name") << "opener";
}

void TestAppSuggestions::iconFromTheTheme()
{
    QFETCH(QString, typed);
    Rig rig;
    QVERIFY(rig.open());
    rig.type(typed);
    QCOMPARE(rig.offered().size(), 1);
    const QIcon icon = rig.popup()->model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>();
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::darkGreen));
}

void TestAppSuggestions::keysMoveAndChoose()
{
    Rig rig;
    QVERIFY(rig.open());
    rig.type(QStringLiteral("f"));
    QCOMPARE(rig.offered(), QStringList({ "Field Codes", "File Opener", "Folder Worker" }));
    rig.key(Qt::Key_Down);
    rig.key(Qt::Key_Down);
    rig.key(Qt::Key_Down);
    rig.key(Qt::Key_Up);
    QCOMPARE(rig.popup()->currentIndex().row(), 1);
    QCOMPARE(rig.title()->text(), QStringLiteral("f")); // moving fills nothing
    rig.key(Qt::Key_Return);
    QVERIFY(!rig.popup()->isVisible());
    QCOMPARE(rig.title()->text(), QStringLiteral("File Opener"));
    QCOMPARE(rig.path()->text(), QStringLiteral("argvprobe --open"));
    QVERIFY(rig.title()->hasFocus());
}

void TestAppSuggestions::closedWithoutChoosing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("focus"); // where the focus is afterwards
    QTest::newRow("Escape") << int(Qt::Key_Escape) << "TxtShortName";
    QTest::newRow("Tab moves on") << int(Qt::Key_Tab) << "TxtPath";
}

void TestAppSuggestions::closedWithoutChoosing()
{
    QFETCH(int, key);
    QFETCH(QString, focus);
    Rig rig;
    QVERIFY(rig.open());
    rig.type(QStringLiteral("fi"));
    rig.key(Qt::Key_Down);
    rig.key(Qt::Key(key));
    QVERIFY(!rig.popup()->isVisible());
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    // What was typed is kept, and Return in a box then presses and chooses nothing.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(rig.title()->text(), QStringLiteral("fi"));
        QCOMPARE(rig.path()->text(), rig.initialPath);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
}

void TestAppSuggestions::typingOnKeepsTheListOpen()
{
    Rig rig;
    QVERIFY(rig.open());
    rig.type(QStringLiteral("f"));
    QCOMPARE(rig.offered().size(), 3);
    rig.type(QStringLiteral("i"));
    QCOMPARE(rig.offered(), QStringList({ "Field Codes", "File Opener" }));
    rig.type(QStringLiteral("le"));
    QCOMPARE(rig.offered(), QStringList { "File Opener" });
    rig.type(QStringLiteral("x")); // nothing left to offer
    QCOMPARE(rig.offered(), QStringList());
    rig.key(Qt::Key_Backspace); // and back
    QCOMPARE(rig.offered(), QStringList { "File Opener" });
    QCOMPARE(rig.title()->text(), QStringLiteral("file"));
}

void TestAppSuggestions::clickChooses()
{
    Rig rig;
    QVERIFY(rig.open());
    rig.type(QStringLiteral("f"));
    QAbstractItemView *popup = rig.popup();
    const QRect third = popup->visualRect(popup->model()->index(2, 0));
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, third.center());
    QVERIFY(!popup->isVisible());
    QCOMPARE(rig.title()->text(), QStringLiteral("Folder Worker"));
    QCOMPARE(rig.path()->text(), QStringLiteral("env -C /usr -- argvprobe --here"));
}

void TestAppSuggestions::choosingFillsAndStarts_data()
{
    QTest::addColumn<QString>("typed"); // offers the entry first
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("folder"); // empty: the home folder
    QTest::addColumn<QStringList>("started"); // argv[0]'s file name, then the arguments

    const QString codes = desktop->entry(QStringLiteral("vt-codes.desktop"));
    const QString bus = desktop->entry(QStringLiteral("vt-bus.desktop"));
    const QString empty = desktop->entry(QStringLiteral("vt-emptyword.desktop"));
    QTest::newRow("ordinary") << "ordinary" << "Ordinary Editor" << "argvprobe --new-window" << ""
                              << QStringList { "argvprobe", "--new-window" };
    QTest::newRow("quotes and escapes")
        << "quoted" << "Quoted Viewer"
        << R"(argvprobe "two words" "say """hi"""" back\slash "$HOME and `date`" 100% it's a b)"
        << ""
        << QStringList { "argvprobe", "two words", R"(say "hi")", R"(back\slash)",
               "$HOME and `date`", "100%", "it's", "a", "b" };
    QTest::newRow("%U") << "opener" << "File Opener" << "argvprobe --open" << ""
                        << QStringList { "argvprobe", "--open" };
    QTest::newRow("%i %c %k %f %d")
        << "field" << "Field Codes"
        << QStringLiteral(R"(argvprobe --icon vt-codes "--name=Field Codes" %1 --file=)").arg(codes)
        << ""
        << QStringList { "argvprobe", "--icon", "vt-codes", "--name=Field Codes", codes,
               "--file=" };
    QTest::newRow("Terminal=true") << "terminal" << "Terminal Tool"
                                   << "x-terminal-emulator -e argvprobe --in-terminal" << ""
                                   << QStringList { "x-terminal-emulator", "-e", "argvprobe",
                                          "--in-terminal" };
    QTest::newRow("Path") << "folder" << "Folder Worker" << "env -C /usr -- argvprobe --here"
                          << "/usr" << QStringList { "argvprobe", "--here" };
    QTest::newRow("DBusActivatable") << "bus" << "Bus Service" << "gio launch " + bus << ""
                                     << QStringList { "gio", "launch", bus };
    QTest::newRow("an empty word") << "empty" << "Empty Word" << "gio launch " + empty << ""
                                   << QStringList { "gio", "launch", empty };
    QTest::newRow("the user's entry") << "shadowed" << "Shadowed User Editor"
                                      << "argvprobe --user" << ""
                                      << QStringList { "argvprobe", "--user" };
    QTest::newRow("a line end in the name") << "lines" << "Two Lines" << "argvprobe --lines" << ""
                                            << QStringList { "argvprobe", "--lines" };
    QTest::newRow("in a subfolder") << "nested" << "Nested Tool" << "argvprobe --nested" << ""
                                    << QStringList { "argvprobe", "--nested" };
}

void TestAppSuggestions::choosingFillsAndStarts()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(QString, command);
    QFETCH(QString, folder);
    QFETCH(QStringList, started);
    Rig rig;
    QVERIFY(rig.open());
    rig.type(typed);
    QCOMPARE(rig.offered().value(0), name);
    rig.key(Qt::Key_Down);
    rig.key(Qt::Key_Return);
    QCOMPARE(rig.title()->text(), name);
    QCOMPARE(rig.path()->text(), command);
    QCOMPARE(rig.fakes.beeper.beeps, 0);

    desktop->takeStarted();
    rig.form->findChild<QPushButton *>(QStringLiteral("Command18"))->click(); // "Test It"
    QStringList record;
    QVERIFY(QTest::qWaitFor([&record] {
        record = desktop->takeStarted();
        return !record.isEmpty();
    }));
    QCOMPARE(record.value(0), folder.isEmpty() ? QDir::homePath() : folder);
    QStringList argv = record.mid(1);
    argv[0] = QFileInfo(argv.at(0)).fileName();
    QCOMPARE(argv, started);
}

void TestAppSuggestions::commaRefused()
{
    Rig rig;
    QVERIFY(rig.open());
    rig.type(QStringLiteral("comma"));
    rig.key(Qt::Key_Down);
    rig.key(Qt::Key_Return);
    QCOMPARE(rig.fakes.beeper.beeps, 1);
    QCOMPARE(rig.fakes.dialogs.shown.size(), 1);
    QVERIFY(rig.fakes.dialogs.shown.first().text.contains(QLatin1String("cannot hold a comma")));
    QCOMPARE(rig.fakes.dialogs.shown.first().beepsBefore, 1);
    QCOMPARE(rig.title()->text(), QStringLiteral("comma"));
    QCOMPARE(rig.path()->text(), rig.initialPath);
}

void TestAppSuggestions::nothingAddedUntilAddIt()
{
    Rig rig("A,/usr/bin/a\r\n");
    QVERIFY(rig.open());
    rig.type(QStringLiteral("ordinary"));
    rig.key(Qt::Key_Down);
    rig.key(Qt::Key_Return);
    QCOMPARE(rig.list()->entries(), QStringList { "A,/usr/bin/a" });
    QCOMPARE(rig.listBytes(), QByteArray("A,/usr/bin/a\r\n"));
    rig.form->Command11Click(); // "Add It"
    QCOMPARE(rig.listBytes(), QByteArray("A,/usr/bin/a\r\nOrdinary Editor,argvprobe --new-window\r\n"));
}

void TestAppSuggestions::titleWithoutChoosing()
{
    Rig rig;
    QVERIFY(rig.open());
    rig.type(QStringLiteral("Calc"));
    QCOMPARE(rig.offered(), QStringList { "Calculator" });
    rig.key(Qt::Key_Escape);
    rig.path()->setText(QStringLiteral("/usr/bin/true"));
    rig.form->Command11Click();
    QCOMPARE(rig.listBytes(), QByteArray("Calc,/usr/bin/true\r\n"));
}

void TestAppSuggestions::readOnceWhenThePanelFirstOpens()
{
    QTemporaryDir folder;
    FakeServices fakes;
    fakes.clock.readings = { QDateTime(QDate(2024, 1, 9), QTime(10, 0)) };
    fakes.clock.userLocale = QLocale(QLocale::French, QLocale::Canada);
    fakes.applications.apps = { DesktopApp { QStringLiteral("x.desktop"), QStringLiteral("Xylo"),
        {}, QStringLiteral("/x.desktop"), { QStringLiteral("xylo") }, {}, false, false } };
    Form1 form(fakes.services(folder.path()));
    QVERIFY(form.Form1Load());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCoreApplication::processEvents();
    QVERIFY(fakes.applications.askedIn.isEmpty()); // start-up reads none

    auto *suggestions = form.findChild<AppSuggestions *>();
    form.Command16Click();
    QTRY_VERIFY(suggestions->ready());
    QCOMPARE(fakes.applications.askedIn, QList<QLocale> { fakes.clock.userLocale });
    form.Command17Click();
    form.Command16Click();
    QCoreApplication::processEvents();
    QCOMPARE(fakes.applications.askedIn.size(), 1);
}

void TestAppSuggestions::dropDesktopEntry_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("Full Path") << "TxtPath";
    QTest::newRow("Short Title") << "TxtShortName";
    QTest::newRow("Add It") << "Command11";
    QTest::newRow("the list, open") << "ListShortcuts";
}

void TestAppSuggestions::dropDesktopEntry()
{
    QFETCH(QString, target);
    Rig rig;
    QVERIFY(rig.open());
    rig.title()->setText(QStringLiteral("typed"));
    auto data = fileData(desktop->entry(QStringLiteral("vt-quoted.desktop")));
    QWidget *on = rig.form->findChild<QWidget *>(target);
    QVERIFY(on);
    const DropAnswer answer = drag(on, centreOf(on), data.get());
    QVERIFY(answer.taken);
    QCOMPARE(rig.title()->text(), QStringLiteral("Quoted Viewer"));
    QCOMPARE(rig.path()->text(),
        QStringLiteral(R"(argvprobe "two words" "say """hi"""" back\slash "$HOME and `date`" 100% it's a b)"));
}

void TestAppSuggestions::dropExecutableOpensPanel()
{
    Rig rig;
    QVERIFY(rig.form->Form1Load());
    rig.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.form.get()));
    QTemporaryDir tools;
    const QString tool = tools.filePath(QStringLiteral("my tool"));
    QVERIFY(QFile::copy(QStringLiteral(VANTREL_ARGVPROBE), tool));
    QCOMPARE(rig.form->outerHeightTwips(), kCollapsedHeight);
    QWidget *slot3 = rig.form->findChild<QWidget *>(QStringLiteral("Command3"));
    auto data = fileData(tool);
    QVERIFY(drag(slot3, centreOf(slot3), data.get()).taken);
    QCOMPARE(rig.form->outerHeightTwips(), kExpandedHeight);
    QVERIFY(rig.title()->isVisibleTo(rig.form.get()));
    QCOMPARE(rig.title()->text(), QStringLiteral("my tool"));
    QCOMPARE(rig.path()->text(), "\"" + tool + "\"");
    QCOMPARE(rig.list()->count(), 0); // filled, not added
}

void TestAppSuggestions::dropExecutableKeepsTitle()
{
    Rig rig;
    QVERIFY(rig.open());
    rig.title()->setText(QStringLiteral("Probe"));
    QWidget *list = rig.list()->viewport();
    auto data = fileData(desktop->bin(QStringLiteral("argvprobe")));
    QVERIFY(drag(list, centreOf(list), data.get()).taken);
    QCOMPARE(rig.title()->text(), QStringLiteral("Probe"));
    QCOMPARE(rig.path()->text(), desktop->bin(QStringLiteral("argvprobe")));
    QCOMPARE(rig.form->outerHeightTwips(), kExpandedHeight);
}

void TestAppSuggestions::dropExecutableWithLineEnd_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("LF") << "two\nlines";
    QTest::newRow("CR") << "two\rlines";
}

// The list keeps one entry a line: a program whose path holds a line end is refused with a beep.
void TestAppSuggestions::dropExecutableWithLineEnd()
{
    QFETCH(QString, name);
    Rig rig;
    QVERIFY(rig.open());
    QTemporaryDir tools;
    const QString tool = tools.filePath(name);
    QVERIFY(QFile::copy(QStringLiteral(VANTREL_ARGVPROBE), tool));
    QWidget *list = rig.list()->viewport();
    auto data = fileData(tool);
    QVERIFY(drag(list, centreOf(list), data.get()).taken);
    QCOMPARE(rig.fakes.beeper.beeps, 1);
    QCOMPARE(rig.title()->text(), QString());
    QCOMPARE(rig.path()->text(), rig.initialPath);
}

void TestAppSuggestions::dropRefused_data()
{
    QTest::addColumn<QString>("file"); // relative to the desktop's folder
    QTest::addColumn<QString>("target");
    QTest::newRow("a plain file") << "system/icons/hicolor/index.theme" << "TxtPath";
    QTest::newRow("a folder") << "bin" << "TxtPath";
    QTest::newRow("a hidden entry") << "system/applications/vt-hidden.desktop" << "TxtPath";
    QTest::newRow("a broken entry") << "system/applications/vt-noexec.desktop" << "Command1";
    QTest::newRow("an entry on the notice") << "system/applications/vt-ordinary.desktop"
                                            << "Label1";
    QTest::newRow("an executable on the menu's button")
        << "bin/argvprobe" << "Command17"; // "Hide Details", above the panel
}

void TestAppSuggestions::dropRefused()
{
    QFETCH(QString, file);
    QFETCH(QString, target);
    Rig rig;
    QVERIFY(rig.open());
    QWidget *on = rig.form->findChild<QWidget *>(target);
    QVERIFY(on);
    auto data = fileData(desktop->path(file));
    QVERIFY(!drag(on, centreOf(on), data.get()).taken);
    QCOMPARE(rig.title()->text(), QString());
    QCOMPARE(rig.path()->text(), rig.initialPath);
    QCOMPARE(rig.fakes.beeper.beeps, 0);
}

void TestAppSuggestions::dropNeverMoves()
{
    Rig rig;
    QVERIFY(rig.open());
    auto data = fileData(desktop->bin(QStringLiteral("argvprobe")));
    QCOMPARE(drag(rig.path(), centreOf(rig.path()), data.get(), Qt::MoveAction).taken, false);
    QCOMPARE(rig.path()->text(), rig.initialPath);
    const DropAnswer answer
        = drag(rig.path(), centreOf(rig.path()), data.get(), Qt::MoveAction | Qt::LinkAction);
    QVERIFY(answer.taken);
    QCOMPARE(answer.action, Qt::LinkAction);
    QCOMPARE(drag(rig.path(), centreOf(rig.path()), data.get()).action, Qt::CopyAction);
}

void TestAppSuggestions::textDropIntoABox()
{
    Rig rig;
    QVERIFY(rig.open());
    rig.path()->clear();
    QMimeData text;
    text.setText(QStringLiteral("/usr/bin/xterm"));
    QVERIFY(drag(rig.path(), centreOf(rig.path()), &text).taken);
    QCOMPARE(rig.path()->text(), QStringLiteral("/usr/bin/xterm"));
}

QTEST_MAIN(TestAppSuggestions)
#include "tst_appsuggestions.moc"
