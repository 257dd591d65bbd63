// The editor panel: show and hide, Add It, Test It, the moves, the delete and the double-click
// copy, through the handlers and the controls a user clicks.

#include "formrig.h"

#include <QClipboard>
#include <QGuiApplication>

// The answer column of the delete table.
Q_DECLARE_METATYPE(vantrel::Answer)

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Three entries with the titles A, B and C and the commands 1, 2 and 3. List indexes count from 0
// and launch slots from 1, so "C,3" is index 2 but slot 3. The CR LF after the last entry belongs
// to the format: the tests compare the file byte for byte, and an added entry is expected directly
// behind it.
const QByteArray kThree("A,1\r\nB,2\r\nC,3\r\n");
// Has no comma, so it can stand as the command of an entry. The tests store and copy it but never
// start it.
const QString kCalc = QStringLiteral("c:\\windows\\system32\\calc.exe");
// What TxtPath holds before anyone types in it. Test It starts nothing for exactly this text,
// while Add It takes it as a command once there is a title.
const QString kInitialPath = QStringLiteral("/usr/bin/");

// Builds a list file of count lines, "E0,c" up to "E<count-1>,c"; with 32767 the last entry is
// "E32766,c".
QByteArray manyEntries(int count)
{
    QByteArray bytes;
    // The longest line needed here, "E32766,c" with its CR LF, takes 10 bytes, so 12 an entry
    // avoids growing the array on the way.
    bytes.reserve(count * 12);
    for (int i = 0; i < count; ++i)
        bytes += "E" + QByteArray::number(i) + ",c\r\n";
    return bytes;
}

// Turns the bytes of a list file into the entries the window should show for them. It decodes as
// UTF-8, so it suits only files in that encoding.
QStringList lines(const QByteArray &bytes)
{
    QStringList result = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    // The CR LF after the last entry makes split() return one empty piece too many. Just one is
    // dropped, so that a real empty entry at the end survives: "A,1\r\n\r\n" splits into "A,1", ""
    // and "", and gives the two entries "A,1" and "". Empty bytes give an empty list.
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

} // namespace

// Every test makes its own FormRig, loads a list with startWith(), acts on the form and compares
// window, file, captions, selection and beeps. The rig's fakes record beeps, message boxes and
// started commands. A slot ending in _data supplies the rows for the slot it is named after. The
// controls have bare numbers: Command11 adds, 12 and 13 move up and down, 14 deletes, 15
// refreshes, 16 and 17 show and hide the details, 18 tests the command.
class TestEditorPanel : public QObject
{
    Q_OBJECT

private slots:
    void showHide_data();
    void showHide();
    void expandedHideDetailsCoversShowDetails();

    void add_data();
    void add();
    void addWithCommaRefused_data();
    void addWithCommaRefused();
    void longTextKeptWhole();
    void addSameEntryTwice();
    void addWithMouseOnExpandedWindow();
    void addOnFullListBeeps();
    void addWithReadOnlyListKeepsEntry();

    void lineEndsBecomeBlanks_data();
    void lineEndsBecomeBlanks();
    void typedTextUntouched();

    void testIt_data();
    void testIt();

    void moveUpThenDown();
    void moveStays_data();
    void moveStays();
    void movedEntryKeepsItsBytes_data();
    void movedEntryKeepsItsBytes();

    void deleteEntry_data();
    void deleteEntry();
    void deleteWithNothingSelectedStillSaves();
    void deleteWithReadOnlyListIsSilent();
    void deleteTakesTheConfirmedEntry_data();
    void deleteTakesTheConfirmedEntry();

    void doubleClick_data();
    void doubleClick();
    void doubleClickWithMouse();
    void doubleClickWithMouseOnEmptyList();
    void doubleClickWithFolderForScratchFileCopiesEntry();
};

// ---- show and hide

void TestEditorPanel::showHide_data()
{
    QTest::addColumn<QString>("clicks"); // S: Show Details, H: Hide Details
    // Expected outer height in twips: 5655 expanded, 2705 collapsed. showHide() also uses it to
    // tell which of the two states to check.
    QTest::addColumn<int>("height");
    // 1440 is the top of Command16 as well, so in the expanded window Command17 lies on it;
    // collapsed, it waits further down at 2160.
    QTest::addColumn<int>("command17Top");

    QTest::newRow("show") << "S" << 5655 << 1440;
    QTest::newRow("show, hide") << "SH" << 2705 << 2160;
    // This row and "show twice" repeat the state the window is already in: each handler sets its
    // state and does not toggle it.
    QTest::newRow("hide while collapsed") << "H" << 2705 << 2160;
    QTest::newRow("show twice") << "SS" << 5655 << 1440;
    QTest::newRow("show, hide, show") << "SHS" << 5655 << 1440;
}

// Calls the handlers directly, without showing the window, and checks that resizing leaves the
// rest alone: the text of both boxes, the selection, the list and the file.
void TestEditorPanel::showHide()
{
    QFETCH(QString, clicks);
    QFETCH(int, height);
    QFETCH(int, command17Top);
    FormRig rig;
    QVERIFY(rig.startWith(kThree));
    // A selection and box texts that differ from the starting ones, so that a reset by either
    // handler would be noticed below.
    QVERIFY(rig.list()->setSelectedIndex(1));
    rig.box(QStringLiteral("TxtShortName"))->setText(QStringLiteral("My title"));
    rig.box(QStringLiteral("TxtPath"))->setText(QStringLiteral("/usr/bin/mine"));

    // One handler call for each letter, in order: "SHS" runs Command16Click, Command17Click and
    // Command16Click.
    for (const QChar click : clicks)
        click == u'S' ? rig.form->Command16Click() : rig.form->Command17Click();

    QCOMPARE(rig.form->outerWidthTwips(), 7380);
    QCOMPARE(rig.form->outerHeightTwips(), height);
    const Form1 &form = *rig.form;
    // The expected places are given in twips and widget positions are in pixels, so the form's own
    // pixels() converts them.
    QCOMPARE(rig.button(QStringLiteral("Command17"))->pos(),
        QPoint(form.pixels(120), form.pixels(command17Top)));
    QCOMPARE(rig.button(QStringLiteral("Command16"))->pos(),
        QPoint(form.pixels(120), form.pixels(1440)));

    // The client area ends below the whole panel when expanded, above Command17 when collapsed.
    const QWidget *client = rig.form->centralWidget();
    // QRect::bottom() is the last row inside the rectangle, not the one after it. A client area
    // 300 high has the rows 0 to 299, so a button with bottom 299 just fits, and the check below
    // must be a strict "greater than".
    const int lowestPanelBottom = rig.button(QStringLiteral("Command11"))->geometry().bottom();
    if (height == 5655)
        QVERIFY(client->height() > lowestPanelBottom);
    else
        QVERIFY(client->height() <= form.pixels(2160));

    QCOMPARE(rig.box(QStringLiteral("TxtShortName"))->text(), QStringLiteral("My title"));
    QCOMPARE(rig.box(QStringLiteral("TxtPath"))->text(), QStringLiteral("/usr/bin/mine"));
    compareShown(rig, { .entries = lines(kThree), .fileBytes = kThree, .selected = 1, .beeps = 0 });
}

