// How titles are shown: a launch button's caption on up to two centred lines, shortened with "…"
// and the whole title in its tool tip; a list entry's title and command as runs of their own.

#include "entrydelegate.h"
#include "formrig.h"
#include "launchbutton.h"
#include "shortcutlistmodel.h"

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QHelpEvent>
#include <QImage>
#include <QListView>
#include <QStringListModel>
#include <QStyleOptionViewItem>
#include <QTextLayout>
#include <QToolTip>

#include <limits>

using namespace vantrel;
using namespace vantrel::test;
using namespace Qt::StringLiterals;

namespace {

const QString kOverride(QChar(0x202E)); // RIGHT-TO-LEFT OVERRIDE
const QString kFirstStrong(QChar(0x2068)); // FIRST STRONG ISOLATE
const QString kPop(QChar(0x2069)); // POP DIRECTIONAL ISOLATE

const QString kCommand = QStringLiteral("/usr/bin/true");

// Whether the command in \a text reads left to right, in its own order, when the text is laid
// out as the list lays out an entry.
bool commandReadsInOrder(const QString &text)
{
    const qsizetype from = text.indexOf(kCommand);
    if (from < 0)
        return false;
    QTextLayout layout(text, QApplication::font());
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(10000);
    layout.endLayout();
    for (qsizetype i = from; i + 1 < from + kCommand.size(); ++i)
        if (line.cursorToX(int(i + 1)) <= line.cursorToX(int(i)))
            return false;
    return true;
}

// Where a painted caption's glyphs are: the pixels that differ from the same button painted
// blank, by line box. The boxes are stacked from the top of the block of \a lines, which is
// centred in the button's height.
struct LineInk
{
    int left = std::numeric_limits<int>::max();
    int right = -1;
    bool any() const { return right >= 0; }
};

struct CaptionInk
{
    QList<LineInk> lines;
    int top = std::numeric_limits<int>::max();
    int bottom = -1;
    int outside = 0; // pixels above or below every line box
};

CaptionInk inkOf(const QImage &painted, const QImage &blank, int lineHeight, int lines)
{
    CaptionInk ink;
    ink.lines.resize(lines);
    const int blockTop = qRound((painted.height() - lines * lineHeight) / 2.0);
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            if (painted.pixel(x, y) == blank.pixel(x, y))
                continue;
            ink.top = qMin(ink.top, y);
            ink.bottom = qMax(ink.bottom, y);
            const int line = y < blockTop ? -1 : (y - blockTop) / lineHeight;
            if (line < 0 || line >= lines) {
                ++ink.outside;
                continue;
            }
            ink.lines[line].left = qMin(ink.lines[line].left, x);
            ink.lines[line].right = qMax(ink.lines[line].right, x);
        }
    }
    return ink;
}

} // namespace

class TestCaptions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void launchCaption_data();
    void launchCaption();
    void blankSlotAndPlainEntriesDrawAndClickAsStockControls();
    void listEntryShowsIsolatedRuns_data();
    void listEntryShowsIsolatedRuns();
    void listRowAsTallAsAPlainList_data();
    void listRowAsTallAsAPlainList();
    void longEntryShownShortKeptWhole_data();
    void longEntryShownShortKeptWhole();
    void nulShowsAsItsSymbol();
};

void TestCaptions::initTestCase()
{
    // The expected lines are those of this font at this size, in buttons of the design size,
    // which this font fits (launchCaption checks that).
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    QApplication::setFont(font);
    QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("DejaVu Sans"));
}

void TestCaptions::cleanup()
{
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
}

void TestCaptions::launchCaption_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("shortened");

    QTest::newRow("short") << "Calc" << QStringList { "Calc" } << false;
    QTest::newRow("two words, two lines")
        << "Terminal Window" << QStringList { "Terminal", "Window" } << false;
    QTest::newRow("three words, two lines")
        << "Firefox Web Browser" << QStringList { "Firefox Web", "Browser" } << false;
    QTest::newRow("one long word, broken inside")
        << "Kaleidoscopeviewer" << QStringList { "Kaleidoscop", "eviewer" } << false;
    QTest::newRow("four long words, shortened")
        << "Network Connection Settings Manager" << QStringList { "Network", "Connectio…" } << true;
    QTest::newRow("a word longer than two lines")
        << "Supercalifragilisticexpialidocious" << QStringList { "Supercalifra", "gilisticexp…" }
        << true;
    QTest::newRow("ampersands") << "R&D && Co" << QStringList { "R&D && Co" } << false;
    QTest::newRow("right-to-left override")
        << kOverride + "Terminal Window" << QStringList { kOverride + "Terminal", "Window" }
        << false;
}

