// The Help menu's three message boxes and the notice label: the texts the boxes show, and the
// notice a double-click puts on the clipboard.

#include "formrig.h"
#include "helptexts.h"
#include "qtservices.h"
#include "stderrcapture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTimer>

#include <cstdio>

#include <unistd.h>

using namespace vantrel;
using namespace vantrel::test;

#ifndef VANTREL_PROJECT_VERSION
#error "the build passes the project's version as VANTREL_PROJECT_VERSION"
#endif

namespace {

// Entries end in CR LF, the last one included. Index 1, which helpBox() selects, is Beta.
const QByteArray kThreeLines(
    "Alpha,/usr/bin/alpha\r\nBeta,/usr/bin/beta\r\nGamma,/usr/bin/gamma\r\n");

// Lines are separated by a bare CR with none after the last, so the six separators here make the
// seven lines that helpBox_data() expects.
const QString kBasicText = QStringLiteral(
    "-Use SHOW DETAILS to add apps\r"
    "-The SHORT TITLE is what will appear on the button\r"
    "-The FULL PATH AND EXE is to the app you want to open via the button\r"
    "-Use ADD IT to add it to the list of apps\r"
    "-Use the UP DOWN arrows to rearrange the apps on the buttons\r"
    "-Then use BUTTON IT, REFRESH IT to assign the changes\r"
    "-You can add as many apps in the list as you want. But only the first 10 in the list "
    "will appear.");

// Two separators, three lines. realMessageBox_data() also takes its expected first line from this
// text.
const QString kEditingText = QStringLiteral(
    "-Double clicking on an existing path in the list box will place that information in the "
    "FULL PATH AND TEXT and SHORT NAME fields\r"
    "-Use that function to create new paths based on existing paths\r"
    "-Use the TEST BUTTON to test the path before adding it to the working list");

// Placeholder addresses of the project itself: example.org or a name under it.
const QRegularExpression kMailAddress(
    QStringLiteral("[A-Za-z0-9._%+-]+@(?:[A-Za-z0-9-]+\\.)*example\\.org(?![A-Za-z0-9.-])"));
// Accepts example.org or a name under it, with an optional path that ends at white space or a
// closing parenthesis, so an address in brackets does not take the bracket along. The lookahead
// rejects a host whose last part runs on into a longer word.
const QRegularExpression kWebAddress(
    QStringLiteral("https?://(?:[A-Za-z0-9-]+\\.)*example\\.org(?:/[^\\s)]*)?(?![A-Za-z0-9-])"));
// Looks for anything shaped like a host name under one of these endings, whoever owns it. Neither
// @ nor / is in the character class, so inside a mail or web address only the host is captured,
// which lets noticeIsCreditLine() test it directly.
const QRegularExpression kAnyAddress(
    QStringLiteral("[A-Za-z0-9.-]+\\.(?:org|com|net|de|io|info|biz)\\b"));

/// Everything a user sees of the window and its list file, one line per item.
QStringList windowState(const FormRig &rig)
{
    // Each item carries a label, so a failed comparison tells which part of the window changed.
    // The file's bytes are percent-encoded to make line ends visible: CR LF appears as %0D%0A.
    return {
        QStringLiteral("entries: ") + rig.list()->entries().join(u'|'),
        QStringLiteral("selected: %1").arg(rig.list()->selectedIndex()),
        QStringLiteral("captions: ") + rig.captions().join(u'|'),
        QStringLiteral("title: ") + rig.form->windowTitle(),
        QStringLiteral("size: %1 x %2")
            .arg(rig.form->outerWidthTwips())
            .arg(rig.form->outerHeightTwips()),
        QStringLiteral("TxtShortName: ") + rig.box(QStringLiteral("TxtShortName"))->text(),
        QStringLiteral("TxtPath: ") + rig.box(QStringLiteral("TxtPath"))->text(),
        QStringLiteral("Label1: ")
            + rig.form->findChild<QLabel *>(QStringLiteral("Label1"))->text(),
        QStringLiteral("file: ") + QString::fromUtf8(rig.listBytes().toPercentEncoding()),
    };
}

// The label belongs to the form, so the pointer is good only as long as the rig lives.
QLabel *noticeLabel(const FormRig &rig)
{
    return rig.form->findChild<QLabel *>(QStringLiteral("Label1"));
}

/// Runs \a menuItem's Click handler, either called directly or through the menu action.
bool runHelpItem(Form1 &form, const QString &menuItem, bool throughAction)
{
    // Going through the action also proves that the menu item is connected to its handler, which
    // the direct call below cannot show.
    if (throughAction) {
        QAction *action = form.findChild<QAction *>(menuItem);
        if (!action)
            return false;
        action->trigger();
        return true;
    }
    // The names are the object names of the menu actions, so one string serves both routes. An
    // unknown name returns false and fails the caller's QVERIFY instead of passing without a box.
    if (menuItem == QLatin1String("Basic"))
        form.BasicClick();
    else if (menuItem == QLatin1String("EditingAndTesting"))
        form.EditingAndTestingClick();
    else if (menuItem == QLatin1String("About"))
        form.AboutClick();
    else
        return false;
    return true;
}

/// What a real message box showed.
struct SeenBox
{
    // Has to be checked before the other fields: the default icon is the very value the test
    // expects, so without this flag a box that never appeared would pass the icon check.
    bool seen = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

} // namespace

// Most tests run the window in a FormRig and read what its fake services recorded.
// realMessageBox() and the two qtClipboard tests put the Qt implementations in place of a fake, to
// cover what a fake cannot show: the box on screen and the formats on the clipboard.
class TestHelp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void helpBox_data();
    void helpBox();
    void aboutBox_data();
    void aboutBox();
    void realMessageBox_data();
    void realMessageBox();
    void noticeIsCreditLine();
    void doubleClickCopiesNotice();
    void realDoubleClickCopiesNotice();
    void singleClickCopiesNothing();
    void unavailableClipboardChangesNothingElse();
    void qtClipboardHoldsPlainText();
    void qtClipboardGetsNoticeFromWindow();
};