// Both buttons share one place when expanded, so the stacking order decides which one a user hits.
// The window has to be shown here, as childAt() passes over hidden widgets.
void TestEditorPanel::expandedHideDetailsCoversShowDetails()
{
    FormRig rig;
    QVERIFY(rig.startWith(kThree));
    QVERIFY(rig.show());
    QPushButton *show = rig.button(QStringLiteral("Command16"));
    QPushButton *hide = rig.button(QStringLiteral("Command17"));
    QCOMPARE(show->text(), QStringLiteral("Show Details"));
    QCOMPARE(hide->text(), QStringLiteral("Hide Details"));
    // Taken before the first click and used for both lookups, so that they ask about the same
    // point.
    const QPoint showCentre = show->geometry().center();

    // QTest::mouseClick hands the event to the widget it is given, even if another one covers it.
    // The click alone would therefore prove nothing about the stacking; the childAt() checks do
    // that.
    QTest::mouseClick(show, Qt::LeftButton);

    QCOMPARE(rig.form->outerHeightTwips(), 5655);
    QCOMPARE(hide->geometry(), show->geometry());
    // What lies at Show Details' place, and takes the clicks there, is Hide Details.
    QCOMPARE(rig.form->centralWidget()->childAt(showCentre), hide);

    QTest::mouseClick(hide, Qt::LeftButton);

    QCOMPARE(rig.form->outerHeightTwips(), 2705);
    QCOMPARE(rig.form->centralWidget()->childAt(showCentre), show);
}

// ---- Add It

void TestEditorPanel::add_data()
{
    QTest::addColumn<QByteArray>("fileBytes");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<int>("selected");
    // Beeps caused by the click alone, without those of start-up. 0 also marks the row as
    // accepted: add() then expects a rewritten file, otherwise an untouched one.
    QTest::addColumn<int>("beeps");

    const QStringList three = lines(kThree);
    const QStringList abc = slotCaptions({ "A", "B", "C" });
    // Refused: the list, the captions, the selection (left on B) and the file stay.
    QTest::newRow("empty title, initial path")
        << kThree << "" << kInitialPath << three << abc << 1 << 1;
    QTest::newRow("empty title, empty path") << kThree << ""
                                             << "" << three << abc << 1 << 1;
    QTest::newRow("empty title, a command") << kThree << "" << kCalc << three << abc << 1 << 1;
    QTest::newRow("title, empty path") << kThree << "Calc"
                                       << "" << three << abc << 1 << 1;
    QTest::newRow("empty title on an empty list")
        << QByteArray() << "" << kCalc << QStringList() << slotCaptions({}) << -1 << 1;

    // Accepted: appended as the last entry, which is then selected.
    QTest::newRow("Calc") << kThree << "Calc" << kCalc << (three + QStringList { "Calc," + kCalc })
                          << slotCaptions({ "A", "B", "C", "Calc" }) << 3 << 0;
    // Only an empty title is refused; a single blank counts as a title.
    QTest::newRow("title of one blank")
        << kThree << " "
        << "/usr/bin/blank" << (three + QStringList { " ,/usr/bin/blank" })
        << slotCaptions({ "A", "B", "C", " " }) << 3 << 0;
    // Nothing is trimmed: the entry is the title, a comma and the path just as they stand in the
    // boxes, here "  My App " + "," + " /usr/bin/x a b ".
    QTest::newRow("blanks taken as they come")
        << kThree << "  My App "
        << " /usr/bin/x a b " << (three + QStringList { "  My App , /usr/bin/x a b " })
        << slotCaptions({ "A", "B", "C", "  My App " }) << 3 << 0;
    // The same path as in the first row, now with a title: what made that row fail was the empty
    // title, not the untouched path.
    QTest::newRow("initial path accepted")
        << kThree << "Dir" << kInitialPath << (three + QStringList { "Dir," + kInitialPath })
        << slotCaptions({ "A", "B", "C", "Dir" }) << 3 << 0;
    QTest::newRow("on an empty list captions Command1")
        << QByteArray() << "Calc" << kCalc << QStringList { "Calc," + kCalc }
        << slotCaptions({ "Calc" }) << 0 << 0;

    // Ten entries, so that the added one lands at index 10. The expected captions are the ten old
    // titles; "Eleven" is in the list and the file but on no button.
    QStringList ten;
    QStringList tenTitles;
    for (int i = 1; i <= 10; ++i) {
        // arg() replaces both places marked %1 with the same number: 3 gives "T3,c3".
        ten.append(QStringLiteral("T%1,c%1").arg(i));
        tenTitles.append(QStringLiteral("T%1").arg(i));
    }
    QTest::newRow("eleventh entry gets no slot")
        << listFileBytes(ten) << "Eleven"
        << "c11" << (ten + QStringList { "Eleven,c11" }) << tenTitles << 10 << 0;
}

void TestEditorPanel::add()
{
    QFETCH(QByteArray, fileBytes);
    QFETCH(QString, title);
    QFETCH(QString, path);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, captions);
    QFETCH(int, selected);
    QFETCH(int, beeps);
    FormRig rig;
    QVERIFY(rig.startWith(fileBytes));
    // Puts the selection on B, away from where an accepted add leaves it. The rows with an empty
    // list have nothing to select and stay at -1.
    if (rig.list()->count() > 1)
        QVERIFY(rig.list()->setSelectedIndex(1));
    // Counted after the start, because loading an empty list beeps once by itself. A refused add
    // on an empty list thus ends at 1 + 1 = 2, an accepted one at 1 + 0 = 1.
    const int beepsAtStart = rig.fakes.beeper.beeps;
    const QByteArray before = rig.listBytes();
    rig.box(QStringLiteral("TxtShortName"))->setText(title);
    rig.box(QStringLiteral("TxtPath"))->setText(path);

    rig.form->Command11Click();

    // Accepted adds give the file one more line; refused ones leave it as it was.
    compareShown(rig,
        { .entries = entries,
            .fileBytes = beeps ? before : listFileBytes(entries),
            .captions = captions,
            .selected = selected,
            .beeps = beepsAtStart + beeps });
    // compareShown() is a function, so a check that fails inside it ends only that call. Without
    // this return the test would go on with a state already known to be wrong.
    if (QTest::currentTestFailed())
        return;
    // Add It does not clear the boxes, whether it accepts or refuses. addSameEntryTwice() depends
    // on this when it clicks twice without typing again.
    QCOMPARE(rig.box(QStringLiteral("TxtShortName"))->text(), title);
    QCOMPARE(rig.box(QStringLiteral("TxtPath"))->text(), path);
    // A missing title or path is answered by the beep alone; the message box belongs to the
    // refusal of a comma.
    QCOMPARE(rig.fakes.dialogs.shown.size(), 0);
    QCOMPARE(rig.startedCommands(), QStringList());
}

