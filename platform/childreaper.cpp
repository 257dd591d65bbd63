#include "childreaper.h"

#include <algorithm>
#include <cerrno>
#include <sys/resource.h>
#include <sys/wait.h>

// glibc 2.36 declares these without C linkage.
extern "C" {
#include <sys/pidfd.h>
}

namespace vantrel {

namespace {

// Descriptors kept for watching children: a few, and fewer under a low limit, so that started
// programs never take the descriptors the window needs. The rest are looked at by the poll.
int mostWatched()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    return int(std::min<rlim_t>(16, limit.rlim_cur / 16));
}

// True when some child of this process has ended and waits to be reaped.
bool someChildEnded()
{
    siginfo_t info {};
    return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
}

int exitStatusOf(const siginfo_t &info)
{
    return info.si_code == CLD_EXITED ? info.si_status : -1;
}

int exitStatusOf(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

ChildReaper::ChildReaper()
{
    m_poll.setInterval(200);
    connect(&m_poll, &QTimer::timeout, this, &ChildReaper::reapUnwatched);
}

ChildReaper::~ChildReaper()
{
    // Processes still running are left to the system once this program ends.
    for (Child &child : m_watched) {
        siginfo_t info {};
        ::waitid(P_PIDFD, child.pidfd.fd(), &info, WEXITED | WNOHANG);
    }
    for (const pid_t pid : std::as_const(m_unwatched))
        ::waitpid(pid, nullptr, WNOHANG);
}

void ChildReaper::watch(pid_t pid)
{
    if (watchThroughPidfd(pid))
        return;
    m_unwatched.append(pid);
    if (!m_poll.isActive())
        m_poll.start();
}

bool ChildReaper::watchThroughPidfd(pid_t pid)
{
    if (int(m_watched.size()) >= mostWatched())
        return false;
    const int pidfd = ::pidfd_open(pid, 0);
    if (pidfd < 0)
        return false; // out of descriptors after all
    m_watched.push_back({ pid, WatchedDescriptor(pidfd, [this, pid] { reapWatched(pid); }) });
    return true;
}

void ChildReaper::reapWatched(pid_t pid)
{
    const auto child = std::find_if(m_watched.begin(), m_watched.end(),
        [pid](const Child &watched) { return watched.pid == pid; });
    if (child == m_watched.end())
        return;
    siginfo_t info {};
    int result = 0;
    do
        result = ::waitid(P_PIDFD, child->pidfd.fd(), &info, WEXITED | WNOHANG);
    while (result < 0 && errno == EINTR);
    if (result == 0 && info.si_pid == 0)
        return; // not ended after all
    // Ended inside the notifier's own signal: the holder deletes the notifier later.
    m_watched.erase(child);
    // The descriptor freed watches one of the polled, which may have ended meanwhile too.
    while (!m_unwatched.isEmpty() && watchThroughPidfd(m_unwatched.constFirst()))
        m_unwatched.removeFirst();
    if (m_unwatched.isEmpty())
        m_poll.stop();
    emit ended(pid, result == 0 ? exitStatusOf(info) : -1);
}

void ChildReaper::reapUnwatched()
{
    // One look at all children first: with many running, a tick where none has ended costs
    // one call, not one a child.
    if (!someChildEnded())
        return;
    QList<QPair<pid_t, int>> reaped;
    m_unwatched.removeIf([&reaped](pid_t pid) {
        int status = 0;
        const pid_t got = ::waitpid(pid, &status, WNOHANG);
        if (got == 0)
            return false;
        reaped.append({ pid, got < 0 ? -1 : exitStatusOf(status) });
        return true;
    });
    if (m_unwatched.isEmpty())
        m_poll.stop();
    for (const auto &[pid, status] : std::as_const(reaped))
        emit ended(pid, status);
}

} // namespace vantrel
