#pragma once

#include <QByteArray>

#include <vector>

namespace vantrel {

/// The environment of a started program: this program's own, less the startup id and activation
/// token it was itself started with (spent: a desktop ignores them or gives the focus to the
/// wrong window), plus the fresh ones of this start, where there are any.
class ChildEnvironment
{
public:
    ChildEnvironment(const QByteArray &startupId, const QByteArray &activationToken);
    ChildEnvironment(const ChildEnvironment &) = delete;
    ChildEnvironment &operator=(const ChildEnvironment &) = delete;

    /// For posix_spawn: valid while this object lives.
    char *const *envp() { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_added;
    std::vector<char *> m_pointers;
};

/// The names of the startup id (X11) and the activation token (Wayland) in an environment.
inline constexpr char kStartupIdVariable[] = "DESKTOP_STARTUP_ID";
inline constexpr char kActivationTokenVariable[] = "XDG_ACTIVATION_TOKEN";

} // namespace vantrel
