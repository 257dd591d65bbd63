// Arranging by hand: an entry dragged to another place in the list, a launch button dragged onto
// another slot, a press that moves too little to be a drag, and where a file dropped on a slot is
// added; through the handlers a drop runs and the buttons a user presses.

#include "../readonlyfolder.h"
#include "../smalldisk.h"
#include "appsuggestions.h"
#include "formrig.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QStyleHints>
#include <QUrl>

#include <optional>

using namespace Qt::StringLiterals;

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Three entries, one of them in Windows-1252, whose bytes a move must keep.
const QByteArray kA("A,/usr/bin/alpha\r\n");
const QByteArray kB("B\xE9,/usr/bin/beta\r\n");
const QByteArray kC("C,/usr/bin/gamma\r\n");
const QString kTextA = u"A,/usr/bin/alpha"_s;
const QString kTextB = u"B\u00E9,/usr/bin/beta"_s;
const QString kTextC = u"C,/usr/bin/gamma"_s;

// The list as the file's lines, by letter: "CAB" is C, A, B; "-" is an empty line.
QByteArray bytesOf(const QString &order)
{
    QByteArray bytes;
    for (const QChar letter : order)
        bytes += letter == u'A' ? kA : letter == u'B' ? kB : letter == u'C' ? kC : "\r\n";
    return bytes;
}

QStringList textsOf(const QString &order)
{
    QStringList texts;
    for (const QChar letter : order)
        texts.append(letter == u'A' ? kTextA
                : letter == u'B'    ? kTextB
                : letter == u'C'    ? kTextC
                                    : QString());
    return texts;
}

QStringList titlesOf(const QString &order)
{
    QStringList titles;
    for (const QChar letter : order)
        titles.append(letter == u'B' ? u"B\u00E9"_s : letter == u'-' ? QString() : QString(letter));
    return slotCaptions(titles);
}

// Drags \a data over \a target at \a at and drops it there, as the toolkit delivers a drag from
// another program: enter, move, drop. Returns whether the drop was taken.
bool dropOn(QWidget *target, QPoint at, QMimeData *data)
{
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// An installed application called \a name, from the desktop entry \a file, that starts
// /usr/bin/ and its name in small letters.
DesktopApp application(const QString &name, const QString &file)
{
    DesktopApp app;
    app.id = QFileInfo(file).fileName();
    app.name = name;
    app.file = file;
    app.exec = { u"/usr/bin/"_s + name.toLower() };
    return app;
}

enum class Fault { None, FullDisk, ReadOnlyFolder };

// What becomes of the boxes between a drop on a slot and the next Add It.
enum class Refill { TitleTyped, PathTyped, ChosenFromDropDown, CopiedBack };

} // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Refill)

class TestArrange : public QObject
{
    Q_OBJECT

private slots:
    void listDrag_data();
    void listDrag();
    void barDrag_data();
    void barDrag();
    void barDragAfterArrowMoves();
    void barDragWithFailingRefresh_data();
    void barDragWithFailingRefresh();
    void pressAndMove_data();
    void pressAndMove();
    void droppedFilePlace_data();
    void droppedFilePlace();
    void dropPlaceAndTheBoxes_data();
    void dropPlaceAndTheBoxes();
    void slotDragFromAnotherProgramRefused();
};

// ---- the list

void TestArrange::listDrag_data()
{
    QTest::addColumn<QByteArray>("fileBytes");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("order"); // the list afterwards, by letter
    QTest::addColumn<int>("selected");

    const QByteArray abc = bytesOf(u"ABC"_s);
    QTest::newRow("the third to the top") << abc << 2 << 0 << "CAB" << 0;
    QTest::newRow("the first to the end") << abc << 0 << 2 << "BCA" << 2;
    QTest::newRow("one place down, as \\/ does") << abc << 0 << 1 << "BAC" << 1;
    QTest::newRow("to its own place") << abc << 1 << 1 << "ABC" << 1;
    QTest::newRow("past the end") << abc << 0 << 3 << "ABC" << 0;
    // An empty entry is not moved, as the arrows move none; others move past it.
    const QByteArray withEmpty = kA + "\r\n" + kC;
    QTest::newRow("an empty entry stays") << withEmpty << 1 << 0 << "A-C" << 1;
    QTest::newRow("past an empty entry") << withEmpty << 2 << 0 << "CA-" << 0;
}