void TestHelp::initTestCase()
{
    // As the program does before it builds its window.
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
}

void TestHelp::helpBox_data()
{
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<bool>("throughAction");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("lineCount");

    // Gives four rows, two menu items by two routes, with names such as "Basic, handler" and
    // "Basic, menu item".
    for (const bool throughAction : { false, true }) {
        const char *route = throughAction ? "menu item" : "handler";
        QTest::addRow("Basic, %s", route) << QStringLiteral("Basic") << throughAction << kBasicText
                                          << QStringLiteral("BASIC HELP:") << 7;
        QTest::addRow("EditingAndTesting, %s", route)
            << QStringLiteral("EditingAndTesting") << throughAction << kEditingText
            << QStringLiteral("EDITING AND TESTING:") << 3;
    }
}

// Takes a snapshot of the window, runs the menu item, then checks the one recorded box and
// compares a second snapshot with the first, so any side effect on the list, the boxes, the
// captions or the file shows up.
void TestHelp::helpBox()
{
    QFETCH(QString, menuItem);
    QFETCH(bool, throughAction);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(int, lineCount);
    FormRig rig;
    QVERIFY(rig.startWith(kThreeLines));
    // An open editor panel with a half-typed entry and a selection, to see the box leave them.
    rig.form->Command16Click();
    rig.box(QStringLiteral("TxtShortName"))->setText(QStringLiteral("Draft"));
    rig.list()->setSelectedIndex(1);
    const QStringList before = windowState(rig);

    QVERIFY(runHelpItem(*rig.form, menuItem, throughAction));

    QCOMPARE(rig.fakes.dialogs.shown.size(), 1);
    const ShownBox box = rig.fakes.dialogs.shown.first();
    QCOMPARE(box.text, text);
    QCOMPARE(box.buttons, Buttons::Ok);
    QCOMPARE(box.title, title);
    // The handler has to pass bare CRs; the change to LF is expected only in the box on screen, as
    // realMessageBox() checks.
    QVERIFY(!box.text.contains(u'\n'));
    // A closing CR would show as an empty line at the end and also raise the count below by one.
    QVERIFY(!box.text.endsWith(u'\r'));
    QCOMPARE(box.text.split(u'\r').size(), lineCount);
    QCOMPARE(windowState(rig), before);
    // A help box may not beep, start a program or touch the clipboard either.
    QCOMPARE(rig.fakes.beeper.beeps, 0);
    QCOMPARE(rig.fakes.launcher.started, QStringList());
    QCOMPARE(rig.fakes.clipboard.replacements, 0);
}

