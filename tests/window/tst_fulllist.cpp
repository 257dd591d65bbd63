// A list of 32,767 entries, the most the list file may hold, end to end through the handlers:
// start-up, refresh, moves at both ends, Add It refused, File > Exit.

#include "formrig.h"

#include <QAction>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// The value is odd, so kFull / 2 is 16383 and, as a zero-based index, names the exact middle entry
// with 16383 entries on either side.
constexpr int kFull = 32767;

// Numbers are padded to five digits, so every entry has the same length and is unique: entry(7)
// gives "T00007,c:\apps\tool00007.exe". titles() has to pad the same way, or the expected captions
// no longer match.
QString entry(int number)
{
    const QString n = QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0'));
    return QStringLiteral("T") + n + QStringLiteral(",c:\\apps\\tool") + n + QStringLiteral(".exe");
}

// Built on the first call and kept for the whole run, since the tests use it repeatedly. Callers
// get a const reference; one that needs a different order takes a copy, as swapped() does.
const QStringList &fullList()
{
    static const QStringList list = [] {
        QStringList entries;
        entries.reserve(kFull);
        for (int i = 1; i <= kFull; ++i)
            entries.append(entry(i));
        return entries;
    }();
    return list;
}

// Serves both as the file a test starts from and as the expected file where nothing may have been
// written differently.
const QByteArray &fullBytes()
{
    static const QByteArray bytes = listFileBytes(fullList());
    return bytes;
}

// Both ends are included and numbering starts at 1, unlike the list indexes: titles(1, 10) gives
// T00001 to T00010.
QStringList titles(int first, int last)
{
    QStringList result;
    for (int i = first; i <= last; ++i)
        result.append(QStringLiteral("T%1").arg(i, 5, 10, QLatin1Char('0')));
    return result;
}

// Takes zero-based indexes and works on a copy, so the cached list keeps its order. swapped(0, 1)
// begins with T00002, T00001, T00003.
QStringList swapped(int index, int other)
{
    QStringList entries = fullList();
    entries.swapItemsAt(index, other);
    return entries;
}

} // namespace

// Each test starts a FormRig of its own from fullBytes(), so a move made in one does not carry
// over to the next. Only the cached list and its bytes are shared, and they stay constant.
class TestFullList : public QObject
{
    Q_OBJECT

private slots:
    void startUp();
    void startUpShowsTheSelectedLastEntry();
    void refreshAfterMoveRecaptionsFromTheFile();
    void move_data();
    void move();
    void addItOnFullListBeepsOnce();
    void exitWritesTheList_data();
    void exitWritesTheList();
};

void TestFullList::startUp()
{
    FormRig rig;
    QVERIFY(rig.startWith(fullBytes()));
    QVERIFY(rig.show());

    QCOMPARE(rig.list()->count(), kFull);
    QCOMPARE(rig.list()->entries(), fullList());
    QCOMPARE(rig.captions(), titles(1, 10));
    // The start-up refresh saved the list it had just read: the file is byte for byte the same.
    QCOMPARE(rig.listBytes(), fullBytes());
    QCOMPARE(rig.fakes.beeper.beeps, 0);
    QVERIFY(rig.fakes.dialogs.shown.isEmpty());
    // The save leaves the last entry selected.
    QCOMPARE(rig.list()->selectedIndex(), kFull - 1);
}

void TestFullList::startUpShowsTheSelectedLastEntry()
{
    FormRig rig;
    QVERIFY(rig.startWith(fullBytes()));
    rig.form->Command16Click();
    QVERIFY(rig.show());

    // The start-up save leaves the last entry selected, and the list scrolled to it.
    ShortcutListBox *list = rig.list();
    // visualRect() answers in viewport coordinates, which is why it can be held against the
    // viewport's own rectangle.
    const QRect last = list->visualRect(list->model()->index(kFull - 1, 0));
    QVERIFY2(list->viewport()->rect().contains(last), "the selected last entry is out of view");
    // Goes the opposite way, from the point on screen back to the item, to show that the row found
    // there really is entry 32767.
    QCOMPARE(list->model()->data(list->indexAt(last.center())).toString(), entry(kFull));
}

void TestFullList::refreshAfterMoveRecaptionsFromTheFile()
{
    FormRig rig;
    QVERIFY(rig.startWith(fullBytes()));
    rig.form->Command16Click();
    QVERIFY(rig.show());

    rig.list()->setSelectedIndex(0);
    QTest::mouseClick(rig.button(QStringLiteral("Command13")), Qt::LeftButton);
    // A move changes neither the captions nor the file until the refresh.
    QCOMPARE(rig.captions(), titles(1, 10));
    QCOMPARE(rig.listBytes(), fullBytes());

    // Command15 is the refresh: it writes the moved order to the file and takes the captions from
    // it, so T00002 now comes before T00001 on the buttons.
    QTest::mouseClick(rig.button(QStringLiteral("Command15")), Qt::LeftButton);
    QStringList expected = titles(1, 10);
    expected.swapItemsAt(0, 1);
    QCOMPARE(rig.captions(), expected);
    QCOMPARE(rig.listBytes(), listFileBytes(swapped(0, 1)));
    QCOMPARE(rig.fakes.beeper.beeps, 0);
}

