// Installed applications under Short Title and files dropped onto the window, in the real window
// on a desktop of the tests' own (desktopfixture.h), read by the real reader and started by the
// real launcher: the names offered for what is typed and their icons, the keys and the click of
// the drop-down, the two boxes a choice fills, the program and arguments the filled command line
// starts, entries that come and go while the window runs, and a reading that never ends.

#include "appsuggestions.h"
#include "desktopfixture.h"
#include "fakeservices.h"
#include "form1.h"
#include "formrig.h"
#include "qtlauncher.h"
#include "sessionbus.h"
#include "shortcutlistbox.h"
#include "shortcutlistmodel.h"
#include "xdgapplications.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>

#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <optional>

#include <memory>
#include <thread>
#include <unistd.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// The test object's own fixture, set in initTestCase and not owned. It lets the _data functions
// build rows from the fixture's real paths, which works because Qt Test runs initTestCase before
// any of them.
DesktopFixture *desktop = nullptr;

// A window on fake beeps, boxes and clock, with the installed applications (or \a apps) and
// the real launcher.
struct Rig
{
    // Makes the window through the other constructor, then completes it so that path() finds its
    // box. What Full Path holds at that moment is kept, and the tests compare with it later to
    // show that a refused or cancelled choice filled nothing. A Rig made with BeforeFirstFrame
    // leaves initialPath null.
    explicit Rig(const QByteArray &list = {}, Applications *apps = nullptr)
        : Rig(BeforeFirstFrame {}, list, apps)
    {
        form->completeWindow(); // as it is once painted
        initialPath = path()->text();
    }
    /// The window as it is made, before its first frame: without the panel's buttons and boxes.
    Rig(BeforeFirstFrame, const QByteArray &list = {}, Applications *apps = nullptr)
    {
        fakes.clock.readings = { QDateTime(QDate(2024, 1, 9), QTime(10, 0)) };
        QFile file(folder.filePath(QStringLiteral("vantrel.ini")));
        // The list is on disk and the file closed before the form is made, so the window finds
        // these bytes when it loads. An empty list still leaves an empty file, not a missing one.
        if (file.open(QIODevice::WriteOnly))
            file.write(list);
        file.close();
        // With \a apps given, the window reads applications through it instead of the rig's own
        // reader. The caller keeps ownership and has to declare it before the Rig, so that it is
        // destroyed after the window.
        form = std::make_unique<Form1>(Services { fakes.beeper, fakes.dialogs, launcher,
            fakes.clipboard, fakes.clock, fakes.fileWatcher, apps ? *apps : applications,
            fakes.windowSystem, folder.path() });
    }

