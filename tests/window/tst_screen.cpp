// The window on the screen, at the scale the test is run at (CTest runs it at 1x, at
// QT_SCALE_FACTOR=2 and on a screen of 192 DPI, the way Xft.dpi: 192 sets one): every control at
// its table place in screen pixels, the fixed captions whole, and an expanded window kept above
// the screen's lower edge.
// VANTREL_TEST_SCALE names the scale the run expects.

#include "formrig.h"

#include <QFontMetrics>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>

using namespace vantrel;
using namespace vantrel::test;

namespace {

const QByteArray kThree("A,1\r\nB,2\r\nC,3\r\n");

qreal expectedScale()
{
    return qEnvironmentVariableIsSet("VANTREL_TEST_SCALE")
        ? qEnvironmentVariable("VANTREL_TEST_SCALE").toDouble()
        : 1.0;
}

// Twips to screen pixels at the expected scale: 15 twips a pixel at 1x, times the growth of the
// layout for its fonts, which is the same for every control.
qreal screenPixels(const Form1 &form, int twips)
{
    return twips * expectedScale() * form.layoutScale() / 15.0;
}

} // namespace

class TestScreen : public QObject
{
    Q_OBJECT

private slots:
    void runsAtTheExpectedScale();
    void windowIconSharpAtScale();
    void controlsAtTablePlaces_data();
    void controlsAtTablePlaces();
    void clientAreaAtTableSize_data();
    void clientAreaAtTableSize();
    void fixedCaptionsWhole_data();
    void fixedCaptionsWhole();
    void expandingNearTheLowerEdgeMovesUpJustEnough();
    void expandingWithRoomStaysPut();
    void collapsingDoesNotMoveBack();
};

void TestScreen::runsAtTheExpectedScale()
{
    FormRig rig;
    QVERIFY(rig.startWith(kThree));
    QVERIFY(rig.show());
    QCOMPARE(rig.form->devicePixelRatioF(), expectedScale());
    // Twips become the window's own pixels at 96 to the inch, whatever the scale; the screen
    // multiplies those.
    QCOMPARE(rig.form->logicalDpiX(), 96);
    QVERIFY(rig.form->layoutScale() >= 1);
    QCOMPARE(rig.form->pixels(1440), qRound(96 * rig.form->layoutScale()));
}