// Indexes are zero-based. A move swaps the selected entry with its neighbour and the selection
// follows it; at either end the list and the selection stay as they were.
void TestFullList::move_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("selectedAfter");

    QTest::newRow("first up: nothing moves") << "Command12" << 0 << fullList() << 0;
    QTest::newRow("second up") << "Command12" << 1 << swapped(0, 1) << 0;
    QTest::newRow("first down") << "Command13" << 0 << swapped(0, 1) << 1;
    QTest::newRow("last down: nothing moves")
        << "Command13" << kFull - 1 << fullList() << kFull - 1;
    QTest::newRow("last up") << "Command12" << kFull - 1 << swapped(kFull - 2, kFull - 1)
                             << kFull - 2;
    QTest::newRow("second last down")
        << "Command13" << kFull - 2 << swapped(kFull - 2, kFull - 1) << kFull - 1;
    // Here 16383 is selected, entries 16382 and 16383 trade places, and 16382 is selected
    // afterwards.
    QTest::newRow("middle up") << "Command12" << kFull / 2 << swapped(kFull / 2 - 1, kFull / 2)
                               << kFull / 2 - 1;
}

void TestFullList::move()
{
    QFETCH(QString, button);
    QFETCH(int, selected);
    QFETCH(QStringList, entries);
    QFETCH(int, selectedAfter);

    FormRig rig;
    QVERIFY(rig.startWith(fullBytes()));
    rig.form->Command16Click();
    QVERIFY(rig.show());
    // Start-up leaves the last entry selected, so each row has to set its own starting point.
    QVERIFY(rig.list()->setSelectedIndex(selected));

    QTest::mouseClick(rig.button(button), Qt::LeftButton);

    QCOMPARE(rig.list()->count(), kFull);
    QCOMPARE(rig.list()->entries(), entries);
    QCOMPARE(rig.list()->selectedIndex(), selectedAfter);
    // Checks the text as well as the index, so the selection must still be on the entry that was
    // moved.
    QCOMPARE(rig.list()->selectedText(), entries.at(selectedAfter));
    QCOMPARE(rig.fakes.beeper.beeps, 0);
    QCOMPARE(rig.listBytes(), fullBytes());
}

void TestFullList::addItOnFullListBeepsOnce()
{
    FormRig rig;
    QVERIFY(rig.startWith(fullBytes()));
    rig.form->Command16Click();
    QVERIFY(rig.show());
    // Both boxes are filled, so a missing title or path cannot be what gets the entry refused.
    rig.box(QStringLiteral("TxtShortName"))->setText(QStringLiteral("One more"));
    rig.box(QStringLiteral("TxtPath"))->setText(QStringLiteral("c:\\apps\\more.exe"));

    QTest::mouseClick(rig.button(QStringLiteral("Command11")), Qt::LeftButton);

    QCOMPARE(rig.list()->count(), kFull);
    compareShown(rig,
        { .entries = fullList(), .fileBytes = fullBytes(), .captions = titles(1, 10), .beeps = 1 });
}

void TestFullList::exitWritesTheList_data()
{
    // A movedDown of -1 means that no entry is moved before the exit.
    QTest::addColumn<int>("movedDown");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("unchanged: the same bytes") << -1 << fullBytes();
    QTest::newRow("after a move in the middle")
        << kFull / 2 << listFileBytes(swapped(kFull / 2, kFull / 2 + 1));
}

void TestFullList::exitWritesTheList()
{
    QFETCH(int, movedDown);
    QFETCH(QByteArray, expected);

    FormRig rig;
    QVERIFY(rig.startWith(fullBytes()));
    if (movedDown >= 0) {
        QVERIFY(rig.list()->setSelectedIndex(movedDown));
        rig.form->Command13Click();
        // The file must still be the old one here; otherwise the last comparison would not show
        // that the exit wrote the new order.
        QCOMPARE(rig.listBytes(), fullBytes());
    }

    auto *exit = rig.form->findChild<QAction *>(QStringLiteral("Exit"));
    QVERIFY(exit);
    exit->trigger();

    QCOMPARE(rig.listBytes(), expected);
    QVERIFY(rig.fakes.dialogs.shown.isEmpty());
}

// Supplies main() with the application object that widgets need. The .moc include below it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestFullList)
#include "tst_fulllist.moc"