// An entry is one line of the form title, comma, command, with no way to quote a comma, so a comma
// inside either part would move the border between them.
void TestEditorPanel::addWithCommaRefused_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("path");

    // Stored, this would read back as the title "Mail" with the command " work".
    QTest::newRow("comma in the title") << "Mail, work"
                                        << "/usr/bin/mail";
    // Here the title would survive, but a second comma ends the command: it would read back as
    // "/usr/bin/open report Q1".
    QTest::newRow("comma in the command") << "Report"
                                          << "/usr/bin/open report Q1,Q2.pdf";
    QTest::newRow("comma in both") << "A,B"
                                   << "/usr/bin/x,y";
    QTest::newRow("title of one comma") << ","
                                        << "/usr/bin/x";
}

// Unlike an empty title, a comma is explained in a box after the beep. Both texts must still be in
// their boxes afterwards, so that the user can correct them.
void TestEditorPanel::addWithCommaRefused()
{
    QFETCH(QString, title);
    QFETCH(QString, path);
    FormRig rig;
    QVERIFY(rig.startWith(kThree));
    QVERIFY(rig.list()->setSelectedIndex(1));
    const QStringList captions = rig.captions();
    rig.box(QStringLiteral("TxtShortName"))->setText(title);
    rig.box(QStringLiteral("TxtPath"))->setText(path);

    rig.form->Command11Click();

    QCOMPARE(rig.fakes.beeper.beeps, 1);
    QCOMPARE(rig.fakes.dialogs.shown.size(), 1);
    const ShownBox box = rig.fakes.dialogs.shown.first();
    QCOMPARE(box.beepsBefore, 1); // the beep, then the box
    QCOMPARE(box.title, QStringLiteral("Vantrel"));
    QCOMPARE(box.buttons, Buttons::Ok);
    // Only the part that gives the reason is compared, so the rest of the sentence may change. On
    // a failure the whole text is printed.
    QVERIFY2(box.text.contains(QStringLiteral("cannot hold a comma")), qPrintable(box.text));
    compareShown(rig,
        { .entries = lines(kThree), .fileBytes = kThree, .captions = captions, .selected = 1 });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(rig.box(QStringLiteral("TxtShortName"))->text(), title);
    QCOMPARE(rig.box(QStringLiteral("TxtPath"))->text(), path);
    QCOMPARE(rig.startedCommands(), QStringList());
}

// A QLineEdit cuts its text at 32,767 characters unless its maxLength is raised. The title of
// 33,000 and the command of 40,000 would both lose their ends in a box left at the default. The
// texts are followed all the way: box, list, file, caption, back into the boxes, and to the
// launcher.
void TestEditorPanel::longTextKeptWhole()
{
    FormRig rig;
    QVERIFY(rig.startWith(kThree));
    QString command = QStringLiteral("/usr/bin/echo ");
    while (command.size() < 40000)
        command += QStringLiteral("word ");
    // The loop ends at 14 + 7998 * 5 = 40,004 characters, so the cut leaves exactly 40,000, ending
    // in the "w" of the last word rather than in a blank.
    command.truncate(40000);
    const QString longTitle(33000, u'T'); // past the old limit of 32,767 characters too
    QLineEdit *title = rig.box(QStringLiteral("TxtShortName"));
    QLineEdit *path = rig.box(QStringLiteral("TxtPath"));
    title->setText(longTitle);
    path->clear();
    // The title went in through setText() and the command goes in through insert(), the way typed
    // and pasted text arrives, so both ways are tried with a long text.
    path->insert(command);
    QCOMPARE(path->text(), command);

    rig.form->Command11Click();

    compareShown(rig,
        { .entries = lines(kThree) + QStringList { longTitle + u',' + command },
            .fileBytes = kThree + (longTitle + u',' + command).toUtf8() + "\r\n",
            .captions = slotCaptions({ "A", "B", "C", longTitle }) });
    if (QTest::currentTestFailed())
        return;

    // Emptied, so that what stands in the boxes below can only come from the list entry.
    title->clear();
    path->clear();
    QVERIFY(rig.list()->setSelectedIndex(3));
    rig.form->ListShortcutsDblClick();

    QCOMPARE(title->text(), longTitle);
    // The lengths are compared first, so that a cut text is reported as two numbers and not as two
    // texts of many thousand characters.
    QCOMPARE(path->text().size(), command.size());
    QCOMPARE(path->text(), command);
    // Slot 4 is the entry at index 3, the one just added; slots count from 1.
    rig.form->LaunchSlotClick(4);
    QCOMPARE(rig.startedCommands(), QStringList { command });
    QCOMPARE(rig.fakes.beeper.beeps, 0);
}

// Entries need not be unique. The second click adds a second line, gets a caption of its own and
// is the one selected.
void TestEditorPanel::addSameEntryTwice()
{
    FormRig rig;
    QVERIFY(rig.startWith("A,1\r\n"));
    rig.box(QStringLiteral("TxtShortName"))->setText(QStringLiteral("Calc"));
    rig.box(QStringLiteral("TxtPath"))->setText(kCalc);

    rig.form->Command11Click();
    rig.form->Command11Click();

    const QStringList expected { "A,1", "Calc," + kCalc, "Calc," + kCalc };
    compareShown(rig,
        { .entries = expected,
            .fileBytes = listFileBytes(expected),
            .captions = slotCaptions({ "A", "Calc", "Calc" }),
            .selected = 2,
            .beeps = 0 });
}

void TestEditorPanel::addWithMouseOnExpandedWindow()
{
    FormRig rig;
    QVERIFY(rig.startWith(kThree));
    QVERIFY(rig.show());
    // In the collapsed window the client area ends above the panel, so a user could reach neither
    // the boxes nor Command11 before this click.
    QTest::mouseClick(rig.button(QStringLiteral("Command16")), Qt::LeftButton);
    QLineEdit *title = rig.box(QStringLiteral("TxtShortName"));
    QLineEdit *path = rig.box(QStringLiteral("TxtPath"));
    QVERIFY(title->isVisible());
    title->setFocus();
    QTest::keyClicks(title, QStringLiteral("Touch"));
    // The box still holds its starting text; without clear() the typed command would be added to
    // it.
    path->clear();
    QTest::keyClicks(path, QStringLiteral("/usr/bin/touch marker"));

    QTest::mouseClick(rig.button(QStringLiteral("Command11")), Qt::LeftButton);

    QCOMPARE(rig.listBytes(), kThree + "Touch,/usr/bin/touch marker\r\n");
    QCOMPARE(rig.captions(), slotCaptions({ "A", "B", "C", "Touch" }));
    // Starting the fourth slot shows that the button got the command along with the caption, with
    // no refresh in between.
    QTest::mouseClick(rig.button(QStringLiteral("Command4")), Qt::LeftButton);
    QCOMPARE(rig.startedCommands(), QStringList { "/usr/bin/touch marker" });
}

