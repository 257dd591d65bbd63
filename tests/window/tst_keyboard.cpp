// Keyboard and screen reader: only the controls in view take the focus and are read, Tab follows
// the reading order, Return presses the focused button, copies a list entry back and copies the
// notice, and every control is read by what it is for.

#include "formrig.h"

#include <QAccessible>
#include <QFocusFrame>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

using namespace vantrel;
using namespace vantrel::test;

namespace {

const QByteArray kThree("One,/usr/bin/one\r\nTwo,/usr/bin/two\r\nThree,/usr/bin/three\r\n");
const QByteArray kFour("Four,/usr/bin/four\r\n");

// Gives Command1 to Command10, in slot order. Inside TestKeyboard the test of the same name hides
// this function, so it is used out here, for the constants that follow.
QStringList slotNames()
{
    QStringList names;
    for (int slot = 1; slot <= 10; ++slot)
        names.append(QStringLiteral("Command%1").arg(slot));
    return names;
}

// Collapsed there are 11 stops, expanded 20. Command16 and Command17 take turns: the first is a
// stop while the panel is closed, the second while it is open.
const QStringList kCollapsedTabStops = slotNames() + QStringList { "Command16" };
const QStringList kExpandedTabStops = slotNames()
    + QStringList { "Command17", "ListShortcuts", "Command12", "Command13", "Command14",
          "Command15", "TxtShortName", "TxtPath", "Command18", "Command11" };
// The labels are read but are not Tab stops, which is the difference from the two lists above.
const QStringList kCollapsedRead = slotNames() + QStringList { "Label1", "Command16" };
const QStringList kExpandedRead = slotNames()
    + QStringList { "Label1", "Command17", "ListShortcuts", "Command12", "Command13", "Command14",
          "Command15", "Label2", "Label3", "TxtShortName", "TxtPath", "Command18", "Command11" };

/// The focused control's name, and " (unmarked)" after it unless a frame shows around it.
QString focusedName()
{
    const QWidget *focused = QApplication::focusWidget();
    if (!focused)
        return QStringLiteral("<none>");
    const auto *frame = focused->window()->findChild<QFocusFrame *>();
    // Finding a frame is not enough: it must be visible, belong to this control and enclose it.
    // Otherwise the suffix makes the comparison fail, so each check of a name checks the mark as
    // well.
    const bool marked = frame && frame->isVisible() && frame->widget() == focused
        && frame->geometry().contains(focused->geometry());
    return focused->objectName() + (marked ? QString() : QStringLiteral(" (unmarked)"));
}

/// The object names of the controls a screen reader finds in the area below the menu bar.
QStringList readControls(const FormRig &rig)
{
    QStringList names;
    // Asks for the area's children in the order a screen reader walks them, so the result tests
    // both the choice and the order.
    QAccessibleInterface *area = QAccessible::queryAccessibleInterface(rig.form->centralWidget());
    for (int i = 0; i < area->childCount(); ++i) {
        QAccessibleInterface *child = area->child(i);
        names.append(child ? child->object()->objectName() : QStringLiteral("<null>"));
        // The way back from child to index has to agree with the way there. A mismatch is written
        // into the name, so it shows up in the comparison of the lists.
        if (child && area->indexOfChild(child) != i)
            names.last() += QStringLiteral(" (index %1)").arg(area->indexOfChild(child));
    }
    return names;
}

/// What a key press changed that a user would see, set against a window started on kThree
/// with "Four" and "/usr/bin/four" typed into the boxes: the commands started, the list's
/// entries and file, the boxes, the clipboard, beeps and messages.
QStringList effectsOfKeys(const FormRig &rig)
{
    QStringList effects;
    for (const QString &command : rig.startedCommands())
        effects.append(QStringLiteral("started ") + command);
    if (rig.list()->count() != 3)
        effects.append(QStringLiteral("%1 entries").arg(rig.list()->count()));
    if (rig.listBytes() != kThree)
        effects.append(QStringLiteral("file ") + QString::fromLatin1(rig.listBytes()));
    const QString boxes = rig.box(QStringLiteral("TxtShortName"))->text() + u'|'
        + rig.box(QStringLiteral("TxtPath"))->text();
    if (boxes != QStringLiteral("Four|/usr/bin/four"))
        effects.append(QStringLiteral("boxes ") + boxes);
    if (rig.fakes.clipboard.replacements > 0) {
        const QString notice = rig.form->findChild<QLabel *>(QStringLiteral("Label1"))->text();
        effects.append(rig.fakes.clipboard.replacements == 1 && rig.fakes.clipboard.text == notice
                ? QStringLiteral("copied the notice")
                : QStringLiteral("copied %1 times: ").arg(rig.fakes.clipboard.replacements)
                    + rig.fakes.clipboard.text);
    }
    for (int i = 0; i < rig.fakes.beeper.beeps; ++i)
        effects.append(QStringLiteral("beep"));
    for (const auto &shown : rig.fakes.dialogs.shown)
        effects.append(QStringLiteral("message ") + shown.text);
    return effects;
}

// The control must have an accessible interface, as the result of the query is used unchecked.
QString readName(QWidget *control)
{
    return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
}

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void onlyWhatIsInView_data();
    void onlyWhatIsInView();
    void focusPassesToTheButtonThatTakesThePlace();