void TestHelp::aboutBox_data()
{
    QTest::addColumn<bool>("throughAction");
    QTest::newRow("handler") << false;
    QTest::newRow("menu item") << true;
}

void TestHelp::aboutBox()
{
    QFETCH(bool, throughAction);
    FormRig rig;
    QVERIFY(rig.startWith(kThreeLines));
    const QStringList before = windowState(rig);

    QVERIFY(runHelpItem(*rig.form, QStringLiteral("About"), throughAction));

    QCOMPARE(rig.fakes.dialogs.shown.size(), 1);
    const ShownBox box = rig.fakes.dialogs.shown.first();
    QCOMPARE(box.buttons, Buttons::Ok);
    QCOMPARE(box.title, QString()); // the box then carries the application title
    QVERIFY(!box.text.contains(u'\n'));
    QVERIFY(!box.text.endsWith(u'\r'));
    const QStringList lines = box.text.split(u'\r');
    // Must come before the at() calls below, which need all six lines to exist.
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines.at(0), QStringLiteral("Vantrel"));
    // The version is the project's, as the build knows it; this release is 1.0.4.
    QCOMPARE(lines.at(1), QStringLiteral("VERSION: " VANTREL_PROJECT_VERSION));
    QCOMPARE(lines.at(1), QStringLiteral("VERSION: 1.0.4"));
    // Any year from 1900 to 2099 will do, as long as it stands as a word of its own.
    QVERIFY2(lines.at(2).contains(QRegularExpression(QStringLiteral("\\b(?:19|20)\\d\\d\\b"))),
        qPrintable(lines.at(2)));
    // Accepts the word, "(c)" or the sign, in upper or lower case.
    QVERIFY2(lines.at(2).contains(QRegularExpression(QStringLiteral("Copyright|\\(c\\)|\u00a9"),
                 QRegularExpression::CaseInsensitiveOption)),
        qPrintable(lines.at(2)));
    QCOMPARE(lines.at(3), QString());
    // The match must be as long as the line, so the line holds the address and nothing before or
    // after it.
    QVERIFY2(kMailAddress.match(lines.at(4)).capturedLength() == lines.at(4).size(),
        qPrintable(lines.at(4)));
    // The same full-length rule as for the mail address above.
    QVERIFY2(kWebAddress.match(lines.at(5)).capturedLength() == lines.at(5).size(),
        qPrintable(lines.at(5)));
    QCOMPARE(windowState(rig), before);
    QCOMPARE(rig.fakes.beeper.beeps, 0);
}

void TestHelp::realMessageBox_data()
{
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<int>("lineCount");

    QTest::newRow("Basic") << QStringLiteral("Basic") << QStringLiteral("BASIC HELP:")
                           << QStringLiteral("-Use SHOW DETAILS to add apps") << 7;
    // section() with 0, 0 cuts out the part before the first CR.
    QTest::newRow("EditingAndTesting")
        << QStringLiteral("EditingAndTesting") << QStringLiteral("EDITING AND TESTING:")
        << kEditingText.section(u'\r', 0, 0) << 3;
    // The handler passes an empty title, as aboutBox() checks; the box on screen then shows the
    // application name that initTestCase() set.
    QTest::newRow("About") << QStringLiteral("About") << QStringLiteral("Vantrel")
                           << QStringLiteral("Vantrel") << 6;
}