// The same move as the arrows make: the list changes, the file and the captions wait for the
// next refresh, and the selection rests on the moved entry.
void TestArrange::listDrag()
{
    QFETCH(QByteArray, fileBytes);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, order);
    QFETCH(int, selected);
    FormRig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startWith(fileBytes));
    QVERIFY(rig.list()->setSelectedIndex(from)); // a press on the entry selects it
    const QStringList captions = rig.captions();

    rig.form->ListShortcutsDragDrop(from, to);

    compareShown(rig,
        { .entries = textsOf(order),
            .fileBytes = fileBytes,
            .captions = captions,
            .selected = selected,
            .beeps = 0 });
    if (QTest::currentTestFailed())
        return;
    rig.form->Command15Click();
    // Every line keeps its bytes, the moved one too.
    QCOMPARE(rig.listBytes(), bytesOf(order));
    QCOMPARE(rig.captions(), titlesOf(order));
}

// ---- the launch bar

void TestArrange::barDrag_data()
{
    QTest::addColumn<QByteArray>("fileBytes");
    QTest::addColumn<int>("fromSlot");
    QTest::addColumn<int>("toSlot");
    QTest::addColumn<QString>("order"); // the file afterwards, by letter

    const QByteArray abc = bytesOf(u"ABC"_s);
    QTest::newRow("slot 3 onto slot 1") << abc << 3 << 1 << "CAB";
    QTest::newRow("slot 1 onto slot 3") << abc << 1 << 3 << "BCA";
    QTest::newRow("slot 2 onto slot 1") << abc << 2 << 1 << "BAC";
    QTest::newRow("onto a blank slot: to the end") << abc << 1 << 7 << "BCA";
    QTest::newRow("the last onto a blank slot: stays") << abc << 3 << 5 << "ABC";
    QTest::newRow("onto its own slot") << abc << 2 << 2 << "ABC";
    QTest::newRow("a blank slot holds nothing to move") << abc << 5 << 1 << "ABC";
}

// The entry moves to the slot's place and the bar is refreshed at once, as "Button It, Refresh
// It" does; nothing is started. A drag that moves nothing saves nothing.
void TestArrange::barDrag()
{
    QFETCH(QByteArray, fileBytes);
    QFETCH(int, fromSlot);
    QFETCH(int, toSlot);
    QFETCH(QString, order);
    FormRig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startWith(fileBytes));
    QVERIFY(rig.list()->setSelectedIndex(0));
    const bool moves = order != u"ABC";
    // Every refresh makes the scratch file anew, so it tells whether one ran.
    QVERIFY(QFile::remove(rig.scratchPath()));

    rig.form->LaunchSlotDragDrop(fromSlot, toSlot);

    compareShown(rig,
        { .entries = textsOf(order),
            .fileBytes = bytesOf(order),
            .captions = titlesOf(order),
            .selected = moves ? 2 : 0, // a refresh leaves it on the last entry
            .beeps = 0 });
    QCOMPARE(rig.fakes.launcher.started, QStringList());
    QCOMPARE(rig.fakes.dialogs.shown.size(), 0);
    QCOMPARE(QFileInfo::exists(rig.scratchPath()), moves);
}

// After unsaved arrow moves, the dragged slot's entry is the one its caption came from.
void TestArrange::barDragAfterArrowMoves()
{
    FormRig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startWith(bytesOf(u"ABC"_s)));
    QVERIFY(rig.list()->setSelectedIndex(2));
    rig.form->Command12Click(); // A, C, B in the list; the bar still shows A, B, C
    QCOMPARE(rig.captions(), titlesOf(u"ABC"_s));

    rig.form->LaunchSlotDragDrop(2, 1); // B, the entry slot 2 shows, to the first place

    QCOMPARE(rig.listBytes(), bytesOf(u"BAC"_s));
    QCOMPARE(rig.captions(), titlesOf(u"BAC"_s));
}

void TestArrange::barDragWithFailingRefresh_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("full disk") << Fault::FullDisk << qt_error_string(ENOSPC);
    QTest::newRow("folder the user cannot write")
        << Fault::ReadOnlyFolder << qt_error_string(EACCES);
}

