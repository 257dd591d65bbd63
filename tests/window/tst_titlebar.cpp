// The title bar the window draws itself where the toolkit would draw one: it shows the window's
// caption as it changes, centred, in the palette's colours (legible while the window is inactive
// too), minimises and closes the window from its two buttons, which lie where the style puts its
// title bar's, and has no point that maximises it. A message box of a window with such a bar gets
// one too, with Close alone.

#include "titlebar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QMessageBox>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>

using namespace vantrel;

namespace {

// A fixed-size window, as Vantrel's is, that counts the requests to close it.
class Window : public QWidget
{
public:
    Window()
    {
        setFixedSize(486, 200);
        setWindowTitle(QStringLiteral("Vantrel"));
        bar = new TitleBar(this);
        bar->setGeometry(0, 0, width(), bar->sizeHint().height());
    }
    TitleBar *bar = nullptr;
    int closeRequests = 0;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++closeRequests;
        event->accept();
    }
};

// The points along the bar's middle row where \a control lies.
QList<int> columnsOf(const TitleBar &bar, QStyle::SubControl control)
{
    QList<int> columns;
    for (int x = 0; x < bar.width(); ++x)
        if (bar.controlAt(QPoint(x, bar.height() / 2)) == control)
            columns.append(x);
    return columns;
}

// Whether \a colour lies between \a from and \a to, as the pixels of text drawn in one over the
// other do where they blend; a colour of its own (a style's blue, a light corner) does not.
bool blendOf(QColor colour, QColor from, QColor to)
{
    const int channels[3][3] = { { colour.red(), from.red(), to.red() },
        { colour.green(), from.green(), to.green() }, { colour.blue(), from.blue(), to.blue() } };
    qreal share = -1;
    for (const auto &[got, a, b] : channels) {
        if (qAbs(got - qMin(a, b)) > 2 && qAbs(got - qMax(a, b)) > 2
            && (got < qMin(a, b) || got > qMax(a, b)))
            return false;
        if (qAbs(b - a) > 40) {
            const qreal here = qreal(got - a) / (b - a);
            if (share >= 0 && qAbs(here - share) > 0.12)
                return false;
            share = here;
        }
    }
    return true;
}

// The contrast of two colours as the accessibility guidelines reckon it, from 1 to 21.
qreal contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &colour) {
        const auto linear
            = [](qreal c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
            + 0.0722 * linear(colour.blueF());
    };
    const qreal la = luminance(a);
    const qreal lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QPalette darkPalette()
{
    QPalette dark(QColor(0x30, 0x30, 0x30), QColor(0x24, 0x24, 0x24));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    dark.setColor(QPalette::Window, QColor(0x24, 0x24, 0x24));
    return dark;
}

// A palette whose Inactive group differs from its Active one, as some desktops' do.
QPalette ownInactivePalette()
{
    QPalette palette = QApplication::style()->standardPalette();
    palette.setColor(QPalette::Inactive, QPalette::Window, QColor(0xdd, 0xe4, 0xee));
    palette.setColor(QPalette::Inactive, QPalette::WindowText, QColor(0x10, 0x20, 0x40));
    return palette;
}

// Grey text on grey, just legible: dimmed any further, it would not be.
QPalette faintPalette()
{
    QPalette palette = QApplication::style()->standardPalette();
    palette.setColor(QPalette::Window, QColor(0xf0, 0xf0, 0xf0));
    palette.setColor(QPalette::WindowText, QColor(0x6a, 0x6a, 0x6a));
    return palette;
}

void click(TitleBar *bar, int x)
{
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(x, bar->height() / 2));
}

} // namespace

class TestTitleBar : public QObject
{
    Q_OBJECT

private slots:
    void followsTheCaption();
    void minimiseAndCloseButtons();
    void nothingElseActs();
    void buttonsWhereTheStylePutsThem_data();
    void buttonsWhereTheStylePutsThem();
    void coloursFromThePalette_data();
    void coloursFromThePalette();
    void messageBoxOfSuchAWindow();
    void messageBoxOfAFramedWindow();
};

void TestTitleBar::followsTheCaption()
{
    Window window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.bar->height() > 0);
    const QImage before = window.bar->grab().toImage();
    window.setWindowTitle(
        QStringLiteral("Vantrel    Tue   22 Dec 2026 08:04:21      Week Number: 52"));
    QTRY_VERIFY(window.bar->grab().toImage() != before);
    window.setWindowTitle(QStringLiteral("Vantrel"));
    QTRY_COMPARE(window.bar->grab().toImage(), before);
    QCOMPARE(window.bar->focusPolicy(), Qt::NoFocus); // never a Tab stop
}