// 32,767 entries are the most the list takes. One more is refused like an empty title, with a beep
// and no box, and neither the window nor the file may change.
void TestEditorPanel::addOnFullListBeeps()
{
    FormRig rig;
    const QByteArray full = manyEntries(32767);
    QVERIFY(rig.startWith(full));
    QCOMPARE(rig.list()->count(), 32767);
    QCOMPARE(rig.fakes.beeper.beeps, 0);
    rig.box(QStringLiteral("TxtShortName"))->setText(QStringLiteral("One more"));
    rig.box(QStringLiteral("TxtPath"))->setText(QStringLiteral("/usr/bin/more"));

    rig.form->Command11Click();

    QCOMPARE(rig.fakes.beeper.beeps, 1);
    QCOMPARE(rig.list()->count(), 32767);
    QCOMPARE(rig.list()->entries().last(), QStringLiteral("E32766,c"));
    QVERIFY(rig.listBytes() == full);
    QCOMPARE(rig.fakes.dialogs.shown.size(), 0);

    // The list file still loads at the next start.
    FormRig next;
    QVERIFY(next.valid());
    QVERIFY(next.startWith(rig.listBytes()));
    QCOMPARE(next.list()->count(), 32767);
}

void TestEditorPanel::addWithReadOnlyListKeepsEntry()
{
    FormRig rig;
    QVERIFY(rig.startWith(kThree));
    // Done after startWith(), so that the start finds its list as usual and the save by Add It is
    // the first write to fail.
    QVERIFY(rig.makeListReadOnly());
    rig.box(QStringLiteral("TxtShortName"))->setText(QStringLiteral("D"));
    rig.box(QStringLiteral("TxtPath"))->setText(QStringLiteral("4"));

    rig.form->Command11Click();

    // The failed save does not take the entry back: the window now holds four entries while the
    // file still holds three.
    QCOMPARE(rig.list()->entries(), (QStringList { "A,1", "B,2", "C,3", "D,4" }));
    QCOMPARE(rig.fakes.dialogs.shown.size(), 1);
    const ShownBox box = rig.fakes.dialogs.shown.first();
    QCOMPARE(box.title, QStringLiteral("Vantrel"));
    QCOMPARE(box.buttons, Buttons::Ok);
    // The message must name the file and pass on the system's reason, so that the user can see
    // what to change.
    QVERIFY2(box.text.contains(rig.listPath()), qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("Permission denied")), qPrintable(box.text));
    QCOMPARE(rig.listBytes(), kThree);
    QCOMPARE(rig.fakes.beeper.beeps, 0);

    // Once the file can be written, the next refresh saves the kept entry.
    QVERIFY(::chmod(QFile::encodeName(rig.listPath()), 0644) == 0);
    // The refresh writes the entries of the window to the file. If it loaded the file instead, the
    // kept entry would be lost here.
    rig.form->Command15Click();
    QCOMPARE(rig.listBytes(), kThree + "D,4\r\n");
    QCOMPARE(rig.captions(), slotCaptions({ "A", "B", "C", "D" }));
}

// ---- pasted line ends

void TestEditorPanel::lineEndsBecomeBlanks_data()
{
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("inBox");

    // One line end becomes one blank, and CR LF counts as one line end, not two: "a\r\n\r\nb"
    // holds two of them and gives "a  b" with two blanks. A line end left in the text would split
    // the entry into two lines of the list file.
    const struct
    {
        const char *name;
        QString text;
        QString inBox;
    } pastes[] = {
        { "LF", QStringLiteral("a\nb"), QStringLiteral("a b") },
        { "CR LF", QStringLiteral("a\r\nb"), QStringLiteral("a b") },
        { "CR", QStringLiteral("a\rb"), QStringLiteral("a b") },
        { "three lines", QStringLiteral("a\r\nb\nc"), QStringLiteral("a b c") },
        { "empty line between", QStringLiteral("a\r\n\r\nb"), QStringLiteral("a  b") },
        { "trailing line end", QStringLiteral("a\n"), QStringLiteral("a ") },
    };
    // Two boxes, three ways in and six texts make 36 rows, with names such as "TxtPath, paste, CR
    // LF".
    for (const char *boxName : { "TxtShortName", "TxtPath" }) {
        for (const char *how : { "insert", "setText", "paste" }) {
            for (const auto &paste : pastes) {
                QTest::addRow("%s, %s, %s", boxName, how, paste.name) << QString::fromLatin1(
                    boxName) << QString::fromLatin1(how) << paste.text << paste.inBox;
            }
        }
    }
}

void TestEditorPanel::lineEndsBecomeBlanks()
{
    QFETCH(QString, boxName);
    QFETCH(QString, how);
    QFETCH(QString, text);
    QFETCH(QString, inBox);
    FormRig rig;
    QVERIFY(rig.startWith(kThree));
    QLineEdit *target = rig.box(boxName);
    QVERIFY(target);
    // Add It refuses an empty title or path, so the box not under test needs some text as well.
    QLineEdit *other = rig.box(
        boxName == u"TxtShortName" ? QStringLiteral("TxtPath") : QStringLiteral("TxtShortName"));
    other->setText(QStringLiteral("x"));

    // The three ways text can get into a line edit. setText() replaces what is there; the other
    // two add to it, so the box is cleared first, or TxtPath would keep its starting text in
    // front.
    if (how == u"insert") {
        target->clear();
        target->insert(text);
    } else if (how == u"setText") {
        target->setText(text);
    } else {
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->setText(text);
        // Some platforms give tests no working clipboard. Such a row is skipped, since a failure
        // would say nothing about the box.
        if (clipboard->text() != text)
            QSKIP("this platform's clipboard does not hand back the text put on it");
        target->clear();
        target->paste();
    }

    QCOMPARE(target->text(), inBox);

    // Adding the text shows that it stays one entry: "a\nb" in TxtPath is stored as the single
    // line "x,a b".
    rig.form->Command11Click();

    const QString entry
        = boxName == u"TxtShortName" ? inBox + QStringLiteral(",x") : QStringLiteral("x,") + inBox;
    compareShown(rig,
        { .entries = lines(kThree) + QStringList { entry },
            .fileBytes = kThree + entry.toUtf8() + "\r\n",
            .beeps = 0 });
}

