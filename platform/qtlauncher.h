#pragma once

#include "services.h"

#include <QList>
#include <QTimer>

#include <list>
#include <memory>
#include <sys/types.h>

class QSocketNotifier;

namespace vantrel {

/// Starts command lines with posix_spawn, apart from this program: each process runs in a
/// session of its own, in the user's home folder, with standard input from /dev/null, no
/// descriptor above 2, every signal at its default and none blocked. A relative program path is
/// taken from the home folder too. This program does not wait for a process, but reaps it when
/// it ends (while the event loop runs), so that none stays a zombie: a few are watched through a
/// pidfd each, the rest are polled, so that running programs hold almost no descriptors.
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
