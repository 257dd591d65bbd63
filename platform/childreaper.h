#pragma once

#include "watcheddescriptor.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <list>
#include <sys/types.h>

namespace vantrel {

/// Reaps the processes this program started as they end, while the event loop runs, and says how
/// each ended: a few through a pidfd each, the rest looked at five times a second, so that
/// running programs hold almost no descriptors.
class ChildReaper : public QObject
{
    Q_OBJECT
public:
    ChildReaper();
    ~ChildReaper() override;

    /// Reaps \a pid, a child of this process, when it ends.
    void watch(pid_t pid);

signals:
    /// \a pid has ended and is reaped: with \a exitStatus, or -1 when a signal ended it.
    void ended(int pid, int exitStatus);

private:
    struct Child
    {
        pid_t pid;
        WatchedDescriptor pidfd;
    };

    bool watchThroughPidfd(pid_t pid);
    void reapWatched(pid_t pid);
    void reapUnwatched();

    std::list<Child> m_watched; // each reaped when its pidfd reports the end
    QList<pid_t> m_unwatched; // beyond the watched, or no pidfd could be had: polled
    QTimer m_poll;
};

} // namespace vantrel