// The program's own message box: the title, the lines, one OK button and no icon.
void TestHelp::realMessageBox()
{
    QFETCH(QString, menuItem);
    QFETCH(QString, title);
    QFETCH(QString, firstLine);
    QFETCH(int, lineCount);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The services are declared before the form, so they are destroyed after it.
    FakeServices fakes;
    QtDialogs dialogs;
    // Only the dialogs are real here; the other services stay fakes, so nothing but the message
    // box reaches the desktop.
    Form1 form(Services { fakes.beeper, dialogs, fakes.launcher, fakes.clipboard, fakes.clock,
        fakes.fileWatcher, fakes.applications, fakes.windowSystem, folder.path() });

    SeenBox seen;
    int idleTicks = 0;
    QTimer closer;
    closer.setInterval(10);
    // The menu action does not return while its modal box is open, so the box has to be read and
    // closed from inside its own event loop. This timer fires there every 10 ms and looks for the
    // box.
    connect(&closer, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            // A box that never turns modal would hold the test: close it after a while.
            if (++idleTicks > 1000)
                for (QWidget *widget : QApplication::topLevelWidgets())
                    if (auto *stray = qobject_cast<QMessageBox *>(widget))
                        stray->done(0);
            // With nothing modal there is nothing to read in this tick. The limit of 1000 idle
            // ticks above amounts to about ten seconds.
            return;
        }
        // Everything is copied out before the box is closed, because it may be gone once the
        // action returns.
        seen.seen = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        // Labels are added and never reset, so a second box would leave two of them and fail the
        // check for a single OK.
        for (QAbstractButton *button : box->buttons())
            seen.buttons.append(button->text());
        // Closes the box as a user would. If there is no OK button, done(0) still ends the box, so
        // the test fails on the button list instead of hanging.
        QAbstractButton *ok = box->button(QMessageBox::Ok);
        if (ok)
            ok->click();
        else
            box->done(0);
    });
    // Has to run before the action is triggered, since the next line returns only after the box
    // has closed.
    closer.start();
    QVERIFY(runHelpItem(form, menuItem, true));
    closer.stop();

    // Comes first because the remaining fields mean something only if a box was seen.
    QVERIFY(seen.seen);
    QCOMPARE(seen.title, title);
    // Qt breaks the lines of a box at LF.
    const QStringList lines = seen.text.split(u'\n');
    // The same counts as in the CR texts, which shows that every separator was converted and none
    // was doubled.
    QCOMPARE(lines.size(), lineCount);
    QCOMPARE(lines.first(), firstLine);
    QVERIFY(!seen.text.contains(u'\r'));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.buttons, QStringList { QStringLiteral("OK") });
    QCOMPARE(fakes.beeper.beeps, 0);
}

void TestHelp::noticeIsCreditLine()
{
    FormRig rig;
    QVERIFY(rig.startWith(kThreeLines));

    const QString notice = noticeLabel(rig)->text();
    // Both limits are included: 100 and 130 characters pass, 99 and 131 do not.
    QVERIFY2(notice.size() >= 100 && notice.size() <= 130, qPrintable(notice));
    QVERIFY(notice.contains(QStringLiteral("Vantrel")));
    QVERIFY(notice.contains(QStringLiteral("free"), Qt::CaseInsensitive));
    QVERIFY(!notice.contains(u'\r') && !notice.contains(u'\n'));
    // One e-mail address and one web address, both placeholders under example.org, and none
    // that points anywhere else.
    QVERIFY2(kMailAddress.match(notice).hasMatch(), qPrintable(notice));
    QVERIFY2(kWebAddress.match(notice).hasMatch(), qPrintable(notice));
    // The two checks above only show that a proper address of each kind is present. This loop goes
    // through every host in the notice, so a further one pointing elsewhere is found too.
    auto addresses = kAnyAddress.globalMatch(notice);
    int count = 0;
    while (addresses.hasNext()) {
        const QString host = addresses.next().captured();
        // The leading dot in the second comparison matters: without it, a different name that
        // merely ends in the same letters would pass.
        QVERIFY2(
            host == QLatin1String("example.org") || host.endsWith(QLatin1String(".example.org")),
            qPrintable(host));
        ++count;
    }
    // One host from the mail address and one from the web address.
    QCOMPARE(count, 2);
}

