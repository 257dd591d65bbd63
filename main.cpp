#include "childenvironment.h"
#include "commandline.h"
#include "desktopconnection.h"
#include "form1.h"
#include "programfolder.h"
#include "qtfilewatcher.h"
#include "qtservices.h"
#include "qtsingleinstance.h"
#include "qtwindowsystem.h"
#include "standardstreams.h"
#include "titlebar.h"
#include "toolkitstart.h"
#include "version.h"
#include "visibletext.h"
#include "xdgapplications.h"

#include <QApplication>
#include <QTextStream>
#include <QTimer>

int main(int argc, char *argv[])
{
    vantrel::openClosedStandardStreams();
    // Read before the toolkit starts: a refused or helped call opens no display and touches no
    // file. The toolkit gets none of them.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const vantrel::CommandLine command = vantrel::parseCommandLine(arguments);
    if (command.action == vantrel::CommandLine::Action::Help) {
        QTextStream(stdout) << vantrel::helpText();
        return 0;
    }
    if (command.action == vantrel::CommandLine::Action::Refuse) {
        vantrel::printError(command.reason);
        return 2;
    }

    // The startup id and activation token this start came with, read before the toolkit starts,
    // which removes the startup id from the environment.
    const QByteArray ownStartupId = qgetenv(vantrel::kStartupIdVariable);
    const QByteArray ownToken = qgetenv(vantrel::kActivationTokenVariable);
    const QByteArray activationId = vantrel::activationIdFromEnvironment();

    // Claimed before the toolkit starts: a request to the window open for the list needs no
    // display, and costs a start little more than reading its arguments.
    const vantrel::ProgramFolder folder = vantrel::findProgramFolder();
    const vantrel::InstanceRequest request { command.launchSlot, activationId };
    vantrel::QtSingleInstance instance;
    const vantrel::SingleInstance::Claim claim
        = folder.ok() ? instance.claim(folder, request) : vantrel::SingleInstance::Claim::Holding;
    if (claim == vantrel::SingleInstance::Claim::Answered)
        return 0; // the window of this list is open already and took the request
    const QString startFailure = !folder.ok()               ? folder.error
        : claim == vantrel::SingleInstance::Claim::NoAnswer ? instance.noAnswerText()
                                                            : QString();
    // Said before the toolkit starts, so that a start without a display tells it too; there it
    // is all that start has to say.
    if (!startFailure.isEmpty())
        vantrel::printError(startFailure);

    // From here on the start shows a window or a box: without a display it says so and ends.
    int toolkitArgc = 1;
    const std::unique_ptr<QApplication> app = vantrel::startToolkit(
        toolkitArgc, argv, startFailure.isEmpty() ? &vantrel::printError : [](const QString &) {});
    QApplication::setApplicationName(QString::fromLatin1(vantrel::kApplicationTitle));
    QApplication::setApplicationVersion(QString::fromLatin1(vantrel::kVersionText));
    QGuiApplication::setDesktopFileName(QStringLiteral("vantrel")); // vantrel.desktop

    vantrel::QtDialogs dialogs;
    if (!startFailure.isEmpty()) {
        dialogs.show(
            startFailure, vantrel::Buttons::Ok, QString::fromLatin1(vantrel::kApplicationTitle));
        return 1;
    }

    vantrel::DesktopConnection desktop(folder.path);
    vantrel::QtWindowSystem windowSystem(desktop, ownStartupId, ownToken);
    vantrel::QtBeeper beeper;
    vantrel::QtLauncher launcher(desktop.launchDesktop());
    vantrel::QtClipboard clipboard;
    vantrel::QtClock clock;
    vantrel::QtFileWatcher fileWatcher;
    // Kept to the end of the process: a reading of the applications folders that the file
    // system holds up (a mount that does not answer) outlasts the window's wait for it and may
    // still use it after the window has gone.
    auto &applications = *new vantrel::XdgApplications;
    const vantrel::Services services { beeper, dialogs, launcher, clipboard, clock, fileWatcher,
        applications, windowSystem, folder.path };

    vantrel::Form1 window(services);
    // Boxes open on the window, with its title bar where it draws its own.
    dialogs.openOn(&window, [&window](QWidget &box) { vantrel::matchTitleBar(box, window); });
    if (!window.Form1Load())
        return 1; // reported already; a list that could not be read is never saved over
    // Heard from here on: while start-up shows a box there is no list to use yet and no window
    // to bring forward, and a later start is told that this one does not answer.
    instance.onRequest(
        [&window](const vantrel::InstanceRequest &asked) { window.takeRequest(asked); });
    windowSystem.showingOwnWindow(&window);
    window.showCentred();
    QTimer::singleShot(
        0, &window, [&windowSystem, &window] { windowSystem.shownOwnWindow(&window); });
    if (request.slot != 0) {
        // Once the window is up, as a request from a later start would be taken. This start's
        // own startup id or token went to that window: the program gets one of its own.
        QTimer::singleShot(
            0, &window, [&window, &request] { window.launchSlotByRequest(request.slot, {}); });
    }
    return QApplication::exec();
}