    /// Starts the window, shows it with the focus and opens the editor panel; waits until the
    /// applications have been read.
    bool open()
    {
        // The order matters: the list is loaded first, the window must be active before the focus
        // can be given to Short Title, and opening the panel is what starts the reading that the
        // last line waits for. A step that fails or times out (5 s for the reading) gives false,
        // so callers wrap this in QVERIFY.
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

    // Looked up by object name on each call instead of kept, because the boxes of a window made
    // with BeforeFirstFrame come into being later; until then this returns null.
    QLineEdit *title() const
    {
        return form->findChild<QLineEdit *>(QStringLiteral("TxtShortName"));
    }
    QLineEdit *path() const { return form->findChild<QLineEdit *>(QStringLiteral("TxtPath")); }
    AppSuggestions *suggestions() const { return form->findChild<AppSuggestions *>(); }
    // The view exists while the drop-down is closed too, so a caller has to ask isVisible() before
    // taking its rows as offered.
    QAbstractItemView *popup() const { return form->findChild<QCompleter *>()->popup(); }
    ShortcutListBox *list() const { return form->findChild<ShortcutListBox *>(); }

    /// Types \a text into Short Title, as keys reach it: through the drop-down while it is open.
    void type(const QString &text) const
    {
        // The receiver is chosen anew for each character. With "fi" the f goes to the line edit;
        // if that opens the drop-down, the i goes to the popup, whose completer passes it on to
        // the box.
        for (const QChar ch : text)
            QTest::keyClicks(popup()->isVisible() ? static_cast<QWidget *>(popup()) : title(), ch);
    }
    void key(Qt::Key key) const
    {
        QTest::keyClick(popup()->isVisible() ? static_cast<QWidget *>(popup()) : title(), key);
    }

    /// The colour at the middle of the icon of the drop-down's row \a row.
    QColor iconColour(int row) const
    {
        // One pixel stands for the whole icon, so this tells icons apart by the colour at their
        // middle. The row must exist: a missing one gives a null icon and an invalid colour.
        const QIcon icon = popup()->model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>();
        return icon.pixmap(16, 16).toImage().pixelColor(8, 8);
    }

    /// The names the drop-down shows, in its order; none while it is closed.
    QStringList offered() const
    {
        QStringList names;
        // The model may still hold rows while the drop-down is closed, so visibility is checked
        // before any row is read.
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

    // Members are destroyed in reverse order, so the form goes first, while the launcher, the
    // reader, the fakes and the folder it was given still exist. Keep form declared after them.
    QTemporaryDir folder;
    FakeServices fakes;
    QtLauncher launcher;
    XdgApplications applications;
    std::unique_ptr<Form1> form;
    QString initialPath; // what Full Path holds at the start
};

// Drags \a data over \a target at \a at and drops it there, as the toolkit delivers a drag from
// another program: enter, move, drop. Returns the drop event's answer: whether it was taken, and
// with which action.
struct DropAnswer
{
    // The defaults are the answer for a drag refused while still moving. The action means
    // something only when taken is true.
    bool taken = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

DropAnswer drag(QWidget *target, QPoint at, QMimeData *data,
    Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction)
{
    // The enter has to come first: QApplication hands the moves and the drop to the widget that
    // accepted the enter, which is the target or one of its parents. Without it the later events
    // would reach no one.
    QDragEnterEvent enter(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    // A refused move ends the drag without a drop, as letting go over a forbidden spot does. The
    // answer to the enter alone is not looked at.
    if (!move.isAccepted())
        return {};
    QDropEvent drop(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return { drop.isAccepted(), drop.dropAction() };
}

// Data naming one local file, as a file manager offers it. No QDrag takes it over here, so the
// caller owns it and must keep it alive until drag() has returned.
std::unique_ptr<QMimeData> fileData(const QString &path)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls({ QUrl::fromLocalFile(path) });
    return data;
}

// In the widget's own coordinates, which is what the drag events and the simulated clicks take.
QPoint centreOf(const QWidget *widget)
{
    return widget->rect().center();
}

} // namespace

// An application of the fake desktop, started by the program of its name.
DesktopApp fakeApp(const char *name)
{
    // The name gives all the other fields: "Xylo" becomes the id "Xylo.desktop", the file
    // "/Xylo.desktop" and the program "xylo". Nothing of it exists on disk, so it suits tests that
    // fill the boxes but start nothing.
    DesktopApp app;
    app.name = QLatin1String(name);
    app.id = app.name + QStringLiteral(".desktop");
    app.file = u'/' + app.id;
    app.exec = QStringList { app.name.toLower() };
    return app;
}

// The threads of this process.
int threadCount()
{
    // Linux keeps one folder per thread of the process under /proc/self/task, so counting the
    // folders counts the threads, including those started by Qt or other libraries. Compare two
    // counts; a single one says little.
    return int(QDir(QStringLiteral("/proc/self/task"))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .size());
}

// The installed applications, with a reading that is held up once it has read them, as one
// would be by a folder that never answers.
struct HeldApplications : XdgApplications
{
    // Two semaphores because the reading runs on a thread of its own: reached tells the test that
    // the reading is held, release lets it go. One release frees one reading, so a test must give
    // as many as there are readings.
    QSemaphore reached;
    QSemaphore release;
    InstalledApps installed(const IconRequest &icons) override
    {
        // The real reading is done before the hold, so what is returned after the release is the
        // true list and the window can still become ready.
        InstalledApps found = XdgApplications::installed(icons);
        reached.release();
        release.acquire();
        return found;
    }
};

// The installed applications, with the reading of a dropped entry held up until released, as one
// waiting on GIO's own reading of a folder that never answers would be.
struct HeldEntry : XdgApplications
{
    // Used as in HeldApplications, but here the hold comes before the file is read, so nothing at
    // all is known of the entry while the test keeps it waiting.
    QSemaphore reached;
    QSemaphore release;
    std::atomic<int> read { 0 }; // readings that have ended
    std::optional<DesktopApp> entryAt(const QString &path, QString *why) override
    {
        reached.release();
        release.acquire();
        std::optional<DesktopApp> app = XdgApplications::entryAt(path, why);
        // Counted as the override's last use of the object, on the reading's thread, hence the
        // atomic. A test waits for the count before it lets the object go out of scope.
        ++read;
        return app;
    }
};

// One fixture folder and one bus serve all the tests, while each test makes a window of its own
// with its own list folder. A test that renames or adds files in the fixture must therefore put
// them back before any check that could return early, or the tests after it fail too.
class TestAppSuggestions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void offered_data();
    void offered();
    void namesInTheMessagesLanguage_data();
    void namesInTheMessagesLanguage();
    void icons_data();
    void icons();
    void typingReadsNoFile();
    void keysMoveAndChoose();
    void closedWithoutChoosing_data();
    void closedWithoutChoosing();
    void typingOnKeepsTheListOpen();
    void wideEnoughForItsNames();
    void longNameShownInPart();
    void clickChooses();
    void choosingFillsAndStarts_data();
    void choosingFillsAndStarts();
    void startedOverTheBus_data();
    void startedOverTheBus();
    void commaRefused();
    void nothingAddedUntilAddIt();
    void titleWithoutChoosing();
    void readOnceWhenThePanelFirstOpens();
    void readAgainAfterAChange();
    void entriesComeAndGo();
    void windowEndsWhileTheReadingHangs();
    void exitWhileTheReadingHangs();

    void dropDesktopEntry_data();
    void dropDesktopEntry();
    void dropWhileTheReadingHangs();
    void dropWhoseReadingNeverEnds();
    void dropExecutableOpensPanel_data();
    void dropExecutableOpensPanel();
    void dropExecutableKeepsTitle();
    void dropExecutableWithLineEnd_data();
    void dropExecutableWithLineEnd();
    void dropExecutableOfOtherBytes();
    void dropRefused_data();
    void dropRefused();
    void dropTold_data();
    void dropTold();
    void dropNeverMoves();
    void textDropIntoABox();

private:
    DesktopFixture m_desktop;
    // Made at the end of initTestCase, since the pipes' paths are known only after the fixture has
    // been set up.
    std::unique_ptr<PipeGuard> m_pipes;
    SessionBus m_bus; // nothing the window does may wait on a pipe
};

// Sets up what the tests share. The fixture comes first because the pointer and the pipe guard
// depend on it; if a step fails, QVERIFY returns and Qt Test skips the tests.
void TestAppSuggestions::initTestCase()
{
    QVERIFY(m_desktop.setUp(
        QStringLiteral(VANTREL_DESKTOP_ENTRIES), QStringLiteral(VANTREL_ARGVPROBE)));
    desktop = &m_desktop;
    QVERIFY(m_bus.start());
    // All four are removed so that names come out in the entries' default language, whatever the
    // machine is set to. LANGUAGE and LC_ALL take precedence over LC_MESSAGES and LANG, so they
    // would also defeat the values that namesInTheMessagesLanguage sets.
    for (const char *variable : { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" })
        qunsetenv(variable);
    m_pipes = std::make_unique<PipeGuard>(m_desktop.pipes());
}

// Runs after each row of each test. The variables are removed before the comparison, because a
// failing QCOMPARE returns at once and would leave the next test in the wrong language. The
// comparison fails the test that has just run if anything waited on one of the fixture's pipes.
void TestAppSuggestions::cleanup()
{
    for (const char *variable : { "LC_MESSAGES", "LANG" })
        qunsetenv(variable);
    QCOMPARE(m_pipes->takeWaitedOn(), QStringList());
}

void TestAppSuggestions::offered_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("names");
    // Hidden, not shown, other desktops', without their TryExec program, links, broken entries
    // and the system entry a user's hides are never offered.
    QTest::newRow("a word of several")
        << "edi"
        << QStringList { "Ordinary Editor", "Shadowed User Editor", "This Desktop Editor" };
    // The three ranks in one row: "Comma Sizer" begins with "co", "Field Codes" has a word that
    // does, and the rest hold it inside "Icon". Within a rank the names are in alphabetical order.
    QTest::newRow("beginning, a word, inside")
        << "co"
        << QStringList { "Comma Sizer", "Field Codes", "Absolute Icon", "Pipe Icon",
               "Pipe Theme Icon", "Pixmap Icon" };
    // The first hit in "Mytool Tool" lies inside a word, the second begins one. Were the search to
    // stop at the first, this name would rank last instead of first.
    QTest::newRow("a word after a hit inside a word")
        << "tool" << QStringList { "Mytool Tool", "Nested Tool", "Terminal Tool" };
    // Three names have a word beginning with "to"; the others follow, though "Calculator" comes
    // before them all by the alphabet. "Galcula" does not hold "to" in its name, so it is there
    // for another of its fields, yet it is sorted among the rest by name.
    QTest::newRow("words before inside")
        << "to"
        << QStringList { "Mytool Tool", "Nested Tool", "Terminal Tool", "Calculator", "Galcula",
               "Ordinary Editor", "Shadowed User Editor", "This Desktop Editor" };
    QTest::newRow("beginnings, by name")
        << "f" << QStringList { "Field Codes", "File Opener", "Folder Worker" };
    QTest::newRow("any case") << "CALC" << QStringList { "Calculator", "Galcula" };
    // The blanks are left out of the search but stay in the box: offered() also compares Short
    // Title with the typed text, blanks included.
    QTest::newRow("blanks around")
        << " bus " << QStringList { "Bus Only", "Bus Service", "Bus Service: Quick" };
    QTest::newRow("GenericName") << "browser" << QStringList { "Webby" };
    // A word of the name goes before a word of GenericName: by name alone "Galcula" would come
    // first.
    QTest::newRow("a word of GenericName")
        << "desk" << QStringList { "This Desktop Editor", "Galcula" };
    QTest::newRow("Keywords") << "internet" << QStringList { "Webby" };
    QTest::newRow("the program") << "zebra" << QStringList { "Striped Thing" };
    QTest::newRow("inside the program") << "ebra" << QStringList { "Striped Thing" };
    QTest::newRow("inside GenericName") << "rowse" << QStringList { "Webby" };
    QTest::newRow("an application and its actions")
        << "webby" << QStringList { "Webby", "Webby: New Window", "Webby: New Private Window" };
    QTest::newRow("an action by its name")
        << "private" << QStringList { "Webby: New Private Window" };
    // By name "New Private Window" would come before "New Window"; the expected order is the
    // reverse, which shows that actions are not sorted.
    QTest::newRow("actions in their entry's order")
        << "window" << QStringList { "Webby: New Window", "Webby: New Private Window" };
    // No match leaves the drop-down closed, which Rig::offered() gives as an empty list.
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
    // Offering must not complete the text in the box: what was typed stands there unchanged until
    // a row is chosen.
    QCOMPARE(rig.title()->text(), typed);
}

// The same entries are searched in two languages. The row that types "rech" in English expects
// nothing, which shows that a German name is not merely sorted lower but not searched at all.
void TestAppSuggestions::namesInTheMessagesLanguage_data()
{
    QTest::addColumn<QString>("messages"); // LC_MESSAGES; LANG is English
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("title"); // what choosing the first puts into Short Title
    QTest::newRow("English") << ""
                             << "calc" << QStringList { "Calculator", "Galcula" } << "Calculator";
    QTest::newRow("English: no German name") << ""
                                             << "rech" << QStringList() << "";
    QTest::newRow("German") << "de_DE.UTF-8"
                            << "rech" << QStringList { "Rechner" } << "Rechner";
    QTest::newRow("German GenericName") << "de_DE.UTF-8"
                                        << "taschen" << QStringList { "Rechner" } << "Rechner";
    QTest::newRow("German Keywords") << "de_DE.UTF-8"
                                     << "mathe" << QStringList { "Rechner" } << "Rechner";
    QTest::newRow("German action") << "de_DE.UTF-8"
                                   << "privat" << QStringList { "Webby: Neues privates Fenster" }
                                   << "Webby: Neues privates Fenster";
}

void TestAppSuggestions::namesInTheMessagesLanguage()
{
    QFETCH(QString, messages);
    QFETCH(QString, typed);
    QFETCH(QStringList, names);
    QFETCH(QString, title);
    // The environment is set before the Rig is made, so the reading already runs under it. An
    // empty LC_MESSAGES column leaves that variable unset, and LANG decides. cleanup() removes
    // both again.
    qputenv("LANG", "en_US.UTF-8");
    if (!messages.isEmpty())
        qputenv("LC_MESSAGES", messages.toLatin1());
    Rig rig;
    // The clock's locale is not the messages' language.
    rig.fakes.clock.userLocale = QLocale(QLocale::German, QLocale::Germany);
    QVERIFY(rig.open());
    rig.type(typed);
    QCOMPARE(rig.offered(), names);
    if (names.isEmpty())
        return;
    // Down makes the first row current and Return takes it. The name put into Short Title must be
    // the translated one, as it was offered.
    rig.key(Qt::Key_Down);
    rig.key(Qt::Key_Return);
    QCOMPARE(rig.title()->text(), title);
}

// Each text is chosen to offer a single application, so that row 0 is the one meant. In the last
// two rows the icon is a pipe: opening one to read would block until someone writes, so the
// generic icon is expected, and cleanup() checks that nothing waited.
void TestAppSuggestions::icons_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("by its name") << "ordinary" << QColor(Qt::darkGreen);
    QTest::newRow("by its file's name") << "opener" << QColor(Qt::darkGreen);
    QTest::newRow("an absolute file") << "absolute" << QColor(Qt::red);
    QTest::newRow("from the pixmaps folder") << "pixmap" << QColor(Qt::blue);
    QTest::newRow("a pipe as the file: the generic icon") << "pipe icon" << QColor(Qt::gray);
    QTest::newRow("a pipe in the theme: the generic icon") << "pipe theme" << QColor(Qt::gray);
}

void TestAppSuggestions::icons()
{
    QFETCH(QString, typed);
    QFETCH(QColor, colour);
    Rig rig;
    QVERIFY(rig.open());
    rig.type(typed);
    QCOMPARE(rig.offered().size(), 1);
    rig.popup()->repaint(); // draws the row, icon included
    QCOMPARE(rig.iconColour(0), colour);
}

void TestAppSuggestions::typingReadsNoFile()
{
    Rig rig;
    QVERIFY(rig.open());
    // The icons were read with the applications, before any key.
    const QString icons = m_desktop.path(QStringLiteral("system/icons"));
    // With the icon folder moved away, anything that went to the disk while typing or drawing
    // would find no icon and give another colour.
    QVERIFY(QDir().rename(icons, icons + QStringLiteral(".away")));
    rig.type(QStringLiteral("ordinary"));
    rig.popup()->repaint();
    const QColor colour = rig.iconColour(0);
    // Put back before the comparison: a failing QCOMPARE returns at once, and the tests after this
    // one need the folder.
    QVERIFY(QDir().rename(icons + QStringLiteral(".away"), icons));
    QCOMPARE(colour, QColor(Qt::darkGreen));
}

void TestAppSuggestions::keysMoveAndChoose()
{
    Rig rig;
    QVERIFY(rig.open());
    rig.type(QStringLiteral("f"));
    QCOMPARE(rig.offered(), QStringList({ "Field Codes", "File Opener", "Folder Worker" }));
    // No row is current at first, so the three Downs go to rows 0, 1 and 2, and Up goes back to
    // row 1, "File Opener".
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
    // A row is made current first, so that the test shows Escape and Tab leaving it unchosen, not
    // merely having nothing to choose.
    rig.key(Qt::Key_Down);
    rig.key(Qt::Key(key));
    QVERIFY(!rig.popup()->isVisible());
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    // What was typed is kept, and Return in a box then presses and chooses nothing.
    for (int round = 0; round < 2; ++round) {
        // The first round checks what closing the drop-down left. The second checks what the
        // Return at the end of the first round did, which must be nothing.
        QCOMPARE(rig.title()->text(), QStringLiteral("fi"));
        QCOMPARE(rig.path()->text(), rig.initialPath);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
}

// Follows the drop-down as the text grows and shrinks: "f" offers three names, "fi" two, "file"
// one, "filex" none, and "file" one again.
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
    // The drop-down is closed by now, so key() sends this to the line edit. Deleting must open the
    // list again just as typing does.
    rig.key(Qt::Key_Backspace); // and back
    QCOMPARE(rig.offered(), QStringList { "File Opener" });
    QCOMPARE(rig.title()->text(), QStringLiteral("file"));
}

void TestAppSuggestions::wideEnoughForItsNames()
{
    Rig rig;
    QVERIFY(rig.open());
    rig.type(QStringLiteral("edi"));
    QCOMPARE(rig.offered(),
        QStringList({ "Ordinary Editor", "Shadowed User Editor", "This Desktop Editor" }));
    const int longest
        = rig.popup()->fontMetrics().horizontalAdvance(QStringLiteral("Shadowed User Editor"));
    // Guards the test itself: if the box were wider than the longest name, a drop-down of the
    // box's width would pass without having been widened.
    QVERIFY(rig.title()->width() < longest); // else the box alone would do
    QVERIFY2(rig.popup()->viewport()->width() > longest,
        qPrintable(QStringLiteral("%1 pixels for a name of %2")
                       .arg(rig.popup()->viewport()->width())
                       .arg(longest)));
    // The widening has a limit as well: the drop-down may not be wider than the window.
    QVERIFY(rig.popup()->width() <= rig.form->width());
}

// A name of a megabyte, as an entry may hold: the drop-down shows its beginning, as the list
// does; choosing it takes it whole.
void TestAppSuggestions::longNameShownInPart()
{
    // Declared before the Rig because the window reads through it to its end. The name is
    // lengthened after fakeApp() has made the program from "Long", so the command stays "long".
    FakeApplications apps;
    DesktopApp app = fakeApp("Long");
    app.name += QString(1000000, u'w');
    apps.apps = { app };
    Rig rig({}, &apps);
    QVERIFY(rig.open());
    rig.type(QStringLiteral("long"));
    QCOMPARE(rig.offered(), QStringList { app.name.first(kShownCharacters) + u'\u2026' });
    rig.key(Qt::Key_Down);
    rig.key(Qt::Key_Return);
    // The name has 1000004 characters, while a line edit cuts its text at 32767 unless told
    // otherwise. This therefore also checks that Short Title's limit has been raised.
    QCOMPARE(rig.title()->text(), app.name);
    QCOMPARE(rig.path()->text(), QStringLiteral("long"));
}

void TestAppSuggestions::clickChooses()
{
    Rig rig;
    QVERIFY(rig.open());
    rig.type(QStringLiteral("f"));
    QAbstractItemView *popup = rig.popup();
    const QRect third = popup->visualRect(popup->model()->index(2, 0));
    // An item view gets its mouse events through its viewport, and visualRect() is in the
    // viewport's coordinates. One click on the third row both selects and chooses; no key is
    // needed before it.
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, third.center());
    QVERIFY(!popup->isVisible());
    QCOMPARE(rig.title()->text(), QStringLiteral("Folder Worker"));
    QCOMPARE(rig.path()->text(), QStringLiteral("env -C /usr -- argvprobe --here"));
}

// Each row follows one entry from the typed text to the process: the name and command line that
// fill the boxes, then the folder and arguments the program really got. Where the two differ, as
// with quotes, the row shows how the launcher reads its own command line back.
void TestAppSuggestions::choosingFillsAndStarts_data()
{
    QTest::addColumn<QString>("typed"); // offers the entry first
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("folder"); // empty: the home folder
    QTest::addColumn<QStringList>("started"); // argv[0]'s file name, then the arguments

    const QString codes = desktop->entry(QStringLiteral("vt-codes.desktop"));
    const QString empty = desktop->entry(QStringLiteral("vt-emptyword.desktop"));
    QTest::newRow("ordinary") << "ordinary"
                              << "Ordinary Editor"
                              << "argvprobe --new-window"
                              << "" << QStringList { "argvprobe", "--new-window" };
    // Inside a quoted word, three quotes stand for one: "say """hi"""" is read as say "hi". The
    // backslash, the dollar sign and the backquotes arrive as they are, because no shell takes
    // part in the start.
    QTest::newRow("quotes and escapes")
        << "quoted"
        << "Quoted Viewer"
        << R"(argvprobe "two words" "say """hi"""" back\slash "$HOME and `date`" 100% it's a b)"
        << ""
        << QStringList { "argvprobe", "two words", R"(say "hi")", R"(back\slash)",
               "$HOME and `date`", "100%", "it's", "a", "b" };
    // Nothing is opened along with the application, so the code for files vanishes together with
    // its word and only --open is left.
    QTest::newRow("%U") << "opener"
                        << "File Opener"
                        << "argvprobe --open"
                        << "" << QStringList { "argvprobe", "--open" };
    // A code that stands for nothing here disappears, but the rest of its word stays, which leaves
    // "--file=". The name holds a blank, so the whole word around it is quoted and arrives as one
    // argument.
    QTest::newRow("%i %c %k %f %d")
        << "field"
        << "Field Codes"
        << QStringLiteral(R"(argvprobe --icon vt-codes "--name=Field Codes" %1 --file=)").arg(codes)
        << ""
        << QStringList { "argvprobe", "--icon", "vt-codes", "--name=Field Codes", codes,
               "--file=" };
    QTest::newRow("Terminal=true")
        << "terminal"
        << "Terminal Tool"
        << "x-terminal-emulator -e argvprobe --in-terminal"
        << "" << QStringList { "x-terminal-emulator", "-e", "argvprobe", "--in-terminal" };
    // The entry's folder is carried by the command line itself, through env. env replaces itself
    // with the program, so the record names argvprobe and the folder is /usr, not the home folder.
    QTest::newRow("Path") << "folder"
                          << "Folder Worker"
                          << "env -C /usr -- argvprobe --here"
                          << "/usr" << QStringList { "argvprobe", "--here" };
    // An empty argument does not appear in the command line; the line hands the whole entry to gio
    // instead. The record therefore names gio and the entry's file, not argvprobe.
    QTest::newRow("an empty word")
        << "empty"
        << "Empty Word"
        << "gio launch " + empty << "" << QStringList { "gio", "launch", empty };
    QTest::newRow("the user's entry") << "shadowed"
                                      << "Shadowed User Editor"
                                      << "argvprobe --user"
                                      << "" << QStringList { "argvprobe", "--user" };
    QTest::newRow("a line end in the name") << "lines"
                                            << "Two Lines"
                                            << "argvprobe --lines"
                                            << "" << QStringList { "argvprobe", "--lines" };
    QTest::newRow("in a subfolder") << "nested"
                                    << "Nested Tool"
                                    << "argvprobe --nested"
                                    << "" << QStringList { "argvprobe", "--nested" };
    QTest::newRow("an action") << "private"
                               << "Webby: New Private Window"
                               << "argvprobe --web --private"
                               << "" << QStringList { "argvprobe", "--web", "--private" };
    // The action has a command of its own, and it is started by that even though its application
    // is one that is reached over the bus.
    QTest::newRow("an action of an application over the bus")
        << "quick"
        << "Bus Service: Quick"
        << "argvprobe --quick"
        << "" << QStringList { "argvprobe", "--quick" };
    QTest::newRow("DBusActivatable, but its file's name is no name on the bus")
        << "misnamed"
        << "Misnamed Service"
        << "argvprobe --misnamed"
        << "" << QStringList { "argvprobe", "--misnamed" };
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
    // value(0) gives an empty string when nothing is offered, so a missing name fails the
    // comparison instead of ending the whole program.
    QCOMPARE(rig.offered().value(0), name);
    rig.key(Qt::Key_Down);
    rig.key(Qt::Key_Return);
    QCOMPARE(rig.title()->text(), name);
    QCOMPARE(rig.path()->text(), command);
    QCOMPARE(rig.fakes.beeper.beeps, 0);

    // Drops any record left by an earlier start, so that the wait below can only end with the
    // start made by the click.
    desktop->takeStarted();
    rig.form->findChild<QPushButton *>(QStringLiteral("Command18"))->click(); // "Test It"
    QStringList record;
    // The program runs on its own and writes its record some time after the click returns, so the
    // record is polled for until it is no longer empty.
    QVERIFY(QTest::qWaitFor([&record] {
        record = desktop->takeStarted();
        return !record.isEmpty();
    }));
    // The record begins with the working folder, and the arguments follow from argv[0] on. argv[0]
    // is cut to its file name below because the rows do not spell out where the program lies.
    QCOMPARE(record.value(0), folder.isEmpty() ? QDir::homePath() : folder);
    QStringList argv = record.mid(1);
    argv[0] = QFileInfo(argv.at(0)).fileName();
    QCOMPARE(argv, started);
}

// Rows for applications activated by a message on the session bus instead of by a process of their
// own. The last two end in an error from the bus or from the application, whose text becomes the
// reason in the message box.
void TestAppSuggestions::startedOverTheBus_data()
{
    QTest::addColumn<QString>("typed"); // offers the entry first
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("busName");
    QTest::addColumn<bool>("running"); // the application is on the bus
    QTest::addColumn<QString>("mode"); // how it answers
    QTest::addColumn<QString>("told"); // the failed start's reason; empty: none
    QTest::newRow("with Exec, which never runs") << "bus service"
                                                 << "Bus Service"
                                                 << "vt.Bus" << true << "accept"
                                                 << "";
    QTest::newRow("without Exec") << "bus only"
                                  << "Bus Only"
                                  << "vt.BusOnly" << true << "accept"
                                  << "";
    QTest::newRow("not on the bus, and nothing to start it by")
        << "bus only"
        << "Bus Only"
        << "vt.BusOnly" << false << "accept"
        << "The name vt.BusOnly was not provided by any .service files";
    QTest::newRow("the application refuses") << "bus service"
                                             << "Bus Service"
                                             << "vt.Bus" << true << "refuse"
                                             << "The stand-in refuses to Activate";
}

// The line is the activation GLib's own tool makes, and the click activates the application
// itself: Activate on its object path, told as a failed start where the bus answers an error.
void TestAppSuggestions::startedOverTheBus()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(QString, busName);
    QFETCH(bool, running);
    QFETCH(QString, mode);
    QFETCH(QString, told);
    // Plays the application on the bus under the row's name. Left unstarted, the name has no
    // owner, and the bus has to look for a service file to start it by.
    AppStandIn application;
    if (running)
        QVERIFY(application.start(busName, mode));
    Rig rig;
    QVERIFY(rig.open());
    rig.type(typed);
    QCOMPARE(rig.offered().value(0), name);
    rig.key(Qt::Key_Down);
    rig.key(Qt::Key_Return);
    const QString line = QStringLiteral("gapplication launch ") + busName;
    QCOMPARE(rig.path()->text(), line);

