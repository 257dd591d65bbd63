// The split of an entry line into title and command through the scratch file "temp".

#include "../readonlyfolder.h"
#include "shortcutstore.h"
#include "storefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// A line split, the outputs as the caller passes them in, and what the field rules give.
struct SplitCase
{
    const char *name;
    // Passed without its line end; the checks expect the scratch file to hold it with "\r\n"
    // added.
    QString line;
    // Starting values matter because SplitEntry writes through its arguments and leaves the
    // command alone when the line has no comma: "Notes" over "old-command --flag" must still give
    // "old-command --flag".
    QString titleBefore;
    QString commandBefore;
    QString title;
    QString command;
};

// Shared by splitEntry and unusableScratchFile, so a split is held to the same title and command
// whether or not the scratch file can be used.
QList<SplitCase> splitCases()
{
    const QString calc = "c:\\windows\\system32\\calc.exe";
    // Non-empty values tell an output left alone from one set to empty: "Notes" keeps the old
    // command, "Calc," clears it, and with empty outputs the two would look the same.
    const QString oldTitle = "Old title";
    const QString oldCommand = "old-command --flag";
    return {
        // Empty outputs, as the slot launcher and the double-click pass them.
        { "title and command", "Calc," + calc, "", "", "Calc", calc },
        { "second comma ends the command", "A,B,C", "", "", "A", "B" },
        { "no comma: command unchanged", "Notes", "", "", "Notes", "" },
        { "empty line: both unchanged", "", "", "", "", "" },
        { "empty title", ",x", "", "", "", "x" },
        { "ends with the comma", "Calc,", "", "", "Calc", "" },
        // The reader takes the scratch file's first line only.
        { "line end ends the line", "Calc,calc\r\nX,y", "", "", "Calc", "calc" },
        // Outputs that hold the values of the split before, as in the refresh.
        { "filled: title and command", "Calc," + calc, oldTitle, oldCommand, "Calc", calc },
        { "filled: second comma ends the command", "A,B,C", oldTitle, oldCommand, "A", "B" },
        { "filled: no comma keeps the command", "Notes", oldTitle, oldCommand, "Notes",
            oldCommand },
        { "filled: empty line empties the title, keeps the command", "", oldTitle, oldCommand, "",
            oldCommand },
        { "filled: empty title", ",x", oldTitle, oldCommand, "", "x" },
        { "filled: ends with the comma empties the command", "Calc,", oldTitle, oldCommand, "Calc",
            "" },
        { "filled: lone CR before any comma keeps the command", "Notes\rX,y", oldTitle, oldCommand,
            "Notes", oldCommand },
    };
}

// What stands where the scratch file belongs before a split.
enum class Scratch { None, Stale, Folder, Link, DanglingLink, Fifo, Socket };

// Matches no line in splitCases(), so a split that read this leftover instead of its own line
// would give "Stale" as the title and fail.
const QByteArray kStaleLine("Stale,/usr/bin/stale\r\n");

// chmod sets the mode exactly, whereas the bits asked for when a file is created are first cut
// down by the umask.
bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// The kind of file at the path, not following a link; 0 when there is none.
mode_t fileType(const QString &path)
{
    struct stat st;
    // With stat, a link to the outside file would count as a regular file and a dangling one as
    // nothing at all, so a link left in place could pass for a new scratch file.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// Puts the chosen kind of file at path, which must still be free. False means the setup failed,
// and the callers stop there rather than test the wrong starting state.
bool makeScratch(
    Scratch scratch, const QString &path, const QString &outsideFile, const QString &missing)
{
    const QByteArray native = QFile::encodeName(path);
    switch (scratch) {
    case Scratch::None:
        return true;
    case Scratch::Stale:
        // Anyone may write it, so only the store's own care keeps the stale line alone.
        return writeBytes(path, kStaleLine) && setMode(path, 0666);
    case Scratch::Folder:
        return QDir().mkdir(path);
    case Scratch::Link:
        // The target comes first and the link's own name second.
        return QFile::link(outsideFile, path);
    case Scratch::DanglingLink:
        // A symbolic link can be made to a name that does not exist. Creating a file through it
        // would make "missing" in the outside folder, which the tests look for at their end.
        return QFile::link(missing, path);
    case Scratch::Fifo:
        // Nothing ever opens the other end, so a plain blocking open of this FIFO would hang the
        // test.
        return ::mkfifo(native.constData(), 0666) == 0;
    case Scratch::Socket: {
        // Zeroed, so that the path copied in below without its terminator still ends in a null
        // byte.
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // Keeps room for that null byte: with the 108 bytes Linux gives sun_path, a path of 107
        // bytes fits and one of 108 is refused.
        if (size_t(native.size()) >= sizeof address.sun_path)
            return false;
        std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // It is bind that creates the socket file, at the path in address.
        const bool bound
            = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        // Closing the descriptor does not remove the bound file, so a socket nobody serves stays
        // at the path.
        if (fd >= 0)
            ::close(fd);
        return bound;
    }
    }
    return false;
}

} // namespace