void TestTitleBar::minimiseAndCloseButtons()
{
    Window window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QList<int> minimise = columnsOf(*window.bar, QStyle::SC_TitleBarMinButton);
    const QList<int> close = columnsOf(*window.bar, QStyle::SC_TitleBarCloseButton);
    QVERIFY(!minimise.isEmpty());
    QVERIFY(!close.isEmpty());
    QVERIFY(minimise.last() < close.first()); // Minimise, then Close at the right end
    // Nothing between them: that is where a maximise button would be.
    QVERIFY2(close.first() - minimise.last() < minimise.size(),
        qPrintable(QStringLiteral("Minimise ends at %1, Close begins at %2")
                       .arg(minimise.last())
                       .arg(close.first())));
    QVERIFY(close.last() > window.bar->width() / 2);

    // A press on a button that is released elsewhere does nothing.
    QTest::mousePress(window.bar, Qt::LeftButton, {}, QPoint(close.first(), 5));
    QTest::mouseRelease(window.bar, Qt::LeftButton, {}, QPoint(2, 5));
    QCOMPARE(window.closeRequests, 0);

    click(window.bar, minimise.at(minimise.size() / 2));
    QTRY_VERIFY(window.windowState() & Qt::WindowMinimized);
    QCOMPARE(window.closeRequests, 0);

    window.showNormal();
    click(window.bar, close.at(close.size() / 2));
    QCOMPARE(window.closeRequests, 1);
    QVERIFY(!window.isVisible());
}

void TestTitleBar::nothingElseActs()
{
    Window window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QSize size = window.size();
    // Every other point is the caption, which only moves the window: none maximises it, and a
    // double-click there changes nothing either.
    QList<int> others;
    for (int x = 0; x < window.bar->width(); ++x) {
        const QStyle::SubControl control
            = window.bar->controlAt(QPoint(x, window.bar->height() / 2));
        if (control != QStyle::SC_TitleBarMinButton && control != QStyle::SC_TitleBarCloseButton)
            others.append(x);
    }
    QVERIFY(others.size() > window.bar->width() / 2);
    for (int x : others) {
        click(window.bar, x);
        QTest::mouseDClick(window.bar, Qt::LeftButton, {}, QPoint(x, window.bar->height() / 2));
    }
    QCOMPARE(window.windowState(), Qt::WindowNoState);
    QCOMPARE(window.size(), size);
    QCOMPARE(window.closeRequests, 0);
    QVERIFY(window.isVisible());
}

void TestTitleBar::buttonsWhereTheStylePutsThem_data()
{
    QTest::addColumn<QString>("style");
    QTest::newRow("Fusion") << "Fusion";
    QTest::newRow("Windows") << "Windows";
}

// Minimise and Close take the points the style's own title bar gives them, and no others.
void TestTitleBar::buttonsWhereTheStylePutsThem()
{
    QFETCH(QString, style);
    const std::unique_ptr<QStyle> chosen(QStyleFactory::create(style));
    QVERIFY(chosen);
    Window window;
    window.setStyle(chosen.get());
    window.bar->setStyle(chosen.get());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStyleOptionTitleBar option;
    option.initFrom(window.bar);
    option.rect = window.bar->rect();
    option.titleBarFlags
        = Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint;
    for (const QStyle::SubControl button :
        { QStyle::SC_TitleBarMinButton, QStyle::SC_TitleBarCloseButton }) {
        const QRect expected
            = chosen->subControlRect(QStyle::CC_TitleBar, &option, button, window.bar);
        QVERIFY(!expected.isEmpty());
        for (int y = 0; y < window.bar->height(); ++y) {
            for (int x = 0; x < window.bar->width(); ++x) {
                const bool on = window.bar->controlAt(QPoint(x, y)) == button;
                if (on != expected.contains(x, y))
                    QFAIL(
                        qPrintable(QStringLiteral("%1,%2 %3 button %4")
                                       .arg(x)
                                       .arg(y)
                                       .arg(on ? QStringLiteral("is on") : QStringLiteral("is off"),
                                           QString::number(int(button)))));
            }
        }
    }
}

void TestTitleBar::coloursFromThePalette_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("dimmed"); // while inactive: drawn fainter than while active
    // The style's own: its disabled text is light grey on its light grey window colour, which is
    // what an inactive caption showed on GNOME.
    const QPalette light = QApplication::style()->standardPalette();
    QTest::newRow("light, active") << light << true << false;
    QTest::newRow("light, inactive") << light << false << true;
    QTest::newRow("dark, active") << darkPalette() << true << false;
    QTest::newRow("dark, inactive") << darkPalette() << false << true;
    QTest::newRow("an inactive group of its own, inactive")
        << ownInactivePalette() << false << true;
    QTest::newRow("faint, inactive: not dimmed further") << faintPalette() << false << false;
}

