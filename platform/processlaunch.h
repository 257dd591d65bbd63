#pragma once

#include "launch.h"
#include "launchids.h"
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
class ScopeRequest;

/// How long a start waits at most for the scope before the program runs; without it it starts
/// all the same.
inline constexpr int kScopeLimitMs = 200;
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
    void spawnNow();
    void release();
    void readGate();
    void programEnded(int exitStatus);
    bool isOurs(int pid) const;
    void endFeedback();
    void fail(const QString &why);
    void finishIfDone();

    const LaunchDesktop m_desktop;
    ChildReaper &m_reaper;
    const QByteArray m_command; // the command line's own bytes
    const bool m_windows1252; // they read as Windows-1252
    QPointer<QWidget> m_window;
    const bool m_forWindow; // a window asked: once it is gone, nothing is told
    std::function<void(const QString &)> m_failedLater;

    QByteArray m_path;
    QList<QByteArray> m_arguments;
    QByteArray m_folder;
    LaunchIds m_ids;
    pid_t m_pid = 0;
    bool m_beginning = false;
    bool m_failed = false;
    QString m_failure; // a failure while begin() runs, which it returns
    bool m_statusWindowOver = false;
    bool m_finished = false;
    QElapsedTimer m_sinceSpawn;

    std::unique_ptr<ScopeRequest> m_scope;
    QTimer m_scopeLimit;
    WatchedDescriptor m_gate; // this side of vantrel-exec's socket: the release, the exec's result
    bool m_released = false;
    QTimer m_statusWindow;
};

} // namespace vantrel