    // Emptied before the click, so that the check at the end speaks of this start alone.
    desktop->takeStarted();
    rig.form->findChild<QPushButton *>(QStringLiteral("Command18"))->click(); // "Test It"
    if (told.isEmpty()) {
        QTRY_COMPARE(application.calls().size(), 1);
        const QJsonObject call = application.calls().first();
        QCOMPARE(call.value("method").toString(), QStringLiteral("Activate"));
        QCOMPARE(call.value("platform_data").toObject(), QJsonObject()); // no X11, no Wayland
    } else {
        // The answer comes back over the bus after the click has returned, so the box is waited
        // for instead of being expected at once.
        QTRY_COMPARE(rig.fakes.dialogs.shown.size(), 1);
        QCOMPARE(rig.fakes.dialogs.shown.first().text,
            // The command set apart from the text around it, as every failed start's.
            QStringLiteral("Cannot start \"\u2068%1\u2069\": %2.").arg(line, told));
        QCOMPARE(rig.fakes.dialogs.shown.first().beepsBefore, 1);
    }
    // Its Exec is never run.
    QTest::qWait(200);
    // There is no event for something that does not happen, so the test allows 200 ms in which a
    // program started by mistake could leave its record.
    QCOMPARE(desktop->takeStarted(), QStringList());
}

