// The layout with the desktop's fonts: for each font the window may be given, every control's
// text fits its control in the control's own font, the launch buttons keep two caption lines,
// the notice fits its box, the caption clock shows whole and centred in a title bar of the
// window's own, and the layout never shrinks below its design size.

#include "captionclock.h"
#include "formrig.h"
#include "launchbutton.h"
#include "layoutfit.h"
#include "noticelabel.h"
#include "titlebar.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

using namespace vantrel;
using namespace vantrel::test;
using namespace Qt::StringLiterals;

namespace {

const QByteArray kList("Terminal Window,/usr/bin/xterm\r\nCalc,/usr/bin/calc\r\n");

// What does not fit \a control's own font in it, or "" when everything does.
QString overflow(const QWidget &control)
{
    const QFontMetrics metrics = control.fontMetrics();
    const auto tooBig = [&control](const QString &text, QSize needed, QSize room) {
        if (needed.width() <= room.width() && needed.height() <= room.height())
            return QString();
        return u"%1: \"%2\" needs %3x%4 pixels, has %5x%6"_s.arg(control.objectName(), text)
            .arg(needed.width())
            .arg(needed.height())
            .arg(room.width())
            .arg(room.height());
    };
    if (qobject_cast<const LaunchButton *>(&control))
        return QString(); // its lines are checked by what it shows
    if (const auto *button = qobject_cast<const QPushButton *>(&control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect contents
            = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        return tooBig(button->text(),
            QSize(metrics.horizontalAdvance(button->text()), metrics.height()),
            QSize(contents.width(), button->height()));
    }
    if (const auto *label = qobject_cast<const QLabel *>(&control)) {
        if (label->wordWrap()) {
            const QRect room = label->contentsRect();
            const QRect needed = metrics.boundingRect(
                room, int(label->alignment()) | Qt::TextWordWrap, label->text());
            return tooBig(label->text(), needed.size(), room.size());
        }
        return tooBig(label->text(),
            QSize(metrics.horizontalAdvance(label->text()), metrics.height()), label->size());
    }
    if (const auto *box = qobject_cast<const QLineEdit *>(&control)) {
        QStyleOptionFrame option;
        option.initFrom(box);
        option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
        const QRect contents
            = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
        // The box shows its line one pixel inside that, above and below.
        return tooBig(box->text(), QSize(metrics.horizontalAdvance(box->text()), metrics.height()),
            contents.size() - QSize(4, 2));
    }
    return QString();
}

// Where the caption's ink lies in \a bar, which has no icon: the columns left of the buttons
// that differ from the bar's background.
QPair<int, int> captionInk(TitleBar &bar)
{
    const QImage image = bar.grab().toImage();
    const QColor background = image.pixelColor(0, 0);
    int buttons = 0;
    while (buttons < bar.width()
        && bar.controlAt(QPoint(buttons, bar.height() / 2)) == QStyle::SC_TitleBarLabel)
        ++buttons;
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < buttons; ++x) {
            if (image.pixelColor(x, y) != background) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
    }
    return { left, right };
}

// The application's font while the guard lives; the one before comes back after it, also when a
// check fails.
class AppFont
{
public:
    explicit AppFont(const QFont &font)
        : m_before(QApplication::font())
    {
        QApplication::setFont(font);
    }
    ~AppFont() { QApplication::setFont(m_before); }
    AppFont(const AppFont &) = delete;
    AppFont &operator=(const AppFont &) = delete;

private:
    QFont m_before;
};

// Small enough for every text at the design sizes in any family.
QFont smallFont()
{
    QFont small(u"DejaVu Sans"_s);
    small.setPixelSize(9);
    return small;
}

} // namespace

class TestFonts : public QObject
{
    Q_OBJECT

private slots:
    void everyTextFits_data();
    void everyTextFits();
    void designFontKeepsTheDesignSizes();
    void followsAFontChange();
    void opensAtTheSizeItKeeps_data();
    void opensAtTheSizeItKeeps();
};

void TestFonts::everyTextFits_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pointSize");
    for (int size = 8; size <= 14; ++size)
        QTest::addRow("DejaVu Sans %d", size) << u"DejaVu Sans"_s << size;
    QTest::newRow("Noto Sans 10") << u"Noto Sans"_s << 10;
    QTest::newRow("Noto Sans 11") << u"Noto Sans"_s << 11;
    QTest::newRow("Cantarell 11") << u"Cantarell"_s << 11;
}

