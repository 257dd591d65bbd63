// The launch bar: what a slot click starts, where it leaves the selection, when it beeps, and
// what "Button It, Refresh It" writes and captions.

#include "../readonlyfolder.h"
#include "../smalldisk.h"
#include "formrig.h"

#include <optional>

using namespace Qt::StringLiterals;

using namespace vantrel;
using namespace vantrel::test;

namespace {

// The middle entry has an argument, which lets a test see that the whole command after the comma
// is passed on. Several tests compare the list file with these exact bytes afterwards, so the CR
// LF after the last entry counts too.
const QByteArray kThree("A,/usr/bin/alpha\r\nB,/usr/bin/beta --fast\r\nC,/usr/bin/gamma\r\n");

// Builds "T1,/usr/bin/prog1" up to "T12,/usr/bin/prog12", two entries more than the launch bar has
// slots.
QByteArray twelveEntries()
{
    QByteArray bytes;
    for (int i = 1; i <= 12; ++i)
        bytes += "T" + QByteArray::number(i) + ",/usr/bin/prog" + QByteArray::number(i) + "\r\n";
    return bytes;
}

} // namespace

// Each test builds its own FormRig, loads a list with startWith, drives the form by direct calls
// or mouse clicks, and then reads the rig's fake launcher, beeper and dialogs along with the
// captions, selection and list file. No state passes from one test to the next. Qt Test runs the
// private slots as tests, and one whose name ends in _data supplies the rows for its namesake.
class TestLaunchBar : public QObject
{
    Q_OBJECT

private slots:
    void slotClick_data();
    void slotClick();
    void slotButtonsClickedWithMouse();
    void ampersandInTitleIsNoAccelerator();
    void entriesPastTenHaveNoSlot();
    void slotWithFolderForScratchFileStartsItsCommand();
    void slotsInReadOnlyFolderStartTheirOwnCommands();
    void moveWithoutRefreshStartsCaptionedEntry_data();
    void moveWithoutRefreshStartsCaptionedEntry();
    void failedRefreshLeavesBlankSlots_data();
    void failedRefreshLeavesBlankSlots();
    void refreshSelectsLastEntry();
    void refreshOfEmptyListBeepsAndLeavesFile();
    void refreshWithReadOnlyListReportsOnce();
};

void TestLaunchBar::slotClick_data()
{
    QTest::addColumn<QByteArray>("fileBytes");
    QTest::addColumn<int>("selectedBefore");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QStringList>("started");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<int>("beeps");

    // Slots count from 1 and selection indexes from 0, so a click on slot 1 ends with index 0
    // selected.
    QTest::newRow("slot 1") << kThree << 2 << 1 << QStringList { "/usr/bin/alpha" } << 0 << 0;
    QTest::newRow("slot 2, command with an argument")
        << kThree << 0 << 2 << QStringList { "/usr/bin/beta --fast" } << 1 << 0;
    QTest::newRow("slot 3") << kThree << 0 << 3 << QStringList { "/usr/bin/gamma" } << 2 << 0;
    // A slot past the end beeps and leaves the selection where it was, here at 1.
    QTest::newRow("slot 4 past the end") << kThree << 1 << 4 << QStringList() << 1 << 1;
    QTest::newRow("slot 10 past the end, nothing selected")
        << kThree << -1 << 10 << QStringList() << -1 << 1;
    QTest::newRow("slot 1 of an empty list") << QByteArray() << -1 << 1 << QStringList() << -1 << 1;
    // The slot has an entry but no command, so nothing starts. Unlike a slot past the end, it
    // still takes the selection and stays silent.
    QTest::newRow("entry without a comma")
        << QByteArray("A,/usr/bin/alpha\r\nNotes\r\n") << 0 << 2 << QStringList() << 1 << 0;
    QTest::newRow("empty entry") << QByteArray("A,/usr/bin/alpha\r\n\r\nC,/usr/bin/gamma\r\n") << 0
                                 << 2 << QStringList() << 1 << 0;
    QTest::newRow("empty title still starts") << QByteArray(",/usr/bin/untitled\r\n") << -1 << 1
                                              << QStringList { "/usr/bin/untitled" } << 0 << 0;
    QTest::newRow("text after a second comma is not started")
        << QByteArray("A,/usr/bin/alpha,extra\r\n") << -1 << 1 << QStringList { "/usr/bin/alpha" }
        << 0 << 0;
    QTest::newRow("entry ending with its comma")
        << QByteArray("A,\r\nB,/usr/bin/beta\r\n") << 1 << 1 << QStringList() << 0 << 0;
    // Not UTF-8 as a whole: each line reads in its own encoding.
    const QByteArray mixed("Caf\xC3\xA9,/opt/caf\xC3\xA9/run\r\nNa\xEFve,/opt/na\xEFve\r\n");
    // The bytes C3 A9 are a valid UTF-8 pair for U+00E9. In the second line EF is followed by a
    // plain "v", which UTF-8 does not allow, so that line is read as Windows-1252, where EF is
    // U+00EF.
    QTest::newRow("UTF-8 line beside a Windows-1252 line")
        << mixed << -1 << 1 << QStringList { QStringLiteral("/opt/caf\u00E9/run") } << 0 << 0;
    QTest::newRow("Windows-1252 line beside a UTF-8 line")
        << mixed << -1 << 2 << QStringList { QStringLiteral("/opt/na\u00EFve") } << 1 << 0;
    // The last slot takes the tenth entry, index 9, and not the last of the twelve.
    QTest::newRow("slot 10 of twelve")
        << twelveEntries() << 0 << 10 << QStringList { "/usr/bin/prog10" } << 9 << 0;
}

