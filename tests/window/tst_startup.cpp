// Start-up and File > Exit: what the window shows after loading the list file, what the file
// holds afterwards, and what happens when the list file cannot be written.

#include "formrig.h"

#include <QAction>
#include <QApplication>

#include <sys/resource.h>
#include <unistd.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// The client area's controls by name (the focus frame by its class), in the order they stack
// and screen readers read them.
QStringList controlOrder(const Form1 &form)
{
    QStringList names;
    // Qt keeps child widgets in this list from the bottom of the stack to the top, and raise() or
    // lower() moves them within it, so comparing the names in order compares the stacking.
    // Children that are not widgets are left out.
    for (const QObject *child : form.centralWidget()->children())
        if (child->isWidgetType())
            names.append(child->objectName().isEmpty()
                    ? QString::fromLatin1(child->metaObject()->className())
                    : child->objectName());
    return names;
}

QStringList numbered(const QString &pattern, int count)
{
    QStringList result;
    // arg() replaces each %1 in the pattern, so "Title %1,/usr/bin/prog%1" gives "Title
    // 3,/usr/bin/prog3" for 3.
    for (int i = 1; i <= count; ++i)
        result.append(pattern.arg(i));
    return result;
}

} // namespace

// Every test builds its own FormRig, so no window, recorded beep or message carries over from one
// to the next.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void startUp_data();
    void startUp();
    void startWithoutListFileCreatesEmptyFileOnly();
    void startsCollapsedWithPanelBelowEdge();
    void panelMadeAfterTheFirstFrame();
    void panelOpenedBeforeTheFirstFrame();
    void launchBeforeTheFirstFrame();
    void secondLineEmpty();
    void readOnlyListFileStopsStartUp();
    void tooLargeListFileStopsStartUpUnread();
    void refreshFailureAtStartUpIsToldOnce();
    void exitWritesList_data();
    void exitWritesList();
    void exitFromMenuItemSaves();
    void exitWithReadOnlyListKeepsWindow();
};

void TestStartup::startUp_data()
{
    QTest::addColumn<QByteArray>("fileBytes");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QByteArray>("rewritten");
    QTest::addColumn<int>("beeps");

    // An empty file is a valid start: it loads without a message, stays at 0 bytes and costs one
    // beep.
    QTest::newRow("0 entries") << QByteArray() << QStringList() << slotCaptions({}) << QByteArray()
                               << 1;
    // Start-up saves the list as well as reading it, so the missing line end after C,3 is there
    // afterwards.
    QTest::newRow("3 entries, last line without line end")
        << QByteArray("A,1\r\nB,2\r\nC,3") << QStringList { "A,1", "B,2", "C,3" }
        << slotCaptions({ "A", "B", "C" }) << QByteArray("A,1\r\nB,2\r\nC,3\r\n") << 0;

    // Only ten slots exist, so the captions stop at Title 10, while the list and the file keep all
    // twelve entries.
    const QStringList twelve = numbered(QStringLiteral("Title %1,/usr/bin/prog%1"), 12);
    QTest::newRow("12 entries") << listFileBytes(twelve) << twelve
                                << numbered(QStringLiteral("Title %1"), 10) << listFileBytes(twelve)
                                << 0;
    // A lone LF separates entries on reading just as CRLF does, but the save puts CRLF after every
    // entry.
    QTest::newRow("12 entries with lone LF line ends")
        << twelve.join(u'\n').toUtf8() << twelve << numbered(QStringLiteral("Title %1"), 10)
        << listFileBytes(twelve) << 0;
    // The bytes C3 A9 are é in UTF-8. EF would begin a three-byte sequence that the letter v
    // cannot continue, so that line is taken as Windows-1252, where EF is ï. The expected file
    // equals the input, so each line has to be written back in the encoding it came in.
    const QByteArray mixed("Caf\xC3\xA9,/opt/caf\xC3\xA9\r\nNa\xEFve,/opt/na\xEFve\r\n");
    QTest::newRow("a UTF-8 and a Windows-1252 line")
        << mixed
        << QStringList { QStringLiteral("Caf\u00E9,/opt/caf\u00E9"),
               QStringLiteral("Na\u00EFve,/opt/na\u00EFve") }
        << slotCaptions({ QStringLiteral("Caf\u00E9"), QStringLiteral("Na\u00EFve") }) << mixed
        << 0;
}

