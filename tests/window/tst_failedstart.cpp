// A start that fails, through a slot and through "Test It", on the real launcher: one beep, then
// one "Vantrel" box with the command as typed and the system's reason; nothing else changes.
// What the command holds that would act on the box or the terminal shows as visible escapes.

#include "../noprocessesleft.h"
#include "formrig.h"
#include "qtlauncher.h"
#include "stderrcapture.h"

#include <cerrno>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Drives the form with commands that cannot start and compares what the rig's fake beeper and
// dialogs recorded. Each test builds a FormRig, loads a program list with startWith, acts on the
// form, and only then reads the fakes. Path picks the route that startThrough takes, and
// BadPrograms supplies real files for the system to refuse. Two tests pass or type commands to a
// QtLauncher, so the reason is the system's own text; the long-command test uses the rig's fake
// launcher, told to refuse.
enum class Path { Slot, TestIt };

// A folder of programs that cannot start: a text file without an execute bit, and an
// executable file that is neither a program nor a script.
class BadPrograms
{
public:
    BadPrograms()
    {
        // The 64 bytes of 0x01 hold neither "#!" nor an ELF header, so with mode 0755 the system
        // gets past the permission check and fails on the format instead.
        m_ok = folder.isValid() && write(QStringLiteral("notes.txt"), "echo no\n", 0644)
            && write(QStringLiteral("garbage"), QByteArray(64, '\x01'), 0755);
    }
    bool valid() const { return m_ok; }
    QString path() const { return folder.path(); }

private:
    bool write(const QString &name, const QByteArray &bytes, mode_t mode)
    {
        // The mode is set with chmod so the umask cannot alter it. The file closes, and flushes,
        // when this method returns, so it is complete before a test uses it.
        QFile file(folder.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
            && ::chmod(QFile::encodeName(file.fileName()).constData(), mode) == 0;
    }
    // The directory is removed with this object, so a BadPrograms must outlive the start that uses
    // its path.
    QTemporaryDir folder;
    bool m_ok = false;
};

// The box's text without the places to break that it has in long words (visibletext.h).
QString withoutBreaks(const QString &text)
{
    return QString(text).remove(u'\u200b');
}

void startThrough(Path path, FormRig &rig, const QString &command)
{
    // This route ignores the command argument: the caller must already have put the same command
    // in the first list entry.
    if (path == Path::Slot) {
        rig.form->LaunchSlotClick(1);
    } else {
        rig.form->Command16Click();
        rig.box(QStringLiteral("TxtPath"))->setText(command);
        rig.form->Command18Click();
    }
}

} // namespace

Q_DECLARE_METATYPE(Path)

class TestFailedStart : public QObject
{
    Q_OBJECT

private slots:
    void failedStartIsExplained_data();
    void failedStartIsExplained();
    void outOfProcessesIsTold();
    void longCommandIsShortenedInTheBoxOnly_data();
    void longCommandIsShortenedInTheBoxOnly();
    void whatActsIsShownAsEscapes_data();
    void whatActsIsShownAsEscapes();
    void reasonQuotingTheCommandShowsEscapes_data();
    void reasonQuotingTheCommandShowsEscapes();
    void laterReasonShownAsEscapes();
};

void TestFailedStart::failedStartIsExplained_data()
{
    QTest::addColumn<Path>("path");
    QTest::addColumn<QString>("command"); // %1 is the folder of bad programs
    QTest::addColumn<QString>("reason");

    const struct
    {
        const char *name;
        const char *command;
        // The errno value expected from the start; its system text becomes the "reason" column.
        int error;
    } cases[] = {
        { "missing", "%1/firefx --new-window", ENOENT },
        { "not on PATH", "vantrel-no-such-program", ENOENT },
        { "a folder", "%1", EACCES },
        { "not executable", "%1/notes.txt", EACCES },
        { "no exec format", "%1/garbage", ENOEXEC },
    };
    for (const Path path : { Path::Slot, Path::TestIt }) {
        // Two routes times five cases give ten rows, named like "slot, missing".
        for (const auto &bad : cases) {
            QTest::addRow("%s, %s", path == Path::Slot ? "slot" : "Test It", bad.name)
                << path << QString::fromLatin1(bad.command) << qt_error_string(bad.error);
        }
    }
}