    void slotNames_data();
    void slotNames();
    void editorButtonNames();

    void returnKeys_data();
    void returnKeys();
    void returnCopiesTheCurrentEntry();
    void menusReachedByAltAndArrows();

private:
    bool startActive(FormRig &rig) { return rig.startWith(kThree) && rig.showActive(); }
};

// ---- what is in view, and only that, is reached and read

void TestKeyboard::onlyWhatIsInView_data()
{
    // Each letter is one click, so "SHS" opens, closes and opens the panel again.
    QTest::addColumn<QString>("clicks"); // S: Show Details, H: Hide Details
    QTest::addColumn<QStringList>("tabStops");
    QTest::addColumn<QStringList>("read");

    QTest::newRow("after start-up") << "" << kCollapsedTabStops << kCollapsedRead;
    QTest::newRow("shown") << "S" << kExpandedTabStops << kExpandedRead;
    QTest::newRow("shown, hidden") << "SH" << kCollapsedTabStops << kCollapsedRead;
    QTest::newRow("shown, hidden, shown") << "SHS" << kExpandedTabStops << kExpandedRead;
}

void TestKeyboard::onlyWhatIsInView()
{
    QFETCH(QString, clicks);
    QFETCH(QStringList, tabStops);
    QFETCH(QStringList, read);
    // Its panel made once it is painted, as a start makes it.
    FormRig rig { BeforeFirstFrame {} };
    QVERIFY(startActive(rig));
    QTRY_VERIFY(rig.box(QStringLiteral("TxtPath")));
    QVERIFY(rig.list()->setSelectedIndex(1));
    rig.box(QStringLiteral("TxtShortName"))->setText(QStringLiteral("kept"));
    for (const QChar click : clicks)
        click == u'S' ? rig.form->Command16Click() : rig.form->Command17Click();

    // Tab from slot 1 goes round every stop once, in reading order, and back to slot 1.
    rig.button(QStringLiteral("Command1"))->setFocus(Qt::TabFocusReason);
    QStringList reached { focusedName() };
    for (qsizetype i = 0; i < tabStops.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.append(focusedName());
    }
    QCOMPARE(reached, tabStops + QStringList { "Command1" });

    // Shift+Tab goes the same way back.
    QStringList back;
    for (qsizetype i = 0; i < tabStops.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        back.prepend(focusedName());
    }
    QCOMPARE(back, tabStops);

    // From the notice, which a click gives the focus, Tab goes on from its place in that order.
    auto *notice = rig.form->findChild<QLabel *>(QStringLiteral("Label1"));
    QTest::mouseClick(notice, Qt::LeftButton);
    QCOMPARE(focusedName(), QStringLiteral("Label1"));
    QTest::keyClick(notice, Qt::Key_Tab);
    QCOMPARE(focusedName(), tabStops.at(10)); // Show Details or Hide Details
    QTest::mouseClick(notice, Qt::LeftButton);
    QTest::keyClick(notice, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focusedName(), QStringLiteral("Command10"));

    QCOMPARE(readControls(rig), read);
    QVERIFY(!rig.box(QStringLiteral("TxtCommandNumber"))->isVisibleTo(rig.form.get()));

    // Hidden, the panel keeps what it holds.
    QCOMPARE(rig.list()->count(), 3);
    QCOMPARE(rig.list()->selectedIndex(), 1);
    QCOMPARE(rig.box(QStringLiteral("TxtShortName"))->text(), QStringLiteral("kept"));
    QCOMPARE(rig.box(QStringLiteral("TxtPath"))->text(), QStringLiteral("/usr/bin/"));
}

