#pragma once

#include "singleinstance.h"
#include "watcheddescriptor.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <memory>
#include <vector>

class QTimer;

namespace vantrel {

// One window a list, known by its folder: every start takes an flock on .vantrel.lock in the
// program folder, which names where the window listens (a socket in the user's private runtime
// folder, else an abstract one), each end checking that the other is this user's. Plain sockets,
// claimed before the toolkit starts: Qt's would load its network library.
class QtSingleInstance : public SingleInstance
{
public:
    /// The user's runtime folder: \a variable (the value of XDG_RUNTIME_DIR) when it names a
    /// folder of this user's that nobody else may enter, else \a fallback (/run/user/<uid> when
    /// empty) when that is one; empty when neither is.
    static QByteArray userRuntimeFolder(
        const QByteArray &variable = qgetenv("XDG_RUNTIME_DIR"), const QByteArray &fallback = {});
    /// Claims with \a runtimeFolder as the user's runtime folder; an empty one, or one that is
    /// not this user's alone, leaves the abstract name.
    explicit QtSingleInstance(const QByteArray &runtimeFolder = userRuntimeFolder());
    ~QtSingleInstance() override;

    Claim claim(const ProgramFolder &folder, const InstanceRequest &request) override;
    QString noAnswerText() const override;
    void onRequest(std::function<void(const InstanceRequest &)> handler) override;

    /// The name, without folder, of the socket file of \a folder's list (with ".socket"), and of
    /// its abstract socket.
    static QByteArray keyOf(const ProgramFolder &folder);
    static QByteArray abstractName(const ProgramFolder &folder);
    /// The lock file in the program folder.
    static constexpr char kLockFileName[] = ".vantrel.lock";
    /// How long a later start waits for the open window to take its request, and how long the
    /// window waits for a request's line, in ms.
    static constexpr int kAnswerMs = 2000;

private:
    struct Pending
    {
        WatchedDescriptor connection;
        QDeadlineTimer deadline; // dropped when its line is not in by then
        QByteArray received;
    };
    void release();
    void listen(const ProgramFolder &folder);
    void publish(const QByteArray &where);
    void hear();
    void acceptRequests();
    void readRequest(int fd);
    void dropExpired();
    void drop(int fd);

    QByteArray m_runtimeFolderPath;
    int m_runtimeFolder = -1; // held open while the socket file there is this process's
    int m_lock = -1; // the lock file, while this process holds the list
    QByteArray m_socketFile; // the socket's name in the runtime folder, while held
    int m_listener = -1;
    pid_t m_holder = 0; // the process that did not answer, when known
    WatchedDescriptor m_listening; // m_listener, heard once there is a handler: the toolkit is up
    std::unique_ptr<QTimer> m_expiry; // at the first pending request's deadline
    std::vector<Pending> m_pending; // in the order they came
    std::function<void(const InstanceRequest &)> m_handler;
};

} // namespace vantrel
