#pragma once

#include "launch.h"
#include "services.h"
#include "watcheddescriptor.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>
#include <sys/types.h>

namespace vantrel {

class ChildReaper;
class MapWatch;
struct MappedWindow;
class ScopeManager;
class ScopeRequest;
class TokenRequest;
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

/// How long a start waits at most for the compositor's token, and for the scope before the
/// program runs; without them it starts all the same.
inline constexpr int kTokenLimitMs = 200;
inline constexpr int kScopeLimitMs = 200;
/// The desktop's feedback of a launch ends at the latest this long after the click.
inline constexpr int kFeedbackLimitMs = 5000;
/// A program that ends this soon with a status that says it could not run its command is a
/// failed start.
inline constexpr int kFailedStatusWindowMs = 2000;

/// A command line started as a process (own session, home folder, stdin from /dev/null, no
/// descriptor above 2, signals at their defaults), with its startup id or token, its "new:" and
/// "remove:", and its scope, the process held by vantrel-exec until the scope is there.
class ProcessLaunch : public Launch
{
    Q_OBJECT
public:
    ProcessLaunch(const LaunchRequest &request, const LaunchDesktop &desktop, ChildReaper &reaper,
        QObject *parent);
    ~ProcessLaunch() override;

    bool begin(QString *why) override;

private:
    void tokenArrived(const QByteArray &token);
    void spawnNow();
    void release();
    void readGate();
    void programEnded(int exitStatus);
    void windowMapped(const MappedWindow &window);
    bool isOurs(int pid) const;
    void endFeedback();
    void fail(const QString &why);
    void finishIfDone();

    const LaunchDesktop m_desktop;
    ChildReaper &m_reaper;
    const QString m_commandLine;
    const QString m_title;
    const QByteArray m_requestId;
    const bool m_forInput;
    const quint64 m_inputTime;
    QPointer<QWidget> m_window;
    const bool m_forWindow; // a window asked: once it is gone, nothing is told
    std::function<void(const QString &)> m_failedLater;

    QByteArray m_path;
    QList<QByteArray> m_arguments;
    QByteArray m_folder;
    QByteArray m_startupId;
    QByteArray m_token;
    pid_t m_pid = 0;
    bool m_beginning = false;
    bool m_failed = false;
    QString m_failure; // a failure while begin() runs, which it returns
    bool m_feedbackOpen = false;
    bool m_statusWindowOver = false;
    bool m_finished = false;
    QElapsedTimer m_sinceSpawn;

    std::unique_ptr<TokenRequest> m_tokenRequest;
    QTimer m_tokenLimit;
    std::unique_ptr<ScopeRequest> m_scope;
    QTimer m_scopeLimit;
    WatchedDescriptor m_gate; // this side of vantrel-exec's socket: the release, the exec's result
    bool m_released = false;
    std::unique_ptr<MapWatch> m_mapWatch;
    QTimer m_feedbackLimit;
    QTimer m_statusWindow;
};

} // namespace vantrel