// Nothing is lost: the file keeps the old order whole, the list holds the new one, one box says
// why, and the next refresh that can write saves the new order.
void TestArrange::barDragWithFailingRefresh()
{
    QFETCH(Fault, fault);
    QFETCH(QString, reason);
    FormRig rig;
    QVERIFY(rig.valid());
    std::optional<SmallDisk> disk;
    if (fault == Fault::FullDisk) {
        if (::geteuid() != 0)
            QSKIP("mounting a small disk needs root");
        disk.emplace(rig.folder.path(), "size=64k,mode=0755");
        if (!disk->mounted())
            QSKIP(qPrintable(u"this machine refuses to mount a tmpfs: "_s + disk->why()));
    }
    QVERIFY(rig.startWith(bytesOf(u"ABC"_s)));
    {
        std::optional<ReadOnlyFolder> readOnly;
        if (disk) {
            QVERIFY(SmallDisk::fill(rig.folder.path()));
        } else {
            readOnly.emplace(rig.folder.path());
            QVERIFY(readOnly->active());
        }

        rig.form->LaunchSlotDragDrop(3, 1);
    }

    QCOMPARE(rig.fakes.dialogs.shown.size(), 1);
    QVERIFY2(rig.fakes.dialogs.shown.first().text.contains(reason),
        qPrintable(rig.fakes.dialogs.shown.first().text));
    compareShown(rig,
        { .entries = textsOf(u"CAB"_s),
            .fileBytes = bytesOf(u"ABC"_s),
            .captions = slotCaptions({}),
            .selected = 0 });
    if (QTest::currentTestFailed())
        return;
    // Blank slots start nothing and drag nothing.
    rig.form->LaunchSlotDragDrop(1, 2);
    QCOMPARE(rig.list()->entries(), textsOf(u"CAB"_s));

    if (disk)
        QVERIFY(QFile::remove(rig.folder.filePath(QStringLiteral("filler"))));
    rig.form->Command15Click();
    QCOMPARE(rig.listBytes(), bytesOf(u"CAB"_s));
    QCOMPARE(rig.captions(), titlesOf(u"CAB"_s));
    QCOMPARE(rig.fakes.launcher.started, QStringList());
}

void TestArrange::pressAndMove_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("distances"); // the move in the desktop's drag distances, ...
    QTest::addColumn<int>("less"); // ... less this many pixels
    QTest::addColumn<bool>("click"); // the press is a click, not a drag
    QTest::addColumn<QStringList>("started");
    QTest::addColumn<int>("beeps");

    QTest::newRow("no move: a click")
        << 1 << 0 << 0 << true << QStringList { "/usr/bin/alpha" } << 0;
    QTest::newRow("a pixel less than the drag distance: a click")
        << 1 << 1 << 1 << true << QStringList { "/usr/bin/alpha" } << 0;
    QTest::newRow("the drag distance: a drag, nothing started")
        << 1 << 1 << 0 << false << QStringList() << 0;
    QTest::newRow("twice the drag distance: a drag, nothing started")
        << 3 << 2 << 0 << false << QStringList() << 0;
    // A blank slot holds nothing to drag: the press stays a click, which beeps; the slot of an
    // empty entry, blank too, starts nothing.
    QTest::newRow("a blank slot moved past the drag distance: a click")
        << 5 << 2 << 0 << true << QStringList() << 1;
    QTest::newRow("an empty entry's slot moved past the drag distance: a click")
        << 4 << 2 << 0 << true << QStringList() << 0;
}

