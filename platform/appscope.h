#pragma once

#include <QString>

#include <sys/types.h>

namespace vantrel {

/// Moves each started process into a transient systemd user scope of its own in app.slice, so
/// that it outlives whatever ends this program's group. Without a user manager on the bus, or
/// when it refuses, the process stays where it is and nothing is shown.
class AppScopes
{
public:
    /// Asks for the scope of \a pid, started from \a programPath, once the event loop runs
    /// again: the click that started it does not wait for the bus.
    static void place(pid_t pid, const QString &programPath);

    /// The unit name for a program: its file name escaped the way systemd escapes unit names
    /// (so that it holds no "-"), and \a random.
    static QString unitName(const QString &programPath, const QString &random);
};

} // namespace vantrel
