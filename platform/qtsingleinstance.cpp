#include "qtsingleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>

#include <unistd.h>

namespace vantrel {

namespace {

constexpr char kComeForward[] = "come forward\n";
constexpr int kConnectMs = 2000;

// Asks the holder of \a name to come forward. False when nothing listens there.
bool askHolder(const QString &name)
{
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(name, QIODevice::WriteOnly);
    if (!socket.waitForConnected(kConnectMs))
        return false;
    socket.write(kComeForward);
    socket.waitForBytesWritten(kConnectMs);
    socket.disconnectFromServer();
    return true;
}

} // namespace

QString QtSingleInstance::socketName(const QString &programFolder)
{
    const QString canonical = QFileInfo(programFolder).canonicalFilePath();
    const QByteArray folder
        = QFile::encodeName(canonical.isEmpty() ? QDir::cleanPath(programFolder) : canonical);
    const QByteArray digest = QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex();
    // Beginning with a slash, the name is taken as it stands (Qt puts the temporary folder
    // before any other). The user's id keeps another user from holding one's list.
    return QStringLiteral("/vantrel/%1/%2").arg(::getuid()).arg(QString::fromLatin1(digest));
}

bool QtSingleInstance::claim(const QString &programFolder)
{
    const QString name = socketName(programFolder);
    m_server.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    QObject::connect(&m_server, &QLocalServer::newConnection, [this] { requestArrived(); });
    // Two starts at once: one gets the name, the other finds it taken and asks. A holder that
    // ended between the two steps leaves the name free for another try.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (m_server.listen(name))
            return true;
        if (m_server.serverError() != QAbstractSocket::AddressInUseError)
            return true; // no socket to be had: run alone rather than not at all
        if (askHolder(name))
            return false;
    }
    return true;
}

void QtSingleInstance::onComeForward(std::function<void()> handler)
{
    m_handler = std::move(handler);
}

void QtSingleInstance::requestArrived()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            if (!socket->canReadLine())
                return;
            socket->readAll();
            if (m_handler)
                m_handler();
        });
    }
}

} // namespace vantrel
