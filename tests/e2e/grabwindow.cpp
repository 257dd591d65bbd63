// grabwindow: saves what an X window shows, in the screen's own pixels, as a PNG.
// Usage: grabwindow <window id> <out.png>   (runs on the X display in DISPLAY)
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    // The grab is taken in device pixels whatever the scale the tested program runs at.
    qunsetenv("QT_SCALE_FACTOR");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        QTextStream(stderr) << "usage: grabwindow <window id> <out.png>\n";
        return 2;
    }
    bool ok = false;
    const WId window = QString::fromLatin1(argv[1]).toULongLong(&ok, 0);
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!ok || !screen)
        return 2;
    const QPixmap grabbed = screen->grabWindow(window);
    return !grabbed.isNull() && grabbed.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
