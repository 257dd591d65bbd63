// The real file watcher on a temporary folder: every way another program saves the list file is
// reported within a second, a burst of steps as one call, and the watch goes on after the file
// was replaced.

#include "qtfilewatcher.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace vantrel;

namespace {

enum class Change { Append, RenameOver, RewriteInPlace, DeleteAndRecreate };

bool write(const QString &path, const QByteArray &bytes, QIODevice::OpenMode mode)
{
    QFile file(path);
    return file.open(mode) && file.write(bytes) == bytes.size();
}

bool change(const QString &path, Change how)
{
    switch (how) {
    case Change::Append:
        return write(path, "B,2\r\n", QIODevice::Append);
    case Change::RenameOver:
        return write(path + ".new", "C,3\r\n", QIODevice::WriteOnly)
            && std::rename(QFile::encodeName(path + ".new"), QFile::encodeName(path)) == 0;
    case Change::RewriteInPlace:
        return write(path, "D,4\r\n", QIODevice::WriteOnly | QIODevice::Truncate);
    case Change::DeleteAndRecreate:
        return QFile::remove(path) && write(path, "E,5\r\n", QIODevice::WriteOnly);
    }
    return false;
}

// A list file in a folder of its own, under a real watcher that counts its calls.
struct WatchedList
{
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("vantrel.ini"));
    QtFileWatcher watcher;
    int calls = 0;

    /// Writes the list and starts the watch; false when the list cannot be written.
    bool start()
    {
        if (!write(path, "A,1\r\n", QIODevice::WriteOnly))
            return false;
        watcher.watch(path, [this] { ++calls; });
        return true;
    }
};

} // namespace

Q_DECLARE_METATYPE(Change)

class TestFileWatcher : public QObject
{
    Q_OBJECT

private slots:
    void reportsChange_data();
    void reportsChange();
    void waitsForModalBox();
    void reportsWhileChangesGoOn();
};

void TestFileWatcher::reportsChange_data()
{
    QTest::addColumn<Change>("how");
    QTest::newRow("append") << Change::Append;
    QTest::newRow("save by rename") << Change::RenameOver;
    QTest::newRow("rewrite in place") << Change::RewriteInPlace;
    QTest::newRow("delete and re-create") << Change::DeleteAndRecreate;
}

void TestFileWatcher::reportsChange()
{
    QFETCH(Change, how);
    WatchedList list;
    QVERIFY(list.start());
    const QString &path = list.path;
    int &calls = list.calls;

    QVERIFY(change(path, how));
    QTRY_VERIFY_WITH_TIMEOUT(calls > 0, 1000);
    QTest::qWait(300);
    QCOMPARE(calls, 1);

    // Still watched after the change, whatever became of the file's first inode.
    QVERIFY(write(path, "F,6\r\n", QIODevice::Append));
    QTRY_COMPARE_WITH_TIMEOUT(calls, 2, 1000);
}

// A handler waiting in a message box finds the list as it left it; the call comes after.
void TestFileWatcher::waitsForModalBox()
{
    WatchedList list;
    QVERIFY(list.start());
    const QString &path = list.path;
    int &calls = list.calls;

    QMessageBox box;
    int callsWhileOpen = -1;
    QTimer::singleShot(0, [&] { QVERIFY(change(path, Change::Append)); });
    QTimer::singleShot(600, [&] {
        callsWhileOpen = calls;
        box.done(0);
    });
    box.exec();

    QCOMPARE(callsWhileOpen, 0);
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 1000);
}

// Rewritten every 100 ms, never pausing as long as the quiet time: the calls still come while
// the rewrites go on, and once more after they stop.
void TestFileWatcher::reportsWhileChangesGoOn()
{
    WatchedList list;
    QVERIFY(list.start());
    const QString &path = list.path;
    int &calls = list.calls;

    int rewrites = 0;
    bool written = true;
    QTimer rewriter;
    rewriter.setInterval(100);
    QObject::connect(&rewriter, &QTimer::timeout, &rewriter, [&] {
        written = written && change(path, Change::RewriteInPlace);
        ++rewrites;
    });
    rewriter.start();
    // Thirty rewrites take three seconds or more: at least two calls while they go on.
    QTRY_VERIFY_WITH_TIMEOUT(rewrites >= 30, 10000);
    rewriter.stop();
    const int callsWhileRewriting = calls;

    QVERIFY(written);
    QVERIFY2(callsWhileRewriting >= 2,
        qPrintable(QStringLiteral("%1 calls during %2 rewrites").arg(callsWhileRewriting).arg(rewrites)));
    QTRY_VERIFY_WITH_TIMEOUT(calls > callsWhileRewriting, 1000);
}

QTEST_MAIN(TestFileWatcher)
#include "tst_filewatcher.moc"