void TestLaunchBar::slotClick()
{
    QFETCH(QByteArray, fileBytes);
    QFETCH(int, selectedBefore);
    QFETCH(int, slot);
    QFETCH(QStringList, started);
    QFETCH(int, selectedAfter);
    QFETCH(int, beeps);
    FormRig rig;
    QVERIFY(rig.startWith(fileBytes));
    // Some rows pass -1 for no selection, and the call must report success for that too.
    QVERIFY(rig.list()->setSelectedIndex(selectedBefore));
    // Starting with an empty list already beeps once, so only the difference counts: in the
    // empty-list row the total goes from 1 to 2 and the row expects 1.
    const int beepsAtStart = rig.fakes.beeper.beeps;
    const QByteArray onDisk = rig.listBytes();
    const QStringList captions = rig.captions();

    rig.form->LaunchSlotClick(slot);

    // Empty command lines start nothing; whatever the launcher was asked for beyond them is
    // the entry's command and nothing else (never a whole line without a comma).
    QCOMPARE(rig.startedCommands(), started);
    // The box takes the slot number even when the slot has no entry to start.
    QCOMPARE(rig.box(QStringLiteral("TxtCommandNumber"))->text(), QString::number(slot));
    QCOMPARE(rig.list()->selectedIndex(), selectedAfter);
    QCOMPARE(rig.fakes.beeper.beeps - beepsAtStart, beeps);
    QCOMPARE(rig.fakes.dialogs.shown.size(), 0);
    // A click only reads: it leaves both the list file and the captions as they were.
    QCOMPARE(rig.listBytes(), onDisk);
    QCOMPARE(rig.captions(), captions);
}

