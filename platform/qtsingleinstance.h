#pragma once

#include "singleinstance.h"

#include <QLocalServer>

namespace vantrel {

// A local socket in Linux's abstract namespace, named after the user and the program folder's
// canonical path. It is no file: nothing is left in the folder, and the kernel drops the name
// when the process ends, however it ends.
class QtSingleInstance : public SingleInstance
{
public:
    bool claim(const QString &programFolder) override;
    void onComeForward(std::function<void()> handler) override;

    /// The socket name that the list of \a programFolder is claimed under.
    static QString socketName(const QString &programFolder);

private:
    void requestArrived();

    QLocalServer m_server;
    std::function<void()> m_handler;
};

} // namespace vantrel
