// What a command of the list starts, byte for byte, through the window and the real launcher: a
// program and its arguments get the bytes the list file holds (UTF-8 or Windows-1252, a mixed
// list, a byte-order mark, bytes Windows-1252 leaves undefined, quotes), and "Test It" the bytes
// "Add It" would write. A command holding a NUL is refused wherever it is started; the file is
// never rewritten for any of it.

#include "formrig.h"
#include "qtlauncher.h"
#include "stderrcapture.h"

#include <fcntl.h>
#include <unistd.h>

using namespace vantrel;
using namespace vantrel::test;

using Words = QList<QByteArray>;

namespace {

// A home folder whose bin/, first on PATH, holds argvprobe under names that are no text of one
// encoding alone; a started probe writes its arguments to record(). HOME and PATH are this
// folder's while it lives.
class ByteNamedPrograms
{
public:
    ByteNamedPrograms()
        : m_home(qgetenv("HOME"))
        , m_path(qgetenv("PATH"))
    {
        m_ok = m_folder.isValid() && QDir(m_folder.path()).mkpath(QStringLiteral("home/bin"));
        QFile probe(QStringLiteral(VANTREL_ARGVPROBE));
        m_ok = m_ok && probe.open(QIODevice::ReadOnly);
        const QByteArray program = probe.readAll();
        for (const QByteArray &name : kNames)
            m_ok = m_ok && write(home() + "/bin/" + name, program);
        qputenv("HOME", home());
        qputenv("PATH", home() + "/bin:" + m_path);
        qputenv("VANTREL_ARGVPROBE_OUT", record());
    }
    ~ByteNamedPrograms()
    {
        // QTemporaryDir removes only what a name of text can reach.
        for (const QByteArray &name : kNames)
            ::unlink(QByteArray(home() + "/bin/" + name).constData());
        qputenv("HOME", m_home);
        qputenv("PATH", m_path);
        qunsetenv("VANTREL_ARGVPROBE_OUT");
    }
    ByteNamedPrograms(const ByteNamedPrograms &) = delete;
    ByteNamedPrograms &operator=(const ByteNamedPrograms &) = delete;

    bool valid() const { return m_ok; }
    QByteArray home() const { return QFile::encodeName(m_folder.path()) + "/home"; }
    QByteArray record() const { return QFile::encodeName(m_folder.path()) + "/argv"; }
    bool started() const { return ::access(record().constData(), F_OK) == 0; }

    /// The arguments of the probe started last, argv[0] first, and removes its record.
    Words takeArguments() const
    {
        QFile file(QFile::decodeName(record()));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        Words fields = file.readAll().split('\0');
        file.remove();
        fields.removeFirst(); // the working folder
        fields.removeLast(); // after the last NUL
        return fields;
    }

    /// \a words with a leading "~" in each made the home folder.
    Words fromHome(Words words) const
    {
        for (QByteArray &word : words) {
            if (word.startsWith('~'))
                word.replace(0, 1, home());
        }
        return words;
    }

private:
    static inline const QByteArray kNames[]
        = { "probe", "pro", "prog\xe9", "prog\xc3\xa9", "prog\x81\x8d\x8f\x90\x9d" };

    static bool write(const QByteArray &name, const QByteArray &bytes)
    {
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755);
        const bool written
            = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
        return fd >= 0 && ::close(fd) == 0 && written;
    }

    QTemporaryDir m_folder;
    const QByteArray m_home;
    const QByteArray m_path;
    bool m_ok = false;
};

// The window on the real launcher, among the programs of byte names.
struct ByteRig
{
    bool startWith(const QByteArray &list) { return programs.valid() && rig.startWith(list); }

    ByteNamedPrograms programs;
    QtLauncher launcher;
    FormRig rig { &launcher };
};

enum class Path { Slot, Request, TestIt };

} // namespace

Q_DECLARE_METATYPE(Path)

class TestCommandBytes : public QObject
{
    Q_OBJECT

private slots:
    void slotStartsTheLinesBytes_data();
    void slotStartsTheLinesBytes();
    void testItStartsWhatAddItWrites_data();
    void testItStartsWhatAddItWrites();
    void commandWithNulIsRefused_data();
    void commandWithNulIsRefused();
    void titleWithNulIsRefused_data();
    void titleWithNulIsRefused();
};