// Qt Test runs the private slots in the order declared and takes a test's rows from the slot of
// the same name ending in _data. Each test makes its own folder and store, so none depends on one
// run before it.
class TestStoreSplit : public QObject
{
    Q_OBJECT

private slots:
    void splitEntry_data();
    void splitEntry();
    void firstSplitWithoutScratchFile();
    void secondSplitLeavesOnlyItsLine();
    void unusableScratchFile_data();
    void unusableScratchFile();
    void touchScratchFileFollowsNoLink_data();
    void touchScratchFileFollowsNoLink();
};

void TestStoreSplit::splitEntry_data()
{
    // The names must match the QFETCH calls in splitEntry, and each row must stream its values in
    // the order of these columns.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("titleBefore");
    QTest::addColumn<QString>("commandBefore");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("command");

    for (const SplitCase &split : splitCases())
        QTest::newRow(split.name) << split.line << split.titleBefore << split.commandBefore
                                  << split.title << split.command;
}

void TestStoreSplit::splitEntry()
{
    QFETCH(QString, line);
    QFETCH(QString, titleBefore);
    QFETCH(QString, commandBefore);
    QFETCH(QString, title);
    QFETCH(QString, command);
    StoreFolder folder;
    QVERIFY(folder.isValid());
    ShortcutStore store(folder.path());
    QString titleOut = titleBefore;
    QString commandOut = commandBefore;

    const bool kept = store.SplitEntry(line, titleOut, commandOut);

    QCOMPARE(titleOut, title);
    QCOMPARE(commandOut, command);
    QVERIFY(kept);
    // The scratch file keeps the whole line, not just the parts returned: "A,B,C" gives title "A"
    // and command "B" but leaves "A,B,C\r\n", and an empty line leaves "\r\n".
    QCOMPARE(readBytes(folder.scratchFile()), line.toUtf8() + "\r\n");
}

void TestStoreSplit::firstSplitWithoutScratchFile()
{
    StoreFolder folder;
    QVERIFY(folder.isValid());
    const QString scratch = folder.scratchFile();
    // Makes sure the folder starts without a scratch file, so the one read at the end was made by
    // the split.
    QVERIFY(!QFileInfo::exists(scratch));

    QString title;
    QString command;
    {
        ShortcutStore store(folder.path());
        store.SplitEntry("Calc,/usr/bin/gnome-calculator", title, command);
    }

    QCOMPARE(title, QString("Calc"));
    QCOMPARE(command, QString("/usr/bin/gnome-calculator"));
    // The scratch file stays after the store is gone, holding the line split.
    QCOMPARE(readBytes(scratch), QByteArray("Calc,/usr/bin/gnome-calculator\r\n"));
}

void TestStoreSplit::secondSplitLeavesOnlyItsLine()
{
    StoreFolder folder;
    QVERIFY(folder.isValid());
    ShortcutStore store(folder.path());
    QString title;
    QString command;

    // Longer than the second line on purpose: this one takes 43 bytes with its line end and "B,2"
    // takes 5, so writing over it without cutting the file short would leave 38 old bytes behind.
    store.SplitEntry("Editor,/usr/bin/editor --new-window,extra", title, command);
    QCOMPARE(readBytes(folder.scratchFile()),
        QByteArray("Editor,/usr/bin/editor --new-window,extra\r\n"));

    // The outputs still hold the first split's values here, so both must be replaced.
    store.SplitEntry("B,2", title, command);

    QCOMPARE(title, QString("B"));
    QCOMPARE(command, QString("2"));
    QCOMPARE(readBytes(folder.scratchFile()), QByteArray("B,2\r\n"));
}

void TestStoreSplit::unusableScratchFile_data()
{
    // The enum travels as an int and is cast back in the test, so it needs no metatype of its own.
    QTest::addColumn<int>("scratch");
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::addColumn<bool>("kept"); // the scratch file holds the line afterwards
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("titleBefore");
    QTest::addColumn<QString>("commandBefore");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("command");

    const struct
    {
        const char *name;
        Scratch scratch;
        bool readOnlyFolder;
        bool kept;
    } scratches[] = {
        { "read-only folder, no scratch file", Scratch::None, true, false },
        { "read-only folder, stale line", Scratch::Stale, true, false },
        { "folder in its place", Scratch::Folder, false, false },
        // A link in a folder that can be written is removed itself and a new file made.
        { "link to an outside file", Scratch::Link, false, true },
        { "read-only folder, link to an outside file", Scratch::Link, true, false },
        { "dangling link", Scratch::DanglingLink, false, true },
        { "read-only folder, dangling link", Scratch::DanglingLink, true, false },
        { "read-only folder, FIFO", Scratch::Fifo, true, false },
        { "read-only folder, socket", Scratch::Socket, true, false },
    };
    // Pairs the 9 scratch states with the 14 split cases, 126 rows in all; the row name joins
    // both, so a failure tells which state and which line it was.
    for (const auto &scratch : scratches) {
        for (const SplitCase &split : splitCases()) {
            QTest::addRow("%s: %s", scratch.name, split.name)
                << int(scratch.scratch) << scratch.readOnlyFolder << scratch.kept << split.line
                << split.titleBefore << split.commandBefore << split.title << split.command;
        }
    }
}

