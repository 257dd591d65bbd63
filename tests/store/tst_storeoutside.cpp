// The list file changed by another program between this store's read and its save, or while
// the save writes: the save replaces nothing and says so, the next load takes the other
// program's list in, and a file that only looks touched is still this store's own. A file that
// cannot be opened is one that cannot be read, not one another program changed.

#include "filefingerprint.h"
#include "shortcutstore.h"
#include "storefiles.h"

#include <QTest>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Run once, as another program, right after the next sync of a file: the store's save has its
// new list on disk then, but not yet in the list file's place.
std::function<void()> g_afterNextSync;

} // namespace

// The store's syncs come here rather than to the C library's, linked into this test; every one of
// them is a real sync.
extern "C" int fsync(int fd)
{
    const int result = int(::syscall(SYS_fsync, fd));
    if (g_afterNextSync)
        std::exchange(g_afterNextSync, {})();
    return result;
}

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

// The process's descriptor table full for as long as the object lives: every open fails with
// EMFILE. The limit is lowered first, so that filling the table takes few descriptors.
class FullDescriptorTable
{
public:
    FullDescriptorTable()
    {
        if (::getrlimit(RLIMIT_NOFILE, &m_limit) != 0)
            return;
        struct rlimit lower = m_limit;
        lower.rlim_cur = std::min<rlim_t>(m_limit.rlim_cur, 256);
        if (::setrlimit(RLIMIT_NOFILE, &lower) != 0)
            return;
        m_lowered = true;
        for (;;) {
            const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                m_full = errno == EMFILE;
                break;
            }
            m_held.append(fd);
        }
    }
    ~FullDescriptorTable() { release(); }
    FullDescriptorTable(const FullDescriptorTable &) = delete;
    FullDescriptorTable &operator=(const FullDescriptorTable &) = delete;

    bool full() const { return m_full; }
    void release()
    {
        for (const int fd : std::as_const(m_held))
            ::close(fd);
        m_held.clear();
        if (std::exchange(m_lowered, false))
            ::setrlimit(RLIMIT_NOFILE, &m_limit);
    }

private:
    struct rlimit m_limit {};
    bool m_lowered = false;
    bool m_full = false;
    QList<int> m_held;
};

// A program folder holding kListed, a store that has read it, and the rows the list box holds
// once Add It has added "New,4", not saved yet.
struct AddedEntry
{
    StoreFolder folder;
    ShortcutStore store { folder.path() };
    ShortcutListModel rows;
    QString trouble; // why make() failed

    /// \a settled: the list is read long after its last change, so that the store trusts what
    /// it knows of the file without reading it again.
    bool make(bool settled = false)
    {
        const QString listFile = folder.listFile();
        if (!folder.writeList(kListed)) {
            trouble = QStringLiteral("cannot write ") + listFile;
            return false;
        }
        if (settled
            && (!setModifiedTime(listFile, { 1000000000, 0 }) || !QTest::qWaitFor([&] {
                   return !FileFingerprint::of(listFile).isRecent();
               }, 10000))) {
            trouble = QStringLiteral("the list file stays recent");
            return false;
        }
        const LoadResult loaded = store.LoadShortcutList();
        if (!loaded.ok() || loaded.changedOutside) {
            trouble = QStringLiteral("the first load: ") + loaded.error;
            return false;
        }
        rows.setLines(loaded.file);
        rows.insertText(rows.count(), QStringLiteral("New,4"));
        return true;
    }
};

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
    void changeDuringSave_data();
    void changeDuringSave();
    void unopenableList_data();
    void unopenableList();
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
    AddedEntry list;
    QVERIFY2(list.make(settled), qPrintable(list.trouble));
    StoreFolder &folder = list.folder;
    ShortcutStore &store = list.store;
    ShortcutListModel &rows = list.rows;
    const QString listFile = folder.listFile();

    QVERIFY(change(listFile, how));
    const QByteArray outside = folder.listBytes();

    // A deleted file is not the one last read, but it holds nothing a save could lose.
    const ListFileState seen = store.listFileState();
    QCOMPARE(seen,
        how == Outside::Delete ? ListFileState::Gone
            : changed          ? ListFileState::Changed
                               : ListFileState::Unchanged);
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

void TestStoreOutside::changeDuringSave_data()
{
    QTest::addColumn<Outside>("how");
    QTest::newRow("appended") << Outside::Append;
    QTest::newRow("rewritten in place, same size") << Outside::RewriteSameSize;
    QTest::newRow("replaced by rename") << Outside::RenameOther;
}

// Another program changes the list while the save writes and syncs its new one.
void TestStoreOutside::changeDuringSave()
{
    QFETCH(Outside, how);
    AddedEntry list;
    QVERIFY2(list.make(), qPrintable(list.trouble));
    const QString listFile = list.folder.listFile();

    bool changed = false;
    QByteArray outside;
    g_afterNextSync = [&] {
        changed = change(listFile, how);
        outside = list.folder.listBytes();
    };
    const StoreResult saved = list.store.SaveShortcutList(list.rows);
    g_afterNextSync = {};

    QVERIFY2(changed, "the save synced nothing, or the other program's change failed");
    QVERIFY2(!saved.ok(), "the save went over another program's list");
    QVERIFY(saved.changedOutside);
    QVERIFY2(saved.error.contains("changed by another program"), qPrintable(saved.error));
    QCOMPARE(list.folder.listBytes(), outside);
    QCOMPARE(list.folder.files(), QStringList{"vantrel.ini"});
}

void TestStoreOutside::unopenableList_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("save") << "save";
    QTest::newRow("load") << "load";
    QTest::newRow("look") << "look";
}

// With no descriptor left, the list cannot be opened: it could not be read, and nothing says
// another program changed it.
void TestStoreOutside::unopenableList()
{
    QFETCH(QString, step);
    AddedEntry list;
    QVERIFY2(list.make(), qPrintable(list.trouble));
    StoreFolder &folder = list.folder;
    ShortcutStore &store = list.store;
    ShortcutListModel &rows = list.rows;
    // Touched: its fingerprint no longer tells, so only its bytes can.
    QVERIFY(setModifiedTime(folder.listFile(), {0, UTIME_NOW}));

    FullDescriptorTable table;
    QString error;
    bool changedOutside = false;
    ListFileState seen = ListFileState::Unchanged;
    if (table.full()) {
        if (step == "save") {
            const StoreResult saved = store.SaveShortcutList(rows);
            error = saved.error;
            changedOutside = saved.changedOutside;
        } else if (step == "load") {
            const LoadResult again = store.LoadShortcutList();
            error = again.error;
            changedOutside = again.changedOutside;
        } else {
            seen = store.listFileState(&error);
        }
    }
    table.release();

    QVERIFY2(table.full(), "the descriptor table could not be filled");
    QVERIFY2(error.contains(folder.listFile()), qPrintable(error));
    QVERIFY2(error.contains("Too many open files"), qPrintable(error));
    QVERIFY2(!error.contains("changed"), qPrintable(error));
    QVERIFY(!changedOutside);
    if (step == "look")
        QCOMPARE(seen, ListFileState::Unreadable);
    QCOMPARE(folder.listBytes(), kListed);

    // With descriptors back, the list is the store's own and the edit saves.
    QCOMPARE(store.listFileState(), ListFileState::Unchanged);
    const StoreResult saved = store.SaveShortcutList(rows);
    QVERIFY2(saved.ok(), qPrintable(saved.error));
    QCOMPARE(folder.listBytes(), kListed + "New,4\r\n");
}

QTEST_GUILESS_MAIN(TestStoreOutside)
#include "tst_storeoutside.moc"
