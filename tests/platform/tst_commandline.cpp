// The program's arguments: a plain start, --help, --launch N with N from 1 to 10, and the
// refusal of everything else with a reason of one line.

#include "commandline.h"

#include <QTest>

using namespace vantrel;
using namespace Qt::StringLiterals;

// Feeds argument lists, without the program's name, to parseCommandLine() and compares action,
// slot and reason with the expected ones. Qt Test runs each _data function first to fill a table,
// then the test function of the same name once per row, where QFETCH reads the columns by name and
// type. The help text is checked apart from the tables.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void helpNamesEachOption();
};

void TestCommandLine::accepted_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("slot");
    // The columns hold plain ints, so the scoped enum is cast here and again where it is compared.
    // Slot 0 stands for no launch asked.
    const int run = int(CommandLine::Action::Run);
    const int help = int(CommandLine::Action::Help);
    QTest::newRow("plain start") << QStringList() << run << 0;
    QTest::newRow("--help") << QStringList { u"--help"_s } << help << 0;
    QTest::newRow("-h") << QStringList { u"-h"_s } << help << 0;
    QTest::newRow("--launch 1") << QStringList { u"--launch"_s, u"1"_s } << run << 1;
    QTest::newRow("--launch 7") << QStringList { u"--launch"_s, u"7"_s } << run << 7;
    QTest::newRow("--launch 10") << QStringList { u"--launch"_s, u"10"_s } << run << 10;
    QTest::newRow("--launch=4") << QStringList { u"--launch=4"_s } << run << 4;
    // A leading zero is allowed and still read as decimal.
    QTest::newRow("--launch 04") << QStringList { u"--launch"_s, u"04"_s } << run << 4;
}

void TestCommandLine::accepted()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(int, slot);
    const CommandLine command = parseCommandLine(arguments);
    QCOMPARE(int(command.action), action);
    QCOMPARE(command.launchSlot, slot);
    QVERIFY(command.reason.isEmpty());
}

void TestCommandLine::refused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");
    // Reasons are compared word for word, so a new wording in the parser must be made here too.
    const QString range = u"--launch takes a slot number from 1 to 10, not \"%1\""_s;
    const QString unexpected = u"unexpected argument \"%1\" (see vantrel --help)"_s;
    const auto launch = [](const QString &slot) { return QStringList { u"--launch"_s, slot }; };
    QTest::newRow("0") << launch(u"0"_s) << range.arg(u"0");
    QTest::newRow("11") << launch(u"11"_s) << range.arg(u"11");
    QTest::newRow("-1") << launch(u"-1"_s) << range.arg(u"-1");
    // QString::toInt() would take this sign, and the blank of the next row; the parser must not.
    QTest::newRow("+3") << launch(u"+3"_s) << range.arg(u"+3");
    QTest::newRow("blank before") << launch(u" 3"_s) << range.arg(u" 3");
    QTest::newRow("3a") << launch(u"3a"_s) << range.arg(u"3a");
    QTest::newRow("empty") << launch(QString()) << range.arg(QString());
    // Twenty digits overflow even 64 bits; the number must be refused, not wrapped into range.
    QTest::newRow("huge") << launch(u"99999999999999999999"_s)
                          << range.arg(u"99999999999999999999");
    // QChar::isDigit() is true for this character, so a check for digits has to mean 0 to 9 alone.
    QTest::newRow("Arabic-Indic three") << launch(u"\u0663"_s) << range.arg(u"\u0663");
    // An empty value after the equals sign counts as a bad slot, while a missing one has its own
    // reason below.
    QTest::newRow("--launch= ") << QStringList { u"--launch="_s } << range.arg(QString());
    QTest::newRow("--launch alone") << QStringList { u"--launch"_s }
                                    << u"--launch needs a slot number from 1 to 10"_s;
    QTest::newRow("two slots") << QStringList { u"--launch"_s, u"3"_s, u"4"_s }
                               << unexpected.arg(u"4");
    // A second --launch is refused whole; neither slot wins.
    QTest::newRow("twice") << QStringList { u"--launch=3"_s, u"--launch=4"_s }
                           << unexpected.arg(u"--launch=4");
    QTest::newRow("help and more") << QStringList { u"--help"_s, u"x"_s }
                                   << unexpected.arg(u"x");
    QTest::newRow("unknown option") << QStringList { u"--verbose"_s }
                                    << unexpected.arg(u"--verbose");
    QTest::newRow("a toolkit option") << QStringList { u"-platform"_s, u"xcb"_s }
                                      << unexpected.arg(u"-platform");
    QTest::newRow("a file") << QStringList { u"list.ini"_s } << unexpected.arg(u"list.ini");
    QTest::newRow("a slot with a line end") << launch(u"1\n2"_s) << range.arg(u"1 2");
    // CR, LF and ESC each become one blank, hence three before "[2J", and a terminal gets no
    // escape sequence.
    QTest::newRow("an argument with line ends and an escape")
        << QStringList { u"--x\r\n\x1b[2J"_s } << unexpected.arg(u"--x   [2J");
}

void TestCommandLine::refused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    const CommandLine command = parseCommandLine(arguments);
    QCOMPARE(int(command.action), int(CommandLine::Action::Refuse));
    QCOMPARE(command.reason, reason);
    // Holds even where a good slot came first, as in "two slots", so a refused line carries no
    // launch.
    QCOMPARE(command.launchSlot, 0);
    QVERIFY(!command.reason.contains(u'\n'));
}

void TestCommandLine::helpNamesEachOption()
{
    const QString help = helpText();
    QVERIFY(help.startsWith(u"Usage: vantrel [--launch N]\n"));
    QVERIFY(help.contains(u"--launch N"));
    QVERIFY(help.contains(u"1 to 10"));
    QVERIFY(help.contains(u"--help"));
    QVERIFY(help.endsWith(u'\n'));
}

// No application object is made, so parsing and help text must work without one.
QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