// The file is compared after the load because start-up writes it too: rewritten is what that save
// leaves, and in these rows it differs from fileBytes in line ends at most.
void TestStartup::startUp()
{
    QFETCH(QByteArray, fileBytes);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, captions);
    QFETCH(QByteArray, rewritten);
    QFETCH(int, beeps);
    FormRig rig;
    QVERIFY(rig.startWith(fileBytes));

    QCOMPARE(rig.list()->entries(), entries);
    QCOMPARE(rig.captions(), captions);
    QCOMPARE(rig.listBytes(), rewritten);
    QCOMPARE(rig.fakes.beeper.beeps, beeps);
    QCOMPARE(rig.fakes.dialogs.shown.size(), 0);
    QCOMPARE(rig.startedCommands(), QStringList());
    QCOMPARE(rig.form->windowTitle(), QStringLiteral("Vantrel"));
    // The refresh at the end of start-up leaves the last entry selected.
    QCOMPARE(rig.list()->selectedIndex(), int(entries.size()) - 1);
}

void TestStartup::startWithoutListFileCreatesEmptyFileOnly()
{
    FormRig rig;
    QVERIFY(rig.valid());
    QVERIFY(!QFileInfo::exists(rig.listPath()));

    // Form1Load is called directly because no list file may be written beforehand. A missing file
    // counts as an empty list, and the load succeeds.
    QVERIFY(rig.form->Form1Load());

    QCOMPARE(rig.list()->count(), 0);
    QCOMPARE(rig.captions(), slotCaptions({}));
    QCOMPARE(rig.fakes.beeper.beeps, 1);
    const QFileInfo listFile(rig.listPath());
    QVERIFY(listFile.isFile());
    QCOMPARE(listFile.size(), qint64(0));
    QVERIFY(!QFileInfo::exists(rig.scratchPath()));
    // Hidden entries are included so that a leftover temporary file of any name would show up.
    QCOMPARE(
        QDir(rig.folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { "vantrel.ini" });
    QCOMPARE(rig.form->windowTitle(), QStringLiteral("Vantrel"));
}

void TestStartup::startsCollapsedWithPanelBelowEdge()
{
    FormRig rig;
    QVERIFY(rig.startWith("A,1\r\nB,2\r\nC,3\r\n"));

    QCOMPARE(rig.form->outerWidthTwips(), 7380);
    QCOMPARE(rig.form->outerHeightTwips(), 2705);
    QCOMPARE(rig.form->windowTitle(), QStringLiteral("Vantrel"));

    const QWidget *client = rig.form->centralWidget();
    QVERIFY(client);
    // With a layout scale of 1 the client area is (2705 - 660) / 15, about 136 pixels high. Label1
    // ends at (1320 + 495) / 15 = 121 and is in view; Command17 starts at 2160 / 15 = 144 and is
    // not.
    const int lowerEdge = client->height();
    auto control = [&](const char *name) {
        QWidget *found = rig.form->findChild<QWidget *>(QString::fromLatin1(name));
        if (!found)
            qWarning("no control %s", name);
        return found;
    };
    for (const char *inView :
        { "Label1", "Command16", "Command1", "Command5", "Command6", "Command10" }) {
        QWidget *widget = control(inView);
        QVERIFY(widget);
        // QRect::bottom() is the last row inside the rectangle, so a value below the height puts
        // the whole control above the edge.
        QVERIFY2(widget->geometry().bottom() < lowerEdge, inView);
        QVERIFY2(client->rect().contains(widget->geometry()), inView);
    }
    for (const char *hidden :
        { "Command17", "ListShortcuts", "Command12", "Command13", "Command14", "Command15",
            "Label2", "Label3", "TxtShortName", "TxtPath", "Command18", "Command11" }) {
        QWidget *widget = control(hidden);
        QVERIFY(widget);
        QVERIFY2(widget->geometry().top() >= lowerEdge, hidden);
    }
}

// The panel's buttons and boxes come after the first frame; start-up fills the list, the bar and
// the selection without them, and the window once complete is the window made whole at once.
void TestStartup::panelMadeAfterTheFirstFrame()
{
    FormRig rig { BeforeFirstFrame {} };
    QVERIFY(rig.startWith("A,1\r\nB,2\r\nC,3\r\n"));
    QVERIFY(!rig.form->findChild<QWidget *>(QStringLiteral("Command11")));
    QVERIFY(!rig.form->findChild<QWidget *>(QStringLiteral("TxtPath")));
    QCOMPARE(rig.list()->entries(), (QStringList { "A,1", "B,2", "C,3" }));
    QCOMPARE(rig.captions(), slotCaptions({ "A", "B", "C" }));
    QCOMPARE(rig.list()->selectedIndex(), 2); // the refresh's save selects the last entry
    QCOMPARE(rig.form->outerHeightTwips(), 2705);

    QVERIFY(rig.showActive());
    // QTRY_VERIFY keeps processing events until the panel, which follows the first frame, is
    // there.
    QTRY_VERIFY(rig.form->findChild<QWidget *>(QStringLiteral("TxtPath")));
    for (const char *name : { "Command17", "Command12", "Command13", "Command14", "Command15",
             "TxtShortName", "TxtPath", "Command18", "Command11" }) {
        const QWidget *control = rig.form->findChild<QWidget *>(QString::fromLatin1(name));
        // isHidden() reads the control's own state. isVisible() would also be false just because a
        // parent is not shown.
        QVERIFY2(control && control->isHidden(), name);
    }
    QCOMPARE(rig.box(QStringLiteral("TxtPath"))->text(), QStringLiteral("/usr/bin/"));
    // The selection set at start-up has to survive completion, both in the list's own index and in
    // the view's current index, which keyboard navigation starts from.
    QCOMPARE(rig.list()->model(), &rig.list()->rows());
    QCOMPARE(rig.list()->selectedIndex(), 2);
    QCOMPARE(rig.list()->currentIndex().row(), 2);
    // Stacked as the window made whole at once, once each has the focus on its first slot: the
    // focus frame goes with the control it frames.
    QCOMPARE(QApplication::focusWidget(), rig.button(QStringLiteral("Command1")));
    // Taken before the second window is shown and activated, because that moves the focus away
    // from this one and the focus frame's place depends on it.
    const QStringList order = controlOrder(*rig.form);
    FormRig whole;
    QVERIFY(whole.startWith("A,1\r\nB,2\r\nC,3\r\n") && whole.showActive());
    QCOMPARE(QApplication::focusWidget(), whole.button(QStringLiteral("Command1")));
    QCOMPARE(order, controlOrder(*whole.form));

    rig.form->Command16Click();
    QVERIFY(rig.box(QStringLiteral("TxtPath"))->isVisibleTo(rig.form.get()));
    QCOMPARE(rig.form->outerHeightTwips(), 5655);
}

void TestStartup::panelOpenedBeforeTheFirstFrame()
{
    FormRig rig { BeforeFirstFrame {} };
    QVERIFY(rig.startWith("A,1\r\n"));
    // Opening the panel cannot wait for the first frame, so the click itself has to make the
    // controls.
    rig.form->Command16Click();
    for (const char *name : { "Command17", "Command11", "TxtShortName", "TxtPath" }) {
        const QWidget *control = rig.form->findChild<QWidget *>(QString::fromLatin1(name));
        QVERIFY2(control && control->isVisibleTo(rig.form.get()), name);
    }
    QCOMPARE(rig.list()->model(), &rig.list()->rows());
    rig.form->completeWindow(); // as after the first frame: nothing made twice
    // findChildren is used because findChild would return one match and hide a second box of the
    // same name.
    QCOMPARE(rig.form->findChildren<QLineEdit *>(QStringLiteral("TxtPath")).size(), 1);
}

// A click, a key or another start's request may come before the first frame; the entry started
// stays selected once the list shows its rows.
void TestStartup::launchBeforeTheFirstFrame()
{
    FormRig rig { BeforeFirstFrame {} };
    QVERIFY(rig.startWith("A,1\r\nB,2\r\nC,3\r\n"));
    // Slot 2 is index 1, the entry B,2, whose command part is 2.
    rig.form->launchSlotByRequest(2, {});
    QCOMPARE(rig.startedCommands(), QStringList { "2" });
    QCOMPARE(rig.list()->selectedIndex(), 1);
    // Called directly in place of showing the window. Giving the list its rows must not reset the
    // selection to none or to the last entry.
    rig.form->completeWindow();
    QCOMPARE(rig.list()->selectedIndex(), 1);
    QCOMPARE(rig.list()->currentIndex().row(), 1);
}

void TestStartup::secondLineEmpty()
{
    FormRig rig;
    QVERIFY(rig.startWith("A,1\r\n\r\nB,2"));

    // The empty line stays an entry of its own: slot 2 is blank and B remains in slot 3. Dropping
    // it would move every later entry one slot up and so change its digit key.
    QCOMPARE(rig.list()->entries(), (QStringList { "A,1", "", "B,2" }));
    QCOMPARE(rig.captions(), slotCaptions({ "A", "", "B" }));
    QCOMPARE(rig.listBytes(), QByteArray("A,1\r\n\r\nB,2\r\n"));
    QCOMPARE(rig.fakes.beeper.beeps, 0);
}

void TestStartup::readOnlyListFileStopsStartUp()
{
    FormRig rig;
    const QByteArray bytes("A,1\r\nB,2");
    QVERIFY(rig.writeList(bytes));
    QVERIFY(rig.makeListReadOnly());

    // A list that could not be saved is refused at start-up, before any of it reaches the window.
    QVERIFY(!rig.form->Form1Load());

    QCOMPARE(rig.fakes.dialogs.shown.size(), 1);
    const ShownBox box = rig.fakes.dialogs.shown.first();
    QVERIFY2(box.text.contains(rig.listPath()), qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("Permission denied")), qPrintable(box.text));
    QCOMPARE(box.title, QStringLiteral("Vantrel"));
    // The bytes have no line end after B,2. A save would have added one, so equal bytes show that
    // none took place.
    QCOMPARE(rig.listBytes(), bytes);
    QCOMPARE(rig.list()->count(), 0);
    QCOMPARE(rig.captions(), slotCaptions({}));
    QCOMPARE(rig.fakes.beeper.beeps, 0); // start-up went no further than reading the list
    QVERIFY(!QFileInfo::exists(rig.scratchPath()));
}