void TestLaunchBar::slotButtonsClickedWithMouse()
{
    FormRig rig;
    QVERIFY(rig.startWith(kThree));
    QVERIFY(rig.show());

    // The buttons are clicked out of slot order, so the order of the started commands shows that
    // each button reaches its own slot.
    for (const char *name : { "Command3", "Command1", "Command2", "Command5" }) {
        QPushButton *button = rig.button(QString::fromLatin1(name));
        QVERIFY2(button, name);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QCOMPARE(rig.startedCommands(),
        (QStringList { "/usr/bin/gamma", "/usr/bin/alpha", "/usr/bin/beta --fast" }));
    QCOMPARE(rig.fakes.beeper.beeps, 1); // Command5: slot 5 of a three-entry list
    QCOMPARE(rig.box(QStringLiteral("TxtCommandNumber"))->text(), QStringLiteral("5"));
    QCOMPARE(rig.list()->selectedIndex(), 1); // left by Command2; the beep moved nothing
    // This check means something only because the window is shown: in a hidden window isVisible is
    // false for any child.
    QVERIFY(!rig.box(QStringLiteral("TxtCommandNumber"))->isVisible());
}

void TestLaunchBar::ampersandInTitleIsNoAccelerator()
{
    FormRig rig;
    QVERIFY(rig.startWith("R&D,/usr/bin/research\r\nTom && Jerry,/usr/bin/cartoon\r\n"));
    // Qt matches a button's access key only in the active window. Without activation Alt+D would
    // do nothing whatever the caption, and the check below would prove nothing.
    QVERIFY(rig.showActive());

    // The buttons show the titles as typed, and neither claims a key: Alt+D or Alt+& would be
    // the access keys if an ampersand marked one.
    QCOMPARE(rig.captions(), slotCaptions({ "R&D", "Tom && Jerry" }));
    // Their text is in a button's usual form, each ampersand shown doubled.
    QCOMPARE(rig.button(QStringLiteral("Command1"))->text(), QStringLiteral("R&&D"));
    // The title has two typed ampersands and each is doubled, which makes four.
    QCOMPARE(rig.button(QStringLiteral("Command2"))->text(), QStringLiteral("Tom &&&& Jerry"));
    QCOMPARE(rig.button(QStringLiteral("Command1"))->shortcut(), QKeySequence());
    QCOMPARE(rig.button(QStringLiteral("Command2"))->shortcut(), QKeySequence());
    QTest::keyClick(rig.form.get(), Qt::Key_D, Qt::AltModifier);
    QTest::qWait(300); // a button pressed by its access key clicks after a short animation
    QCOMPARE(rig.startedCommands(), QStringList());

    // The same button does start its command by mouse, so the silence after Alt+D is not due to a
    // dead button.
    QTest::mouseClick(rig.button(QStringLiteral("Command1")), Qt::LeftButton);
    QCOMPARE(rig.startedCommands(), QStringList { "/usr/bin/research" });
}

void TestLaunchBar::entriesPastTenHaveNoSlot()
{
    FormRig rig;
    QVERIFY(rig.startWith(twelveEntries()));

    QCOMPARE(rig.list()->count(), 12);
    QStringList titles;
    for (int i = 1; i <= 10; ++i)
        titles.append(QStringLiteral("T%1").arg(i));
    // Ten titles fill the ten slots, so the plain list is compared without slotCaptions.
    QCOMPARE(rig.captions(), titles);
    // Entries 11 and 12 have no slot but must survive start-up in the file.
    QCOMPARE(rig.listBytes(), twelveEntries());

    for (int slot = 1; slot <= 10; ++slot)
        rig.form->LaunchSlotClick(slot);
    QStringList commands;
    for (int i = 1; i <= 10; ++i)
        commands.append(QStringLiteral("/usr/bin/prog%1").arg(i));
    QCOMPARE(rig.startedCommands(), commands);
    QCOMPARE(rig.fakes.beeper.beeps, 0);
}

void TestLaunchBar::slotWithFolderForScratchFileStartsItsCommand()
{
    FormRig rig;
    QVERIFY(rig.startWith(kThree));
    QVERIFY(rig.list()->setSelectedIndex(0));
    // The split can neither replace nor read the scratch file once a folder stands in its way.
    QVERIFY(QFile::remove(rig.scratchPath()));
    QVERIFY(QDir(rig.folder.path()).mkdir(QStringLiteral("temp")));

    rig.form->LaunchSlotClick(2);

    QCOMPARE(rig.startedCommands(), QStringList { "/usr/bin/beta --fast" });
    QCOMPARE(rig.list()->selectedIndex(), 1);
    QCOMPARE(rig.fakes.beeper.beeps, 0);
    QCOMPARE(rig.fakes.dialogs.shown.size(), 0);
    // The click must not have cleared the folder away to make room for its own file.
    QVERIFY(QFileInfo(rig.scratchPath()).isDir());
}

void TestLaunchBar::slotsInReadOnlyFolderStartTheirOwnCommands()
{
    FormRig rig;
    QVERIFY(rig.startWith(kThree));
    // Start-up's refresh split the three lines, so the scratch file holds C's; once the folder
    // cannot be written, no split can replace it.
    QFile scratch(rig.scratchPath());
    const QByteArray stale("C,/usr/bin/gamma\r\n");
    QVERIFY(scratch.open(QIODevice::ReadOnly));
    QCOMPARE(scratch.readAll(), stale);
    // The same QFile is opened again after the clicks, and opening a file that is already open
    // fails.
    scratch.close();

    {
        // The guard lives just for the three clicks, so the checks below run after it is gone.
        ReadOnlyFolder readOnly(rig.folder.path());
        QVERIFY(readOnly.active());
        for (int slot = 1; slot <= 3; ++slot)
            rig.form->LaunchSlotClick(slot);
    }

    // This compares the launcher's raw list, so even an extra request with an empty command would
    // fail the test.
    QCOMPARE(rig.fakes.launcher.started,
        (QStringList { "/usr/bin/alpha", "/usr/bin/beta --fast", "/usr/bin/gamma" }));
    QCOMPARE(rig.list()->selectedIndex(), 2);
    QCOMPARE(rig.fakes.beeper.beeps, 0);
    QCOMPARE(rig.fakes.dialogs.shown.size(), 0);
    QVERIFY(scratch.open(QIODevice::ReadOnly));
    // The scratch file still holds C's line after the three clicks. A click that trusted it would
    // have started gamma from slots 1 and 2 as well.
    QCOMPARE(scratch.readAll(), stale);
    QCOMPARE(rig.listBytes(), kThree);
}

void TestLaunchBar::moveWithoutRefreshStartsCaptionedEntry_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("down");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("started");
    QTest::addColumn<int>("selectedAfter");

    // The list becomes B, A, C while the slots still show A, B, C.
    QTest::newRow("A moved down, slot 1 still shows A") << 0 << true << 1 << "/usr/bin/alpha" << 1;
    QTest::newRow("A moved down, slot 2 still shows B")
        << 0 << true << 2 << "/usr/bin/beta --fast" << 0;
    QTest::newRow("B moved up, slot 1 still shows A") << 1 << false << 1 << "/usr/bin/alpha" << 1;
    QTest::newRow("B moved up, slot 3 unmoved") << 1 << false << 3 << "/usr/bin/gamma" << 2;
}

