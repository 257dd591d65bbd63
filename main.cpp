#include "form1.h"
#include "qtservices.h"
#include "version.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(vantrel::kApplicationTitle));
    QApplication::setApplicationVersion(QString::fromLatin1(vantrel::kVersionText));
    QGuiApplication::setDesktopFileName(QStringLiteral("vantrel")); // vantrel.desktop

    vantrel::QtBeeper beeper;
    vantrel::QtDialogs dialogs;
    vantrel::QtLauncher launcher;
    vantrel::QtClipboard clipboard;
    vantrel::QtClock clock;
    const vantrel::Services services { beeper, dialogs, launcher, clipboard, clock,
        vantrel::programFolder() };

    vantrel::Form1 window(services);
    if (!window.Form1Load())
        return 1; // reported already; a list that could not be read is never saved over
    window.showCentred();
    return app.exec();
}