// The counterpart to the line ends: blanks at either end, double blanks, a semicolon and quotation
// marks are typed key by key and must reach the file unchanged.
void TestEditorPanel::typedTextUntouched()
{
    FormRig rig;
    QVERIFY(rig.startWith(kThree));
    QVERIFY(rig.show());
    rig.form->Command16Click();
    QLineEdit *title = rig.box(QStringLiteral("TxtShortName"));
    QLineEdit *path = rig.box(QStringLiteral("TxtPath"));
    const QString typedTitle = QStringLiteral("  My App; v2 ");
    const QString typedPath = QStringLiteral("\"/opt/my app/run\" --x=1 2  ");

    QTest::keyClicks(title, typedTitle);
    path->clear();
    QTest::keyClicks(path, typedPath);

    QCOMPARE(title->text(), typedTitle);
    QCOMPARE(path->text(), typedPath);
    rig.form->Command11Click();
    QCOMPARE(rig.listBytes(), kThree + (typedTitle + u',' + typedPath).toUtf8() + "\r\n");
}

// ---- Test It

void TestEditorPanel::testIt_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("startSucceeds");
    // What the launcher was asked to start, whether it succeeded or not: the row with the failing
    // start lists its command here too.
    QTest::addColumn<QStringList>("started");
    QTest::addColumn<QString>("shown"); // the box's text; "" for no box and no beep

    // Texts that start nothing and show nothing.
    QTest::newRow("starting text") << kInitialPath << true << QStringList() << "";
    QTest::newRow("empty text") << "" << true << QStringList() << "";
    // Blanks alone count as no command, although Add It takes a title of one blank.
    QTest::newRow("blanks only") << "   " << true << QStringList() << "";
    // The starting text edited is a command like any other.
    QTest::newRow("starting text without its slash")
        << "/usr/bin" << true << QStringList { "/usr/bin" } << "";
    // The line goes to the launcher in one piece; the form does not split off the arguments.
    QTest::newRow("a command with arguments")
        << "/usr/bin/touch marker" << true << QStringList { "/usr/bin/touch marker" } << "";
    // Add It would refuse this comma. Test It does not write to the list, so nothing has to be
    // read back from a line.
    QTest::newRow("a comma is part of the line")
        << "/usr/bin/echo a,b" << true << QStringList { "/usr/bin/echo a,b" } << "";
    // The command in the message stands between U+2068 and U+2069, the Unicode marks that isolate
    // a piece of text, so that right-to-left letters in a command cannot reorder the sentence
    // around it. They are invisible, but the comparison needs them.
    QTest::newRow("names nothing startable")
        << "/no/such/program" << false << QStringList { "/no/such/program" }
        << QStringLiteral("Cannot start \"\u2068/no/such/program\u2069\": refused by the test.");
}

void TestEditorPanel::testIt()
{
    QFETCH(QString, path);
    QFETCH(bool, startSucceeds);
    QFETCH(QStringList, started);
    QFETCH(QString, shown);
    FormRig rig;
    QVERIFY(rig.startWith(kThree));
    // Selects "A,1", whose command is 1: what gets started must come from TxtPath, not from the
    // selected entry.
    QVERIFY(rig.list()->setSelectedIndex(0));
    rig.fakes.launcher.startSucceeds = startSucceeds;
    rig.box(QStringLiteral("TxtPath"))->setText(path);

    rig.form->Command18Click();

    QCOMPARE(rig.fakes.launcher.started, started);
    // A message and a beep go together: either there is one of each or neither.
    QCOMPARE(rig.fakes.beeper.beeps, shown.isEmpty() ? 0 : 1);
    QCOMPARE(rig.fakes.dialogs.shown.size(), shown.isEmpty() ? 0 : 1);
    if (!shown.isEmpty()) {
        QCOMPARE(rig.fakes.dialogs.shown.first().text, shown);
        QCOMPARE(rig.fakes.dialogs.shown.first().beepsBefore, 1);
    }
    compareShown(rig, { .entries = lines(kThree), .fileBytes = kThree, .selected = 0 });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(rig.box(QStringLiteral("TxtPath"))->text(), path);
}

// ---- moves

void TestEditorPanel::moveUpThenDown()
{
    FormRig rig;
    const QByteArray abcd("A,1\r\nB,2\r\nC,3\r\nD,4\r\n");
    QVERIFY(rig.startWith(abcd));
    QVERIFY(rig.list()->setSelectedIndex(2));
    const QStringList captions = rig.captions();

    rig.form->Command12Click();

    QCOMPARE(rig.list()->entries(), (QStringList { "A,1", "C,3", "B,2", "D,4" }));
    QCOMPARE(rig.list()->selectedIndex(), 1);
    QCOMPARE(rig.list()->selectedText(), QStringLiteral("C,3"));

    rig.form->Command13Click();

    QCOMPARE(rig.list()->entries(), (QStringList { "A,1", "B,2", "C,3", "D,4" }));
    QCOMPARE(rig.list()->selectedIndex(), 2);
    QCOMPARE(rig.list()->selectedText(), QStringLiteral("C,3"));
    QCOMPARE(rig.fakes.beeper.beeps, 0);
    QCOMPARE(rig.listBytes(), abcd);
    QCOMPARE(rig.captions(), captions);
}

// Cases at the edges of the list. The last two rows do move an entry, yet moveStays() still
// expects the old file and the old captions: a move changes only the window until the next refresh
// or save.
void TestEditorPanel::moveStays_data()
{
    QTest::addColumn<QByteArray>("fileBytes");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("selectedAfter");

    const QByteArray abcd("A,1\r\nB,2\r\nC,3\r\nD,4\r\n");
    const QStringList list = lines(abcd);
    QTest::newRow("up on the first") << abcd << 0 << "Command12" << list << 0;
    QTest::newRow("down on the last") << abcd << 3 << "Command13" << list << 3;
    QTest::newRow("up with nothing selected") << abcd << -1 << "Command12" << list << -1;
    QTest::newRow("down with nothing selected") << abcd << -1 << "Command13" << list << -1;
    // The middle line is an empty entry at index 1. Selected, it does not move, just as if nothing
    // were selected.
    const QByteArray withEmpty("A,1\r\n\r\nC,3\r\n");
    const QStringList emptyList = lines(withEmpty);
    QTest::newRow("up on an empty entry") << withEmpty << 1 << "Command12" << emptyList << 1;
    QTest::newRow("down on an empty entry") << withEmpty << 1 << "Command13" << emptyList << 1;
    QTest::newRow("up on an empty list")
        << QByteArray() << -1 << "Command12" << QStringList() << -1;
    QTest::newRow("down on an empty list")
        << QByteArray() << -1 << "Command13" << QStringList() << -1;
    // An entry moves past an empty neighbour like past any other.
    QTest::newRow("up past an empty entry")
        << withEmpty << 2 << "Command12" << QStringList { "A,1", "C,3", "" } << 1;
    QTest::newRow("down past an empty entry")
        << withEmpty << 0 << "Command13" << QStringList { "", "A,1", "C,3" } << 1;
}

