#pragma once

#include "singleinstance.h"

#include <QByteArray>

#include <memory>
#include <vector>

class QSocketNotifier;

namespace vantrel {

// A local socket in Linux's abstract namespace, named after the user and the program folder's
// canonical path. It is no file: nothing is left in the folder, and the kernel drops the name
// when the process ends, however it ends. Plain sockets under Qt's event loop: Qt's own local
// sockets would load its network library, and with it a dozen others, at every start.
class QtSingleInstance : public SingleInstance
{
public:
    QtSingleInstance();
    ~QtSingleInstance() override;

    bool claim(const QString &programFolder) override;
    void onComeForward(std::function<void()> handler) override;

    /// The socket name that the list of \a programFolder is claimed under.
    static QString socketName(const QString &programFolder);

private:
    struct Request
    {
        int fd;
        std::unique_ptr<QSocketNotifier> notifier;
        QByteArray received;
    };
    void acceptRequests();
    void readRequest(int fd);

    int m_listening = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::vector<Request> m_requests;
    std::function<void()> m_handler;
};

} // namespace vantrel
