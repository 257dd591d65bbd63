// What the window hands the launcher with each start (the title, the id of a request from
// another start, the click's or key's own input event), what it tells the launcher of a request
// that starts nothing, how a start that fails later is told, and what it asks of the desktop
// when another start wants it in front.

#include "formrig.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Drives a real Form1 through FormRig and reads back what the fake launcher, beeper and activation
// service recorded. A test makes its own rig and loads this three-entry list before acting, so
// counts of requests and beeps begin at nothing. The launch tests go in by a click or by another
// start's request and compare the recorded LaunchRequest field by field. The come-forward test
// puts another window in front first, then checks the window's state and the id passed on.
const QByteArray kThree("A,/usr/bin/alpha\r\nB & Co,/usr/bin/beta --fast\r\nC,/usr/bin/gamma\r\n");

enum class Input { Click, Space, Return, Digit3 };

// Presses and lets go of \a button the way \a input does, every event stamped with \a time, as
// the X server stamps its events.
void pressWith(QPushButton *button, Input input, quint64 time)
{
    if (input == Input::Click) {
        const QPointF centre = QRectF(button->rect()).center();
        for (const QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
            QMouseEvent event(type, centre, button->mapToGlobal(centre), Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            event.setTimestamp(time);
            QApplication::sendEvent(button, &event);
        }
        return;
    }
    const int key = input == Input::Space ? Qt::Key_Space
        : input == Input::Return          ? Qt::Key_Return
                                          : Qt::Key_3;
    const QString text = input == Input::Space ? QStringLiteral(" ")
        : input == Input::Return               ? QStringLiteral("\r")
                                               : QStringLiteral("3");
    for (const QEvent::Type type : { QEvent::KeyPress, QEvent::KeyRelease }) {
        QKeyEvent event(type, key, Qt::NoModifier, text);
        event.setTimestamp(time);
        QApplication::sendEvent(button, &event);
    }
}

} // namespace

Q_DECLARE_METATYPE(Input)

class TestActivation : public QObject
{
    Q_OBJECT

private slots:
    void inputEventReachesTheLauncher_data();
    void inputEventReachesTheLauncher();
    void requestCarriesItsIdAndNoInput_data();
    void requestCarriesItsIdAndNoInput();
    void requestIdServesOneStartOnly();
    void requestThatStartsNothingEndsItsId_data();
    void requestThatStartsNothingEndsItsId();
    void laterFailureIsToldAsAFailedStart();
    void comeForwardRestoresAndActivatesWithTheId_data();
    void comeForwardRestoresAndActivatesWithTheId();
};

void TestActivation::inputEventReachesTheLauncher_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<Input>("input");
    QTest::addColumn<QEvent::Type>("handed"); // the event the click comes from
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("title");

    QTest::newRow("click on slot 2")
        << "Command2" << Input::Click << QEvent::MouseButtonRelease << "/usr/bin/beta --fast"
        << "B & Co";
    QTest::newRow("Space on slot 2")
        << "Command2" << Input::Space << QEvent::KeyRelease << "/usr/bin/beta --fast"
        << "B & Co";
    QTest::newRow("Return on slot 1")
        << "Command1" << Input::Return << QEvent::KeyRelease << "/usr/bin/alpha"
        << "A";
    QTest::newRow("digit 3 on slot 1")
        << "Command1" << Input::Digit3 << QEvent::KeyPress << "/usr/bin/gamma"
        << "C";
    QTest::newRow("click on Test It")
        << "Command18" << Input::Click << QEvent::MouseButtonRelease << "/usr/bin/tried --once"
        << "Tried";
    QTest::newRow("Return on Test It")
        << "Command18" << Input::Return << QEvent::KeyRelease << "/usr/bin/tried --once"
        << "Tried";
}

// The time of the very event that asked for the start reaches the launcher (the X server time,
// from which the startup id's _TIME comes; on Wayland the launcher reads the seat's serial of
// that event while it runs).
void TestActivation::inputEventReachesTheLauncher()
{
    QFETCH(QString, button);
    QFETCH(Input, input);
    QFETCH(QEvent::Type, handed);
    QFETCH(QString, commandLine);
    QFETCH(QString, title);
    FormRig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startWith(kThree));
    rig.form->Command16Click();
    rig.box(QStringLiteral("TxtShortName"))->setText(QStringLiteral("Tried"));
    rig.box(QStringLiteral("TxtPath"))->setText(QStringLiteral("/usr/bin/tried --once"));

    pressWith(rig.button(button), input, 918273);

    QCOMPARE(rig.fakes.launcher.requests.size(), 1);
    const AskedStart &asked = rig.fakes.launcher.requests.first();
    QCOMPARE(asked.commandLine, commandLine);
    QCOMPARE(asked.title, title);
    QVERIFY(asked.withInput);
    QCOMPARE(asked.inputType, handed);
    QCOMPARE(asked.inputTime, quint64(918273));
    QCOMPARE(asked.window, rig.form.get());
    QVERIFY(asked.activationId.isEmpty());

    // The next click hands its own time, not the first one's.
    pressWith(rig.button(QStringLiteral("Command3")), Input::Click, 918400);
    QCOMPARE(rig.fakes.launcher.requests.size(), 2);
    QCOMPARE(rig.fakes.launcher.requests.at(1).inputTime, quint64(918400));
}

void TestActivation::requestCarriesItsIdAndNoInput_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QByteArray>("requestId");
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("title");

    QTest::newRow("slot 3 with a token")
        << 3 << QByteArray("token-from-the-second-start") << "/usr/bin/gamma"
        << "C";
    QTest::newRow("slot 1 with a startup id")
        << 1 << QByteArray("menu-42_TIME1234") << "/usr/bin/alpha"
        << "A";
    QTest::newRow("slot 1 without an id") << 1 << QByteArray() << "/usr/bin/alpha"
                                          << "A";
}