void TestKeyboard::focusPassesToTheButtonThatTakesThePlace()
{
    FormRig rig;
    QVERIFY(startActive(rig));
    QPushButton *show = rig.button(QStringLiteral("Command16"));
    QPushButton *hide = rig.button(QStringLiteral("Command17"));

    show->setFocus(Qt::TabFocusReason);
    QTest::keyClick(show, Qt::Key_Space);
    QCOMPARE(rig.form->outerHeightTwips(), 5655);
    QCOMPARE(focusedName(), QStringLiteral("Command17"));

    // From deep inside the panel, collapsing hands the focus to "Show Details".
    rig.box(QStringLiteral("TxtPath"))->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(hide, Qt::LeftButton);
    QCOMPARE(rig.form->outerHeightTwips(), 2705);
    QCOMPARE(focusedName(), QStringLiteral("Command16"));
}

// ---- names a screen reader speaks

void TestKeyboard::slotNames_data()
{
    QTest::addColumn<QByteArray>("fileBytes");
    QTest::addColumn<QStringList>("titles"); // of the slots with an entry, in slot order

    QTest::newRow("empty list") << QByteArray() << QStringList();
    QTest::newRow("three entries") << kThree << QStringList { "One", "Two", "Three" };
    // Three edge cases in one list: an ampersand must be read once and as itself, an empty title
    // still counts as an entry, and a line without a comma is all title.
    QTest::newRow("ampersand, empty title, no comma")
        << QByteArray("Tom & Jerry,/usr/bin/tj\r\n,/usr/bin/untitled\r\nNotes\r\n")
        << QStringList { "Tom & Jerry", "", "Notes" };
    // The file gets the title as UTF-8 bytes, and the expected name is decoded from the same
    // bytes.
    QTest::newRow("right-to-left title")
        << QByteArray("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d,/usr/bin/x\r\n")
        << QStringList { QString::fromUtf8("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d") };
}

void TestKeyboard::slotNames()
{
    QFETCH(QByteArray, fileBytes);
    QFETCH(QStringList, titles);
    FormRig rig;
    QVERIFY(rig.startWith(fileBytes));
    const auto readSlots = [&rig] {
        QStringList read;
        for (int slot = 1; slot <= 10; ++slot)
            read.append(readName(rig.button(QStringLiteral("Command%1").arg(slot))));
        return read;
    };
    const auto expectedNames = [](const QStringList &shown) {
        QStringList names;
        for (int slot = 1; slot <= 10; ++slot)
            names.append(slot <= shown.size()
                    ? QStringLiteral("Slot %1: ").arg(slot) + shown.at(slot - 1)
                    : QStringLiteral("Slot %1, empty").arg(slot));
        return names;
    };

    QCOMPARE(readSlots(), expectedNames(titles));
    // On screen the captions stay the titles alone.
    QCOMPARE(rig.captions(), slotCaptions(titles));

    // A delete that leaves a slot without an entry reads it as empty again.
    if (!titles.isEmpty()) {
        rig.fakes.dialogs.answers = { Answer::Yes };
        QVERIFY(rig.list()->setSelectedIndex(0));
        rig.form->Command14Click();
        QCOMPARE(readSlots(), expectedNames(titles.mid(1)));
    }

    // So does a reload of a shorter list that another program wrote.
    QVERIFY(rig.writeList("Only,/usr/bin/true\r\n"));
    rig.fakes.fileWatcher.fire();
    QCOMPARE(readSlots(), expectedNames({ QStringLiteral("Only") }));
}