// The list file keeps a line as title, comma, command, so a title with a comma could not be read
// back as it was. The choice is refused with one beep and then one box, and both boxes keep what
// they held.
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

// Choosing fills the two boxes and goes no further: the list on screen and the file on disk stay
// as they were until "Add It" is pressed, which appends the new line after the old one.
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
    QCOMPARE(
        rig.listBytes(), QByteArray("A,/usr/bin/a\r\nOrdinary Editor,argvprobe --new-window\r\n"));
}

// Offers are no more than offers: with the drop-down closed by Escape, "Calc" is saved as typed,
// not as the "Calculator" that was offered for it.
void TestAppSuggestions::titleWithoutChoosing()
{
    Rig rig;
    QVERIFY(rig.open());
    rig.type(QStringLiteral("Calc"));
    QCOMPARE(rig.offered(), QStringList({ "Calculator", "Galcula" }));
    rig.key(Qt::Key_Escape);
    rig.path()->setText(QStringLiteral("/usr/bin/true"));
    rig.form->Command11Click();
    QCOMPARE(rig.listBytes(), QByteArray("Calc,/usr/bin/true\r\n"));
}

// Uses the fake applications instead of a Rig, because they count the readings and keep what each
// was asked for. The count must stay 0 through start-up, become 1 when the panel opens, and still
// be 1 after it is closed and opened again.
void TestAppSuggestions::readOnceWhenThePanelFirstOpens()
{
    QTemporaryDir folder;
    FakeServices fakes;
    fakes.clock.readings = { QDateTime(QDate(2024, 1, 9), QTime(10, 0)) };
    fakes.applications.apps = { fakeApp("Xylo") };
    Form1 form(fakes.services(folder.path()));
    QVERIFY(form.Form1Load());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Gives anything queued during start-up its chance to run, so that a reading merely put off
    // would be counted too.
    QCoreApplication::processEvents();
    QCOMPARE(fakes.applications.reads, 0); // start-up reads none

    auto *suggestions = form.findChild<AppSuggestions *>();
    form.Command16Click();
    QTRY_VERIFY(suggestions->ready());
    QCOMPARE(fakes.applications.reads, 1);
    // Drawn at the size the drop-down draws them.
    const QAbstractItemView *list = form.findChild<QCompleter *>()->popup();
    QCOMPARE(fakes.applications.askedFor.value(0).pixels, list->iconSize().width());
    form.Command17Click();
    form.Command16Click();
    QCoreApplication::processEvents();
    QCOMPARE(fakes.applications.reads, 1);
}