void TestStartup::tooLargeListFileStopsStartUpUnread()
{
    FormRig rig;
    // 200 GB of a hole: nothing on the disk, far more than memory if it were read.
    QVERIFY(rig.writeList("A,1\r\n"));
    constexpr qint64 kSize = 200LL * 1000 * 1000 * 1000;
    if (::truncate(QFile::encodeName(rig.listPath()).constData(), kSize) != 0)
        QSKIP("this file system cannot hold a sparse file of 200 GB");
    struct rusage before;
    ::getrusage(RUSAGE_SELF, &before);

    QVERIFY(!rig.form->Form1Load());

    struct rusage after;
    ::getrusage(RUSAGE_SELF, &after);
    // Linux gives ru_maxrss in KiB, so the limit is 16 MiB of growth. It is a peak that does not
    // fall again, so memory taken and freed during the load counts too.
    QVERIFY2(after.ru_maxrss - before.ru_maxrss < 16 * 1024, "the file was read into memory");
    QCOMPARE(rig.fakes.dialogs.shown.size(), 1);
    const ShownBox box = rig.fakes.dialogs.shown.first();
    QVERIFY2(box.text.contains(rig.listPath()), qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("larger than 64 MiB")), qPrintable(box.text));
    QCOMPARE(box.title, QStringLiteral("Vantrel"));
    QCOMPARE(QFileInfo(rig.listPath()).size(), kSize);
    QCOMPARE(rig.list()->count(), 0);
    QCOMPARE(rig.fakes.beeper.beeps, 0);
    QVERIFY(!QFileInfo::exists(rig.scratchPath()));
}