void TestHelp::doubleClickCopiesNotice()
{
    FormRig rig;
    QVERIFY(rig.startWith(kThreeLines));
    QCOMPARE(rig.fakes.clipboard.replacements, 0); // start-up copies nothing
    const QString notice = noticeLabel(rig)->text();
    QVERIFY(!notice.isEmpty());
    const QStringList before = windowState(rig);

    // Calls the handler directly, without showing the window; realDoubleClickCopiesNotice() covers
    // the way from the mouse to this handler.
    rig.form->Label1DblClick();

    QCOMPARE(rig.fakes.clipboard.text, notice);
    QCOMPARE(rig.fakes.clipboard.replacements, 1);
    QCOMPARE(windowState(rig), before);
    QCOMPARE(rig.fakes.dialogs.shown.size(), 0);
    QCOMPARE(rig.fakes.beeper.beeps, 0);

    // Every double-click puts the text there anew.
    rig.fakes.clipboard.text = QStringLiteral("something another program copied");
    rig.form->Label1DblClick();
    QCOMPARE(rig.fakes.clipboard.text, notice);
    // The text alone could not tell how often it was written. The count going from 1 to 2 shows
    // one replacement per double-click.
    QCOMPARE(rig.fakes.clipboard.replacements, 2);
}

void TestHelp::realDoubleClickCopiesNotice()
{
    FormRig rig;
    QVERIFY(rig.startWith(kThreeLines));
    // The window has to be on screen for the label to be visible and to take mouse events the way
    // it does for a user.
    QVERIFY(rig.show());
    QLabel *label = noticeLabel(rig);
    QVERIFY(label->isVisible());

    QTest::mouseDClick(label, Qt::LeftButton);

    QCOMPARE(rig.fakes.clipboard.text, label->text());
    // A simulated double-click also contains ordinary presses and releases, so a count of 1 shows
    // that those copy nothing by themselves.
    QCOMPARE(rig.fakes.clipboard.replacements, 1);
    QCOMPARE(rig.fakes.dialogs.shown.size(), 0);
    QCOMPARE(rig.fakes.beeper.beeps, 0);
}

// The counterpart of the double-click test: the same label and button, but one click, which must
// leave the clipboard alone.
void TestHelp::singleClickCopiesNothing()
{
    FormRig rig;
    QVERIFY(rig.startWith(kThreeLines));
    QVERIFY(rig.show());

    QTest::mouseClick(noticeLabel(rig), Qt::LeftButton);

    QCOMPARE(rig.fakes.clipboard.replacements, 0);
    QCOMPARE(rig.fakes.clipboard.text, QString());
}

void TestHelp::unavailableClipboardChangesNothingElse()
{
    FormRig rig;
    QVERIFY(rig.startWith(kThreeLines));
    // Set only after start-up, so the failure concerns the double-click alone.
    rig.fakes.clipboard.available = false;
    const QStringList before = windowState(rig);

    // Capturing starts right before the handler and ends right after it, so start-up output cannot
    // get into the line count below.
    StderrCapture capture;
    rig.form->Label1DblClick();
    const QByteArray reported = capture.finish();

    QCOMPARE(rig.fakes.clipboard.text, QString());
    QCOMPARE(rig.fakes.clipboard.replacements, 0);
    QCOMPARE(rig.fakes.dialogs.shown.size(), 0);
    QCOMPARE(rig.fakes.beeper.beeps, 0);
    QCOMPARE(windowState(rig), before);
    // The one report goes to stderr, with the reason.
    QVERIFY2(reported.contains("clipboard"), reported.constData());
    // The reason comes from the clipboard service, so finding it here shows that the handler
    // passes it on instead of printing a general message.
    QVERIFY2(reported.contains("held by another program"), reported.constData());
    // One line end means one line of output: the failure is reported once.
    QCOMPARE(reported.count('\n'), 1);

    // The window goes on: once the clipboard is free, the next double-click copies.
    rig.fakes.clipboard.available = true;
    // Uses the same form without a restart, which shows that the failed attempt left nothing
    // behind that blocks the next one.
    rig.form->Label1DblClick();
    QCOMPARE(rig.fakes.clipboard.text, noticeLabel(rig)->text());
    QCOMPARE(rig.fakes.clipboard.replacements, 1);
}

