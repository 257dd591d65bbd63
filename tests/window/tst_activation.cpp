// What the window hands the launcher with each start (the title, the id of a request from
// another start) and what it asks of the desktop when another start wants it in front.

#include "formrig.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

const QByteArray kThree("A,/usr/bin/alpha\r\nB & Co,/usr/bin/beta --fast\r\nC,/usr/bin/gamma\r\n");

} // namespace

class TestActivation : public QObject
{
    Q_OBJECT

private slots:
    void startsCarryTitleAndRequestId_data();
    void startsCarryTitleAndRequestId();
    void requestIdServesOneStartOnly();
    void comeForwardRestoresAndActivatesWithTheId_data();
    void comeForwardRestoresAndActivatesWithTheId();
};

void TestActivation::startsCarryTitleAndRequestId_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QByteArray>("requestId"); // empty: a click
    QTest::addColumn<bool>("byRequest");
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("title");

    QTest::newRow("click on slot 2") << 2 << QByteArray() << false << "/usr/bin/beta --fast"
                                     << "B & Co";
    QTest::newRow("request for slot 3 with a token")
        << 3 << QByteArray("token-from-the-second-start") << true << "/usr/bin/gamma" << "C";
    QTest::newRow("request for slot 1 with a startup id")
        << 1 << QByteArray("menu-42_TIME1234") << true << "/usr/bin/alpha" << "A";
    QTest::newRow("request for slot 1 without an id") << 1 << QByteArray() << true
                                                      << "/usr/bin/alpha" << "A";
}

void TestActivation::startsCarryTitleAndRequestId()
{
    QFETCH(int, slot);
    QFETCH(QByteArray, requestId);
    QFETCH(bool, byRequest);
    QFETCH(QString, commandLine);
    QFETCH(QString, title);
    FormRig rig;
    QVERIFY(rig.startWith(kThree));

    if (byRequest)
        rig.form->launchSlotByRequest(slot, requestId);
    else
        rig.form->LaunchSlotClick(slot);

    QCOMPARE(rig.fakes.launcher.requests.size(), 1);
    const LaunchRequest &asked = rig.fakes.launcher.requests.first();
    QCOMPARE(asked.commandLine, commandLine);
    QCOMPARE(asked.title, title);
    QCOMPARE(asked.activationId, requestId);
    QCOMPARE(asked.byRequest, byRequest);
    QCOMPARE(rig.list()->selectedIndex(), slot - 1);
}

// The id of a request is spent by the start it asked for: the click after it, Test It and a
// request past the end of the list (which beeps) start nothing with it, and are no requests.
void TestActivation::requestIdServesOneStartOnly()
{
    FormRig rig;
    QVERIFY(rig.startWith(kThree));

    rig.form->launchSlotByRequest(4, "token-for-nothing");
    QCOMPARE(rig.fakes.beeper.beeps, 1);
    QVERIFY(rig.fakes.launcher.requests.isEmpty());
    rig.form->launchSlotByRequest(2, "token-for-slot-2");
    rig.form->LaunchSlotClick(1);
    rig.box(QStringLiteral("TxtShortName"))->setText(QStringLiteral("Tried"));
    rig.box(QStringLiteral("TxtPath"))->setText(QStringLiteral("/usr/bin/tried --once"));
    rig.form->Command18Click();

    QCOMPARE(rig.fakes.launcher.requests.size(), 3);
    QCOMPARE(rig.fakes.launcher.requests.at(0).activationId, QByteArray("token-for-slot-2"));
    QVERIFY(rig.fakes.launcher.requests.at(0).byRequest);
    QCOMPARE(rig.fakes.launcher.requests.at(1).commandLine, QStringLiteral("/usr/bin/alpha"));
    QCOMPARE(rig.fakes.launcher.requests.at(1).activationId, QByteArray());
    QVERIFY(!rig.fakes.launcher.requests.at(1).byRequest);
    QCOMPARE(rig.fakes.launcher.requests.at(2).commandLine, QStringLiteral("/usr/bin/tried --once"));
    QCOMPARE(rig.fakes.launcher.requests.at(2).title, QStringLiteral("Tried"));
    QCOMPARE(rig.fakes.launcher.requests.at(2).activationId, QByteArray());
    QVERIFY(!rig.fakes.launcher.requests.at(2).byRequest);
}

void TestActivation::comeForwardRestoresAndActivatesWithTheId_data()
{
    QTest::addColumn<bool>("minimised");
    QTest::addColumn<QByteArray>("activationId");
    QTest::newRow("minimised, with a token") << true << QByteArray("token-of-the-second-start");
    QTest::newRow("behind another window, with a startup id")
        << false << QByteArray("menu-42_TIME1234");
    QTest::newRow("behind another window, no id") << false << QByteArray();
}

void TestActivation::comeForwardRestoresAndActivatesWithTheId()
{
    QFETCH(bool, minimised);
    QFETCH(QByteArray, activationId);
    FormRig rig;
    QVERIFY(rig.startWith(kThree));
    rig.form->show();
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());
    if (minimised) {
        rig.form->showMinimized();
        QTRY_VERIFY(rig.form->isMinimized());
    }

    rig.form->comeForward(activationId);

    QVERIFY(!rig.form->isMinimized());
    QVERIFY(rig.form->isVisible());
    QTRY_VERIFY(rig.form->isActiveWindow());
    QCOMPARE(rig.fakes.activation.asked.size(), 1);
    QCOMPARE(rig.fakes.activation.asked.first().window, rig.form.get());
    QCOMPARE(rig.fakes.activation.asked.first().activationId, activationId);
}

QTEST_MAIN(TestActivation)
#include "tst_activation.moc"