void TestStartup::refreshFailureAtStartUpIsToldOnce()
{
    FormRig rig;
    QVERIFY(rig.valid());
    // A folder where the scratch file belongs: the refresh cannot create the scratch file.
    QVERIFY(QDir(rig.folder.path()).mkdir(QStringLiteral("temp")));

    // The load itself succeeds although its refresh stops halfway, so the window has its entries
    // and one message rather than refusing to start.
    QVERIFY(rig.startWith("A,1\r\nB,2"));

    QCOMPARE(rig.list()->entries(), (QStringList { "A,1", "B,2" }));
    QCOMPARE(rig.fakes.dialogs.shown.size(), 1);
    QCOMPARE(rig.fakes.dialogs.shown.first().title, QStringLiteral("Vantrel"));
    QVERIFY2(rig.fakes.dialogs.shown.first().text.contains(rig.scratchPath()),
        qPrintable(rig.fakes.dialogs.shown.first().text));
    QCOMPARE(rig.fakes.beeper.beeps, 0);
    QCOMPARE(rig.captions(), slotCaptions({})); // cleared before the refresh stopped
    QCOMPARE(rig.listBytes(), QByteArray("A,1\r\nB,2\r\n")); // saved before the scratch step
    QCOMPARE(rig.form->outerHeightTwips(), 2705);
}

