#include "form1.h"
#include "qtactivation.h"
#include "qtfilewatcher.h"
#include "qtservices.h"
#include "qtsingleinstance.h"
#include "version.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    // The startup id and activation token this start came with, read before Qt takes them.
    vantrel::QtWindowActivation activation;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(vantrel::kApplicationTitle));
    QApplication::setApplicationVersion(QString::fromLatin1(vantrel::kVersionText));
    QGuiApplication::setDesktopFileName(QStringLiteral("vantrel")); // vantrel.desktop

    const QString folder = vantrel::programFolder();
    vantrel::QtSingleInstance instance;
    if (!instance.claim(folder))
        return 0; // the window of this list is open already and was asked to come forward

    vantrel::QtBeeper beeper;
    vantrel::QtDialogs dialogs;
    vantrel::QtLauncher launcher;
    vantrel::QtClipboard clipboard;
    vantrel::QtClock clock;
    vantrel::QtFileWatcher fileWatcher;
    const vantrel::Services services { beeper, dialogs, launcher, clipboard, clock, fileWatcher,
        folder, &activation };

    vantrel::Form1 window(services);
    instance.onComeForward([&window] { window.comeForward({}); });
    if (!window.Form1Load())
        return 1; // reported already; a list that could not be read is never saved over
    activation.showingOwnWindow(&window);
    window.showCentred();
    QTimer::singleShot(0, &window, [&activation, &window] { activation.shownOwnWindow(&window); });
    return app.exec();
}