void TestCaptions::launchCaption()
{
    QFETCH(QString, title);
    QFETCH(QStringList, lines);
    QFETCH(bool, shortened);
    FormRig rig;
    QVERIFY(rig.startWith("Before,/usr/bin/before\r\n" + title.toUtf8() + ",/usr/bin/prog\r\n"));
    auto *button = rig.form->findChild<LaunchButton *>(QStringLiteral("Command2"));
    QVERIFY(button);
    QCOMPARE(rig.form->layoutScale(), 1.0);

    // The text stays the title as the refresh set it; the lines show it whole or shortened.
    QCOMPARE(rig.captions(), slotCaptions({ "Before", title }));
    QCOMPARE(button->title(), title);
    QCOMPARE(button->displayLines(), lines);
    QCOMPARE(button->isShortened(), shortened);
    QVERIFY(lines.size() == 1 || lines.size() == 2);

    // The pointer resting on the button: a shortened caption shows the whole title.
    const QPoint centre = button->rect().center();
    QHelpEvent rest(QEvent::ToolTip, centre, button->mapToGlobal(centre));
    QApplication::sendEvent(button, &rest);
    QCOMPARE(QToolTip::isVisible(), shortened);
    if (shortened)
        QCOMPARE(QToolTip::text(), title);
    QCOMPARE(button->toolTip(), QString());
    // A screen reader is given the whole title.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
    QVERIFY(accessible);
    QVERIFY2(accessible->text(QAccessible::Name).contains(title),
        qPrintable(accessible->text(QAccessible::Name)));

    // What is painted: each line in its own line box, centred across the button; nothing else.
    auto *blank = rig.form->findChild<LaunchButton *>(QStringLiteral("Command10"));
    QVERIFY(blank && blank->title().isEmpty() && blank->size() == button->size());
    const int lineHeight = QFontMetrics(button->font()).height();
    const CaptionInk ink
        = inkOf(button->grab().toImage(), blank->grab().toImage(), lineHeight, int(lines.size()));
    QCOMPARE(ink.outside, 0);
    // Every line is there: glyphs reach well into the last line box (these titles have capitals).
    QVERIFY2(ink.bottom - ink.top + 1 > (lines.size() - 1) * lineHeight + lineHeight / 2,
        qPrintable(QStringLiteral("ink from row %1 to %2").arg(ink.top).arg(ink.bottom)));
    for (const LineInk &line : ink.lines) {
        QVERIFY(line.any());
        const int leftMargin = line.left;
        const int rightMargin = button->width() - 1 - line.right;
        QVERIFY2(qAbs(leftMargin - rightMargin) <= 2,
            qPrintable(QStringLiteral("margins %1 and %2").arg(leftMargin).arg(rightMargin)));
    }

    // A click still starts the entry's command.
    rig.form->LaunchSlotClick(2);
    QCOMPARE(rig.startedCommands(), QStringList { "/usr/bin/prog" });
}

void TestCaptions::blankSlotAndPlainEntriesDrawAndClickAsStockControls()
{
    FormRig rig;
    QVERIFY(rig.startWith("A,/usr/bin/alpha\r\nB,/usr/bin/beta\r\n"));
    QVERIFY(rig.showActive());
    QPushButton *slot2 = rig.button(QStringLiteral("Command2"));
    QVERIFY(qobject_cast<LaunchButton *>(slot2));

    // Blank, a launch button is drawn as the style draws any button, with and without the
    // focus ring that Tab gives.
    QPushButton plain(rig.form->centralWidget());
    plain.setGeometry(rig.button(QStringLiteral("Command10"))->geometry().translated(0, 600));
    plain.setAutoDefault(false);
    plain.show();
    LaunchButton *blank = rig.form->findChild<LaunchButton *>(QStringLiteral("Command10"));
    QCOMPARE(blank->grab().toImage(), plain.grab().toImage());
    const QImage unfocused = blank->grab().toImage();
    rig.button(QStringLiteral("Command9"))->setFocus();
    QTest::keyClick(rig.button(QStringLiteral("Command9")), Qt::Key_Tab);
    QVERIFY(blank->hasFocus());
    const QImage focusedBlank = blank->grab().toImage();
    plain.setFocus(Qt::TabFocusReason);
    QCOMPARE(focusedBlank, plain.grab().toImage());
    QVERIFY(focusedBlank != unfocused); // the ring was there to compare

    // The list draws ordinary entries exactly as it would without the runs.
    ShortcutListBox *list = rig.list();
    const QImage withRuns = list->grab().toImage();
    QStyledItemDelegate plainEntries;
    list->setItemDelegate(&plainEntries);
    QCOMPARE(withRuns, list->grab().toImage());
    list->setItemDelegate(nullptr);

    // Space clicks it, as it clicks any button.
    slot2->setFocus(Qt::TabFocusReason);
    QTest::keyClick(slot2, Qt::Key_Space);
    QCOMPARE(rig.startedCommands(), QStringList { "/usr/bin/beta" });
    QCOMPARE(slot2->geometry().size(), QSize(rig.form->pixels(1215), rig.form->pixels(495)));
}

