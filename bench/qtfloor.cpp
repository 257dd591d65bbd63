// qtfloor: the toolkit floor of the start-up and idle benches. A Qt Widgets window of the
// launcher's collapsed size with the same kinds of controls (18 push buttons, 3 labels,
// 3 line edits, a list view on a string list model, a menu bar with two menus) and nothing of
// the launcher itself. With --tick a one-second timer rewrites the window title as a clock,
// which is the least a caption clock can cost.
#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStringListModel>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const bool tick = app.arguments().contains(QStringLiteral("--tick"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("qtfloor"));
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("File"));
    QObject::connect(
        file->addAction(QStringLiteral("Exit")), &QAction::triggered, &app, &QApplication::quit);
    QMenu *help = window.menuBar()->addMenu(QStringLiteral("Help"));
    help->addAction(QStringLiteral("Basic"));
    help->addAction(QStringLiteral("EditingAndTesting"));
    help->addAction(QStringLiteral("About"));

    auto *client = new QWidget(&window);
    window.setCentralWidget(client);
    for (int i = 0; i < 18; ++i) {
        auto *button = new QPushButton(i < 10 ? QString() : QStringLiteral("Button"), client);
        button->setGeometry(8 + (i % 5) * 96, 8 + (i / 5) * 40, 81, 33);
    }
    auto *notice = new QLabel(QStringLiteral("A notice of two lines in a box"), client);
    notice->setFrameStyle(QFrame::Box | QFrame::Plain);
    notice->setWordWrap(true);
    notice->setGeometry(104, 88, 369, 33);
    new QLabel(QStringLiteral("Short Title:"), client);
    new QLabel(QStringLiteral("Full Path:"), client);
    for (int i = 0; i < 3; ++i)
        (new QLineEdit(client))->setGeometry(8 + i * 100, 264, 81, 19);
    auto *list = new QListView(client);
    list->setModel(new QStringListModel(list));
    list->setUniformItemSizes(true);
    list->setGeometry(8, 160, 465, 56);

    QTimer timer;
    timer.setInterval(1000);
    QObject::connect(&timer, &QTimer::timeout, &window, [&window] {
        window.setWindowTitle(QStringLiteral("qtfloor ")
            + QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    });

    client->setFixedSize(486, 136);
    window.setFixedSize(486, 136 + window.menuBar()->sizeHint().height());
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), window.size());
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
    window.show();
    if (tick)
        timer.start();
    return app.exec();
}
