#pragma once

// No new process can be made for as long as the object lives: the process limit is 0 and the
// real and effective user are nobody. The limit counts the processes of the real user, and
// does not hold for root or for a process with the capabilities root's effective id gives; the
// saved id stays root, so the destructor can take root back. Needs root; active() tells.

#include <sys/resource.h>
#include <unistd.h>

namespace vantrel::test {

class NoProcessesLeft
{
public:
    static constexpr uid_t kNobody = 65534;

    NoProcessesLeft()
    {
        if (::geteuid() != 0 || ::getrlimit(RLIMIT_NPROC, &m_old) != 0)
            return;
        rlimit none = m_old;
        none.rlim_cur = 0;
        if (::setrlimit(RLIMIT_NPROC, &none) != 0)
            return;
        m_limited = true;
        m_active = ::setresuid(kNobody, kNobody, 0) == 0;
    }
    ~NoProcessesLeft()
    {
        if (m_active)
            static_cast<void>(::setresuid(0, 0, 0));
        if (m_limited)
            ::setrlimit(RLIMIT_NPROC, &m_old);
    }
    NoProcessesLeft(const NoProcessesLeft &) = delete;
    NoProcessesLeft &operator=(const NoProcessesLeft &) = delete;

    bool active() const { return m_active; }

private:
    rlimit m_old {};
    bool m_limited = false;
    bool m_active = false;
};

} // namespace vantrel::test
