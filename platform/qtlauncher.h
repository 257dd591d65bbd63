#pragma once

#include "childreaper.h"
#include "processlaunch.h"
#include "services.h"

#include <QObject>

namespace vantrel {

/// Starts command lines, one launch object a start, owned until it is finished: a BusLaunch for
/// exactly "gapplication launch NAME", a ProcessLaunch for any other line; reaps what it
/// started. The desktop's parts are lent and outlive it.
class QtLauncher : public Launcher
{
public:
    explicit QtLauncher(const LaunchDesktop &desktop = {});
    ~QtLauncher() override;
    QtLauncher(const QtLauncher &) = delete;
    QtLauncher &operator=(const QtLauncher &) = delete;

    bool start(const LaunchRequest &request, QString *why) override;
    void startedNothing(const QByteArray &activationId) override;

private:
    const LaunchDesktop m_desktop;
    ChildReaper m_reaper;
    QObject m_launches; // the launches under way, as its children
};

} // namespace vantrel
