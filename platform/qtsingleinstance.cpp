#include "qtsingleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace vantrel {

namespace {

constexpr char kComeForward[] = "come forward\n";
constexpr int kConnectMs = 2000;
constexpr int kBacklog = 50;

// The abstract address of \a name: a null byte, then the name without a terminator. False when
// the name does not fit.
bool abstractAddress(const QString &name, sockaddr_un *address, socklen_t *length)
{
    const QByteArray encoded = QFile::encodeName(name);
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    if (size_t(encoded.size()) + 1 > sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path + 1, encoded.constData(), size_t(encoded.size()));
    *length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(encoded.size()));
    return true;
}

// An abstract name has no owner and no access rights: any local user may bind or connect to
// it. So each end checks that the other is this user's own process.
bool peerIsThisUser(int fd)
{
    ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer
        && peer.uid == ::getuid();
}

enum class Holder { None, Ours, Foreign };

// Asks the holder of \a address to come forward, if it is this user's.
Holder askHolder(const sockaddr_un &address, socklen_t length)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Holder::None;
    // A holder whose queue is full is waited for as long, and no longer.
    const timeval timeout { kConnectMs / 1000, (kConnectMs % 1000) * 1000 };
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    int connected = 0;
    do
        connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), length);
    while (connected < 0 && errno == EINTR);
    if (connected < 0) {
        ::close(fd);
        return Holder::None;
    }
    if (!peerIsThisUser(fd)) {
        ::close(fd);
        return Holder::Foreign;
    }
    ::send(fd, kComeForward, sizeof kComeForward - 1, MSG_NOSIGNAL);
    ::close(fd);
    return Holder::Ours;
}

} // namespace

QtSingleInstance::QtSingleInstance() = default;

QtSingleInstance::~QtSingleInstance()
{
    for (Request &request : m_requests) {
        request.notifier.reset();
        ::close(request.fd);
    }
    m_notifier.reset();
    if (m_listening >= 0)
        ::close(m_listening);
}

QString QtSingleInstance::socketName(const QString &programFolder)
{
    const QString canonical = QFileInfo(programFolder).canonicalFilePath();
    const QByteArray folder
        = QFile::encodeName(canonical.isEmpty() ? QDir::cleanPath(programFolder) : canonical);
    const QByteArray digest = QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex();
    // The user's id keeps two users of one folder apart; the peer checks keep them from
    // answering for each other.
    return QStringLiteral("/vantrel/%1/%2").arg(::getuid()).arg(QString::fromLatin1(digest));
}

bool QtSingleInstance::claim(const QString &programFolder)
{
    sockaddr_un address;
    socklen_t length = 0;
    if (!abstractAddress(socketName(programFolder), &address, &length))
        return true; // no socket to be had: run alone rather than not at all
    // Two starts at once: one gets the name, the other finds it taken and asks. A holder that
    // ended between the two steps leaves the name free for another try.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return true;
        if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), length) == 0) {
            if (::listen(fd, kBacklog) != 0) {
                ::close(fd);
                return true;
            }
            m_listening = fd;
            m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
            QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                [this] { acceptRequests(); });
            return true;
        }
        const bool taken = errno == EADDRINUSE;
        ::close(fd);
        if (!taken)
            return true;
        switch (askHolder(address, length)) {
        case Holder::Ours:
            return false;
        case Holder::Foreign:
            return true; // another user's squat must not keep this user's window from opening
        case Holder::None:
            break;
        }
    }
    return true;
}

void QtSingleInstance::onComeForward(std::function<void()> handler)
{
    m_handler = std::move(handler);
}

void QtSingleInstance::acceptRequests()
{
    for (;;) {
        const int fd = ::accept4(m_listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return; // none waiting, or none to be had now
        if (!peerIsThisUser(fd)) {
            ::close(fd); // another user's process has nothing to ask of this window
            continue;
        }
        auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
            [this, fd] { readRequest(fd); });
        m_requests.push_back({ fd, std::move(notifier), {} });
    }
}

// Each line a later start sends asks once; the request ends when that start closes its end.
void QtSingleInstance::readRequest(int fd)
{
    const auto request = std::find_if(
        m_requests.begin(), m_requests.end(), [fd](const Request &each) { return each.fd == fd; });
    if (request == m_requests.end())
        return;
    char buffer[256];
    ssize_t got = 0;
    do {
        got = ::read(fd, buffer, sizeof buffer);
        if (got > 0)
            request->received.append(buffer, got);
    } while (got > 0 || (got < 0 && errno == EINTR));
    const bool ended = got == 0 || errno != EAGAIN; // closed by the other end, or broken
    const bool asked = request->received.contains('\n');
    if (asked)
        request->received.clear();
    if (ended) {
        // Deleted here, though it is the sender of this call: QSocketNotifier checks for that.
        m_requests.erase(request);
        ::close(fd);
    }
    if (asked && m_handler)
        m_handler();
}

} // namespace vantrel