void TestLaunchBar::moveWithoutRefreshStartsCaptionedEntry()
{
    QFETCH(int, selected);
    QFETCH(bool, down);
    QFETCH(int, slot);
    QFETCH(QString, started);
    QFETCH(int, selectedAfter);
    FormRig rig;
    QVERIFY(rig.startWith(kThree));
    rig.form->Command16Click();
    QVERIFY(rig.list()->setSelectedIndex(selected));

    QTest::mouseClick(rig.button(down ? QStringLiteral("Command13") : QStringLiteral("Command12")),
        Qt::LeftButton);
    // Moving A down from index 0 and moving B up from index 1 both swap the first two entries, so
    // one expected order serves every row.
    QCOMPARE(rig.list()->entries(),
        (QStringList { "B,/usr/bin/beta --fast", "A,/usr/bin/alpha", "C,/usr/bin/gamma" }));
    QCOMPARE(rig.captions(), slotCaptions({ "A", "B", "C" }));

    rig.form->LaunchSlotClick(slot);

    QCOMPARE(rig.startedCommands(), QStringList { started });
    QCOMPARE(rig.list()->selectedIndex(), selectedAfter);
    // The move has changed only the window's list; the file keeps the old order until the refresh
    // below.
    QCOMPARE(rig.listBytes(), kThree);
    QCOMPARE(rig.fakes.beeper.beeps, 0);

    // After a refresh the slots show and start the new order.
    rig.form->Command15Click();
    QCOMPARE(rig.captions(), slotCaptions({ "B", "A", "C" }));
    rig.form->LaunchSlotClick(1);
    // The launcher's record keeps growing, so the command started before the refresh still comes
    // first.
    QCOMPARE(rig.startedCommands(), (QStringList { started, "/usr/bin/beta --fast" }));
    QCOMPARE(rig.list()->selectedIndex(), 0);
}