void TestFonts::everyTextFits()
{
    QFETCH(QString, family);
    QFETCH(int, pointSize);
    const AppFont font(QFont(family, pointSize));
    {
        FormRig rig;
        QVERIFY(rig.startWith(kList));
        QVERIFY(rig.show());
        rig.form->Command16Click();

        // The notice finds its font's size when it is painted.
        rig.form->findChild<NoticeLabel *>(u"Label1"_s)->grab();
        QStringList overflows;
        for (const QWidget *control : rig.form->centralWidget()->findChildren<QWidget *>(
                 QString(), Qt::FindDirectChildrenOnly)) {
            if (!control->isHidden() && !control->objectName().isEmpty())
                if (const QString over = overflow(*control); !over.isEmpty())
                    overflows.append(over);
        }
        QVERIFY2(overflows.isEmpty(), qPrintable(overflows.join(u"; ")));

        // A two-word title keeps its two lines.
        const auto *slot1 = rig.form->findChild<LaunchButton *>(u"Command1"_s);
        QCOMPARE(slot1->displayLines(), QStringList({ u"Terminal"_s, u"Window"_s }));
        // Never smaller than the design: 7290 twips at 96 DPI.
        QVERIFY(rig.form->layoutScale() >= 1);
        QVERIFY(rig.form->centralWidget()->width() >= 486);
        // The notice grows with the layout from its design size of 8.25 points, less a little
        // where its font would need a third line.
        const qreal notice = rig.form->findChild<NoticeLabel *>(u"Label1"_s)->font().pointSizeF();
        QVERIFY2(
            notice <= 8.25 * rig.form->layoutScale() && notice > 7.25 * rig.form->layoutScale(),
            qPrintable(QString::number(notice)));

        // The widest caption the clock shows, whole and centred in the window's own title bar.
        rig.form->setWindowIcon(QIcon());
        rig.form->showOwnTitleBar();
        auto *bar = rig.form->findChild<TitleBar *>();
        QVERIFY(bar);
        QFont bold = bar->font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        QString widest;
        for (const QString &caption : sampleCaptions(rig.fakes.clock.locale()))
            if (metrics.horizontalAdvance(caption) > metrics.horizontalAdvance(widest))
                widest = caption;
        rig.form->setWindowTitle(widest);
        QCOMPARE(bar->width(), rig.form->width());
        const auto [left, right] = captionInk(*bar);
        const int inkWidth = right - left + 1;
        QVERIFY2(inkWidth >= metrics.boundingRect(widest).width() - 2 && left > 0,
            qPrintable(u"\"%1\": ink from %2 to %3, %4 wide in a bar of %5"_s.arg(widest)
                           .arg(left)
                           .arg(right)
                           .arg(metrics.boundingRect(widest).width())
                           .arg(bar->width())));
        QVERIFY2(qAbs((left + right) / 2 - bar->width() / 2) <= 2,
            qPrintable(
                u"ink from %1 to %2 in a bar of %3"_s.arg(left).arg(right).arg(bar->width())));
    }
}

void TestFonts::designFontKeepsTheDesignSizes()
{
    const AppFont font(smallFont());
    FormRig rig;
    QVERIFY(rig.startWith(kList));
    QCOMPARE(rig.form->layoutScale(), 1.0);
    QCOMPARE(rig.form->pixels(1215), 81);
    QCOMPARE(rig.form->centralWidget()->width(), 486);
}

void TestFonts::followsAFontChange()
{
    const AppFont font(smallFont());
    {
        FormRig rig;
        QVERIFY(rig.startWith(kList));
        QVERIFY(rig.show());
        rig.form->Command16Click();
        QCOMPARE(rig.form->layoutScale(), 1.0);

        // The toolkit tells the widgets of a new font in an event of its own.
        QApplication::setFont(QFont(u"DejaVu Sans"_s, 14));
        QTRY_VERIFY(rig.form->layoutScale() > 1.25);
        const QPushButton *hide = rig.button(u"Command17"_s);
        // Expanded, "Hide Details" stays on the place of "Show Details".
        QCOMPARE(hide->geometry(),
            QRect(rig.form->pixels(120), rig.form->pixels(1440), rig.form->pixels(1215),
                rig.form->pixels(255)));
        QCOMPARE(overflow(*hide), QString());
        QCOMPARE(rig.form->centralWidget()->width(), rig.form->pixels(7290));

        QApplication::setFont(smallFont());
        QTRY_COMPARE(rig.form->layoutScale(), 1.0);
        QCOMPARE(rig.form->centralWidget()->width(), 486);
    }
}

void TestFonts::opensAtTheSizeItKeeps_data()
{
    QTest::addColumn<int>("wordSpacing"); // pixels added to each blank
    QTest::newRow("the design font") << 0;
    // "Button It, Refresh It", with three blanks and made after the first frame, then needs
    // the most growth.
    QTest::newRow("blanks 30 pixels wider") << 30;
}

// The window is made before its panel's buttons and boxes, and opens at the size it keeps: the
// size the window made whole at once has.
void TestFonts::opensAtTheSizeItKeeps()
{
    QFETCH(int, wordSpacing);
    QFont spaced = smallFont();
    spaced.setWordSpacing(wordSpacing);
    const AppFont font(spaced);
    FormRig whole;
    QVERIFY(whole.startWith(kList));
    FormRig opening { BeforeFirstFrame {} };
    QVERIFY(opening.startWith(kList));

    QCOMPARE(opening.form->layoutScale(), whole.form->layoutScale());
    QCOMPARE(opening.form->size(), whole.form->size());
    opening.form->completeWindow();
    const QPushButton &refresh = *opening.button(u"Command15"_s);
    QCOMPARE(overflow(refresh), QString());
    if (wordSpacing > 0) {
        // The row holds what it is for: the panel's button needs more than any made at start.
        const QPushButton &show = *opening.button(u"Command16"_s);
        const qreal scale = opening.form->layoutScale();
        QVERIFY(
            growthToFit(refresh, refresh.size() / scale) > growthToFit(show, show.size() / scale));
    }
}

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
