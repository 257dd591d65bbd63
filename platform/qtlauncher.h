#pragma once

#include "services.h"

#include <QList>
#include <QTimer>

#include <list>
#include <memory>
#include <sys/types.h>

class QSocketNotifier;

namespace vantrel {

/// Starts command lines with posix_spawn: each in a session of its own, in (and relative to) the
/// home folder, stdin from /dev/null, no descriptor above 2, signals at their defaults. It never
/// waits, but reaps each process as it ends: a few through a pidfd each, the rest by polling.
class QtLauncher : public Launcher
{
public:
    QtLauncher();
    ~QtLauncher() override;
    QtLauncher(const QtLauncher &) = delete;
    QtLauncher &operator=(const QtLauncher &) = delete;

    bool start(const LaunchRequest &request, QString *why) override;

private:
    struct Child
    {
        pid_t pid;
        int pidfd;
        std::unique_ptr<QSocketNotifier> notifier;
    };

    bool watch(pid_t pid);
    void reap(int pidfd);
    void reapUnwatched();

    std::list<Child> m_watched; // each reaped when its pidfd reports the end
    QList<pid_t> m_unwatched; // beyond the watched, or no pidfd could be had: polled
    QTimer m_poll;
};

} // namespace vantrel
