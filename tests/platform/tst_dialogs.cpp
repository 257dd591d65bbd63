// The message boxes of the real desktop: which window a box opens on (the one it was told while
// that window is on the screen, none otherwise), that each is given to the window's decorator
// before it shows, that it never offers maximising, and the answer its buttons give.

#include "qtservices.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace vantrel;

Q_DECLARE_METATYPE(vantrel::Answer)

namespace {

enum class Window { None, Shown, Hidden, Minimised };

// What the box showed while it was open.
struct Seen
{
    bool shown = false;
    QWidget *parent = nullptr;
    Qt::WindowFlags flags;
    QString title;
};

// Shows one box through \a dialogs and answers it with \a button, once it is open.
Answer showAndAnswer(
    QtDialogs &dialogs, Buttons buttons, QMessageBox::StandardButton button, Seen &seen)
{
    QTimer::singleShot(0, [&seen, button] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = { true, box->parentWidget(), box->windowFlags(), box->windowTitle() };
        if (QAbstractButton *answer = box->button(button))
            answer->click();
    });
    // A box that was not answered fails the test instead of holding it.
    QTimer::singleShot(5000, [] {
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    return dialogs.show(QStringLiteral("Are you sure?"), buttons, QStringLiteral("A TITLE"));
}

} // namespace

Q_DECLARE_METATYPE(Window)

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void openOnTheWindow_data();
    void openOnTheWindow();
    void answers_data();
    void answers();
};

void TestDialogs::openOnTheWindow_data()
{
    QTest::addColumn<Window>("window");
    QTest::addColumn<bool>("onWindow");
    QTest::addColumn<bool>("decorated");
    QTest::newRow("no window told") << Window::None << false << false;
    QTest::newRow("the window shown") << Window::Shown << true << true;
    QTest::newRow("the window not yet shown") << Window::Hidden << false << true;
    QTest::newRow("the window minimised") << Window::Minimised << false << true;
}

void TestDialogs::openOnTheWindow()
{
    QFETCH(Window, window);
    QFETCH(bool, onWindow);
    QFETCH(bool, decorated);
    QWidget main;
    main.resize(400, 200);
    if (window == Window::Shown || window == Window::Minimised) {
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
    }
    if (window == Window::Minimised) {
        main.showMinimized();
        QTRY_VERIFY(main.isMinimized());
    }
    QtDialogs dialogs;
    QList<QWidget *> boxes; // those given to the decorator
    if (window != Window::None)
        dialogs.openOn(&main, [&boxes](QWidget &box) { boxes.append(&box); });
    Seen seen;

    QCOMPARE(showAndAnswer(dialogs, Buttons::Ok, QMessageBox::Ok, seen), Answer::Ok);

    QVERIFY(seen.shown);
    QCOMPARE(seen.parent, onWindow ? &main : nullptr);
    QCOMPARE(boxes.size(), decorated ? 1 : 0);
    QVERIFY(!(seen.flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(seen.title, QStringLiteral("A TITLE"));
}

void TestDialogs::answers_data()
{
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<QMessageBox::StandardButton>("pressed");
    QTest::addColumn<Answer>("answer");
    QTest::newRow("OK") << Buttons::Ok << QMessageBox::Ok << Answer::Ok;
    QTest::newRow("Yes") << Buttons::YesNoDefaultNo << QMessageBox::Yes << Answer::Yes;
    QTest::newRow("No") << Buttons::YesNoDefaultNo << QMessageBox::No << Answer::No;
}

// Opened on the window, a box answers as ever.
void TestDialogs::answers()
{
    QFETCH(Buttons, buttons);
    QFETCH(QMessageBox::StandardButton, pressed);
    QFETCH(Answer, answer);
    QWidget main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QtDialogs dialogs;
    dialogs.openOn(&main, {});
    Seen seen;

    QCOMPARE(showAndAnswer(dialogs, buttons, pressed, seen), answer);
    QCOMPARE(seen.parent, &main);
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
