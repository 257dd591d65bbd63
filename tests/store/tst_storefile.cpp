// The list file on disk: how its bytes become entries, and the bytes a save leaves.

#include "shortcutstore.h"
#include "storefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vantrel;
using namespace Qt::StringLiterals;
using namespace vantrel::test;

// Raw bytes, file attributes and folder contents are checked here, since a save whose result reads
// back correctly may still have replaced the file or left another one beside it.
class TestStoreFile : public QObject
{
    Q_OBJECT

private slots:
    void loadWithoutListFileCreatesEmptyFile();
    void loadRules_data();
    void loadRules();
    void blankLineFixtureSavesWithLineEnds();
    void saveBytes_data();
    void saveBytes();
    void saveOfSameBytesLeavesFileUntouched();
    void saveOfSameSizeDifferingLateIsWritten_data();
    void saveOfSameSizeDifferingLateIsWritten();
    void saveKeepsModeOwnerAndGroup();
    void savesLeaveNoTemporaryFile();
    void saveThroughSymbolicLinkKeepsLink();
};

void TestStoreFile::loadWithoutListFileCreatesEmptyFile()
{
    StoreFolder folder;
    QVERIFY(folder.isValid());
    ShortcutStore store(folder.path());
    const QString listFile = folder.listFile();
    QVERIFY(!QFileInfo::exists(listFile));

    // A missing list is no failure: the load must succeed with no entries and leave an empty file
    // in place. The folder listing below also shows that nothing else was created.
    const LoadResult loaded = store.LoadShortcutList();

    QVERIFY2(loaded.ok(), qPrintable(loaded.error));
    QCOMPARE(loaded.lines, QStringList());
    const QFileInfo info(listFile);
    QVERIFY(info.exists());
    QVERIFY(info.isFile());
    QCOMPARE(info.size(), qint64(0));
    QCOMPARE(folderEntries(folder.path()), QStringList { "vantrel.ini" });
}

void TestStoreFile::loadRules_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("one entry with CR LF")
        << QByteArray("Calc,calc.exe\r\n") << QStringList { "Calc,calc.exe" };
    QTest::newRow("final CR LF adds no empty entry")
        << QByteArray("A,1\r\nB,2\r\nC,3\r\n") << QStringList { "A,1", "B,2", "C,3" };
    QTest::newRow("last line without line end")
        << QByteArray("A,1\r\nB,2\r\nC,3") << QStringList { "A,1", "B,2", "C,3" };
    QTest::newRow("blank lines are entries") << QByteArray("\r\nA,1\r\n\r\n\r\nB,2\r\n\r\n")
                                             << QStringList { "", "A,1", "", "", "B,2", "" };
    // An empty file has no entries, but a single line end makes one empty entry. The two must stay
    // distinct, or a list of one blank entry would vanish after a save.
    QTest::newRow("a lone line end is one empty entry") << QByteArray("\r\n") << QStringList { "" };
    QTest::newRow("fixture with blank line, no final end")
        << QByteArray("A,1\r\n\r\nB,2") << QStringList { "A,1", "", "B,2" };
    QTest::newRow("lone LF ends lines")
        << QByteArray("A,1\nB,2\n\nC,3") << QStringList { "A,1", "B,2", "", "C,3" };
    QTest::newRow("lone CR ends lines")
        << QByteArray("A,1\rB,2\r\rC,3\r") << QStringList { "A,1", "B,2", "", "C,3" };
    // CR and LF are one line end just in that order. Here LF ends A,1 and CR then ends an empty
    // line, which gives three entries.
    QTest::newRow("LF then CR are two line ends")
        << QByteArray("A,1\n\rB,2") << QStringList { "A,1", "", "B,2" };
    // The first CR ends A,1; the second joins the LF as the single end of an empty line.
    QTest::newRow("CR CR LF is two line ends")
        << QByteArray("A,1\r\r\nB,2") << QStringList { "A,1", "", "B,2" };
    QTest::newRow("mixed line ends")
        << QByteArray("A,1\r\nB,2\nC,3\rD,4") << QStringList { "A,1", "B,2", "C,3", "D,4" };
    // CR is at offset 7 and LF at offset 8, on either side of an eight-byte boundary. A scan that
    // works in steps of eight must still see them as one end.
    QTest::newRow("CR LF across eight bytes") << QByteArray("1234567\r\n89abcdefghij\r\nk")
                                              << QStringList { "1234567", "89abcdefghij", "k" };
    // The first two ends are at offsets 7 and 15, the last bytes of their eight-byte groups. CR LF
    // follows at 22 and 23, then a lone CR at 24 that ends an empty line.
    QTest::newRow("line ends at eight-byte steps") << QByteArray(
        "1234567\r1234567\n123456\r\n\r") << QStringList { "1234567", "1234567", "123456", "" };
    QTest::newRow("blanks and tabs are kept")
        << QByteArray("  A , 1 \r\n\tB,\t2\t\r\n") << QStringList { "  A , 1 ", "\tB,\t2\t" };
    QTest::newRow("UTF-8 lines") << QByteArray("Caf\xC3\xA9,1\r\n\r\nB,2\nC,3")
                                 << QStringList { u"Café,1"_s, "", "B,2", "C,3" };
    QTest::newRow("Windows-1252 lines") << QByteArray("Caf\xE9,1\r\n\r\nB,2\rC,3\r\n")
                                        << QStringList { u"Café,1"_s, "", "B,2", "C,3" };
}