// The whole path of a change on disk: the folders the first reading reported are watched, a change
// there leads to a second reading, and its result replaces what is offered.
void TestAppSuggestions::readAgainAfterAChange()
{
    QTemporaryDir folder;
    FakeServices fakes;
    fakes.clock.readings = { QDateTime(QDate(2024, 1, 9), QTime(10, 0)) };
    fakes.applications.apps = { fakeApp("Xylo") };
    fakes.applications.folders = { QStringLiteral("/watched/applications") };
    Form1 form(fakes.services(folder.path()));
    QVERIFY(form.Form1Load());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Command16Click();
    auto *suggestions = form.findChild<AppSuggestions *>();
    QTRY_VERIFY(suggestions->ready());
    // What the reading found is what is watched.
    QCOMPARE(fakes.applications.watched, fakes.applications.folders);
    QCOMPARE(suggestions->applicationCount(), 1);

    // The fake is changed while no reading is under way (the first is over, the next starts with
    // fire()), so the reading's thread does not see a half-changed list.
    fakes.applications.apps = { fakeApp("Xylo"), fakeApp("Xenon") };
    // Set up before the change is fired, so that the signal of the second reading cannot be
    // missed.
    QSignalSpy read(suggestions, &AppSuggestions::applicationsRead);
    fakes.applications.fire();
    QVERIFY(read.wait());
    QCOMPARE(fakes.applications.reads, 2);
    auto *title = form.findChild<QLineEdit *>(QStringLiteral("TxtShortName"));
    title->setFocus();
    QTest::keyClicks(title, QStringLiteral("x"));
    QAbstractItemView *list = form.findChild<QCompleter *>()->popup();
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(list->model()->rowCount(), 2);
    // "Xenon" was given second but is offered first: the rows are sorted by name, not kept in the
    // order of reading.
    QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("Xenon"));
}