void TestActivation::requestCarriesItsIdAndNoInput()
{
    QFETCH(int, slot);
    QFETCH(QByteArray, requestId);
    QFETCH(QString, commandLine);
    QFETCH(QString, title);
    FormRig rig;
    QVERIFY(rig.startWith(kThree));

    // Run while a click on slot 2 is being handled, as a request taken inside a message box that
    // a click opened would be: the click's event is not the request's.
    rig.fakes.launcher.startSucceeds = false;
    rig.fakes.dialogs.whileShown = [&] { rig.form->launchSlotByRequest(slot, requestId); };
    pressWith(rig.button(QStringLiteral("Command2")), Input::Click, 5555);

    QCOMPARE(rig.fakes.launcher.requests.size(), 2);
    const AskedStart &asked = rig.fakes.launcher.requests.at(1);
    QCOMPARE(asked.commandLine, commandLine);
    QCOMPARE(asked.title, title);
    QCOMPARE(asked.activationId, requestId);
    QVERIFY(!asked.withInput);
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
    pressWith(rig.button(QStringLiteral("Command1")), Input::Click, 777);
    rig.box(QStringLiteral("TxtShortName"))->setText(QStringLiteral("Tried"));
    rig.box(QStringLiteral("TxtPath"))->setText(QStringLiteral("/usr/bin/tried --once"));
    rig.form->Command18Click();

    QCOMPARE(rig.fakes.launcher.requests.size(), 3);
    QCOMPARE(rig.fakes.launcher.requests.at(0).activationId, QByteArray("token-for-slot-2"));
    QVERIFY(!rig.fakes.launcher.requests.at(0).withInput);
    QCOMPARE(rig.fakes.launcher.requests.at(1).commandLine, QStringLiteral("/usr/bin/alpha"));
    QCOMPARE(rig.fakes.launcher.requests.at(1).activationId, QByteArray());
    QCOMPARE(rig.fakes.launcher.requests.at(1).inputTime, quint64(777));
    QCOMPARE(
        rig.fakes.launcher.requests.at(2).commandLine, QStringLiteral("/usr/bin/tried --once"));
    QCOMPARE(rig.fakes.launcher.requests.at(2).title, QStringLiteral("Tried"));
    QCOMPARE(rig.fakes.launcher.requests.at(2).activationId, QByteArray());
    // Called through its handler, not from an input event: none to hand.
    QVERIFY(!rig.fakes.launcher.requests.at(2).withInput);
}

void TestActivation::requestThatStartsNothingEndsItsId_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("startFails");
    QTest::addColumn<QList<QByteArray>>("ended"); // what the window tells the launcher is over

    const QByteArray id("menu-7_TIME99");
    QTest::newRow("a blank slot") << kThree << 5 << false << QList<QByteArray> { id };
    QTest::newRow("an empty command")
        << QByteArray("Empty,\r\nBlanks,   \r\n") << 2 << false << QList<QByteArray> { id };
    QTest::newRow("a start: the program's launch") << kThree << 1 << false << QList<QByteArray> {};
    // The launcher ends the id of a start that fails itself.
    QTest::newRow("a failed start") << kThree << 1 << true << QList<QByteArray> {};
}

void TestActivation::requestThatStartsNothingEndsItsId()
{
    QFETCH(QByteArray, list);
    QFETCH(int, slot);
    QFETCH(bool, startFails);
    QFETCH(QList<QByteArray>, ended);
    FormRig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startWith(list));
    rig.fakes.launcher.startSucceeds = !startFails;

    rig.form->launchSlotByRequest(slot, "menu-7_TIME99");

    QCOMPARE(rig.fakes.launcher.endedUnused, ended);
    // A request without an id has nothing to end.
    rig.form->launchSlotByRequest(slot, QByteArray());
    QCOMPARE(rig.fakes.launcher.endedUnused, ended);
}

// A start the launcher found failed after it returned (the program could not run, or ended at
// once saying so) is told as any failed start: one beep, then one box with the command.
void TestActivation::laterFailureIsToldAsAFailedStart()
{
    FormRig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startWith(kThree));
    pressWith(rig.button(QStringLiteral("Command2")), Input::Click, 1);
    QCOMPARE(rig.fakes.beeper.beeps, 0);
    QVERIFY(rig.fakes.dialogs.shown.isEmpty());

    rig.fakes.launcher.requests.first().failedLater(
        QStringLiteral("the program was not found (exit status 127)"));

    QCOMPARE(rig.fakes.beeper.beeps, 1);
    QCOMPARE(rig.fakes.dialogs.shown.size(), 1);
    QCOMPARE(rig.fakes.dialogs.shown.first().text,
        QStringLiteral("Cannot start \"\u2068/usr/bin/beta --fast\u2069\": the program was not "
                       "found (exit status 127)."));
    QCOMPARE(rig.fakes.dialogs.shown.first().beepsBefore, 1);
    QCOMPARE(rig.fakes.dialogs.shown.first().title, QStringLiteral("Vantrel"));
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
    QCOMPARE(rig.fakes.windowSystem.asked.size(), 1);
    QCOMPARE(rig.fakes.windowSystem.asked.first().window, rig.form.get());
    QCOMPARE(rig.fakes.windowSystem.asked.first().activationId, activationId);
}

QTEST_MAIN(TestActivation)
#include "tst_activation.moc"