void TestKeyboard::editorButtonNames()
{
    FormRig rig;
    QVERIFY(rig.startWith(kThree));
    rig.form->Command16Click();
    const QList<std::pair<QString, QString>> named = { { "Command12", "Move up" },
        { "Command13", "Move down" }, { "Command14", "Delete selected shortcut" },
        { "Command15", "Button It, Refresh It" }, { "Command16", "Show Details" },
        { "Command17", "Hide Details" }, { "Command18", "Test It" }, { "Command11", "Add It" } };
    for (const auto &[button, name] : named)
        QCOMPARE(readName(rig.button(button)), name);
    QCOMPARE(rig.button(QStringLiteral("Command12"))->text(), QStringLiteral("/\\"));
    QCOMPARE(rig.button(QStringLiteral("Command13"))->text(), QStringLiteral("\\/"));
    QCOMPARE(rig.button(QStringLiteral("Command14"))->text(), QStringLiteral("X"));
    // The boxes are read by their labels, the notice with what copies it.
    QCOMPARE(readName(rig.box(QStringLiteral("TxtShortName"))), QStringLiteral("Short Title:"));
    QCOMPARE(readName(rig.box(QStringLiteral("TxtPath"))),
        QStringLiteral("Full Path And Exe (Example: /usr/bin/xcalc):"));
    QAccessibleInterface *notice
        = QAccessible::queryAccessibleInterface(rig.form->findChild<QLabel *>("Label1"));
    QVERIFY(notice->text(QAccessible::Description).contains(QStringLiteral("Double-click")));
    QVERIFY(notice->text(QAccessible::Description).contains(QStringLiteral("Return")));
}

// ---- keys

void TestKeyboard::returnKeys_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("effects"); // as effectsOfKeys() lists them

    const QHash<QString, std::pair<int, int>> keys = {
        { "Return", { Qt::Key_Return, Qt::NoModifier } },
        { "Enter on the keypad", { Qt::Key_Enter, Qt::KeypadModifier } },
        { "Ctrl+Return", { Qt::Key_Return, Qt::ControlModifier } },
        { "Space", { Qt::Key_Space, Qt::NoModifier } },
        { "a letter", { Qt::Key_O, Qt::NoModifier } },
        { "Ctrl+C", { Qt::Key_C, Qt::ControlModifier } },
        { "C alone", { Qt::Key_C, Qt::NoModifier } },
    };
    const QStringList none;
    const QStringList slotStarted { "started /usr/bin/two" };
    const QStringList added { "4 entries", "file " + QString::fromLatin1(kThree + kFour) };
    const QStringList entryCopied { "boxes Three|/usr/bin/three" };
    const QStringList noticeCopied { "copied the notice" };
    // What each key does on each control; a key left out of a control's list is not tried there
    // (a letter or Space typed into a box or the list is just typing or selecting).
    const QList<std::pair<QString, QList<std::pair<QString, QStringList>>>> table = {
        { "Command2",
            { { "Return", slotStarted }, { "Enter on the keypad", slotStarted },
                { "Space", slotStarted }, { "Ctrl+Return", none }, { "a letter", none } } },
        // The same filter serves every button, the editor panel's as well.
        { "Command11",
            { { "Return", added }, { "Enter on the keypad", added }, { "Space", added },
                { "Ctrl+Return", none }, { "a letter", none } } },
        { "TxtShortName", { { "Return", none }, { "Enter on the keypad", none } } },
        { "TxtPath", { { "Return", none }, { "Enter on the keypad", none } } },
        // The entry the refresh left selected, the last one.
        { "ListShortcuts",
            { { "Return", entryCopied }, { "Enter on the keypad", entryCopied },
                { "Ctrl+Return", none } } },
        { "Label1",
            { { "Return", noticeCopied }, { "Enter on the keypad", noticeCopied },
                { "Ctrl+C", noticeCopied }, { "Ctrl+Return", none }, { "Space", none },
                { "C alone", none } } },
    };
    for (const auto &[control, tried] : table) {
        for (const auto &[keyName, effects] : tried) {
            Q_ASSERT(keys.contains(keyName));
            const auto [key, modifiers] = keys.value(keyName);
            QTest::addRow("%s: %s", qPrintable(control), qPrintable(keyName))
                << control << key << modifiers << effects;
        }
    }
}