// Whatever stands at the scratch path, the title and command must come out as in splitEntry; the
// return value alone tells whether the line was kept there.
void TestStoreSplit::unusableScratchFile()
{
    QFETCH(int, scratch);
    QFETCH(bool, readOnlyFolder);
    QFETCH(bool, kept);
    QFETCH(QString, line);
    QFETCH(QString, titleBefore);
    QFETCH(QString, commandBefore);
    QFETCH(QString, title);
    QFETCH(QString, command);
    StoreFolder folder;
    QTemporaryDir outside;
    QVERIFY(folder.isValid() && outside.isValid());
    // Anyone may write outside, so only the store's own care keeps a write from landing there.
    const QString profile = outside.filePath("profile");
    const QByteArray profileBytes("export PATH=/usr/bin\n");
    QVERIFY(writeBytes(profile, profileBytes));
    QVERIFY(setMode(outside.path(), 0777) && setMode(profile, 0666));
    const QString missing = outside.filePath("missing");
    const QString path = folder.scratchFile();
    QVERIFY(makeScratch(Scratch(scratch), path, profile, missing));
    // Taken before the split, to compare with afterwards when the line is not kept. It is 0 for
    // Scratch::None, so that comparison then means no file was made.
    const mode_t typeBefore = fileType(path);

    ShortcutStore store(folder.path());
    QString titleOut = titleBefore;
    QString commandOut = commandBefore;
    bool keptOut = false;
    {
        // Filled only for the rows that ask for a read-only folder, and destroyed at the end of
        // this block, before the results are checked.
        std::optional<ReadOnlyFolder> readOnly;
        if (readOnlyFolder) {
            readOnly.emplace(folder.path());
            // Without this, a folder that could still be written would run the row under the wrong
            // condition.
            QVERIFY(readOnly->active());
        }
        keptOut = store.SplitEntry(line, titleOut, commandOut);
    }

    QCOMPARE(titleOut, title);
    QCOMPARE(commandOut, command);
    QCOMPARE(keptOut, kept);
    if (kept) {
        // Reading the bytes alone would not do: a link still in place would show the right line
        // while the write had landed in its target.
        QCOMPARE(fileType(path), mode_t(S_IFREG));
        QCOMPARE(readBytes(path), line.toUtf8() + "\r\n");
    } else {
        QCOMPARE(fileType(path), typeBefore);
        // Only the stale file has contents of its own to compare. A link's target is checked
        // through profile below, and opening the FIFO to read it could block.
        if (Scratch(scratch) == Scratch::Stale)
            QCOMPARE(readBytes(path), kStaleLine);
    }
    QCOMPARE(readBytes(profile), profileBytes);
    // A write through the dangling link would have added "missing" here.
    QCOMPARE(folderEntries(outside.path()), QStringList { "profile" });
}

// Unlike SplitEntry, which replaces a link in a writable folder, touchScratchFile is expected to
// refuse one and report an error.
void TestStoreSplit::touchScratchFileFollowsNoLink_data()
{
    QTest::addColumn<int>("scratch");
    QTest::addColumn<bool>("ok");

    QTest::newRow("none: made empty") << int(Scratch::None) << true;
    QTest::newRow("stale line kept") << int(Scratch::Stale) << true;
    QTest::newRow("link to an outside file") << int(Scratch::Link) << false;
    QTest::newRow("dangling link") << int(Scratch::DanglingLink) << false;
    QTest::newRow("FIFO") << int(Scratch::Fifo) << false;
}

void TestStoreSplit::touchScratchFileFollowsNoLink()
{
    QFETCH(int, scratch);
    QFETCH(bool, ok);
    StoreFolder folder;
    QTemporaryDir outside;
    QVERIFY(folder.isValid() && outside.isValid());
    const QString profile = outside.filePath("profile");
    const QByteArray profileBytes("export PATH=/usr/bin\n");
    QVERIFY(writeBytes(profile, profileBytes));
    const QString path = folder.scratchFile();
    QVERIFY(makeScratch(Scratch(scratch), path, profile, outside.filePath("missing")));
    // What the file must hold after a successful touch: the stale line unchanged, or nothing when
    // the touch has just made it.
    const QByteArray before = Scratch(scratch) == Scratch::Stale ? kStaleLine : QByteArray();

    const StoreResult touched = ShortcutStore(folder.path()).touchScratchFile();

    QCOMPARE(touched.ok(), ok);
    if (ok) {
        QCOMPARE(fileType(path), mode_t(S_IFREG));
        QCOMPARE(readBytes(path), before);
    } else {
        // The error must name the scratch path as well as the reason, so that the message tells
        // which file is in the way.
        QVERIFY2(touched.error.contains(path), qPrintable(touched.error));
        QVERIFY2(touched.error.contains("not a regular file"), qPrintable(touched.error));
    }
    QCOMPARE(readBytes(profile), profileBytes);
    QCOMPARE(folderEntries(outside.path()), QStringList { "profile" });
}

// Runs the tests on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestStoreSplit)
#include "tst_storesplit.moc"
