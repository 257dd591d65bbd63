#pragma once

#include "services.h"

#include <QByteArray>

#include <sys/types.h>

namespace vantrel {

/// What one start tells the desktop: a fresh startup id on X11 or an activation token on Wayland
/// (or the id a later start brought with its request), so that the program comes up in front
/// with the focus, and a scope of its own.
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