// A press that moves less than the desktop's drag distance is a click and starts its program
// once; one that moves that far is a drag, which starts nothing, however it ends.
void TestArrange::pressAndMove()
{
    QFETCH(int, slot);
    QFETCH(int, distances);
    QFETCH(int, less);
    QFETCH(bool, click);
    QFETCH(QStringList, started);
    QFETCH(int, beeps);
    FormRig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startWith(bytesOf(u"ABC-"_s)));
    QVERIFY(rig.show());
    QPushButton *button = rig.button(QStringLiteral("Command%1").arg(slot));
    const QSignalSpy clicks(button, &QPushButton::clicked);
    const int move = distances * QGuiApplication::styleHints()->startDragDistance() - less;
    // Left and up from the lower right corner, so the release is still on the button.
    const QPoint pressed = button->rect().bottomRight() - QPoint(2, 2);
    const QPoint released = pressed - QPoint(move - move / 2, move / 2);
    QVERIFY(button->rect().contains(released));

    QTest::mousePress(button, Qt::LeftButton, {}, pressed);
    QTest::mouseMove(button, released);
    QTest::mouseRelease(button, Qt::LeftButton, {}, released);

    QCOMPARE(clicks.size(), click ? 1 : 0);
    QCOMPARE(rig.startedCommands(), started);
    QCOMPARE(rig.fakes.beeper.beeps, beeps);
    QVERIFY(!button->isDown());
    QCOMPARE(rig.listBytes(), bytesOf(u"ABC-"_s));
    // The button is a button as ever afterwards.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks.size(), click ? 2 : 1);
}

// ---- a file dropped on a slot

void TestArrange::droppedFilePlace_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("after"); // the list after the drop and Add It

    const QString app = u"Editor,/usr/bin/editor"_s;
    const QStringList ac = textsOf(u"AC"_s);
    QTest::newRow("on slot 1") << "Command1"
                               << "editor.desktop" << QStringList { app, kTextA, kTextC };
    QTest::newRow("on slot 2") << "Command2"
                               << "editor.desktop" << QStringList { kTextA, app, kTextC };
    QTest::newRow("on a blank slot: at the end") << "Command3"
                                                 << "editor.desktop" << ac + QStringList { app };
    QTest::newRow("on the list: at the end") << "ListShortcuts"
                                             << "editor.desktop" << ac + QStringList { app };
    // A program file dropped on a slot goes to its place too, as an application does.
    const QString sh = u"sh,/usr/bin/sh"_s;
    QTest::newRow("an executable on slot 2") << "Command2"
                                             << "/usr/bin/sh" << QStringList { kTextA, sh, kTextC };
    QTest::newRow("an executable on a blank slot: at the end")
        << "Command3"
        << "/usr/bin/sh" << ac + QStringList { sh };
    QTest::newRow("an executable on the list: at the end")
        << "ListShortcuts"
        << "/usr/bin/sh" << ac + QStringList { sh };
}

// An application or a program file dropped on a slot that holds an entry is added at that slot's
// place by the next Add It, the entry there and those after it one slot on; anywhere else, at the
// end, as ever. The place serves that one Add It.
void TestArrange::droppedFilePlace()
{
    QFETCH(QString, target);
    QFETCH(QString, file);
    QFETCH(QStringList, after);
    FormRig rig;
    QVERIFY(rig.valid());
    const QString entryFile = rig.folder.filePath(QStringLiteral("editor.desktop"));
    rig.fakes.applications.files.insert(entryFile, application(u"Editor"_s, entryFile));
    QVERIFY(rig.startWith(bytesOf(u"AC"_s)));
    QVERIFY(rig.show());
    rig.form->Command16Click();
    QWidget *on = rig.form->findChild<QWidget *>(target);
    QVERIFY(on);
    if (on == rig.list())
        on = rig.list()->viewport();
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(file.startsWith(u'/') ? file : entryFile) });
    rig.box(QStringLiteral("TxtShortName"))->clear();

    const QString initialPath = rig.box(QStringLiteral("TxtPath"))->text();
    QVERIFY(dropOn(on, on->rect().center(), &data));
    // A dropped entry is read on a thread.
    QTRY_VERIFY(rig.box(QStringLiteral("TxtPath"))->text() != initialPath);
    rig.form->Command11Click();

    QCOMPARE(rig.list()->entries(), after);
    QCOMPARE(rig.listBytes(), listFileBytes(after));
    // The next Add It appends, as ever.
    const QString added = rig.box(QStringLiteral("TxtShortName"))->text() + u','
        + rig.box(QStringLiteral("TxtPath"))->text();
    rig.form->Command11Click();
    QCOMPARE(rig.list()->entries(), after + QStringList { added });
}