void TestAppSuggestions::entriesComeAndGo()
{
    Rig rig;
    QVERIFY(rig.open());
    // Clears the box and types the text again at each call, since an open drop-down need not show
    // what a later reading found. This is what lets the waits below poll for a change.
    auto offeredFor = [&rig](const QString &typed) {
        rig.title()->clear();
        rig.type(typed);
        return rig.offered();
    };
    // While a file bears the ending .part or .away it is no desktop entry, so the renames alone
    // make one application appear and the other go.
    const QString arrived = m_desktop.path(QStringLiteral("user/applications/vt-arrived.desktop"));
    const QString galc = m_desktop.entry(QStringLiteral("vt-galc.desktop"));
    const QString away = galc + QStringLiteral(".away");
    // One installed as a package manager does (written aside, then renamed in), one removed.
    QFile file(arrived + QStringLiteral(".part"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=Arrived Later\nExec=argvprobe --later\n");
    file.close();
    QVERIFY(file.rename(arrived));
    QVERIFY(QFile::rename(galc, away));
    // Kept in a variable instead of being checked here: the files have to be put back first, since
    // a failing QVERIFY would return and leave the shared fixture changed.
    const bool followed = QTest::qWaitFor(
        [&] {
            return offeredFor(QStringLiteral("arrived")) == QStringList { "Arrived Later" }
            && offeredFor(QStringLiteral("galcula")).isEmpty();
        },
        2000);
    // And back as they were.
    QVERIFY(QFile::remove(arrived));
    QVERIFY(QFile::rename(away, galc));
    QVERIFY(followed);
    QVERIFY(QTest::qWaitFor(
        [&] {
            return offeredFor(QStringLiteral("arrived")).isEmpty()
                && offeredFor(QStringLiteral("galcula")) == QStringList { "Galcula" };
        },
        2000));
}

void TestAppSuggestions::windowEndsWhileTheReadingHangs()
{
    QTemporaryDir folder;
    FakeServices fakes;
    fakes.clock.readings = { QDateTime(QDate(2024, 1, 9), QTime(10, 0)) };
    QSemaphore release;
    // Holds the reading on its thread until the test gives a permit. The thread uses this local
    // semaphore by reference, so the test may not return normally before that thread has ended.
    fakes.applications.whileReading = [&release] { release.acquire(); };
    // Taken before the window exists, to be compared at the end with the count once the reading's
    // thread should be gone.
    const int threadsBefore = threadCount();
    auto form = std::make_unique<Form1>(fakes.services(folder.path()));
    QVERIFY(form->Form1Load());
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->Command16Click();
    QTRY_COMPARE(fakes.applications.reads, 1);

    // The window's end must not wait for the reading: were it to, this lets it go after 10 s.
    QSemaphore ended;
    std::atomic<bool> letGoByTheTest = false;
    // Without the watchdog, a window that waited for its reading would hang the test for good.
    // After 10 s it frees the reading and notes that it had to, so the fault becomes an ordinary
    // failure.
    std::thread watchdog([&] {
        if (!ended.tryAcquire(1, 10000)) {
            letGoByTheTest = true;
            release.release();
        }
    });
    form.reset();
    // Tells the watchdog that the window is gone. It has to come before join(), which would
    // otherwise last the full 10 s and report a failure that did not happen.
    ended.release();
    watchdog.join();
    QVERIFY(!letGoByTheTest);

    // Once the reading ends, its thread ends too; its result reaches no one.
    release.release();
    // The watchdog has been joined by now, so the count returns to its first value only when the
    // reading's thread has ended too.
    QTRY_VERIFY_WITH_TIMEOUT(threadCount() == threadsBefore, 10000);
}

void TestAppSuggestions::exitWhileTheReadingHangs()
{
    // The whole program's end, as main.cpp ends, with the reading's thread still in it.
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Run as a process of its own, because the end of a whole program cannot be observed from
    // inside it.
    program.start(QStringLiteral(VANTREL_EXITWHILEREADING), QStringList());
    QVERIFY(program.waitForStarted());
    const bool ended = program.waitForFinished(10000);
    // A program that hangs is ended before the check reports it, so that it is not left running
    // after the test. A crash on the way out is caught by the exit status below.
    if (!ended)
        program.kill();
    QVERIFY2(ended, "File > Exit waits for the reading");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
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
    // The entry's name replaces a title already typed. An executable, which brings no more than
    // its file name, leaves such a title alone (see dropExecutableKeepsTitle).
    rig.title()->setText(QStringLiteral("typed"));
    auto data = fileData(desktop->entry(QStringLiteral("vt-quoted.desktop")));
    QWidget *on = rig.form->findChild<QWidget *>(target);
    QVERIFY(on);
    const DropAnswer answer = drag(on, centreOf(on), data.get());
    QVERIFY(answer.taken);
    // Read on a thread once dropped.
    QTRY_COMPARE(rig.title()->text(), QStringLiteral("Quoted Viewer"));
    QCOMPARE(rig.path()->text(),
        QStringLiteral(
            R"(argvprobe "two words" "say """hi"""" back\slash "$HOME and `date`" 100% it's a b)"));
}

void TestAppSuggestions::dropWhileTheReadingHangs()
{
    // The drop reads its own entry, whatever the reading of all of them is doing.
    HeldApplications held;
    Rig rig({}, &held);
    // Done by hand instead of with open(), which waits until the applications have been read and
    // would time out while that reading is held.
    QVERIFY(rig.form->Form1Load());
    rig.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.form.get()));
    rig.form->Command16Click();
    QVERIFY(held.reached.tryAcquire(1, 10000));
    auto data = fileData(desktop->entry(QStringLiteral("vt-ordinary.desktop")));
    const bool taken = drag(rig.path(), centreOf(rig.path()), data.get()).taken;
    const bool filled = QTest::qWaitFor(
        [&] { return rig.path()->text() == QLatin1String("argvprobe --new-window"); });
    // The reading is let go before the two results are checked. Were a check to return first, held
    // would be destroyed with a thread still waiting in it.
    held.release.release();
    QVERIFY(taken);
    QVERIFY(filled);
    QTRY_VERIFY(rig.suggestions()->ready());
}