void TestCommandBytes::slotStartsTheLinesBytes_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<int>("slot");
    QTest::addColumn<Words>("arguments"); // argv, from argv[0]; "~" is the home folder

    const QByteArray mixed(
        "Utf,bin/prog\xc3\xa9 \xc3\xa9t\xc3\xa9\r\nLatin,bin/prog\xe9 \xe9t\xe9\r\n");
    QTest::newRow("UTF-8 program and argument")
        << QByteArray("Caf\xc3\xa9,bin/prog\xc3\xa9 \xc3\xa9t\xc3\xa9\r\n") << 1
        << Words { "~/bin/prog\xc3\xa9", "\xc3\xa9t\xc3\xa9" };
    QTest::newRow("Windows-1252 program in a Windows-1252 list")
        << QByteArray("Caf\xe9,bin/prog\xe9 y\r\n") << 1 << Words { "~/bin/prog\xe9", "y" };
    QTest::newRow("Windows-1252 program found on PATH")
        << QByteArray("Caf\xe9,prog\xe9 y\r\n") << 1 << Words { "~/bin/prog\xe9", "y" };
    QTest::newRow("Windows-1252 argument")
        << QByteArray("Probe,bin/probe caf\xe9\r\n") << 1 << Words { "~/bin/probe", "caf\xe9" };
    QTest::newRow("mixed list, its UTF-8 line")
        << mixed << 1 << Words { "~/bin/prog\xc3\xa9", "\xc3\xa9t\xc3\xa9" };
    QTest::newRow("mixed list, its Windows-1252 line")
        << mixed << 2 << Words { "~/bin/prog\xe9", "\xe9t\xe9" };
    QTest::newRow("byte-order mark of the list") << QByteArray("\xef\xbb\xbf"
                                                               "Caf\xc3\xa9,bin/prog\xc3\xa9 x\r\n")
                                                 << 1 << Words { "~/bin/prog\xc3\xa9", "x" };
    QTest::newRow("byte-order mark inside an argument") << QByteArray(
        "Probe,bin/probe \xef\xbb\xbfx\r\n") << 1 << Words { "~/bin/probe", "\xef\xbb\xbfx" };
    QTest::newRow("Windows-1252 list behind a byte-order mark") << QByteArray(
        "\xef\xbb\xbf"
        "Caf\xe9,bin/prog\xe9 \xe9\r\n") << 1 << Words { "~/bin/prog\xe9", "\xe9" };
    QTest::newRow("bytes Windows-1252 leaves undefined")
        << QByteArray("Odd,bin/prog\x81\x8d\x8f\x90\x9d \x90\x81\r\n") << 1
        << Words { "~/bin/prog\x81\x8d\x8f\x90\x9d", "\x90\x81" };
    QTest::newRow("quotes around a Latin-1 word")
        << QByteArray("Probe,bin/probe \"\xe9t\xe9 chaud\" x\r\n") << 1
        << Words { "~/bin/probe", "\xe9t\xe9 chaud", "x" };
    QTest::newRow("no-break space of a Windows-1252 line") << QByteArray(
        "Probe,bin/probe a\xa0"
        "b caf\xe9\r\n") << 1 << Words { "~/bin/probe", "a", "b", "caf\xe9" };
}

void TestCommandBytes::slotStartsTheLinesBytes()
{
    QFETCH(QByteArray, list);
    QFETCH(int, slot);
    QFETCH(Words, arguments);
    ByteRig at;
    QVERIFY(at.startWith(list));
    ByteNamedPrograms &programs = at.programs;
    FormRig &rig = at.rig;

    rig.form->LaunchSlotClick(slot);

    QCOMPARE(rig.fakes.dialogs.shown.size(), 0);
    QTRY_VERIFY(programs.started());
    QCOMPARE(programs.takeArguments(), programs.fromHome(arguments));
    QCOMPARE(rig.fakes.beeper.beeps, 0);
    QCOMPARE(rig.listBytes(), list);
}

