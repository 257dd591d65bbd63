// The split of an entry line into title and command through the scratch file "temp".

#include "shortcutstore.h"
#include "storefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

class TestStoreSplit : public QObject
{
    Q_OBJECT

private slots:
    void splitEntry_data();
    void splitEntry();
    void firstSplitWithoutScratchFile();
    void secondSplitLeavesOnlyItsLine();
    void splitWithoutUsableScratchFileKeepsOutputs();
};

void TestStoreSplit::splitEntry_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("titleBefore");
    QTest::addColumn<QString>("commandBefore");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("command");

    const QString calc = "c:\\windows\\system32\\calc.exe";
    const QString oldTitle = "Old title";
    const QString oldCommand = "old-command --flag";

    // Empty outputs, as the slot launcher and the double-click pass them.
    QTest::newRow("title and command") << "Calc," + calc << "" << "" << "Calc" << calc;
    QTest::newRow("second comma ends the command") << "A,B,C" << "" << "" << "A" << "B";
    QTest::newRow("no comma: command unchanged") << "Notes" << "" << "" << "Notes" << "";
    QTest::newRow("empty line: both unchanged") << "" << "" << "" << "" << "";
    QTest::newRow("empty title") << ",x" << "" << "" << "" << "x";
    QTest::newRow("ends with the comma") << "Calc," << "" << "" << "Calc" << "";

    // Outputs that hold the values of the split before, as in the refresh.
    QTest::newRow("filled: title and command") << "Calc," + calc << oldTitle << oldCommand
                                               << "Calc" << calc;
    QTest::newRow("filled: second comma ends the command") << "A,B,C" << oldTitle << oldCommand
                                                           << "A" << "B";
    QTest::newRow("filled: no comma keeps the command") << "Notes" << oldTitle << oldCommand
                                                        << "Notes" << oldCommand;
    QTest::newRow("filled: empty line empties the title, keeps the command")
            << "" << oldTitle << oldCommand << "" << oldCommand;
    QTest::newRow("filled: empty title") << ",x" << oldTitle << oldCommand << "" << "x";
    QTest::newRow("filled: ends with the comma empties the command")
            << "Calc," << oldTitle << oldCommand << "Calc" << "";
}

void TestStoreSplit::splitEntry()
{
    QFETCH(QString, line);
    QFETCH(QString, titleBefore);
    QFETCH(QString, commandBefore);
    QFETCH(QString, title);
    QFETCH(QString, command);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    ShortcutStore store(folder.path());
    QString titleOut = titleBefore;
    QString commandOut = commandBefore;

    store.SplitEntry(line, titleOut, commandOut);

    QCOMPARE(titleOut, title);
    QCOMPARE(commandOut, command);
    QCOMPARE(readBytes(folder.filePath("temp")), line.toUtf8() + "\r\n");
}

void TestStoreSplit::firstSplitWithoutScratchFile()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString scratch = folder.filePath("temp");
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
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    ShortcutStore store(folder.path());
    QString title;
    QString command;

    store.SplitEntry("Editor,/usr/bin/editor --new-window,extra", title, command);
    QCOMPARE(readBytes(folder.filePath("temp")),
             QByteArray("Editor,/usr/bin/editor --new-window,extra\r\n"));

    store.SplitEntry("B,2", title, command);

    QCOMPARE(title, QString("B"));
    QCOMPARE(command, QString("2"));
    QCOMPARE(readBytes(folder.filePath("temp")), QByteArray("B,2\r\n"));
}

void TestStoreSplit::splitWithoutUsableScratchFileKeepsOutputs()
{
    // A scratch path that is a folder can be neither deleted, written nor read as a file: the
    // split passes over every step and the outputs keep what they held.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkdir("temp"));
    ShortcutStore store(folder.path());
    QString title = "Old title";
    QString command = "old command";

    store.SplitEntry("Calc,calc.exe", title, command);

    QCOMPARE(title, QString("Old title"));
    QCOMPARE(command, QString("old command"));
    QVERIFY(QFileInfo(folder.filePath("temp")).isDir());

    QString emptyTitle;
    QString emptyCommand;
    store.SplitEntry("Calc,calc.exe", emptyTitle, emptyCommand);
    QCOMPARE(emptyTitle, QString());
    QCOMPARE(emptyCommand, QString());
}

QTEST_GUILESS_MAIN(TestStoreSplit)
#include "tst_storesplit.moc"