// Tests the adapter alone, without a window: replaceText() must leave plain text and drop the
// other formats held before.
void TestHelp::qtClipboardHoldsPlainText()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    QVERIFY(clipboard);
    // Something richer than plain text first, so the copy has to clear it.
    auto *earlier = new QMimeData;
    earlier->setHtml(QStringLiteral("<b>earlier</b>"));
    earlier->setText(QStringLiteral("earlier"));
    // The clipboard takes ownership of the data, so it must not be deleted here.
    clipboard->setMimeData(earlier);
    // Reads the text back to learn whether this platform keeps clipboard contents at all. If not,
    // the checks below would say nothing about the adapter, so the test is skipped rather than
    // failed.
    if (!clipboard->mimeData() || clipboard->text() != QLatin1String("earlier"))
        QSKIP("the offscreen platform keeps no clipboard here");

    QtClipboard adapter;
    QString why;
    QVERIFY2(adapter.replaceText(noticeText(), &why), qPrintable(why));

    // Fetched anew, because the data object set above was replaced by the copy.
    const QMimeData *held = clipboard->mimeData();
    QVERIFY(held);
    QVERIFY2(held->formats().contains(QStringLiteral("text/plain")),
        qPrintable(held->formats().join(u' ')));
    // The earlier contents had an HTML form; if it were still there, a program that prefers HTML
    // would paste the old text.
    QVERIFY2(!held->formats().contains(QStringLiteral("text/html")),
        qPrintable(held->formats().join(u' ')));
    QCOMPARE(held->text(), noticeText());
    QCOMPARE(clipboard->text(), noticeText());
}

// Covers the entire path with the real clipboard: mouse event, label, handler, adapter. The
// dialogs stay fake, so an unexpected message is recorded instead of blocking the run.
void TestHelp::qtClipboardGetsNoticeFromWindow()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    QVERIFY(clipboard);
    clipboard->setText(QStringLiteral("earlier"));
    // The same probe as in the test above, made before the window is built.
    if (clipboard->text() != QLatin1String("earlier"))
        QSKIP("the offscreen platform keeps no clipboard here");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    FakeServices fakes;
    fakes.clock.readings = { QDateTime(QDate(2024, 1, 9), QTime(10, 0)) };
    QtClipboard qtClipboard;
    Form1 form(Services { fakes.beeper, fakes.dialogs, fakes.launcher, qtClipboard, fakes.clock,
        fakes.fileWatcher, fakes.applications, fakes.windowSystem, folder.path() });
    // Without a FormRig the test has to load the form itself, before showing it.
    QVERIFY(form.Form1Load());
    form.show();
    // Showing a window is asynchronous, so the click waits until the window is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QLabel *label = form.findChild<QLabel *>(QStringLiteral("Label1"));
    QVERIFY(label);

    QTest::mouseDClick(label, Qt::LeftButton);

    QCOMPARE(clipboard->text(), label->text());
    QVERIFY(clipboard->mimeData()->formats().contains(QStringLiteral("text/plain")));
    QCOMPARE(fakes.dialogs.shown.size(), 0);
}

// Creates the QApplication that the widgets, the message boxes and the clipboard depend on, then
// runs the slots in the order they are declared.
QTEST_MAIN(TestHelp)
#include "tst_help.moc"