void TestFailedStart::failedStartIsExplained()
{
    QFETCH(Path, path);
    QFETCH(QString, command);
    QFETCH(QString, reason);
    BadPrograms programs;
    QVERIFY(programs.valid());
    command.replace(QLatin1String("%1"), programs.path());
    QtLauncher launcher;
    FormRig rig(&launcher);
    const QByteArray list = "Bad," + command.toUtf8() + "\r\nGood,/usr/bin/true\r\n";
    QVERIFY(rig.startWith(list));
    QVERIFY(rig.list()->setSelectedIndex(1));
    const int selected = path == Path::Slot ? 0 : 1;

    startThrough(path, rig, command);

    QCOMPARE(rig.fakes.beeper.beeps, 1);
    QCOMPARE(rig.fakes.dialogs.shown.size(), 1);
    const ShownBox box = rig.fakes.dialogs.shown.first();
    QCOMPARE(withoutBreaks(box.text),
        QStringLiteral("Cannot start \"\u2068%1\u2069\": %2.").arg(command, reason));
    QCOMPARE(box.title, QStringLiteral("Vantrel"));
    QCOMPARE(box.buttons, Buttons::Ok);
    QCOMPARE(box.beepsBefore, 1);
    QCOMPARE(rig.listBytes(), list);
    QCOMPARE(rig.list()->selectedIndex(), selected);
    QCOMPARE(rig.captions(), slotCaptions({ "Bad", "Good" }));
}

void TestFailedStart::outOfProcessesIsTold()
{
    if (::geteuid() != 0)
        QSKIP("taking the processes away needs root");
    QtLauncher launcher;
    FormRig rig(&launcher);
    QVERIFY(rig.startWith("Good,/usr/bin/true\r\n"));
    const QByteArray list = rig.listBytes();
    rig.form->Command16Click();
    rig.box(QStringLiteral("TxtPath"))->setText(QStringLiteral("/usr/bin/true --twice"));

    {
        const NoProcessesLeft none;
        QVERIFY(none.active());
        rig.form->Command18Click();
    }

    QCOMPARE(rig.fakes.beeper.beeps, 1);
    QCOMPARE(rig.fakes.dialogs.shown.size(), 1);
    QCOMPARE(rig.fakes.dialogs.shown.first().text,
        QStringLiteral("Cannot start \"\u2068/usr/bin/true --twice\u2069\": %1.")
            .arg(qt_error_string(EAGAIN)));
    QCOMPARE(rig.fakes.dialogs.shown.first().beepsBefore, 1);
    QCOMPARE(rig.listBytes(), list);
}

void TestFailedStart::longCommandIsShortenedInTheBoxOnly_data()
{
    QTest::addColumn<Path>("path");
    QTest::newRow("slot") << Path::Slot;
    QTest::newRow("Test It") << Path::TestIt;
}

void TestFailedStart::longCommandIsShortenedInTheBoxOnly()
{
    QFETCH(Path, path);
    FormRig rig;
    rig.fakes.launcher.startSucceeds = false;
    // 40,000 characters, one of them outside the Basic Multilingual Plane where the box cuts.
    QString command = QStringLiteral("/usr/bin/tool ") + QString(199 - 14, u'a')
        + QStringLiteral("\U0001F600") + QString(40000 - 201, u'b');
    QCOMPARE(command.size(), 40000);
    QVERIFY(rig.startWith("Long," + command.toUtf8() + "\r\n"));

    startThrough(path, rig, command);

    // What is started is never cut.
    QCOMPARE(rig.fakes.launcher.started, QStringList { command });
    QCOMPARE(rig.fakes.dialogs.shown.size(), 1);
    QCOMPARE(withoutBreaks(rig.fakes.dialogs.shown.first().text),
        QStringLiteral("Cannot start \"\u2068%1\u2026\u2069\": refused by the test.")
            .arg(command.first(199)));
}

void TestFailedStart::whatActsIsShownAsEscapes_data()
{
    QTest::addColumn<Path>("path");
    QTest::newRow("slot") << Path::Slot;
    QTest::newRow("Test It") << Path::TestIt;
}