void TestTitleBar::coloursFromThePalette()
{
    QFETCH(QPalette, palette);
    QFETCH(bool, active);
    QFETCH(bool, dimmed);
    Window window;
    window.setPalette(palette);
    window.setWindowIcon(QIcon());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QWidget other;
    if (!active) {
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
    }
    const QPalette::ColorGroup group = active ? QPalette::Active : QPalette::Inactive;
    const QColor background = palette.color(group, QPalette::Window);
    const QColor text = palette.color(group, QPalette::WindowText);
    const QColor marks = window.bar->colours().marks;
    QCOMPARE(window.bar->colours().background, background);
    // The caption is the group's text colour, or that colour stepped towards the background; it
    // is easy to read either way.
    QVERIFY2(contrast(marks, background) >= 4.5,
        qPrintable(QStringLiteral("%1 on %2").arg(marks.name(), background.name())));
    QVERIFY2(blendOf(marks, text, background), qPrintable(marks.name()));
    QCOMPARE(marks != text, dimmed);

    const QImage bar = window.bar->grab().toImage();
    const int last = bar.width() - 1;
    const int bottom = bar.height() - 1;
    // The four corners are the window colour, as the whole bar is where nothing is drawn.
    for (const QPoint corner :
        { QPoint(0, 0), QPoint(last, 0), QPoint(0, bottom), QPoint(last, bottom) })
        QCOMPARE(bar.pixelColor(corner), background);
    // Every pixel is the window colour, the mark colour or a blend of the two.
    int inked = 0;
    int left = bar.width();
    int right = -1;
    const int minimise = columnsOf(*window.bar, QStyle::SC_TitleBarMinButton).first();
    for (int y = 0; y < bar.height(); ++y) {
        for (int x = 0; x < bar.width(); ++x) {
            const QColor pixel = bar.pixelColor(x, y);
            QVERIFY2(blendOf(pixel, background, marks),
                qPrintable(QStringLiteral("%1 at %2,%3").arg(pixel.name()).arg(x).arg(y)));
            if (pixel == marks)
                ++inked;
            if (pixel != background && x < minimise) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
    }
    QVERIFY(inked > 0);
    // The caption "Vantrel" is centred across the bar.
    QVERIFY(right > left);
    QVERIFY2(qAbs((left + right) / 2 - bar.width() / 2) <= 2,
        qPrintable(
            QStringLiteral("caption from %1 to %2 of %3").arg(left).arg(right).arg(bar.width())));
}

// A message box of a window that draws its own title bar has one too, in place of the
// toolkit's: across its top, above everything else, with Close, which answers as Escape does,
// and no Minimise.
void TestTitleBar::messageBoxOfSuchAWindow()
{
    Window window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QMessageBox box(&window);
    box.setWindowTitle(QStringLiteral("DELETE THE ITEM?"));
    box.setText(QStringLiteral("Are you sure you want to delete the selected item"));
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);

    matchTitleBar(box, window);

    QVERIFY(box.windowFlags() & Qt::FramelessWindowHint);
    auto *bar = box.findChild<TitleBar *>();
    QVERIFY(bar);
    bool checked = false;
    QTimer::singleShot(0, &box, [&] {
        checked = true;
        QCOMPARE(bar->geometry(), QRect(0, 0, box.width(), bar->height()));
        for (const QWidget *part : box.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (part != bar && part->isVisible())
                QVERIFY2(part->y() >= bar->height(), qPrintable(part->objectName()));
        }
        QVERIFY(columnsOf(*bar, QStyle::SC_TitleBarMinButton).isEmpty());
        const QList<int> close = columnsOf(*bar, QStyle::SC_TitleBarCloseButton);
        QVERIFY(!close.isEmpty());
        click(bar, close.at(close.size() / 2));
    });
    QTimer::singleShot(5000, &box, [&box] { box.done(-1); }); // a box left open fails, not hangs

    QCOMPARE(box.exec(), int(QMessageBox::No));
    QVERIFY(checked);
    QCOMPARE(window.closeRequests, 0);
}

// Where the window manager or the compositor draws the window's title bar, a box keeps theirs.
void TestTitleBar::messageBoxOfAFramedWindow()
{
    QWidget window;
    QMessageBox box(&window);
    const Qt::WindowFlags flags = box.windowFlags();
    const QMargins margins = box.contentsMargins();

    matchTitleBar(box, window);

    QCOMPARE(box.windowFlags(), flags);
    QCOMPARE(box.contentsMargins(), margins);
    QVERIFY(!box.findChild<TitleBar *>());
}

QTEST_MAIN(TestTitleBar)
#include "tst_titlebar.moc"