void TestStartup::exitWritesList_data()
{
    QTest::addColumn<QByteArray>("fileBytes");
    QTest::addColumn<int>("movedUp");
    QTest::addColumn<QByteArray>("written");

    // An entry moved up lives in the window only, so only a save by Exit can bring the new order
    // to the file.
    QTest::newRow("three entries")
        << QByteArray("A,1\r\nB,2\r\nC,3") << 2 << QByteArray("A,1\r\nC,3\r\nB,2\r\n");
    // Moving index 2 up turns A, empty, B into A, B, empty. An empty last entry is written as a
    // bare line end, so it is not lost from the file.
    QTest::newRow("empty entry kept")
        << QByteArray("A,1\r\n\r\nB,2\r\n") << 2 << QByteArray("A,1\r\nB,2\r\n\r\n");
    QTest::newRow("empty list gives 0 bytes") << QByteArray() << -1 << QByteArray();
}

void TestStartup::exitWritesList()
{
    QFETCH(QByteArray, fileBytes);
    QFETCH(int, movedUp);
    QFETCH(QByteArray, written);
    FormRig rig;
    QVERIFY(rig.startWith(fileBytes));
    QVERIFY(rig.show());
    if (movedUp >= 0) {
        QVERIFY(rig.list()->setSelectedIndex(movedUp));
        rig.form->Command12Click();
    }

    rig.form->ExitClick();

    QCOMPARE(rig.listBytes(), written);
    QCOMPARE(rig.fakes.dialogs.shown.size(), 0);
    QVERIFY(!rig.form->isVisible());
}

void TestStartup::exitFromMenuItemSaves()
{
    FormRig rig;
    QVERIFY(rig.startWith("A,1\r\nB,2\r\nC,3\r\n"));
    QVERIFY(rig.show());
    // A move changes only the window's list until something saves it.
    rig.list()->setSelectedIndex(2);
    rig.form->Command12Click();
    // The file still has the old order here, so the new order found below can only come from Exit.
    QCOMPARE(rig.listBytes(), QByteArray("A,1\r\nB,2\r\nC,3\r\n"));

    QAction *exit = rig.form->findChild<QAction *>(QStringLiteral("Exit"));
    QVERIFY(exit);
    QCOMPARE(exit->text(), QStringLiteral("Exit"));
    // Triggering the action tests its connection to the handler too, which a direct call of
    // ExitClick would skip.
    exit->trigger();

    QCOMPARE(rig.listBytes(), QByteArray("A,1\r\nC,3\r\nB,2\r\n"));
    QVERIFY(!rig.form->isVisible());

    // The next start shows the saved order.
    FormRig next;
    QVERIFY(next.valid());
    QVERIFY(next.startWith(rig.listBytes()));
    QCOMPARE(next.captions(), slotCaptions({ "A", "C", "B" }));
}

void TestStartup::exitWithReadOnlyListKeepsWindow()
{
    FormRig rig;
    QVERIFY(rig.startWith("A,1\r\nB,2\r\nC,3\r\n"));
    QVERIFY(rig.show());
    rig.list()->setSelectedIndex(1);
    rig.form->Command13Click(); // A, C, B in the window only
    // The file is made read-only only now because start-up refuses a list it cannot write, as
    // readOnlyListFileStopsStartUp shows.
    QVERIFY(rig.makeListReadOnly());

    rig.form->ExitClick();

    QCOMPARE(rig.fakes.dialogs.shown.size(), 1);
    const ShownBox box = rig.fakes.dialogs.shown.first();
    QCOMPARE(box.title, QStringLiteral("Vantrel"));
    QCOMPARE(box.buttons, Buttons::Ok);
    QVERIFY2(box.text.contains(rig.listPath()), qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("Permission denied")), qPrintable(box.text));
    QCOMPARE(rig.listBytes(), QByteArray("A,1\r\nB,2\r\nC,3\r\n"));
    // After the failed save the file has the old order and the window the new one. The window has
    // to stay open, because closing it would lose the move.
    QCOMPARE(rig.list()->entries(), (QStringList { "A,1", "C,3", "B,2" }));
    QVERIFY(rig.form->isVisible());
    QCOMPARE(rig.fakes.beeper.beeps, 0);

    // Once the file can be written again, a second Exit saves the window's list.
    QVERIFY(::chmod(QFile::encodeName(rig.listPath()), 0644) == 0);
    rig.form->ExitClick();
    QCOMPARE(rig.listBytes(), QByteArray("A,1\r\nC,3\r\nB,2\r\n"));
    // Still the one message from the failed attempt: the second Exit saved without a word.
    QCOMPARE(rig.fakes.dialogs.shown.size(), 1);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