void TestCaptions::listEntryShowsIsolatedRuns_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("inOrderUnisolated"); // how the command would read without the runs

    const QString command = kFirstStrong + kCommand + kPop;
    QTest::newRow("plain") << "Calc," + kCommand << kFirstStrong + "Calc" + kPop + ',' + command
                           << true;
    QTest::newRow("override in the title")
        << kOverride + "Evil," + kCommand
        << kFirstStrong + kOverride + "Evil" + kPop + ',' + command << false;
    QTest::newRow("a closer in the title that would end the run")
        << kPop + kOverride + "Evil," + kCommand
        << kFirstStrong + kOverride + "Evil" + kPop + ',' + command << false;
    QTest::newRow("an isolate the title leaves open")
        << QChar(0x2067) + QStringLiteral("Evil,") + kCommand
        << kFirstStrong + QChar(0x2067) + "Evil" + kPop + kPop + ',' + command << true;
    QTest::newRow("a paragraph separator in the title")
        << QStringLiteral("A") + QChar(0x2029) + kOverride + "B," + kCommand
        << kFirstStrong + "A" + QChar(0xFFFD) + kOverride + "B" + kPop + ',' + command << false;
    QTest::newRow("right-to-left title with a mark")
        << QString::fromUtf8("\u05D0\u05D1\u200F,") + kCommand
        << kFirstStrong + QString::fromUtf8("\u05D0\u05D1\u200F") + kPop + ',' + command << true;
    QTest::newRow("a field after the command")
        << "T," + kCommand + "," + kOverride + "x"
        << kFirstStrong + "T" + kPop + ',' + command + ',' + kFirstStrong + kOverride + "x" + kPop
        << true;
}

void TestCaptions::listEntryShowsIsolatedRuns()
{
    QFETCH(QString, entry);
    QFETCH(QString, shown);
    QFETCH(bool, inOrderUnisolated);
    FormRig rig;
    QVERIFY(rig.startWith(entry.toUtf8() + "\r\n"));
    auto *delegate = qobject_cast<EntryDelegate *>(rig.list()->itemDelegate());
    QVERIFY(delegate);

    QStyleOptionViewItem option;
    delegate->initStyleOption(&option, rig.list()->model()->index(0, 0));

    QCOMPARE(option.text, shown);
    QVERIFY(commandReadsInOrder(option.text));
    QCOMPARE(commandReadsInOrder(entry), inOrderUnisolated);
    QCOMPARE(rig.list()->entries(), QStringList { entry }); // the entry itself is unchanged
}

void TestCaptions::listRowAsTallAsAPlainList_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("drawnAsPlain"); // no direction in it: drawn as a plain list draws it

    const QList<QPair<QString, int>> fonts { { u"DejaVu Sans"_s, 9 }, { u"DejaVu Sans"_s, 11 },
        { u"Noto Sans"_s, 10 }, { u"Cantarell"_s, 11 } };
    for (const auto &[family, size] : fonts) {
        const QByteArray font = family.toUtf8() + ' ' + QByteArray::number(size);
        QTest::addRow("%s, plain", font.constData())
            << family << size << u"Calc,/usr/bin/true"_s << true;
        QTest::addRow("%s, override in the title", font.constData())
            << family << size << kOverride + u"Evil,/usr/bin/true"_s << false;
        QTest::addRow("%s, right-to-left title", font.constData())
            << family << size << QString::fromUtf8("\u05D0\u05D1,/usr/bin/true") << false;
    }
}

// Whatever fonts are installed: the marks that isolate the runs take no line height of another
// font (one that has glyphs for them, as Noto's have) into the row.
void TestCaptions::listRowAsTallAsAPlainList()
{
    QFETCH(QString, family);
    QFETCH(int, pointSize);
    QFETCH(QString, entry);
    QFETCH(bool, drawnAsPlain);
    FormRig rig;
    QVERIFY(rig.startWith(entry.toUtf8() + "\r\n"));
    QVERIFY(rig.show());
    rig.form->Command16Click();
    ShortcutListBox *list = rig.list();
    QFont font(family);
    font.setPointSize(pointSize);
    list->setFont(font);

    QStringListModel texts({ entry });
    QListView plain(rig.form->centralWidget());
    plain.setFont(font);
    plain.setModel(&texts);
    plain.setGeometry(list->geometry());
    plain.show();

    const QRect row = list->visualRect(list->model()->index(0, 0));
    const QRect plainRow = plain.visualRect(texts.index(0, 0));
    QVERIFY(row.height() > 0);
    QCOMPARE(row.height(), plainRow.height());
    if (drawnAsPlain) {
        const QImage withRuns = list->viewport()->grab(row).toImage();
        QStyledItemDelegate plainEntries;
        list->setItemDelegate(&plainEntries);
        QCOMPARE(withRuns, list->viewport()->grab(row).toImage());
        list->setItemDelegate(nullptr);
    }
}