void TestAppSuggestions::dropWhoseReadingNeverEnds()
{
    HeldEntry held;
    // Held by a pointer so that the test can end the window at a chosen moment, while held lives
    // on for the reading's thread.
    auto rig = std::make_unique<Rig>(QByteArray(), &held);
    QVERIFY(rig->open());
    const QString file = desktop->entry(QStringLiteral("vt-ordinary.desktop"));
    auto data = fileData(file);
    QVERIFY(drag(rig->path(), centreOf(rig->path()), data.get()).taken);
    QVERIFY(held.reached.tryAcquire(1, 10000));
    // The window answers meanwhile.
    rig->type(QStringLiteral("pixmap"));
    QCOMPARE(rig->offered(), QStringList { "Pixmap Icon" });
    // Escape and clear() take back what was typed above, so that an empty Short Title further down
    // shows that the late result was dropped.
    rig->key(Qt::Key_Escape);
    rig->title()->clear();
    // The window gives up on the reading by itself after 2 s; 5 s leaves room for a slow machine.
    QTRY_COMPARE_WITH_TIMEOUT(rig->fakes.dialogs.shown.size(), 1, 5000);
    QCOMPARE(rig->fakes.dialogs.shown.first().text,
        QStringLiteral("Cannot use \"%1\": reading it has not ended after 2 seconds.").arg(file));
    QCOMPARE(rig->fakes.dialogs.shown.first().beepsBefore, 1);
    // What the reading finds after all comes too late to fill the boxes.
    held.release.release();
    QTest::qWait(100);
    QCOMPARE(rig->title()->text(), QString());
    QCOMPARE(rig->path()->text(), rig->initialPath);

    // Nor does the window's end wait for a reading that never ends.
    QVERIFY(drag(rig->path(), centreOf(rig->path()), data.get()).taken);
    // The permit of the first reading was used up above, so this one can only come from the
    // second: the reading is under way when the window is ended.
    QVERIFY(held.reached.tryAcquire(1, 10000));
    QElapsedTimer ending;
    ending.start();
    rig.reset();
    QVERIFY2(ending.elapsed() < 5000, "the window's end waits for the reading");
    held.release.release();
    // Both readings must have ended before held goes out of scope, since their threads still use
    // its semaphores.
    QTRY_COMPARE(held.read.load(), 2);
}

void TestAppSuggestions::dropExecutableOpensPanel_data()
{
    QTest::addColumn<bool>("painted");
    QTest::newRow("after the first frame") << true;
    // The panel's boxes are made when the drop opens it.
    QTest::newRow("before the first frame") << false;
}

void TestAppSuggestions::dropExecutableOpensPanel()
{
    QFETCH(bool, painted);
    // An optional lets the row pick the constructor at run time and build the Rig in place,
    // without copying or moving it.
    std::optional<Rig> made;
    painted ? made.emplace() : made.emplace(BeforeFirstFrame {});
    Rig &rig = *made;
    QVERIFY(rig.form->Form1Load());
    if (painted) {
        rig.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.form.get()));
    }
    QTemporaryDir tools;
    // The blank in the name is intended: the path has to be put into Full Path in quotes, or the
    // command line would fall apart into two words.
    const QString tool = tools.filePath(QStringLiteral("my tool"));
    QVERIFY(QFile::copy(QStringLiteral(VANTREL_ARGVPROBE), tool));
    QCOMPARE(rig.form->outerHeightTwips(), kCollapsedHeight);
    QWidget *slot3 = rig.form->findChild<QWidget *>(QStringLiteral("Command3"));
    auto data = fileData(tool);
    QVERIFY(drag(slot3, centreOf(slot3), data.get()).taken);
    QCOMPARE(rig.form->outerHeightTwips(), kExpandedHeight);
    // Asks whether the box would show if the window did. isVisible() would be false in the second
    // row, where the window itself is never shown.
    QVERIFY(rig.title()->isVisibleTo(rig.form.get()));
    // Checked without waiting: an executable fills the boxes during the drop itself, unlike a
    // desktop entry, which is read on a thread afterwards.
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
    // A title already there is kept; only an empty one is filled with the file's name, as
    // dropExecutableOpensPanel shows. The path has no blank here and so is expected without
    // quotes.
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
    // The drop is answered as taken all the same. The refusal shows in the beep and in the two
    // boxes, which stay as they were.
    QVERIFY(drag(list, centreOf(list), data.get()).taken);
    QCOMPARE(rig.fakes.beeper.beeps, 1);
    QCOMPARE(rig.title()->text(), QString());
    QCOMPARE(rig.path()->text(), rig.initialPath);
}