// A right-to-left override that would show "/usr/bin/exe.jpg --really" for a program named
// "gpj.exe", and a terminal sequence that would clear the screen.
void TestFailedStart::whatActsIsShownAsEscapes()
{
    QFETCH(Path, path);
    FormRig rig;
    QVERIFY(rig.valid());
    rig.fakes.launcher.startSucceeds = false;
    const QString command = QStringLiteral("/usr/bin/\u202egpj.exe\u202c --really \x1b[2J");
    QVERIFY(rig.startWith("Spoof," + command.toUtf8() + "\r\n"));

    StderrCapture stderrLines;
    startThrough(path, rig, command);

    QCOMPARE(rig.fakes.launcher.started, QStringList { command });
    QCOMPARE(rig.fakes.dialogs.shown.size(), 1);
    QCOMPARE(withoutBreaks(rig.fakes.dialogs.shown.first().text),
        QStringLiteral("Cannot start \"\u2068/usr/bin/\\u202Egpj.exe\\u202C --really "
                       "\\u001B[2J\u2069\": refused by the test."));
    QCOMPARE(stderrLines.finish(),
        QByteArray("vantrel: Cannot start \"/usr/bin/\\u202Egpj.exe\\u202C --really \\u001B[2J\": "
                   "refused by the test.\n"));
}

void TestFailedStart::reasonQuotingTheCommandShowsEscapes_data()
{
    QTest::addColumn<Path>("path");
    QTest::newRow("slot") << Path::Slot;
    QTest::newRow("Test It") << Path::TestIt;
}

// The real launcher's reason for a line of GLib's tool names what the line names, a terminal
// sequence and a right-to-left override among it: they show as escapes there too.
void TestFailedStart::reasonQuotingTheCommandShowsEscapes()
{
    QFETCH(Path, path);
    QtLauncher launcher;
    FormRig rig(&launcher);
    const QString command = QStringLiteral("gapplication launch org.example\x1b[2J\u202e");
    QVERIFY(rig.startWith("Bus," + command.toUtf8() + "\r\n"));

    StderrCapture stderrLines;
    startThrough(path, rig, command);

    const QString shown = QStringLiteral("gapplication launch org.example\\u001B[2J\\u202E");
    const QString why = QStringLiteral(
        "\"org.example\\u001B[2J\\u202E\" is no name of an application on the session bus");
    QCOMPARE(rig.fakes.dialogs.shown.size(), 1);
    QCOMPARE(withoutBreaks(rig.fakes.dialogs.shown.first().text),
        QStringLiteral("Cannot start \"\u2068%1\u2069\": %2.").arg(shown, why));
    QCOMPARE(stderrLines.finish(),
        QStringLiteral("vantrel: Cannot start \"%1\": %2.\n").arg(shown, why).toUtf8());
}

// A reason told after the start, which another program may have written (an application's
// answer over the bus): its line end, override and terminal sequence act neither on the box nor
// on the terminal.
void TestFailedStart::laterReasonShownAsEscapes()
{
    FormRig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startWith("Bus,gapplication launch org.example.App\r\n"));
    rig.form->LaunchSlotClick(1);
    QCOMPARE(rig.fakes.launcher.requests.size(), 1);
    QVERIFY(rig.fakes.launcher.requests.first().failedLater);

    StderrCapture stderrLines;
    rig.fakes.launcher.requests.first().failedLater(
        QStringLiteral("Your session has ended.\nLog in at \u202Emoc.live\u202C \x1b[2J"));

    QCOMPARE(rig.fakes.beeper.beeps, 1);
    QCOMPARE(rig.fakes.dialogs.shown.size(), 1);
    QCOMPARE(withoutBreaks(rig.fakes.dialogs.shown.first().text),
        QStringLiteral("Cannot start \"\u2068gapplication launch org.example.App\u2069\": Your "
                       "session has ended.\\u000ALog in at \\u202Emoc.live\\u202C "
                       "\\u001B[2J."));
    QCOMPARE(stderrLines.finish(),
        QByteArray("vantrel: Cannot start \"gapplication launch org.example.App\": Your session "
                   "has ended.\\u000ALog in at \\u202Emoc.live\\u202C \\u001B[2J.\n"));
}

QTEST_MAIN(TestFailedStart)
#include "tst_failedstart.moc"
