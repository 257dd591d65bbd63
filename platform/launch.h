#pragma once

#include <QObject>
#include <QString>

namespace vantrel {

class ScopeManager;
class WaylandTokens;
class X11Listener;
class X11Startup;

/// What the desktop offers a launch; any part may be missing.
struct LaunchDesktop
{
    X11Startup *startup = nullptr; // X11: the startup notification
    X11Listener *listener = nullptr; // X11: the windows that map, to end the feedback
    WaylandTokens *tokens = nullptr; // Wayland: activation tokens
    ScopeManager *scopes = nullptr; // a scope of its own for each program
    QString gate; // vantrel-exec, which holds a program before its exec until its scope is there
};

/// How long a start waits at most for the compositor's token; without one it starts all the
/// same.
inline constexpr int kTokenLimitMs = 200;
/// The desktop's feedback of a launch ends at the latest this long after the click.
inline constexpr int kFeedbackLimitMs = 5000;

/// One start, from the request to the end of what the desktop is told of it, of the kind the
/// request needs: a process, or an application activated over the session bus.
class Launch : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    /// Begins the launch. Returns false, with the reason in \a why, when it fails at once; a
    /// failure found later goes to the request's failedLater.
    virtual bool begin(QString *why) = 0;

signals:
    /// Nothing of the launch is left to follow.
    void finished();
};

} // namespace vantrel