void TestEditorPanel::moveStays()
{
    QFETCH(QByteArray, fileBytes);
    QFETCH(int, selected);
    QFETCH(QString, button);
    QFETCH(QStringList, entries);
    QFETCH(int, selectedAfter);
    FormRig rig;
    QVERIFY(rig.startWith(fileBytes));
    QVERIFY(rig.show());
    rig.form->Command16Click();
    // -1 takes the selection away and counts as a success, so the rows with nothing selected pass
    // this check too.
    QVERIFY(rig.list()->setSelectedIndex(selected));
    // The rows with an empty list begin with the beep of start-up. A move adds none, even where it
    // cannot do anything.
    const int beepsAtStart = rig.fakes.beeper.beeps;
    const QStringList captions = rig.captions();

    QTest::mouseClick(rig.button(button), Qt::LeftButton);

    compareShown(rig,
        { .entries = entries,
            .fileBytes = fileBytes,
            .captions = captions,
            .selected = selectedAfter,
            .beeps = beepsAtStart });
}

void TestEditorPanel::movedEntryKeepsItsBytes_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("after");

    // One text in two encodings: "Café" in UTF-8 and in Windows-1252, beside an ASCII line.
    const QByteArray utf8("Caf\xC3\xA9,/opt/x\r\n");
    // The byte E9 is "é" in Windows-1252 but not valid UTF-8 before a comma. Both lines therefore
    // show the same text in the window, and the text alone cannot tell which bytes belong to which
    // entry.
    const QByteArray cp1252("Caf\xE9,/opt/x\r\n");
    const QByteArray ascii("Plain,/usr/bin/plain\r\n");
    // A save that looked up the bytes by text or by the old position would write the two lines in
    // their old order or one of them twice.
    QTest::newRow("UTF-8 line down past its Windows-1252 twin")
        << 0 << "Command13" << cp1252 + utf8 + ascii;
    QTest::newRow("Windows-1252 line up past its UTF-8 twin")
        << 1 << "Command12" << cp1252 + utf8 + ascii;
    QTest::newRow("Windows-1252 line down past the ASCII line")
        << 1 << "Command13" << utf8 + ascii + cp1252;
    QTest::newRow("ASCII line up past the Windows-1252 line")
        << 2 << "Command12" << utf8 + ascii + cp1252;
}

// Moved and refreshed, each entry is written back in the very bytes it was read in.
void TestEditorPanel::movedEntryKeepsItsBytes()
{
    QFETCH(int, selected);
    QFETCH(QString, button);
    QFETCH(QByteArray, after);
    FormRig rig;
    QVERIFY(rig.startWith("Caf\xC3\xA9,/opt/x\r\nCaf\xE9,/opt/x\r\nPlain,/usr/bin/plain\r\n"));
    QVERIFY(rig.show());
    rig.form->Command16Click();
    QVERIFY(rig.list()->setSelectedIndex(selected));

    QTest::mouseClick(rig.button(button), Qt::LeftButton);
    // The move alone does not write the file; the refresh does, and that is the step in which the
    // bytes could get mixed up.
    QTest::mouseClick(rig.button(QStringLiteral("Command15")), Qt::LeftButton);

    QCOMPARE(rig.listBytes(), after);
}

// ---- delete

void TestEditorPanel::deleteEntry_data()
{
    QTest::addColumn<QByteArray>("fileBytes");
    QTest::addColumn<int>("selected");
    // Answer can be a column only because of the Q_DECLARE_METATYPE at the top; addColumn() and
    // QFETCH need a type known to Qt's meta-type system.
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QStringList>("captions");
    // After a confirmed delete the last remaining entry is selected, wherever the deleted one
    // stood. Deleting index 0 or index 1 of three leaves two entries, and both end with index 1.
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<int>("beeps");

    const QStringList abc = slotCaptions({ "A", "B", "C" });
    QTest::newRow("No keeps the entry")
        << kThree << 1 << Answer::No << lines(kThree) << kThree << abc << 1 << 0;
    QTest::newRow("No with nothing selected")
        << kThree << -1 << Answer::No << lines(kThree) << kThree << abc << -1 << 0;
    // The question comes even when there is nothing to delete; deleteEntry() expects one box in
    // each row.
    QTest::newRow("No on an empty list") << QByteArray() << -1 << Answer::No << QStringList()
                                         << QByteArray() << slotCaptions({}) << -1 << 0;
    QTest::newRow("Yes deletes the middle entry")
        << kThree << 1 << Answer::Yes << QStringList { "A,1", "C,3" }
        << QByteArray("A,1\r\nC,3\r\n") << slotCaptions({ "A", "C" }) << 1 << 0;
    QTest::newRow("Yes deletes the first entry")
        << kThree << 0 << Answer::Yes << QStringList { "B,2", "C,3" }
        << QByteArray("B,2\r\nC,3\r\n") << slotCaptions({ "B", "C" }) << 1 << 0;
    // The entry goes without a beep of its own; the one counted here comes from refreshing a list
    // that is now empty, just as at start-up.
    QTest::newRow("Yes deletes the only entry")
        << QByteArray("A,1\r\n") << 0 << Answer::Yes << QStringList() << QByteArray()
        << slotCaptions({}) << -1 << 1;
    // Two beeps in the end: one from the start with an empty list, which deleteEntry() counts
    // beforehand, and the one expected here.
    QTest::newRow("Yes on an empty list beeps")
        << QByteArray() << -1 << Answer::Yes << QStringList() << QByteArray() << slotCaptions({})
        << -1 << 1;
}

void TestEditorPanel::deleteEntry()
{
    QFETCH(QByteArray, fileBytes);
    QFETCH(int, selected);
    QFETCH(Answer, answer);
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, written);
    QFETCH(QStringList, captions);
    QFETCH(int, selectedAfter);
    QFETCH(int, beeps);
    FormRig rig;
    QVERIFY(rig.startWith(fileBytes));
    QVERIFY(rig.list()->setSelectedIndex(selected));
    const int beepsAtStart = rig.fakes.beeper.beeps;
    // Queued before the click, because the handler asks and gets its answer within the one call.
    rig.fakes.dialogs.answers = { answer };

    rig.form->Command14Click();

    QCOMPARE(rig.fakes.dialogs.shown.size(), 1);
    const ShownBox box = rig.fakes.dialogs.shown.first();
    QCOMPARE(box.text, QStringLiteral("Are you sure you want to delete the selected item"));
    // No is the default button, so pressing Enter by reflex keeps the entry.
    QCOMPARE(box.buttons, Buttons::YesNoDefaultNo);
    QCOMPARE(box.title, QStringLiteral("DELETE THE ITEM?"));
    compareShown(rig,
        { .entries = entries,
            .fileBytes = written,
            .captions = captions,
            .selected = selectedAfter,
            .beeps = beepsAtStart + beeps });
    if (QTest::currentTestFailed())
        return;

    // The next start shows what the delete left.
    FormRig next;
    QVERIFY(next.valid());
    // Loads the bytes the delete wrote. For an emptied list this also shows that an empty file
    // loads as a list without entries, not as one empty entry.
    QVERIFY(next.startWith(rig.listBytes()));
    QCOMPARE(next.list()->entries(), entries);
}

