#pragma once

#include "services.h"

#include <QByteArray>

#include <sys/types.h>

namespace vantrel {

/// What one start tells the desktop, so that the started program comes up in front with the
/// focus, in a scope of its own: on X11 a startup notification with a fresh startup id, on
/// Wayland an activation token for the input event that asked for the start. A request that
/// brings an id of its own (a later start of Vantrel asked for it) uses that one instead.
class DesktopLaunch
{
public:
    struct Ids
    {
        QByteArray startupId; // DESKTOP_STARTUP_ID for the started program, or empty
        QByteArray activationToken; // XDG_ACTIVATION_TOKEN for it, or empty
    };

    /// Made at the program's start: what a start needs to know of the input events before it.
    static void watchInput();
    /// The ids of a start of \a programPath, asked for before the process starts.
    static Ids begin(const LaunchRequest &request, const QString &programPath);
    /// The process started as \a pid.
    static void started(const Ids &ids, pid_t pid, const QString &programPath);
    /// The process could not be started: the launch \a ids announced ends now.
    static void failed(const Ids &ids);
};

} // namespace vantrel