namespace {

// One fault is in place before start-up and so strikes its refresh. The other two strike at
// Command11Click, after a good start.
enum class RefreshFault { FullDiskAtAddIt, ScratchFolderAtStartUp, ReadOnlyFolderAtAddIt };

} // namespace

// Lets Qt's test table hold the enum as a column type. The macro specialises a Qt template, so it
// must stand outside any namespace.
Q_DECLARE_METATYPE(RefreshFault)

void TestLaunchBar::failedRefreshLeavesBlankSlots_data()
{
    QTest::addColumn<RefreshFault>("fault");
    QTest::addColumn<QString>(
        "reason"); // in the one box that tells of the failure; %1 the scratch file
    QTest::newRow("full disk at Add It")
        << RefreshFault::FullDiskAtAddIt << qt_error_string(ENOSPC);
    QTest::newRow("\"temp\" a folder at start-up")
        << RefreshFault::ScratchFolderAtStartUp << QStringLiteral("%1");
    QTest::newRow("folder the user cannot write, at Add It")
        << RefreshFault::ReadOnlyFolderAtAddIt << qt_error_string(EACCES);
}

void TestLaunchBar::failedRefreshLeavesBlankSlots()
{
    QFETCH(RefreshFault, fault);
    QFETCH(QString, reason);
    FormRig rig;
    QVERIFY(rig.valid());
    // Declared after the rig so that it is destroyed before it: the disk is mounted on the rig's
    // folder. It stays empty for the other two faults.
    std::optional<SmallDisk> disk;
    if (fault == RefreshFault::FullDiskAtAddIt) {
        if (::geteuid() != 0)
            QSKIP("mounting a small disk needs root");
        // Mounted before startWith, so the files written at start-up already lie on the small
        // disk.
        disk.emplace(rig.folder.path(), "size=64k,mode=0755");
        if (!disk->mounted())
            QSKIP(qPrintable(u"this machine refuses to mount a tmpfs: "_s + disk->why()));
    }
    if (fault == RefreshFault::ScratchFolderAtStartUp)
        QVERIFY(QDir(rig.folder.path()).mkdir(QStringLiteral("temp")));
    QVERIFY(rig.startWith(kThree));
    // The start must succeed first for these faults: the captions are seen to be A, B, C, so blank
    // ones later can only come from the failed refresh.
    if (fault != RefreshFault::ScratchFolderAtStartUp) {
        QCOMPARE(rig.captions(), slotCaptions({ "A", "B", "C" }));
        rig.box(QStringLiteral("TxtShortName"))->setText(QStringLiteral("D"));
        rig.box(QStringLiteral("TxtPath"))->setText(QStringLiteral("/usr/bin/delta"));
        if (disk) {
            // The disk is filled only now, since start-up still needed room for its own files.
            QVERIFY(SmallDisk::fill(rig.folder.path()));
            rig.form->Command11Click();
        } else {
            ReadOnlyFolder readOnly(rig.folder.path());
            QVERIFY(readOnly.active());
            rig.form->Command11Click();
        }
    }
    QCOMPARE(rig.fakes.dialogs.shown.size(), 1);
    // Only the scratch-folder row contains %1; the system error texts of the other rows pass
    // through unchanged.
    reason.replace(QLatin1String("%1"), rig.scratchPath());
    QVERIFY2(rig.fakes.dialogs.shown.first().text.contains(reason),
        qPrintable(rig.fakes.dialogs.shown.first().text));
    QCOMPARE(rig.captions(), slotCaptions({}));
    // A blank slot must also be announced as empty to assistive tools, not just look so.
    for (int slot = 1; slot <= 10; ++slot)
        QCOMPARE(rig.button(QStringLiteral("Command%1").arg(slot))->accessibleName(),
            QStringLiteral("Slot %1, empty").arg(slot));
    // With index 2 selected, a click on slot 1 that wrongly reached its entry would move the
    // selection to 0.
    QVERIFY(rig.list()->setSelectedIndex(2));
    const int beeps = rig.fakes.beeper.beeps;

    // Blank slots start nothing, as empty ones do, though the list has entries for them.
    rig.form->LaunchSlotClick(1);
    rig.form->LaunchSlotClick(3);

    QCOMPARE(rig.fakes.beeper.beeps - beeps, 2);
    QCOMPARE(rig.fakes.launcher.started, QStringList());
    QCOMPARE(rig.list()->selectedIndex(), 2);
    QCOMPARE(rig.fakes.dialogs.shown.size(), 1);
    // The file still has just the three entries; D never reached it.
    QCOMPARE(rig.listBytes(), kThree);
}

