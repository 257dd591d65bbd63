#include "qtlauncher.h"

#include "busactivation.h"
#include "buslaunch.h"
#include "x11startup.h"

namespace vantrel {

QtLauncher::QtLauncher(const LaunchDesktop &desktop)
    : m_desktop(desktop)
{
}

QtLauncher::~QtLauncher()
{
    // The launches first, while the reaper they follow is still there.
    qDeleteAll(m_launches.children());
}

bool QtLauncher::start(const LaunchRequest &request, QString *why)
{
    // An argument ends at its first NUL, and no name on the bus holds one: what starts would be
    // other words than the line's.
    if (request.commandLine.contains(QChar(0)) || request.command.contains('\0')) {
        *why = QStringLiteral("the command holds a NUL byte");
        return false;
    }
    // The line of an application started over the bus is the activation GLib's tool would
    // make; made here, it carries this launch's own startup id or token.
    Launch *launch = nullptr;
    if (const QString name = busActivationName(request.commandLine); !name.isEmpty())
        launch = new BusLaunch(request, name, m_desktop, &m_launches);
    else
        launch = new ProcessLaunch(request, m_desktop, m_reaper, &m_launches);
    QObject::connect(launch, &Launch::finished, launch, &QObject::deleteLater);
    return launch->begin(why);
}

void QtLauncher::startedNothing(const QByteArray &activationId)
{
    if (m_desktop.startup && !activationId.isEmpty())
        m_desktop.startup->end(activationId);
}

} // namespace vantrel