void TestScreen::windowIconSharpAtScale()
{
    FormRig rig;
    // Until the window is mapped it holds the sizes drawn at first; the large ones follow.
    const QList<QSize> first = rig.form->windowIcon().availableSizes();
    for (const int size : { 16, 22, 24, 32, 48, 64 })
        QVERIFY2(first.contains(QSize(size, size)), qPrintable(QString::number(size)));
    QVERIFY(!first.contains(QSize(256, 256)));
    QVERIFY(rig.show());
    QTRY_VERIFY(rig.form->windowIcon().availableSizes().contains(QSize(256, 256)));
    const QIcon icon = rig.form->windowIcon();
    for (const int size : { 16, 22, 24, 32, 48, 64, 128, 256 })
        QVERIFY2(
            icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
    // A 32-pixel icon on this screen is drawn from a picture of the screen's own pixels, not
    // a 32-pixel one blown up.
    const qreal ratio = expectedScale();
    const QPixmap drawn = icon.pixmap(QSize(32, 32), ratio);
    QCOMPARE(drawn.size(), QSize(32, 32) * ratio);
    QCOMPARE(drawn.devicePixelRatio(), ratio);
}

void TestScreen::controlsAtTablePlaces_data()
{
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips"); // left, top, width, height in the client area

    struct Control
    {
        const char *name;
        QRect twips;
    };
    const Control table[] = {
        { "Command1", { 120, 120, 1215, 495 } },
        { "Command2", { 1560, 120, 1215, 495 } },
        { "Command3", { 3000, 120, 1215, 495 } },
        { "Command4", { 4440, 120, 1215, 495 } },
        { "Command5", { 5880, 120, 1215, 495 } },
        { "Command6", { 120, 720, 1215, 495 } },
        { "Command7", { 1560, 720, 1215, 495 } },
        { "Command8", { 3000, 720, 1215, 495 } },
        { "Command9", { 4440, 720, 1215, 495 } },
        { "Command10", { 5880, 720, 1215, 495 } },
        { "Label1", { 1560, 1320, 5535, 495 } },
        { "Command16", { 120, 1440, 1215, 255 } },
        { "ListShortcuts", { 120, 2400, 6975, 840 } },
        { "Command12", { 120, 3240, 495, 375 } },
        { "Command13", { 600, 3240, 495, 375 } },
        { "Command14", { 1080, 3240, 495, 375 } },
        { "Command15", { 1560, 3240, 2295, 375 } },
        { "Label2", { 120, 3720, 1215, 255 } },
        { "Label3", { 1560, 3720, 5415, 255 } },
        { "TxtShortName", { 120, 3960, 1215, 285 } },
        { "TxtPath", { 1560, 3960, 5415, 285 } },
        { "Command18", { 120, 4320, 1215, 375 } },
        { "Command11", { 1560, 4320, 5415, 375 } },
    };
    for (const bool expanded : { false, true }) {
        for (const Control &control : table)
            QTest::addRow("%s, %s", expanded ? "expanded" : "collapsed", control.name)
                << expanded << QString::fromLatin1(control.name) << control.twips;
        // "Hide Details" waits below the collapsed edge and covers "Show Details" when expanded.
        QTest::addRow("%s, Command17", expanded ? "expanded" : "collapsed")
            << expanded << QStringLiteral("Command17")
            << QRect(120, expanded ? 1440 : 2160, 1215, 255);
    }
}

void TestScreen::controlsAtTablePlaces()
{
    QFETCH(bool, expanded);
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    FormRig rig;
    QVERIFY(rig.startWith(kThree));
    QVERIFY(rig.show());
    if (expanded)
        rig.form->Command16Click();

    const QWidget *control = rig.form->findChild<QWidget *>(name);
    QVERIFY(control);
    const QWidget *client = rig.form->centralWidget();
    const qreal ratio = rig.form->devicePixelRatioF();
    // Where the control lands in the client area, in the screen's own pixels.
    const QRect placed(control->mapTo(client, QPoint(0, 0)), control->size());
    const QRectF onScreen(
        placed.x() * ratio, placed.y() * ratio, placed.width() * ratio, placed.height() * ratio);
    const Form1 &form = *rig.form;
    const QRectF wanted(screenPixels(form, twips.x()), screenPixels(form, twips.y()),
        screenPixels(form, twips.width()), screenPixels(form, twips.height()));
    const auto within = [](qreal got, qreal want) { return qAbs(got - want) <= 1.0; };
    QVERIFY2(within(onScreen.x(), wanted.x()) && within(onScreen.y(), wanted.y())
            && within(onScreen.width(), wanted.width())
            && within(onScreen.height(), wanted.height()),
        qPrintable(QStringLiteral("%1 is at %2,%3 %4x%5 screen pixels, not %6,%7 %8x%9")
                       .arg(name)
                       .arg(onScreen.x())
                       .arg(onScreen.y())
                       .arg(onScreen.width())
                       .arg(onScreen.height())
                       .arg(wanted.x())
                       .arg(wanted.y())
                       .arg(wanted.width())
                       .arg(wanted.height())));
}

void TestScreen::clientAreaAtTableSize_data()
{
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<int>("heightTwips"); // the outer height less frame, caption and menu bar
    QTest::newRow("collapsed") << false << 2705 - 660;
    QTest::newRow("expanded") << true << 5655 - 660;
}

void TestScreen::clientAreaAtTableSize()
{
    QFETCH(bool, expanded);
    QFETCH(int, heightTwips);
    FormRig rig;
    QVERIFY(rig.startWith(kThree));
    QVERIFY(rig.show());
    if (expanded)
        rig.form->Command16Click();

    const QSize client = rig.form->centralWidget()->size() * rig.form->devicePixelRatioF();
    QVERIFY2(qAbs(client.width() - screenPixels(*rig.form, 7290)) <= 1.0,
        qPrintable(QString::number(client.width())));
    QVERIFY2(qAbs(client.height() - screenPixels(*rig.form, heightTwips)) <= 1.0,
        qPrintable(QString::number(client.height())));
}

void TestScreen::fixedCaptionsWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Show Details") << "Command16"
                                  << "Show Details";
    QTest::newRow("Hide Details") << "Command17"
                                  << "Hide Details";
    QTest::newRow("Button It, Refresh It") << "Command15"
                                           << "Button It, Refresh It";
    QTest::newRow("Test It") << "Command18"
                             << "Test It";
    QTest::newRow("Add It") << "Command11"
                            << "Add It";
}