void TestStoreFile::loadRules()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    StoreRig rig;
    const LoadResult loaded = rig.load(bytes);
    QVERIFY2(loaded.ok(), qPrintable(loaded.error));
    const QString listFile = rig.folder.listFile();
    QCOMPARE(loaded.lines, lines);
    QCOMPARE(loaded.count, lines.size());
    QCOMPARE(readBytes(listFile), bytes); // reading changes nothing on disk

    // A load that keeps only the first lines still counts them all.
    const LoadResult firstTwo = ShortcutStore(rig.folder.path()).LoadShortcutList(2);
    QVERIFY2(firstTwo.ok(), qPrintable(firstTwo.error));
    // mid() stops at the end of a shorter list, so rows with no entry or one entry work too. For
    // the row with mixed line ends, two lines come back with a count of 4.
    QCOMPARE(firstTwo.lines, lines.mid(0, 2));
    QCOMPARE(firstTwo.count, lines.size());
}

void TestStoreFile::blankLineFixtureSavesWithLineEnds()
{
    StoreRig rig;
    // Ten bytes come in and twelve go out: the last entry gains the CR LF it lacked, and the blank
    // line stays an entry.
    const LoadResult loaded = rig.load("A,1\r\n\r\nB,2");
    QVERIFY2(loaded.ok(), qPrintable(loaded.error));
    const QString listFile = rig.folder.listFile();
    QCOMPARE(loaded.lines, (QStringList { "A,1", "", "B,2" }));

    const StoreResult saved = rig.store.SaveShortcutList(loaded.lines);
    QVERIFY2(saved.ok(), qPrintable(saved.error));
    QCOMPARE(readBytes(listFile), QByteArray("A,1\r\n\r\nB,2\r\n"));

    // And the saved file reads back as the same three entries.
    const LoadResult again = ShortcutStore(rig.folder.path()).LoadShortcutList();
    QVERIFY2(again.ok(), qPrintable(again.error));
    QCOMPARE(again.lines, loaded.lines);
}

// saveBytes() saves without loading first, so these results must hold for a store that has not
// read the list.
void TestStoreFile::saveBytes_data()
{
    QTest::addColumn<QByteArray>("before"); // "<none>": no list file yet
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("after");

    // A missing file needs a marker of its own, since QByteArray() already means a file that
    // exists and is empty.
    const QByteArray none("<none>");
    const QByteArray three("A,1\r\nB,2\r\nC,3\r\n");
    QTest::newRow("empty list, no file") << none << QStringList() << QByteArray();
    QTest::newRow("empty list over three entries") << three << QStringList() << QByteArray();
    QTest::newRow("three entries, no file") << none << QStringList { "A,1", "B,2", "C,3" } << three;
    // The new content is shorter than the old, so bytes left over from the three entries would
    // show.
    QTest::newRow("one entry over three")
        << three << QStringList { "Calc,calc.exe" } << QByteArray("Calc,calc.exe\r\n");
    QTest::newRow("three entries over a file without final end")
        << QByteArray("A,1\r\nB,2\r\nC,3") << QStringList { "A,1", "B,2", "C,3" } << three;
    // The texts equal those in the file and just the line ends differ, so comparing entries alone
    // would find nothing to save.
    QTest::newRow("lone LF file rewritten with CR LF")
        << QByteArray("A,1\nB,2\nC,3\n") << QStringList { "A,1", "B,2", "C,3" } << three;
    QTest::newRow("blank entries")
        << three << QStringList { "", "A,1", "" } << QByteArray("\r\nA,1\r\n\r\n");
    QTest::newRow("one empty entry") << QByteArray() << QStringList { "" } << QByteArray("\r\n");
    QTest::newRow("entries in list order")
        << three << QStringList { "C,3", "A,1", "B,2" } << QByteArray("C,3\r\nA,1\r\nB,2\r\n");
}