// Yes with nothing selected removes nothing but still goes through the save, so an order changed
// by an earlier move reaches the file and the captions.
void TestEditorPanel::deleteWithNothingSelectedStillSaves()
{
    FormRig rig;
    QVERIFY(rig.startWith(kThree));
    QVERIFY(rig.list()->setSelectedIndex(2));
    rig.form->Command12Click(); // A, C, B in the window; the file and captions still A, B, C
    QVERIFY(rig.list()->setSelectedIndex(-1));
    rig.fakes.dialogs.answers = { Answer::Yes };

    QTest::mouseClick(rig.button(QStringLiteral("Command14")), Qt::LeftButton);

    QCOMPARE(rig.fakes.dialogs.shown.size(), 1);
    compareShown(rig,
        { .entries = { "A,1", "C,3", "B,2" },
            .fileBytes = "A,1\r\nC,3\r\nB,2\r\n",
            .captions = slotCaptions({ "A", "C", "B" }),
            .selected = 2,
            .beeps = 0 });
}

// Add It reports a failed save, the delete does not. Afterwards the window lacks "B,2", the file
// still has it, and the slots show no titles.
void TestEditorPanel::deleteWithReadOnlyListIsSilent()
{
    FormRig rig;
    QVERIFY(rig.startWith(kThree));
    QVERIFY(rig.makeListReadOnly());
    QVERIFY(rig.list()->setSelectedIndex(1));
    rig.fakes.dialogs.answers = { Answer::Yes };

    rig.form->Command14Click();

    // Only the confirmation was shown; the failed save of the refresh is passed over.
    QCOMPARE(rig.fakes.dialogs.shown.size(), 1);
    QCOMPARE(rig.fakes.dialogs.shown.first().title, QStringLiteral("DELETE THE ITEM?"));
    compareShown(rig,
        { .entries = { "A,1", "C,3" },
            .fileBytes = kThree,
            .captions = slotCaptions({}),
            .beeps = 0 });
}

void TestEditorPanel::deleteTakesTheConfirmedEntry_data()
{
    // Empty means that the file is left alone while the box is open.
    QTest::addColumn<QByteArray>("reloaded"); // the list file loaded again while the box asks
    QTest::addColumn<int>("requestedSlot"); // a slot another start asks for meanwhile; 0 none
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("started");

    // The request selects the entry it starts, so the selection has left "C,3" when the answer
    // comes. A delete of whatever is selected then would take "A,1".
    QTest::newRow("another start's request starts slot 1")
        << QByteArray() << 1 << QStringList { "A,1", "B,2" } << QStringList { "1" };
    // "C,3" moves from index 2 to 3. A delete by the remembered index would take "B,2", which now
    // stands at 2.
    QTest::newRow("the file gains a line before it")
        << QByteArray("Z,0\r\nA,1\r\nB,2\r\nC,3\r\n") << 0 << QStringList { "Z,0", "A,1", "B,2" }
        << QStringList();
    // "D,4" has taken the place at index 2. It was never confirmed, so nothing is deleted.
    QTest::newRow("the file no longer holds it")
        << QByteArray("A,1\r\nB,2\r\nD,4\r\n") << 0 << QStringList { "A,1", "B,2", "D,4" }
        << QStringList();
}

// "C" is selected and confirmed; what happens while the box is open selects another entry or
// loads the list again. The delete takes "C", wherever it now stands, or nothing.
void TestEditorPanel::deleteTakesTheConfirmedEntry()
{
    QFETCH(QByteArray, reloaded);
    QFETCH(int, requestedSlot);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, started);
    FormRig rig;
    QVERIFY(rig.startWith(kThree));
    QVERIFY(rig.list()->setSelectedIndex(2));
    rig.fakes.dialogs.answers = { Answer::Yes };
    // A QVERIFY inside the lambda would leave only the lambda, not the test, so the result is
    // carried out and checked after the click.
    bool reloadWritten = true;
    // Runs within Command14Click(), between the question and its answer. It captures by reference,
    // which holds because the click returns before the locals here go away.
    rig.fakes.dialogs.whileShown = [&] {
        if (!reloaded.isEmpty()) {
            reloadWritten = rig.writeList(reloaded);
            // Stands in for the notice that the file has changed, so the form loads the new list
            // at once, with the box still open.
            rig.fakes.fileWatcher.fire();
        }
        if (requestedSlot != 0)
            rig.form->launchSlotByRequest(requestedSlot, {});
    };

    rig.form->Command14Click();

    QVERIFY(reloadWritten);
    QCOMPARE(rig.startedCommands(), started);
    QCOMPARE(rig.fakes.dialogs.shown.size(), 1);
    QStringList titles;
    // The titles in these rows are one letter long, so the first character of the entry is the
    // whole title.
    for (const QString &entry : entries)
        titles << entry.left(1);
    // The last remaining entry is selected in each row, also where nothing was deleted: two
    // entries give index 1, three give index 2.
    compareShown(rig,
        { .entries = entries,
            .fileBytes = listFileBytes(entries),
            .captions = slotCaptions(titles),
            .selected = int(entries.size()) - 1,
            .beeps = 0 });
}

// ---- double-click copy

void TestEditorPanel::doubleClick_data()
{
    QTest::addColumn<QByteArray>("fileBytes");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("beeps");

    const QByteArray calc = "A,1\r\nCalc," + kCalc.toUtf8() + "\r\nC,3\r\n";
    QTest::newRow("Calc") << calc << 1 << "Calc" << kCalc << 0;
    // Without a comma the whole entry is the title, and the old path must not be left standing
    // beside it.
    QTest::newRow("no comma empties the path") << QByteArray("A,1\r\nNotes\r\n") << 1 << "Notes"
                                               << "" << 0;
    // The command is the piece between the first and the second comma: "A,B,C" gives "B", and "C"
    // is not copied.
    QTest::newRow("second comma ends the command") << QByteArray("A,B,C\r\n") << 0 << "A"
                                                   << "B" << 0;
    QTest::newRow("empty title") << QByteArray(",x\r\n") << 0 << ""
                                 << "x" << 0;
    QTest::newRow("ends with its comma") << QByteArray("Calc,\r\n") << 0 << "Calc"
                                         << "" << 0;
    // The second CR LF makes an empty entry at index 1. Copying it empties both boxes.
    QTest::newRow("empty entry") << QByteArray("A,1\r\n\r\n") << 1 << ""
                                 << "" << 0;
    // With entries in the list but none selected, both boxes are emptied without a beep; only the
    // empty list below beeps and leaves the texts alone.
    QTest::newRow("nothing selected") << kThree << -1 << ""
                                      << "" << 0;
    QTest::newRow("empty list beeps") << QByteArray() << -1 << "old title"
                                      << "old path" << 1;
}