void TestArrange::dropPlaceAndTheBoxes_data()
{
    QTest::addColumn<Refill>("refill");
    QTest::addColumn<QString>("added"); // the entry the next Add It adds
    QTest::addColumn<int>("at"); // and where

    QTest::newRow("Short Title typed on: the place holds")
        << Refill::TitleTyped << u"Editor 2,/usr/bin/editor"_s << 0;
    QTest::newRow("Full Path typed on: the place holds")
        << Refill::PathTyped << u"Editor,/usr/bin/editor -n"_s << 0;
    QTest::newRow("another application chosen from the drop-down: at the end")
        << Refill::ChosenFromDropDown << u"Other,/usr/bin/other"_s << 2;
    QTest::newRow("an entry copied back from the list: at the end")
        << Refill::CopiedBack << kTextC << 2;
}

// The place a drop on a slot gives belongs to the entry it put into the boxes, also as the user
// edits it there; boxes filled anew with another entry (a choice from the drop-down, a copy back
// from the list) are added at the end, as every Add It adds.
void TestArrange::dropPlaceAndTheBoxes()
{
    QFETCH(Refill, refill);
    QFETCH(QString, added);
    QFETCH(int, at);
    FormRig rig;
    QVERIFY(rig.valid());
    const QString entryFile = rig.folder.filePath(QStringLiteral("editor.desktop"));
    const DesktopApp editor = application(u"Editor"_s, entryFile);
    rig.fakes.applications.files.insert(entryFile, editor);
    rig.fakes.applications.apps
        = { editor, application(u"Other"_s, rig.folder.filePath(u"other.desktop"_s)) };
    QVERIFY(rig.startWith(bytesOf(u"AC"_s)));
    QVERIFY(rig.showActive());
    rig.form->Command16Click();
    const AppSuggestions *suggestions = rig.form->findChild<AppSuggestions *>();
    QTRY_VERIFY(suggestions->ready());
    QLineEdit *title = rig.box(QStringLiteral("TxtShortName"));
    QLineEdit *path = rig.box(QStringLiteral("TxtPath"));
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(entryFile) });
    QPushButton *slot1 = rig.button(QStringLiteral("Command1"));
    QVERIFY(dropOn(slot1, slot1->rect().center(), &data));
    QTRY_COMPARE(title->text(), u"Editor"_s); // read on a thread

    switch (refill) {
    case Refill::TitleTyped:
        QTest::keyClicks(title, u" 2"_s);
        break;
    case Refill::PathTyped:
        QTest::keyClicks(path, u" -n"_s);
        break;
    case Refill::ChosenFromDropDown: {
        title->setFocus();
        title->selectAll();
        QTest::keyClicks(title, u"Oth"_s);
        QAbstractItemView *dropDown = rig.form->findChild<QCompleter *>()->popup();
        QTRY_VERIFY(dropDown->isVisible());
        const QRect first = dropDown->visualRect(dropDown->model()->index(0, 0));
        QTest::mouseClick(dropDown->viewport(), Qt::LeftButton, {}, first.center());
        break;
    }
    case Refill::CopiedBack:
        QVERIFY(rig.list()->setSelectedIndex(1));
        rig.form->ListShortcutsDblClick();
        break;
    }
    QCOMPARE(title->text() + u',' + path->text(), added);
    rig.form->Command11Click();

    QStringList after = textsOf(u"AC"_s);
    after.insert(at, added);
    QCOMPARE(rig.list()->entries(), after);
    QCOMPARE(rig.listBytes(), listFileBytes(after));
}

// A launch button's drag from another program (as another Vantrel's) carries no source here: no
// slot takes it.
void TestArrange::slotDragFromAnotherProgramRefused()
{
    FormRig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startWith(bytesOf(u"ABC"_s)));
    QVERIFY(rig.show());
    QMimeData data;
    data.setData(QStringLiteral("application/x-vantrel-slot"), QByteArray());
    QPushButton *slot1 = rig.button(QStringLiteral("Command1"));

    QVERIFY(!dropOn(slot1, slot1->rect().center(), &data));

    QCOMPARE(rig.listBytes(), bytesOf(u"ABC"_s));
    QCOMPARE(rig.captions(), titlesOf(u"ABC"_s));
}

QTEST_MAIN(TestArrange)
#include "tst_arrange.moc"