void TestKeyboard::returnKeys()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, effects);
    FormRig rig;
    QVERIFY(startActive(rig));
    rig.form->Command16Click();
    rig.box(QStringLiteral("TxtShortName"))->setText(QStringLiteral("Four"));
    rig.box(QStringLiteral("TxtPath"))->setText(QStringLiteral("/usr/bin/four"));
    auto *target = rig.form->findChild<QWidget *>(control);
    QVERIFY(target);

    // A click gives the notice the focus (Tab does not stop there); Tab reaches the others.
    if (control == QLatin1String("Label1"))
        QTest::mouseClick(target, Qt::LeftButton);
    else
        target->setFocus(Qt::TabFocusReason);
    QCOMPARE(focusedName(), control);
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(effectsOfKeys(rig), effects);
}

void TestKeyboard::returnCopiesTheCurrentEntry()
{
    FormRig rig;
    QVERIFY(startActive(rig));
    rig.form->Command16Click();
    ShortcutListBox *list = rig.list();
    QLineEdit *title = rig.box(QStringLiteral("TxtShortName"));
    QLineEdit *path = rig.box(QStringLiteral("TxtPath"));

    // Tabbed into, the list has the entry the refresh left selected, the last one.
    rig.button(QStringLiteral("Command17"))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(focusedName(), QStringLiteral("ListShortcuts"));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(title->text(), QStringLiteral("Three"));
    QCOMPARE(path->text(), QStringLiteral("/usr/bin/three"));

    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(title->text(), QStringLiteral("One"));
    QCOMPARE(path->text(), QStringLiteral("/usr/bin/one"));
    QCOMPARE(list->selectedIndex(), 0);

    // An entry marked but not selected is selected first, as a double-click on it would.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(list->selectedIndex(), -1);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(list->selectedIndex(), 1);
    QCOMPARE(title->text(), QStringLiteral("Two"));
    QCOMPARE(path->text(), QStringLiteral("/usr/bin/two"));

    QCOMPARE(list->entries().size(), 3);
    QCOMPARE(rig.listBytes(), kThree);
    QCOMPARE(rig.startedCommands(), QStringList());
    QCOMPARE(rig.fakes.beeper.beeps, 0);
}

// ---- the menus

void TestKeyboard::menusReachedByAltAndArrows()
{
    FormRig rig;
    QVERIFY(startActive(rig));
    QMenuBar *bar = rig.form->menuBar();
    // No item has an access key or a shortcut of its own.
    for (const QAction *action : bar->findChildren<QAction *>()) {
        QVERIFY2(!action->text().contains(u'&'), qPrintable(action->text()));
        QVERIFY2(action->shortcut().isEmpty(), qPrintable(action->text()));
    }

    // Alt alone takes the keyboard to the menu bar; Down opens File, Right moves on to Help.
    QTest::keyClick(rig.form.get(), Qt::Key_Alt);
    QTRY_VERIFY(bar->activeAction() != nullptr);
    QCOMPARE(bar->activeAction()->text(), QStringLiteral("File"));
    QTest::keyClick(bar, Qt::Key_Down);
    QTRY_VERIFY(bar->activeAction()->menu()->isVisible());
    QMenu *file = bar->activeAction()->menu();
    QTest::keyClick(file, Qt::Key_Right);
    QTRY_COMPARE(bar->activeAction()->text(), QStringLiteral("Help"));
    QTRY_VERIFY(bar->activeAction()->menu()->isVisible());
    QMenu *help = bar->activeAction()->menu();
    QTest::keyClick(help, Qt::Key_Escape);
    QTest::keyClick(bar, Qt::Key_Escape);
    QTRY_VERIFY(!help->isVisible());
    QCOMPARE(rig.fakes.dialogs.shown.size(), 0);
    QCOMPARE(rig.startedCommands(), QStringList());
}

// Focus, key events and accessibility need a QApplication, which the generated main creates.
QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