void TestScreen::fixedCaptionsWhole()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    FormRig rig;
    QVERIFY(rig.startWith(kThree));
    QVERIFY(rig.show());
    rig.form->Command16Click();
    const QPushButton *button = rig.button(name);
    QVERIFY(button);
    QCOMPARE(button->text(), caption);

    // The caption's ink, centred as the style draws it, lies inside the button's frame.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = caption;
    const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
    const QRect inside = button->rect().adjusted(frame, frame, -frame, -frame);
    const QFontMetrics metrics(button->font());
    QRect ink = metrics.tightBoundingRect(caption);
    ink.moveCenter(button->rect().center());
    QVERIFY2(
        metrics.horizontalAdvance(caption) <= inside.width() && ink.height() <= inside.height(),
        qPrintable(QStringLiteral("\"%1\" takes %2x%3 pixels; %4x%5 lie inside the frame")
                       .arg(caption)
                       .arg(metrics.horizontalAdvance(caption))
                       .arg(ink.height())
                       .arg(inside.width())
                       .arg(inside.height())));
}

void TestScreen::expandingNearTheLowerEdgeMovesUpJustEnough()
{
    FormRig rig;
    QVERIFY(rig.startWith(kThree));
    QVERIFY(rig.show());
    const QRect available = rig.form->screen()->availableGeometry();
    // Collapsed, the window fits with a little room; expanded, it would not.
    rig.form->move(
        available.left() + 20, available.bottom() + 1 - rig.form->frameGeometry().height() - 10);
    QTRY_COMPARE(rig.form->frameGeometry().bottom(), available.bottom() - 10);
    const int left = rig.form->frameGeometry().left();

    rig.form->Command16Click();

    QCOMPARE(rig.form->outerHeightTwips(), 5655);
    QTRY_COMPARE(rig.form->frameGeometry().bottom(), available.bottom());
    QCOMPARE(rig.form->frameGeometry().left(), left);
}

void TestScreen::expandingWithRoomStaysPut()
{
    FormRig rig;
    QVERIFY(rig.startWith(kThree));
    QVERIFY(rig.show());
    const QRect available = rig.form->screen()->availableGeometry();
    rig.form->move(available.topLeft() + QPoint(20, 20));
    QTRY_COMPARE(rig.form->frameGeometry().topLeft(), available.topLeft() + QPoint(20, 20));

    rig.form->Command16Click();

    QCOMPARE(rig.form->outerHeightTwips(), 5655);
    QCOMPARE(rig.form->frameGeometry().topLeft(), available.topLeft() + QPoint(20, 20));
}

void TestScreen::collapsingDoesNotMoveBack()
{
    FormRig rig;
    QVERIFY(rig.startWith(kThree));
    QVERIFY(rig.show());
    const QRect available = rig.form->screen()->availableGeometry();
    rig.form->move(available.left(), available.bottom() + 1 - rig.form->frameGeometry().height());
    rig.form->Command16Click();
    QTRY_COMPARE(rig.form->frameGeometry().bottom(), available.bottom());
    const QPoint raised = rig.form->frameGeometry().topLeft();

    rig.form->Command17Click();

    QCOMPARE(rig.form->outerHeightTwips(), 2705);
    QCOMPARE(rig.form->frameGeometry().topLeft(), raised);
}

QTEST_MAIN(TestScreen)
#include "tst_screen.moc"
