// qtfloor: the toolkit floor of the start-up and idle benches. A Qt Widgets window of the
// launcher's collapsed size with the same kinds of controls (18 push buttons, 3 labels,
// 3 line edits, a list view, a menu bar with two menus) and nothing of the launcher itself.
// The list view shows the lines of the file given with --lines FILE (none without it) through
// the least a list can cost in Qt: a model over the file's bytes and the offsets of its lines,
// a string made in data() only for a row the view asks for, uniform item sizes and per-pixel
// scrolling. With --tick a one-second timer rewrites the window title as a clock, which is the
// least a caption clock can cost.
#include <QAbstractListModel>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cstring>
#include <vector>

namespace {

// The lines of a file as its bytes and where each line starts; a row becomes a string only when
// the view asks for it.
class LineModel : public QAbstractListModel
{
public:
    LineModel(const QString &path, QObject *parent)
        : QAbstractListModel(parent)
    {
        QFile file(path);
        if (!path.isEmpty() && file.open(QIODevice::ReadOnly))
            m_bytes = file.readAll();
        const char *begin = m_bytes.constData();
        const char *end = begin + m_bytes.size();
        for (const char *line = begin; line < end;) {
            m_starts.push_back(quint32(line - begin));
            const void *lf = std::memchr(line, '\n', end - line);
            line = lf ? static_cast<const char *>(lf) + 1 : end;
        }
        m_starts.push_back(quint32(m_bytes.size()));
    }

    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : int(m_starts.size()) - 1;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const qsizetype start = m_starts[index.row()];
        qsizetype end = m_starts[index.row() + 1];
        while (end > start && (m_bytes[end - 1] == '\n' || m_bytes[end - 1] == '\r'))
            --end;
        return QString::fromUtf8(m_bytes.constData() + start, end - start);
    }

private:
    QByteArray m_bytes;
    std::vector<quint32> m_starts; // one more than the lines: the end of the last
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool tick = arguments.contains(QStringLiteral("--tick"));
    const qsizetype lines = arguments.indexOf(QStringLiteral("--lines"));
    const QString listPath
        = lines > 0 && lines + 1 < arguments.size() ? arguments.at(lines + 1) : QString();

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
    list->setModel(new LineModel(listPath, list));
    list->setUniformItemSizes(true);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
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
