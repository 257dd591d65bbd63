#include "qtlauncher.h"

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
    auto *launch = new ProcessLaunch(request, m_desktop, m_reaper, &m_launches);
    QObject::connect(launch, &Launch::finished, launch, &QObject::deleteLater);
    return launch->begin(why);
}

void QtLauncher::startedNothing(const QByteArray &activationId)
{
    if (m_desktop.startup && !activationId.isEmpty())
        m_desktop.startup->end(activationId);
}

} // namespace vantrel