void TestStoreFile::saveBytes()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, after);
    StoreFolder folder;
    QVERIFY(folder.isValid());
    const QString listFile = folder.listFile();
    if (before != "<none>")
        QVERIFY(writeBytes(listFile, before));
    ShortcutStore store(folder.path());

    const StoreResult saved = store.SaveShortcutList(entries);

    QVERIFY2(saved.ok(), qPrintable(saved.error));
    QCOMPARE(readBytes(listFile), after);
    // Empty bytes alone would not prove that saving an empty list creates a missing file; the
    // listing does.
    QCOMPARE(folderEntries(folder.path()), QStringList { "vantrel.ini" });
}

void TestStoreFile::saveOfSameBytesLeavesFileUntouched()
{
    StoreFolder folder;
    const QByteArray bytes("A,1\r\nB,2\r\nC,3\r\n");
    QVERIFY(folder.writeList(bytes));
    const QString listFile = folder.listFile();
    // Put the file's times well in the past, so that any rewrite would show.
    const QByteArray native = QFile::encodeName(listFile);
    // The first element is the access time and the second the modification time, each in seconds
    // and nanoseconds.
    const struct timespec past[2] = { { 1000000000, 0 }, { 1000000000, 0 } };
    QCOMPARE(::utimensat(AT_FDCWD, native.constData(), past, 0), 0);
    struct stat before;
    QCOMPARE(::stat(native.constData(), &before), 0);

    ShortcutStore store(folder.path());
    const LoadResult loaded = store.LoadShortcutList();
    QVERIFY2(loaded.ok(), qPrintable(loaded.error));
    const StoreResult saved = store.SaveShortcutList(loaded.lines);
    QVERIFY2(saved.ok(), qPrintable(saved.error));

    struct stat after;
    QCOMPARE(::stat(native.constData(), &after), 0);
    // Two ways of writing are caught here: putting another file in its place changes the inode,
    // and writing in place changes the modification time.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    QCOMPARE(readBytes(listFile), bytes);

    // A save with other entries does rewrite it.
    const StoreResult changed = store.SaveShortcutList({ "A,1", "B,2" });
    QVERIFY2(changed.ok(), qPrintable(changed.error));
    QCOMPARE(readBytes(listFile), QByteArray("A,1\r\nB,2\r\n"));
    QCOMPARE(::stat(native.constData(), &after), 0);
    // This is the counterpart to the checks above: it shows that a real write does move the time,
    // so an unchanged time means something.
    QVERIFY(after.st_mtim.tv_sec != before.st_mtim.tv_sec);
}

void TestStoreFile::saveOfSameSizeDifferingLateIsWritten_data()
{
    QTest::addColumn<int>("changedEntry");

    // The file is compared with the new bytes a block at a time: a difference in the first
    // block, past it, and in the very last byte must each be found.
    QTest::newRow("first entry") << 0;
    // An entry with its CR LF takes 34 bytes, so entry 3000 starts at byte 102000, beyond 65536,
    // and entry 4999 starts at 169966 of 170000.
    QTest::newRow("past the first 64 KiB") << 3000;
    QTest::newRow("last entry") << 4999;
}

void TestStoreFile::saveOfSameSizeDifferingLateIsWritten()
{
    QFETCH(int, changedEntry);
    StoreFolder folder;
    QVERIFY(folder.isValid());
    QStringList entries;
    // Numbers are padded to four digits and arg() fills both places, so entry 7 is "Entry
    // 0007,/usr/bin/program-0007". Equal lengths make the offset of an entry its index times 34.
    for (int i = 0; i < 5000; ++i)
        entries << QStringLiteral("Entry %1,/usr/bin/program-%1").arg(i, 4, 10, QLatin1Char('0'));
    ShortcutStore store(folder.path());
    QVERIFY2(store.SaveShortcutList(entries).ok(), "first save");
    const QString listFile = folder.listFile();
    // Guards the offsets the rows rely on: 170000 bytes are more than the 131072 asked for.
    // Shorter or fewer entries could put every change inside the first block.
    QVERIFY(readBytes(listFile).size() > 2 * 65536);

    // Same length, one character different.
    entries[changedEntry].replace(u'/', u'_');
    // Each slash gave way to one underscore, so the file size is unchanged and the content has to
    // be compared to find that a write is needed.
    const StoreResult saved = store.SaveShortcutList(entries);

    QVERIFY2(saved.ok(), qPrintable(saved.error));
    QCOMPARE(readBytes(listFile), (entries.join("\r\n") + "\r\n").toUtf8());
}