void TestCommandBytes::testItStartsWhatAddItWrites_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<int>("copiedBack"); // the entry copied into the boxes first, or -1
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("command");
    QTest::addColumn<Words>("arguments");

    const QString latin1Program = QStringLiteral("bin/prog\u00e9 \u00e9t\u00e9");
    const QByteArray mixed(
        "Utf,bin/prog\xc3\xa9 \xc3\xa9t\xc3\xa9\r\nLatin,bin/prog\xe9 \xe9t\xe9\r\n");
    QTest::newRow("Windows-1252 list: in Windows-1252")
        << QByteArray("Caf\xe9,bin/probe\r\n") << -1 << "Prog" << latin1Program
        << Words { "~/bin/prog\xe9", "\xe9t\xe9" };
    QTest::newRow("UTF-8 list: in UTF-8")
        << QByteArray("Caf\xc3\xa9,bin/probe\r\n") << -1 << "Prog" << latin1Program
        << Words { "~/bin/prog\xc3\xa9", "\xc3\xa9t\xc3\xa9" };
    QTest::newRow("mixed list, a Windows-1252 line copied back: its own bytes")
        << mixed << 1 << "Latin" << latin1Program << Words { "~/bin/prog\xe9", "\xe9t\xe9" };
    QTest::newRow("mixed list, a new line: in UTF-8")
        << mixed << -1 << "New" << latin1Program
        << Words { "~/bin/prog\xc3\xa9", "\xc3\xa9t\xc3\xa9" };
}

// Test It, then Add It and a click on the new slot: the same bytes both times.
void TestCommandBytes::testItStartsWhatAddItWrites()
{
    QFETCH(QByteArray, list);
    QFETCH(int, copiedBack);
    QFETCH(QString, title);
    QFETCH(QString, command);
    QFETCH(Words, arguments);
    ByteRig at;
    QVERIFY(at.startWith(list));
    ByteNamedPrograms &programs = at.programs;
    FormRig &rig = at.rig;
    rig.form->Command16Click();
    if (copiedBack >= 0) {
        QVERIFY(rig.list()->setSelectedIndex(copiedBack));
        rig.form->ListShortcutsDblClick();
    }
    rig.box(QStringLiteral("TxtShortName"))->setText(title);
    rig.box(QStringLiteral("TxtPath"))->setText(command);

    rig.form->Command18Click();

    QCOMPARE(rig.fakes.dialogs.shown.size(), 0);
    QTRY_VERIFY(programs.started());
    const Words expected = programs.fromHome(arguments);
    QCOMPARE(programs.takeArguments(), expected);
    QCOMPARE(rig.listBytes(), list);

    rig.form->Command11Click();
    const int added = rig.list()->count();
    QVERIFY(rig.listBytes().startsWith(list)); // the lines there are kept, byte for byte
    rig.form->LaunchSlotClick(added);
    QTRY_VERIFY(programs.started());
    QCOMPARE(programs.takeArguments(), expected);
    QCOMPARE(rig.fakes.dialogs.shown.size(), 0);
}

void TestCommandBytes::commandWithNulIsRefused_data()
{
    QTest::addColumn<Path>("path");
    QTest::addColumn<QByteArray>("command");
    const struct
    {
        const char *name;
        Path path;
    } paths[]
        = { { "slot", Path::Slot }, { "--launch", Path::Request }, { "Test It", Path::TestIt } };
    for (const auto &each : paths) {
        // Cut at its NUL, the first would start bin/pro, which is there.
        QTest::addRow("%s, NUL in the program", each.name)
            << each.path << QByteArray("bin/pro\0be2 y", 13);
        QTest::addRow("%s, NUL in an argument", each.name)
            << each.path << QByteArray("bin/probe a\0b", 13);
        // Not run as a process: the application would be activated over the bus.
        QTest::addRow("%s, NUL in the name of a line of GLib's tool", each.name)
            << each.path << QByteArray("gapplication launch org.example.A\0b", 35);
    }
}