void TestCaptions::longEntryShownShortKeptWhole_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("command");
    const QString longWord = QString(300000, u'w');
    QTest::newRow("a long title") << u"Long "_s + longWord << kCommand;
    QTest::newRow("a long command") << u"Calc"_s << kCommand + u" --text="_s + longWord;
    QTest::newRow("long in two-byte characters")
        << QString(200000, QChar(0x00E9)) << kCommand + u" "_s + QString(200000, QChar(0x05D0));
}

// A line of megabytes is shown by its first few thousand characters, which is all that is laid
// out; the entry, its split and what it starts stay whole.
void TestCaptions::longEntryShownShortKeptWhole()
{
    QFETCH(QString, title);
    QFETCH(QString, command);
    const QString entry = title + u',' + command;
    FormRig rig;
    QVERIFY(rig.startWith(entry.toUtf8() + "\r\n"));
    QVERIFY(rig.show());
    rig.form->Command16Click();
    ShortcutListBox *list = rig.list();

    QStyleOptionViewItem option;
    qobject_cast<EntryDelegate *>(list->itemDelegate())
        ->initStyleOption(&option, list->model()->index(0, 0));
    QVERIFY2(option.text.size() < kShownCharacters + 10,
        qPrintable(QString::number(option.text.size())));
    QVERIFY(option.text.endsWith(QString(QChar(0x2026)) + kPop));
    QVERIFY(option.text.contains(title.left(100)));
    QCOMPARE(list->entries(), QStringList { entry });

    auto *slot = rig.form->findChild<LaunchButton *>(u"Command1"_s);
    QCOMPARE(slot->title(), title);
    const QString shownLines = slot->displayLines().join(QString());
    QVERIFY(shownLines.size() < kShownCharacters);
    QVERIFY(!slot->displayLines().isEmpty() && title.startsWith(slot->displayLines().first()));
    if (title.size() > kShownCharacters) {
        QVERIFY(slot->isShortened());
        const QPoint centre = slot->rect().center();
        QHelpEvent rest(QEvent::ToolTip, centre, slot->mapToGlobal(centre));
        QApplication::sendEvent(slot, &rest);
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), title.left(kShownCharacters) + QChar(0x2026));
    }

    // Copied back and started whole.
    list->setSelectedIndex(0);
    rig.form->ListShortcutsDblClick();
    QCOMPARE(rig.box(u"TxtShortName"_s)->text(), title);
    QCOMPARE(rig.box(u"TxtPath"_s)->text(), command);
    rig.form->LaunchSlotClick(1);
    QCOMPARE(rig.startedCommands(), QStringList { command });
}

// A NUL that would show as nothing shows as SYMBOL FOR NULL, on the launch button, to a screen
// reader and in the list; the entry and the file keep the NUL itself.
void TestCaptions::nulShowsAsItsSymbol()
{
    const QByteArray nul(1, '\0');
    const QByteArray list = "Nu" + nul + "ll,/usr/bin/pro" + nul + "be2 y\r\n";
    FormRig rig;
    QVERIFY(rig.startWith(list));
    auto *slot = rig.form->findChild<LaunchButton *>(u"Command1"_s);
    QVERIFY(slot);

    QCOMPARE(slot->title(), QString::fromUtf8("Nu" + nul + "ll"));
    QCOMPARE(slot->displayLines(), QStringList { u"Nu\u2400ll"_s });
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(slot);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), u"Slot 1: Nu\u2400ll"_s);
    QStyleOptionViewItem option;
    qobject_cast<EntryDelegate *>(rig.list()->itemDelegate())
        ->initStyleOption(&option, rig.list()->model()->index(0, 0));
    QCOMPARE(option.text,
        kFirstStrong + u"Nu\u2400ll"_s + kPop + u',' + kFirstStrong + u"/usr/bin/pro\u2400be2 y"_s
            + kPop);
    QCOMPARE(rig.list()->entries(), QStringList { QString::fromUtf8(list.chopped(2)) });
    QCOMPARE(rig.listBytes(), list);
}

QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"
