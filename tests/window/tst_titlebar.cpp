// The title bar the window draws itself where the toolkit would draw one: it shows the window's
// caption as it changes, centred, in the palette's colours, minimises and closes the window from
// its two buttons, and has no point that maximises it.

#include "titlebar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QStyle>
#include <QTest>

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

QPalette darkPalette()
{
    QPalette dark(QColor(0x30, 0x30, 0x30), QColor(0x24, 0x24, 0x24));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    dark.setColor(QPalette::Window, QColor(0x24, 0x24, 0x24));
    return dark;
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
    void coloursFromThePalette_data();
    void coloursFromThePalette();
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

void TestTitleBar::coloursFromThePalette_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<bool>("active");
    const QPalette light = QApplication::style()->standardPalette();
    QTest::newRow("light, active") << light << true;
    QTest::newRow("light, inactive") << light << false;
    QTest::newRow("dark, active") << darkPalette() << true;
    QTest::newRow("dark, inactive") << darkPalette() << false;
}

void TestTitleBar::coloursFromThePalette()
{
    QFETCH(QPalette, palette);
    QFETCH(bool, active);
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
    const QColor marks = palette.color(active ? QPalette::Active : QPalette::Disabled,
        QPalette::WindowText);
    QCOMPARE(window.bar->markColour(), marks);

    const QImage bar = window.bar->grab().toImage();
    const int last = bar.width() - 1;
    const int bottom = bar.height() - 1;
    // The four corners are the window colour, as the whole bar is where nothing is drawn.
    for (const QPoint corner : { QPoint(0, 0), QPoint(last, 0), QPoint(0, bottom),
             QPoint(last, bottom) })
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
        qPrintable(QStringLiteral("caption from %1 to %2 of %3").arg(left).arg(right).arg(
            bar.width())));
}

QTEST_MAIN(TestTitleBar)
#include "tst_titlebar.moc"
