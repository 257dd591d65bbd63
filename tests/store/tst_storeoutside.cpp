// The list file changed by another program between this store's read and its save: the save
// replaces nothing and says so, the next load takes the other program's list in, and a file
// that only looks touched is still this store's own.

#include "filefingerprint.h"
#include "shortcutstore.h"
#include "storefiles.h"

#include <QTest>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

const QByteArray kListed("A,1\r\nB,2\r\n");

// What another program does to the list file.
enum class Outside {
    Append,
    RewriteSameSize,
    RewriteSameSizeTimeKept, // and puts the modification time back, as rsync -t and touch -r do
    RenameOther,
    RenameSame,
    Touch,
    Delete,
};

bool modifiedTime(const QString &path, struct timespec *time)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    *time = st.st_mtim;
    return true;
}

bool setModifiedTime(const QString &path, const struct timespec &time)
{
    const struct timespec times[2] = {{0, UTIME_OMIT}, time};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

bool renameOver(const QString &path, const QByteArray &bytes)
{
    const QString other = path + QStringLiteral(".other");
    return writeBytes(other, bytes)
        && std::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData())
        == 0;
}

bool change(const QString &path, Outside how)
{
    switch (how) {
    case Outside::Append: {
        QFile file(path);
        return file.open(QIODevice::Append) && file.write("C,3\r\n") == 5;
    }
    case Outside::RewriteSameSize:
        return writeBytes(path, "A,9\r\nB,2\r\n");
    case Outside::RewriteSameSizeTimeKept: {
        struct timespec before;
        return modifiedTime(path, &before) && writeBytes(path, "A,9\r\nB,2\r\n")
            && setModifiedTime(path, before);
    }
    case Outside::RenameOther:
        return renameOver(path, "Z,26\r\n");
    case Outside::RenameSame:
        return renameOver(path, kListed);
    case Outside::Touch:
        return setModifiedTime(path, {0, UTIME_NOW});
    case Outside::Delete:
        return QFile::remove(path);
    }
    return false;
}

QStringList linesOf(const QByteArray &bytes)
{
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

} // namespace

Q_DECLARE_METATYPE(Outside)

class TestStoreOutside : public QObject
{
    Q_OBJECT

private slots:
    void changeByAnotherProgram_data();
    void changeByAnotherProgram();
};

void TestStoreOutside::changeByAnotherProgram_data()
{
    QTest::addColumn<Outside>("how");
    QTest::addColumn<bool>("settled"); // the list was read long after its last change
    QTest::addColumn<bool>("changed");

    QTest::newRow("appended") << Outside::Append << false << true;
    QTest::newRow("rewritten in place, same size") << Outside::RewriteSameSize << false << true;
    QTest::newRow("settled list rewritten in place, same size")
        << Outside::RewriteSameSize << true << true;
    QTest::newRow("settled list rewritten, same size, modification time put back")
        << Outside::RewriteSameSizeTimeKept << true << true;
    QTest::newRow("replaced by rename") << Outside::RenameOther << false << true;
    QTest::newRow("replaced by rename with the same bytes") << Outside::RenameSame << true << false;
    QTest::newRow("touched") << Outside::Touch << true << false;
    QTest::newRow("deleted") << Outside::Delete << false << false;
}

void TestStoreOutside::changeByAnotherProgram()
{
    QFETCH(Outside, how);
    QFETCH(bool, settled);
    QFETCH(bool, changed);
    StoreFolder folder;
    QVERIFY(folder.writeList(kListed));
    const QString listFile = folder.listFile();
    if (settled) {
        // Old enough that the store trusts what it knows of the file without reading it again.
        QVERIFY(setModifiedTime(listFile, {1000000000, 0}));
        QTRY_VERIFY_WITH_TIMEOUT(!FileFingerprint::of(listFile).isRecent(), 10000);
    }
    ShortcutStore store(folder.path());
    const LoadResult loaded = store.LoadShortcutList();
    QVERIFY2(loaded.ok(), qPrintable(loaded.error));
    QVERIFY(!loaded.changedOutside);
    // Add It's edit, on the rows the list box holds.
    ShortcutListModel rows;
    rows.setLines(loaded.file);
    rows.insertText(rows.count(), QStringLiteral("New,4"));

    QVERIFY(change(listFile, how));
    const QByteArray outside = folder.listBytes();

    // A deleted file is not the one last read, but it holds nothing a save could lose.
    QCOMPARE(store.listFileUnchanged(), !changed && how != Outside::Delete);
    const StoreResult saved = store.SaveShortcutList(rows);
    QCOMPARE(folder.files(), QStringList{"vantrel.ini"});
    if (!changed) {
        QVERIFY2(saved.ok(), qPrintable(saved.error));
        QVERIFY(!saved.changedOutside);
        QCOMPARE(folder.listBytes(), kListed + "New,4\r\n");
        return;
    }
    QVERIFY2(!saved.ok(), "the save went over another program's list");
    QVERIFY(saved.changedOutside);
    QVERIFY2(saved.error.contains(listFile), qPrintable(saved.error));
    QVERIFY2(saved.error.contains("changed by another program"), qPrintable(saved.error));
    QCOMPARE(folder.listBytes(), outside);

    // The next load takes the other program's list in and says it is another one; after it the
    // file is the store's own again.
    const LoadResult again = store.LoadShortcutList();
    QVERIFY2(again.ok(), qPrintable(again.error));
    QVERIFY(again.changedOutside);
    QCOMPARE(again.lines, linesOf(outside));
    QVERIFY(store.listFileUnchanged());
    rows.setLines(again.file);
    rows.insertText(rows.count(), QStringLiteral("New,4"));
    const StoreResult resaved = store.SaveShortcutList(rows);
    QVERIFY2(resaved.ok(), qPrintable(resaved.error));
    QCOMPARE(folder.listBytes(), outside + "New,4\r\n");
}

QTEST_GUILESS_MAIN(TestStoreOutside)
#include "tst_storeoutside.moc"
