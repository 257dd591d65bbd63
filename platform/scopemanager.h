#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <sys/types.h>

namespace vantrel {

/// Ends the wait for its scope when destroyed: the answer is then not passed on.
class ScopeRequest
{
public:
    virtual ~ScopeRequest() = default;
};

/// The service manager that gives each started program a scope of its own (the systemd user
/// manager), so that the program outlives whatever ends this program's own group.
class ScopeManager
{
public:
    virtual ~ScopeManager() = default;

    /// Whether there is a manager to ask; without one a launch neither asks nor waits.
    virtual bool available() = 0;
    /// Asks for a scope of its own holding \a pid, started from \a programPath. \a done gets, on
    /// this thread, an empty text once the manager has answered and the scope's job has ended
    /// well, else what went wrong.
    virtual std::unique_ptr<ScopeRequest> placeInScope(
        pid_t pid, const QString &programPath, std::function<void(const QString &failure)> done)
        = 0;
};

} // namespace vantrel