void TestLaunchBar::refreshSelectsLastEntry()
{
    FormRig rig;
    QVERIFY(rig.startWith(kThree));
    QVERIFY(rig.show());
    // Start from the first entry, so that ending on index 2 is the refresh's doing.
    QVERIFY(rig.list()->setSelectedIndex(0));
    // Captions come from the file the refresh writes, so stale ones must be replaced.
    rig.button(QStringLiteral("Command2"))->setText(QStringLiteral("stale"));

    QTest::mouseClick(rig.button(QStringLiteral("Command15")), Qt::LeftButton);

    QCOMPARE(rig.list()->selectedIndex(), 2);
    QCOMPARE(rig.list()->selectedText(), QStringLiteral("C,/usr/bin/gamma"));
    QCOMPARE(rig.captions(), slotCaptions({ "A", "B", "C" }));
    QCOMPARE(rig.listBytes(), kThree);
    QCOMPARE(rig.fakes.beeper.beeps, 0);
    QCOMPARE(rig.fakes.dialogs.shown.size(), 0);
}

void TestLaunchBar::refreshOfEmptyListBeepsAndLeavesFile()
{
    FormRig rig;
    QVERIFY(rig.startWith(QByteArray()));
    // This one beep comes from start-up itself, which meets an empty list.
    QCOMPARE(rig.fakes.beeper.beeps, 1);
    // Another program writes the list file while the window's list is empty.
    const QByteArray written("X,/usr/bin/x\r\n");
    QVERIFY(rig.writeList(written));
    rig.button(QStringLiteral("Command1"))->setText(QStringLiteral("stale"));

    rig.form->Command15Click();

    QCOMPARE(rig.fakes.beeper.beeps, 2);
    // With nothing in the window's list the refresh neither overwrites the file nor loads X from
    // it, so the other program's entry survives. The stale caption is still cleared.
    QCOMPARE(rig.listBytes(), written);
    QCOMPARE(rig.captions(), slotCaptions({}));
    QCOMPARE(rig.list()->count(), 0);
    // Nothing was split, so no scratch file has been made.
    QVERIFY(!QFileInfo::exists(rig.scratchPath()));
    QCOMPARE(rig.fakes.dialogs.shown.size(), 0);
}

void TestLaunchBar::refreshWithReadOnlyListReportsOnce()
{
    FormRig rig;
    QVERIFY(rig.startWith(kThree));
    QVERIFY(rig.list()->setSelectedIndex(2));
    // B moves up from index 2, giving it C's place or C its own: the file still reads A, B, C,
    // which lets the check below tell a save from none.
    rig.form->Command12Click(); // A, C, B in the window only
    QVERIFY(rig.makeListReadOnly());

    rig.form->Command15Click();

    QCOMPARE(rig.fakes.dialogs.shown.size(), 1);
    const ShownBox box = rig.fakes.dialogs.shown.first();
    QCOMPARE(box.title, QStringLiteral("Vantrel"));
    QVERIFY2(box.text.contains(rig.listPath()), qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("Permission denied")), qPrintable(box.text));
    // The failed save does not undo the move: the window keeps A, C, B while the file keeps its
    // old order.
    compareShown(rig,
        { .entries = { "A,/usr/bin/alpha", "C,/usr/bin/gamma", "B,/usr/bin/beta --fast" },
            .fileBytes = kThree,
            .captions = slotCaptions({}), // cleared before the save failed
            .beeps = 0 });
}

QTEST_MAIN(TestLaunchBar)
#include "tst_launchbar.moc"