void TestEditorPanel::doubleClick()
{
    QFETCH(QByteArray, fileBytes);
    QFETCH(int, selected);
    QFETCH(QString, title);
    QFETCH(QString, path);
    QFETCH(int, beeps);
    FormRig rig;
    QVERIFY(rig.startWith(fileBytes));
    QVERIFY(rig.list()->setSelectedIndex(selected));
    const int beepsAtStart = rig.fakes.beeper.beeps;
    const QStringList entries = rig.list()->entries();
    const QStringList captions = rig.captions();
    // Old texts in both boxes, so that a box emptied by the copy can be told from one it did not
    // touch.
    rig.box(QStringLiteral("TxtShortName"))->setText(QStringLiteral("old title"));
    rig.box(QStringLiteral("TxtPath"))->setText(QStringLiteral("old path"));

    rig.form->ListShortcutsDblClick();

    QCOMPARE(rig.box(QStringLiteral("TxtShortName"))->text(), title);
    QCOMPARE(rig.box(QStringLiteral("TxtPath"))->text(), path);
    // The copy goes one way: the list, the file, the captions and the selection stay as they were.
    compareShown(rig,
        { .entries = entries,
            .fileBytes = fileBytes,
            .captions = captions,
            .selected = selected,
            .beeps = beepsAtStart + beeps });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(rig.startedCommands(), QStringList());
}

void TestEditorPanel::doubleClickWithMouse()
{
    FormRig rig;
    QVERIFY(rig.startWith("Calc," + kCalc.toUtf8() + "\r\nB,2\r\n"));
    QVERIFY(rig.show());
    rig.form->Command16Click();
    ShortcutListBox *list = rig.list();
    // An item view gets its mouse events through its viewport, and visualRect() gives positions in
    // the viewport's coordinates.
    QWidget *viewport = list->viewport();
    // The second entry is selected first, so the double-click on the first one has to change the
    // selection before the copy.
    QVERIFY(list->setSelectedIndex(1));

    // On an entry: it is selected, then copied.
    const QRect first = list->visualRect(list->model()->index(0, 0));
    // visualRect() is empty for a row that is not laid out, and its centre would then be no place
    // to click.
    QVERIFY(!first.isEmpty());
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, first.center());

    QCOMPARE(list->selectedIndex(), 0);
    QCOMPARE(rig.box(QStringLiteral("TxtShortName"))->text(), QStringLiteral("Calc"));
    QCOMPARE(rig.box(QStringLiteral("TxtPath"))->text(), kCalc);

    // Below the last entry: the handler still runs, on the current selection.
    const QRect last = list->visualRect(list->model()->index(1, 0));
    const QPoint below(last.center().x(), viewport->height() - 2);
    // Guards the test itself: if the two rows filled the list, the click would land on an entry
    // and check the wrong case.
    QVERIFY2(below.y() > last.bottom(), "the list shows no room below its last entry");
    QVERIFY(list->setSelectedIndex(1));
    // The selection is already "B,2" and must stay so; the changed title box is what shows that
    // the handler ran.
    rig.box(QStringLiteral("TxtShortName"))->setText(QStringLiteral("old title"));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, below);

    QCOMPARE(list->selectedIndex(), 1);
    QCOMPARE(rig.box(QStringLiteral("TxtShortName"))->text(), QStringLiteral("B"));
    QCOMPARE(rig.box(QStringLiteral("TxtPath"))->text(), QStringLiteral("2"));
    QCOMPARE(list->entries(), (QStringList { "Calc," + kCalc, "B,2" }));
    QCOMPARE(rig.fakes.beeper.beeps, 0);
}

void TestEditorPanel::doubleClickWithMouseOnEmptyList()
{
    FormRig rig;
    QVERIFY(rig.startWith(QByteArray()));
    QVERIFY(rig.show());
    rig.form->Command16Click();
    QCOMPARE(rig.fakes.beeper.beeps, 1); // the refresh of start-up
    rig.box(QStringLiteral("TxtShortName"))->setText(QStringLiteral("kept"));

    QTest::mouseDClick(
        rig.list()->viewport(), Qt::LeftButton, {}, rig.list()->viewport()->rect().center());

    // The second beep is the handler's own. It is the only sign of the double-click, as the boxes
    // and the file stay as they were.
    QCOMPARE(rig.fakes.beeper.beeps, 2);
    QCOMPARE(rig.box(QStringLiteral("TxtShortName"))->text(), QStringLiteral("kept"));
    QCOMPARE(rig.box(QStringLiteral("TxtPath"))->text(), kInitialPath);
    QCOMPARE(rig.listBytes(), QByteArray());
}

// The copy must work from the list in the window. With a folder in the place of the scratch file,
// anything that had to open that file for writing would fail.
void TestEditorPanel::doubleClickWithFolderForScratchFileCopiesEntry()
{
    FormRig rig;
    QVERIFY(rig.startWith(kThree));
    QVERIFY(rig.list()->setSelectedIndex(0));
    // The file has to go first, since mkdir() fails where a file of that name exists.
    QVERIFY(QFile::remove(rig.scratchPath()));
    QVERIFY(QDir(rig.folder.path()).mkdir(QStringLiteral("temp")));
    rig.box(QStringLiteral("TxtShortName"))->setText(QStringLiteral("old title"));

    rig.form->ListShortcutsDblClick();

    QCOMPARE(rig.box(QStringLiteral("TxtShortName"))->text(), QStringLiteral("A"));
    QCOMPARE(rig.box(QStringLiteral("TxtPath"))->text(), QStringLiteral("1"));
    QCOMPARE(rig.fakes.beeper.beeps, 0);
    QCOMPARE(rig.fakes.dialogs.shown.size(), 0);
    QCOMPARE(rig.list()->entries(), lines(kThree));
}

// Creates the application object and runs the private slots, each with its rows. As the class is
// declared in a source file, the moc output has to be included below it.
QTEST_MAIN(TestEditorPanel)
#include "tst_editorpanel.moc"