// Run as root, a newly created file would normally belong to root, so a save that swaps in a new
// file without restoring owner, group and mode fails here. The attributes are checked once, after
// saves that grow, empty and refill the file.
void TestStoreFile::saveKeepsModeOwnerAndGroup()
{
    if (::geteuid() != 0)
        QSKIP("giving the list file to another user needs root");
    StoreFolder folder;
    QVERIFY(folder.writeList("A,1\r\n"));
    const QString listFile = folder.listFile();
    const QByteArray native = QFile::encodeName(listFile);
    QCOMPARE(::chown(native.constData(), 65534, 65534), 0);
    QCOMPARE(::chmod(native.constData(), 0640), 0);

    ShortcutStore store(folder.path());
    const StoreResult saved = store.SaveShortcutList({ "A,1", "B,2", "C,3" });
    QVERIFY2(saved.ok(), qPrintable(saved.error));
    const StoreResult emptied = store.SaveShortcutList({});
    QVERIFY2(emptied.ok(), qPrintable(emptied.error));
    const StoreResult refilled = store.SaveShortcutList({ "D,4" });
    QVERIFY2(refilled.ok(), qPrintable(refilled.error));

    QCOMPARE(readBytes(listFile), QByteArray("D,4\r\n"));
    struct stat st;
    QCOMPARE(::stat(native.constData(), &st), 0);
    QCOMPARE(st.st_uid, uid_t(65534));
    QCOMPARE(st.st_gid, gid_t(65534));
    // The mask drops the file type bits, which S_ISREG examines next, and keeps the permissions
    // with the set-user-ID, set-group-ID and sticky bits.
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
    QVERIFY(S_ISREG(st.st_mode));
}

void TestStoreFile::savesLeaveNoTemporaryFile()
{
    StoreFolder folder;
    QVERIFY(folder.isValid());
    ShortcutStore store(folder.path());
    // Growing, emptying and shrinking are mixed with repeats of the same list, so saves with
    // nothing to change are covered too. The folder is listed after every save because a later one
    // could clear away what an earlier one left.
    const QList<QStringList> lists = {
        { "A,1", "B,2", "C,3" },
        {},
        { "A,1" },
        { "A,1" },
        { "A,1", "", "B,2" },
        {},
        {},
    };
    for (const QStringList &entries : lists) {
        const StoreResult saved = store.SaveShortcutList(entries);
        QVERIFY2(saved.ok(), qPrintable(saved.error));
        QCOMPARE(folderEntries(folder.path()), QStringList { "vantrel.ini" });
    }
    const LoadResult loaded = store.LoadShortcutList();
    QVERIFY2(loaded.ok(), qPrintable(loaded.error));
    QCOMPARE(folderEntries(folder.path()), QStringList { "vantrel.ini" });
}

// The link and the file it points to are in different folders, which shows where a save really
// wrote. Renaming a new file over the link path would leave a regular file there and the old entry
// in the target.
void TestStoreFile::saveThroughSymbolicLinkKeepsLink()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir(root.path()).mkpath("program"));
    QVERIFY(QDir(root.path()).mkpath("lists"));
    const QString program = root.filePath("program");
    const QString target = root.filePath("lists/mine.ini");
    QVERIFY(writeBytes(target, "Old,1\r\n"));
    const QString link = program + "/vantrel.ini";
    // A relative target is resolved from the folder that holds the link, so "../lists" goes up
    // from "program" to the root folder.
    QCOMPARE(::symlink("../lists/mine.ini", QFile::encodeName(link).constData()), 0);

    ShortcutStore store(program);
    const LoadResult loaded = store.LoadShortcutList();
    QVERIFY2(loaded.ok(), qPrintable(loaded.error));
    QCOMPARE(loaded.lines, QStringList { "Old,1" });
    const StoreResult saved = store.SaveShortcutList({ "New,1", "New,2" });
    QVERIFY2(saved.ok(), qPrintable(saved.error));

    const QFileInfo linkInfo(link);
    QVERIFY(linkInfo.isSymLink());
    // symLinkTarget() returns an absolute path even for a relative link, so the expected path has
    // to be absolute too.
    QCOMPARE(QFile::symLinkTarget(link), QFileInfo(target).absoluteFilePath());
    QCOMPARE(readBytes(target), QByteArray("New,1\r\nNew,2\r\n"));
    // Both folders are listed because a temporary file could be made beside the link or beside its
    // target.
    QCOMPARE(folderEntries(program), QStringList { "vantrel.ini" });
    QCOMPARE(folderEntries(root.filePath("lists")), QStringList { "mine.ini" });
}

QTEST_GUILESS_MAIN(TestStoreFile)
#include "tst_storefile.moc"
