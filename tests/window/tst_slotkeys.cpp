// Every way of starting a slot does what a click on it does: the mouse, Space and Return on the
// slot, the digit keys while a slot has the focus, and a request from another start. Digits
// anywhere else are text or nothing.

#include "formrig.h"

#include <QApplication>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Digit and KeypadDigit send the same key code and differ only in Qt::KeypadModifier. Request uses
// no widget event: it calls launchSlotByRequest on the form.
enum class Way { Mouse, Space, Return, Digit, KeypadDigit, Request };

// Nine entries: slot 10 is empty.
QByteArray nineEntries()
{
    QByteArray bytes;
    // Entry i belongs to slot i and sits at list index i - 1, so slot 9 is index 8.
    for (int i = 1; i <= 9; ++i)
        bytes += "T" + QByteArray::number(i) + ",/usr/bin/prog" + QByteArray::number(i) + "\r\n";
    return bytes;
}

Qt::Key digitKey(int slot)
{
    // The digit 0 names slot 10: 10 % 10 = 0 gives Key_0, while slot 9 gives Key_0 + 9 = Key_9.
    // This works because Qt numbers the digit keys in a row.
    return Qt::Key(Qt::Key_0 + slot % 10);
}

bool showAndFocus(FormRig &rig, QWidget *widget)
{
    // A widget takes the keyboard focus only in an active window, so activation has to come before
    // setFocus.
    if (!rig.showActive())
        return false;
    widget->setFocus(Qt::OtherFocusReason); // Tab would select a text box's text
    return QApplication::focusWidget() == widget;
}

} // namespace

// QFETCH and addColumn carry a Way through QVariant, which needs this declaration, and the macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(Way)

class TestSlotKeys : public QObject
{
    Q_OBJECT

private slots:
    void everyWayStartsTheSlot_data();
    void everyWayStartsTheSlot();
    void digitsElsewhereStartNothing_data();
    void digitsElsewhereStartNothing();
};

void TestSlotKeys::everyWayStartsTheSlot_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QStringList>("started");

    const struct
    {
        const char *name;
        Way way;
    } ways[] = {
        { "mouse", Way::Mouse },
        { "Space", Way::Space },
        { "Return", Way::Return },
        { "digit on another slot", Way::Digit },
        { "keypad digit on another slot", Way::KeypadDigit },
        { "request", Way::Request },
    };
    // Six ways times three slots. An empty list marks the rows whose slot has no entry, and the
    // test derives the expected beep and selection from that.
    for (const auto &how : ways) {
        QTest::addRow("%s, slot 2", how.name) << how.way << 2 << QStringList { "/usr/bin/prog2" };
        QTest::addRow("%s, slot 9", how.name) << how.way << 9 << QStringList { "/usr/bin/prog9" };
        QTest::addRow("%s, empty slot 10", how.name) << how.way << 10 << QStringList();
    }
}

void TestSlotKeys::everyWayStartsTheSlot()
{
    QFETCH(Way, way);
    QFETCH(int, slot);
    QFETCH(QStringList, started);
    FormRig rig;
    QVERIFY(rig.startWith(nineEntries()));
    // Index 4 is the entry of slot 5, which no row starts, so a launch has to move the selection
    // and an empty slot has to leave it.
    QVERIFY(rig.list()->setSelectedIndex(4));
    // The digits are pressed on a slot other than the one they name.
    const int focused = way == Way::Digit || way == Way::KeypadDigit ? (slot == 1 ? 2 : 1) : slot;
    // For slot 9 by digit this is Command1, so only the digit can account for slot 9 starting.
    QPushButton *button = rig.button(QStringLiteral("Command%1").arg(focused));
    QVERIFY(showAndFocus(rig, button));

    switch (way) {
    case Way::Mouse:
        QTest::mouseClick(button, Qt::LeftButton);
        break;
    case Way::Space:
        QTest::keyClick(button, Qt::Key_Space);
        break;
    case Way::Return:
        QTest::keyClick(button, Qt::Key_Return);
        break;
    case Way::Digit:
        QTest::keyClick(button, digitKey(slot));
        break;
    case Way::KeypadDigit:
        QTest::keyClick(button, digitKey(slot), Qt::KeypadModifier);
        break;
    case Way::Request:
        rig.form->launchSlotByRequest(slot, QByteArrayLiteral("a desktop's id"));
        break;
    }

    const bool empty = started.isEmpty();
    QCOMPARE(rig.startedCommands(), started);
    // An empty slot answers with one beep, still shows its number in the box and leaves the
    // selection at 4; a filled slot 9 is silent and selects index 8.
    QCOMPARE(rig.fakes.beeper.beeps, empty ? 1 : 0);
    QCOMPARE(rig.box(QStringLiteral("TxtCommandNumber"))->text(), QString::number(slot));
    QCOMPARE(rig.list()->selectedIndex(), empty ? 4 : slot - 1);
    QCOMPARE(rig.fakes.dialogs.shown.size(), 0);
    QCOMPARE(rig.listBytes(), nineEntries());
}

void TestSlotKeys::digitsElsewhereStartNothing_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text"); // what a text box holds afterwards

    QTest::newRow("title box") << "TxtShortName" << int(Qt::Key_1) << 0 << "1";
    QTest::newRow("title box, keypad")
        << "TxtShortName" << int(Qt::Key_0) << int(Qt::KeypadModifier) << "0";
    // The box already holds "/usr/bin/" with the caret at its end, so the typed 3 is appended.
    QTest::newRow("path box") << "TxtPath" << int(Qt::Key_3) << 0 << "/usr/bin/3";
    QTest::newRow("list") << "ListShortcuts" << int(Qt::Key_2) << 0 << "";
    QTest::newRow("Hide Details") << "Command17" << int(Qt::Key_1) << 0 << "";
    QTest::newRow("Test It") << "Command18" << int(Qt::Key_1) << 0 << "";
    // A bare 2 on this slot would start slot 2, so these last two rows show that the modifier
    // alone prevents it.
    QTest::newRow("Ctrl with a digit on a slot")
        << "Command1" << int(Qt::Key_2) << int(Qt::ControlModifier) << "";
    QTest::newRow("Alt with a digit on a slot")
        << "Command1" << int(Qt::Key_2) << int(Qt::AltModifier) << "";
}

void TestSlotKeys::digitsElsewhereStartNothing()
{
    QFETCH(QString, focused);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    FormRig rig;
    QVERIFY(rig.startWith(nineEntries()));
    rig.form->Command16Click(); // the panel in view
    QWidget *widget = rig.form->findChild<QWidget *>(focused);
    QVERIFY(widget);
    QVERIFY(showAndFocus(rig, widget));
    // Read after the panel is open and the focus set, so that only the key press can account for a
    // difference.
    const int selected = rig.list()->selectedIndex();

    QTest::keyClick(widget, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(rig.fakes.launcher.started, QStringList());
    QCOMPARE(rig.fakes.beeper.beeps, 0);
    QCOMPARE(rig.box(QStringLiteral("TxtCommandNumber"))->text(), QString());
    QCOMPARE(rig.list()->selectedIndex(), selected);
    if (auto *box = qobject_cast<QLineEdit *>(widget))
        QCOMPARE(box->text(), text);
}

QTEST_MAIN(TestSlotKeys)
#include "tst_slotkeys.moc"
