#pragma once

#include "singleinstance.h"

#include <QByteArray>

#include <memory>
#include <sys/types.h>
#include <vector>

class QSocketNotifier;

namespace vantrel {

// One window a list, known by its folder's device and inode: an flock in the user's runtime
// folder claims it; requests come through a socket beside it and an abstract one, each end
// checking that the other is this user's. Plain sockets: Qt's would load its network library.
class QtSingleInstance : public SingleInstance
{
public:
    /// Claims under \a runtimeFolder, the user's runtime folder; an empty one, or one that
    /// is not this user's alone, leaves the abstract name.
    explicit QtSingleInstance(const QByteArray &runtimeFolder = qgetenv("XDG_RUNTIME_DIR"));
    ~QtSingleInstance() override;

    Claim claim(const ProgramFolder &folder, const InstanceRequest &request) override;
    QString noAnswerText() const override;
    void onRequest(std::function<void(const InstanceRequest &)> handler) override;

    /// The name, without folder, of the lock file and the socket file of \a folder's list
    /// (each with its own ending), and of its abstract socket.
    static QByteArray keyOf(const ProgramFolder &folder);
    static QByteArray abstractName(const ProgramFolder &folder);
    /// How long a later start waits for the open window to take its request, in ms.
    static constexpr int kAnswerMs = 2000;

private:
    struct Listener
    {
        int fd;
        std::unique_ptr<QSocketNotifier> notifier;
    };
    struct Pending
    {
        int fd;
        std::unique_ptr<QSocketNotifier> notifier;
        QByteArray received;
    };
    Claim claimInRuntimeFolder(const QByteArray &key, const InstanceRequest &request);
    Claim claimAbstract(const QByteArray &name, const InstanceRequest &request);
    void release();
    void listenOn(int fd);
    void setListening(bool listening);
    void acceptRequests(int listening);
    void readRequest(int fd);
    void drop(int fd);

    QByteArray m_runtimeFolderPath;
    int m_runtimeFolder = -1; // held open while the socket file there is this process's
    int m_lock = -1;
    QByteArray m_socketFile; // the socket's name in the runtime folder, while held
    std::vector<Listener> m_listeners; // the runtime folder's socket, the abstract name's
    pid_t m_holder = 0; // the process that did not answer, when known
    std::vector<Pending> m_pending;
    std::function<void(const InstanceRequest &)> m_handler;
};

} // namespace vantrel