// A program whose name is no UTF-8 (a file manager hands its bytes over as they are) is refused
// with the reason: read as text it would fill Full Path with the name of another program, the one
// whose name is the UTF-8 of U+FFFD, which is there too.
void TestAppSuggestions::dropExecutableOfOtherBytes()
{
    Rig rig;
    QVERIFY(rig.open());
    QTemporaryDir tools;
    QVERIFY(tools.isValid());
    const QByteArray folder = QFile::encodeName(tools.path());
    // 0xE9 is a letter in Latin-1, but standing alone it is not valid UTF-8, so no QString can
    // name this file. That is why the link is made and removed with system calls on the raw bytes.
    const QByteArray latin1 = folder + "/prog\xe9";
    // QTemporaryDir removes only what a name of text can reach.
    const auto unlinkLatin1 = qScopeGuard([&latin1] { ::unlink(latin1.constData()); });
    QVERIFY(::symlink(VANTREL_ARGVPROBE, latin1.constData()) == 0);
    const QString asText = tools.filePath(QStringLiteral("prog\ufffd"));
    QVERIFY(QFile::copy(QStringLiteral(VANTREL_ARGVPROBE), asText));
    QMimeData data;
    // Written as raw bytes, with the name's last byte as %E9. Made from a QString, the URL would
    // already name the other file.
    data.setData(
        QStringLiteral("text/uri-list"), "file://" + latin1.toPercentEncoding("/") + "\r\n");
    // Makes sure of the trap the test depends on: read as text, the URL names the second program,
    // which really exists.
    QCOMPARE(data.urls().first().toLocalFile(), asText);

    QVERIFY(drag(rig.path(), centreOf(rig.path()), &data).taken);

    QTRY_COMPARE(rig.fakes.dialogs.shown.size(), 1);
    QCOMPARE(rig.fakes.dialogs.shown.first().text,
        QStringLiteral("Cannot use \"%1\": its path is not UTF-8.").arg(asText));
    QCOMPARE(rig.fakes.beeper.beeps, 1);
    QCOMPARE(rig.title()->text(), QString());
    QCOMPARE(rig.path()->text(), rig.initialPath);
}

// Drops turned down while still over the window, so the source is told that nothing was taken, and
// no beep or box follows. In the last row the place decides: what is wrong with the entry is not
// told where no drop is accepted.
void TestAppSuggestions::dropRefused_data()
{
    QTest::addColumn<QString>("file"); // relative to the desktop's folder
    QTest::addColumn<QString>("target");
    QTest::newRow("a folder") << "bin"
                              << "TxtPath";
    QTest::newRow("an entry on the notice") << "system/applications/vt-ordinary.desktop"
                                            << "Label1";
    QTest::newRow("an executable on the menu's button")
        << "bin/argvprobe"
        << "Command17"; // "Hide Details", above the panel
    QTest::newRow("an entry that cannot be used, on the notice")
        << "system/applications/vt-hidden.desktop"
        << "Label1";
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
    // Lets queued work run first, so that a box or a beep that merely came late would still be
    // seen by the checks below.
    QCoreApplication::processEvents();
    QCOMPARE(rig.title()->text(), QString());
    QCOMPARE(rig.path()->text(), rig.initialPath);
    QCOMPARE(rig.fakes.beeper.beeps, 0);
    QCOMPARE(rig.fakes.dialogs.shown.size(), 0);
}

// Unlike the drops in dropRefused, these land where files are accepted, so they are taken and the
// reason is told in a box afterwards.
void TestAppSuggestions::dropTold_data()
{
    QTest::addColumn<QString>("file"); // relative to the desktop's folder
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("why");
    QTest::newRow("its program not installed")
        << "system/applications/vt-tryexec.desktop"
        << "TxtPath"
        << "its program \"vt-no-such-program\" is not installed";
    QTest::newRow("no Exec, on a launch button") << "system/applications/vt-noexec.desktop"
                                                 << "Command1"
                                                 << "it names no program to start";
    QTest::newRow("hidden") << "system/applications/vt-hidden.desktop"
                            << "TxtPath"
                            << "it is marked as removed (Hidden)";
    // Must be recognised without being opened, since reading a pipe would wait for a writer;
    // cleanup() fails the row if that happened.
    QTest::newRow("a pipe named as an entry") << "system/applications/vt-fifo.desktop"
                                              << "TxtShortName"
                                              << "it is no plain file";
    QTest::newRow("a file that may not be executed") << "system/icons/hicolor/index.theme"
                                                     << "TxtPath"
                                                     << "it is no program (it may not be executed)";
}

void TestAppSuggestions::dropTold()
{
    QFETCH(QString, file);
    QFETCH(QString, target);
    QFETCH(QString, why);
    Rig rig;
    QVERIFY(rig.open());
    QWidget *on = rig.form->findChild<QWidget *>(target);
    QVERIFY(on);
    auto data = fileData(desktop->path(file));
    QVERIFY(drag(on, centreOf(on), data.get()).taken);
    // Told once the drop is over: its source waits for the answer until then.
    QCOMPARE(rig.fakes.dialogs.shown.size(), 0);
    QTRY_COMPARE(rig.fakes.dialogs.shown.size(), 1);
    const ShownBox box = rig.fakes.dialogs.shown.first();
    // The path is shown in full and the row's reason follows it. One beep goes before the box, and
    // neither Short Title nor Full Path is touched.
    QCOMPARE(box.text, QStringLiteral("Cannot use \"%1\": %2.").arg(desktop->path(file), why));
    QCOMPARE(box.buttons, Buttons::Ok);
    QCOMPARE(box.beepsBefore, 1);
    QCOMPARE(rig.title()->text(), QString());
    QCOMPARE(rig.path()->text(), rig.initialPath);
}

// After a move the source may delete its file, which would remove the very program just dropped.
// So a drag that allows only a move is refused, one that allows move and link is taken as a link,
// and one that allows all three as a copy.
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
    // Emptied first because a line edit inserts dropped text into what it holds instead of
    // replacing it.
    rig.path()->clear();
    QMimeData text;
    text.setText(QStringLiteral("/usr/bin/xterm"));
    // Data without a file must still reach the line edit's own handling, so the window's treatment
    // of dropped files may not swallow it.
    QVERIFY(drag(rig.path(), centreOf(rig.path()), &text).taken);
    QCOMPARE(rig.path()->text(), QStringLiteral("/usr/bin/xterm"));
}

// Makes the main() that runs the test class under a QApplication. The class with Q_OBJECT is
// defined in this source file and not in a header, so its generated moc code has to be included
// after it.
QTEST_MAIN(TestAppSuggestions)
#include "tst_appsuggestions.moc"
