// A save killed at any moment leaves the list file whole: its old content or its new one,
// never a part of either. A saver process writes two lists in turn and is killed with SIGKILL
// at random moments, round after round.

#include "crashlists.h"
#include "shortcutstore.h"
#include "storefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <unistd.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

const char kSaver[] = VANTREL_SAVER;
constexpr int kRounds = 50;

QByteArray listBytes(const QStringList &entries)
{
    QByteArray bytes;
    for (const QString &entry : entries)
        bytes += entry.toUtf8() + "\r\n";
    return bytes;
}

} // namespace

class TestStoreCrash : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void killedSaveLeavesOldOrNewList();
    void fileLeftByKilledSaveIsCleared_data();
    void fileLeftByKilledSaveIsCleared();
};

void TestStoreCrash::initTestCase()
{
    QVERIFY2(QFileInfo(QString::fromLocal8Bit(kSaver)).isExecutable(), kSaver);
}

void TestStoreCrash::killedSaveLeavesOldOrNewList()
{
    StoreFolder folder;
    QVERIFY(folder.isValid());
    const QString listFile = folder.listFile();
    const QByteArray a = listBytes(crashListA());
    const QByteArray b = listBytes(crashListB());
    QVERIFY(a.size() != b.size());
    const StoreResult first = ShortcutStore(folder.path()).SaveShortcutList(crashListA());
    QVERIFY2(first.ok(), qPrintable(first.error));

    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("random seed %u", seed);
    QRandomGenerator random(seed);
    int foundA = 0;
    int foundB = 0;
    int leftovers = 0;

    for (int round = 1; round <= kRounds; ++round) {
        QProcess saver;
        saver.start(QString::fromLocal8Bit(kSaver), {folder.path()});
        QVERIFY2(saver.waitForStarted(5000), qPrintable(saver.errorString()));
        QVERIFY2(saver.waitForReadyRead(5000), "the saver never got ready");
        ::usleep(useconds_t(random.bounded(200, 12000)));
        QCOMPARE(::kill(pid_t(saver.processId()), SIGKILL), 0);
        QVERIFY(saver.waitForFinished(5000));
        // Killed, not stopped by a failed save of its own.
        QVERIFY2(saver.exitStatus() == QProcess::CrashExit, saver.readAllStandardError());

        const QByteArray bytes = readBytes(listFile);
        if (bytes == a)
            ++foundA;
        else if (bytes == b)
            ++foundB;
        else
            QFAIL(qPrintable(QStringLiteral("round %1: the list file holds %2 bytes that are "
                                            "neither list A (%3) nor list B (%4), starting \"%5\"")
                                     .arg(round)
                                     .arg(bytes.size())
                                     .arg(a.size())
                                     .arg(b.size())
                                     .arg(QString::fromUtf8(bytes.left(40)))));
        if (folderEntries(folder.path()) != QStringList{"vantrel.ini"})
            ++leftovers;

        // The next save that succeeds clears whatever the killed one left.
        const StoreResult saved = ShortcutStore(folder.path()).SaveShortcutList(crashListA());
        QVERIFY2(saved.ok(), qPrintable(saved.error));
        QCOMPARE(readBytes(listFile), a);
        QCOMPARE(folderEntries(folder.path()), QStringList{"vantrel.ini"});
    }
    qInfo("%d rounds: list A found %d times, list B %d times, %d kills left a file beside it",
          kRounds, foundA, foundB, leftovers);
}

void TestStoreCrash::fileLeftByKilledSaveIsCleared_data()
{
    QTest::addColumn<QStringList>("next");
    QTest::newRow("next save writes other entries") << QStringList{"B,2"};
    QTest::newRow("next save writes the same entries") << QStringList{"A,1"};
}

void TestStoreCrash::fileLeftByKilledSaveIsCleared()
{
    // A save killed after it has named its new content, just before moving it over the list,
    // leaves that file beside the list. The next save to succeed must not leave it there,
    // even when it finds the list already holding what it would write.
    QFETCH(QStringList, next);
    StoreFolder folder;
    QVERIFY(folder.isValid());
    const QString listFile = folder.listFile();
    ShortcutStore store(folder.path());
    const StoreResult first = store.SaveShortcutList({"A,1"});
    QVERIFY2(first.ok(), qPrintable(first.error));
    QFile left(folder.filePath(".vantrel.ini.saving"));
    QVERIFY(left.open(QIODevice::WriteOnly));
    QCOMPARE(left.write("A,1\r\nB,"), qint64(7));
    left.close();

    const StoreResult saved = store.SaveShortcutList(next);

    QVERIFY2(saved.ok(), qPrintable(saved.error));
    QCOMPARE(readBytes(listFile), listBytes(next));
    QCOMPARE(folderEntries(folder.path()), QStringList{"vantrel.ini"});
}

QTEST_GUILESS_MAIN(TestStoreCrash)
#include "tst_storecrash.moc"
