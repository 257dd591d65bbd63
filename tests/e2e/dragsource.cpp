// dragsource: a small window that drags a file as a file manager does, for the drop tests.
//
//   dragsource FILE X Y
//
// Shows a 100 by 60 pixel window titled "dragsource" at X, Y. A press of the left button in it
// starts a drag of FILE's URL offering copy, move and link, as a file manager does; when the drag
// ends it prints "drag ended: " and the action the target took (copy, move, link or ignore).

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextStream>
#include <QUrl>
#include <QWidget>

namespace {

class DragSource : public QWidget
{
public:
    explicit DragSource(const QString &file)
        : m_file(file)
    {
        setWindowTitle(QStringLiteral("dragsource"));
        setFixedSize(100, 60);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        auto *data = new QMimeData;
        data->setUrls({ QUrl::fromLocalFile(m_file) });
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction action
            = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        const char *name = action == Qt::CopyAction ? "copy"
            : action == Qt::MoveAction              ? "move"
            : action == Qt::LinkAction              ? "link"
                                                    : "ignore";
        QTextStream(stdout) << "drag ended: " << name << Qt::endl;
    }

private:
    QString m_file;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 4)
        return 2;
    DragSource source(QString::fromLocal8Bit(argv[1]));
    source.move(QString::fromLatin1(argv[2]).toInt(), QString::fromLatin1(argv[3]).toInt());
    source.show();
    return app.exec();
}