// Refused with a beep and the reason, in the box and on stderr with the NUL shown; nothing
// starts and the file stays as it was.
void TestCommandBytes::commandWithNulIsRefused()
{
    QFETCH(Path, path);
    QFETCH(QByteArray, command);
    const QByteArray list = "Nul," + command + "\r\nGood,bin/probe\r\n";
    ByteRig at;
    QVERIFY(at.startWith(list));
    ByteNamedPrograms &programs = at.programs;
    FormRig &rig = at.rig;
    const QString text = QString::fromUtf8(command);
    QVERIFY(text.contains(QChar(0)));
    const int selected = path == Path::TestIt ? 1 : 0;
    QVERIFY(rig.list()->setSelectedIndex(1));

    StderrCapture stderrLines;
    if (path == Path::Slot) {
        rig.form->LaunchSlotClick(1);
    } else if (path == Path::Request) {
        rig.form->launchSlotByRequest(1, QByteArray());
    } else {
        rig.form->Command16Click();
        rig.box(QStringLiteral("TxtPath"))->setText(text); // as a paste puts it there
        QCOMPARE(rig.box(QStringLiteral("TxtPath"))->text(), text);
        rig.form->Command18Click();
    }

    QCOMPARE(rig.fakes.beeper.beeps, 1);
    QCOMPARE(rig.fakes.dialogs.shown.size(), 1);
    const QString shown = QString(text).replace(QChar(0), QStringLiteral("\\u0000"));
    QCOMPARE(rig.fakes.dialogs.shown.first().text,
        QStringLiteral("Cannot start \"\u2068%1\u2069\": the command holds a NUL byte.")
            .arg(shown));
    QCOMPARE(rig.fakes.dialogs.shown.first().beepsBefore, 1);
    QCOMPARE(stderrLines.finish(),
        "vantrel: Cannot start \"" + shown.toUtf8() + "\": the command holds a NUL byte.\n");
    // Refused before any process is made.
    QVERIFY(!programs.started());
    QCOMPARE(rig.list()->selectedIndex(), selected);
    QCOMPARE(rig.listBytes(), list);

    // The good entry beside it starts.
    rig.form->LaunchSlotClick(2);
    QTRY_VERIFY(programs.started());
    QCOMPARE(programs.takeArguments(), programs.fromHome({ "~/bin/probe" }));
}

void TestCommandBytes::titleWithNulIsRefused_data()
{
    QTest::addColumn<Path>("path");
    QTest::newRow("slot") << Path::Slot;
    QTest::newRow("--launch") << Path::Request;
    QTest::newRow("Test It of the entry copied back") << Path::TestIt;
}

// A line with a NUL in its title starts nothing either: the caption shows a mark for it, and
// the desktop would be told the title cut short. Test It of the entry says so as its slot would.
void TestCommandBytes::titleWithNulIsRefused()
{
    QFETCH(Path, path);
    const QByteArray list("Nu\0l,bin/probe\r\nGood,bin/probe x\r\n", 34);
    ByteRig at;
    QVERIFY(at.startWith(list));
    FormRig &rig = at.rig;

    StderrCapture stderrLines;
    if (path == Path::Slot) {
        rig.form->LaunchSlotClick(1);
    } else if (path == Path::Request) {
        rig.form->launchSlotByRequest(1, QByteArray());
    } else {
        rig.form->Command16Click();
        QVERIFY(rig.list()->setSelectedIndex(0));
        rig.form->ListShortcutsDblClick();
        QCOMPARE(rig.box(QStringLiteral("TxtShortName"))->text(), QString::fromUtf8("Nu\0l", 4));
        rig.form->Command18Click();
    }

    QCOMPARE(rig.fakes.beeper.beeps, 1);
    QCOMPARE(rig.fakes.dialogs.shown.size(), 1);
    QCOMPARE(rig.fakes.dialogs.shown.first().text,
        QStringLiteral("Cannot start \"\u2068bin/probe\u2069\": its title holds a NUL byte."));
    QCOMPARE(stderrLines.finish(),
        QByteArray("vantrel: Cannot start \"bin/probe\": its title holds a NUL byte.\n"));
    QVERIFY(!at.programs.started());
    QCOMPARE(rig.listBytes(), list);

    rig.form->LaunchSlotClick(2);
    QTRY_VERIFY(at.programs.started());
    QCOMPARE(at.programs.takeArguments(), at.programs.fromHome({ "~/bin/probe", "x" }));
}

QTEST_MAIN(TestCommandBytes)
#include "tst_commandbytes.moc"
