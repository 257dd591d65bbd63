// The title bar the window draws itself where the toolkit would draw one: it shows the window's
// caption as it changes, minimises and closes the window from its two buttons, and has no point
// that maximises it.

#include "titlebar.h"

#include <QCloseEvent>
#include <QImage>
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

QTEST_MAIN(TestTitleBar)
#include "tst_titlebar.moc"
