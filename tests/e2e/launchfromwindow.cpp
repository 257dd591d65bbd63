// launchfromwindow: a window of its own, shown, then one start through the program's launcher,
// as a click would start it where no input can be made (a headless compositor without input
// devices), with the desktop's parts the program has. Ends once the started program has written
// its record.
//
//   launchfromwindow RECORD COMMAND-LINE

#include "desktopconnection.h"
#include "qtlauncher.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRasterWindow>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString record = QString::fromLocal8Bit(argv[1]);
    const QString commandLine = QString::fromLocal8Bit(argv[2]);
    vantrel::DesktopConnection desktop(QCoreApplication::applicationDirPath());
    vantrel::QtLauncher launcher(desktop.launchDesktop());
    QRasterWindow window;
    window.resize(200, 100);
    window.show();
    int status = 1;
    QTimer::singleShot(300, &window, [&] {
        QString why;
        if (!launcher.start(commandLine, &why)) {
            std::fprintf(stderr, "start failed: %s\n", qPrintable(why));
            app.exit(1);
            return;
        }
        auto *poll = new QTimer(&window);
        QObject::connect(poll, &QTimer::timeout, &window, [&] {
            if (QFile::exists(record)) {
                status = 0;
                app.quit();
            }
        });
        poll->start(20);
    });
    QTimer::singleShot(10000, &window, [&app] { app.exit(3); });
    app.exec();
    return status;
}
