#include "qtsingleinstance.h"

#include <QDeadlineTimer>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

namespace vantrel {

namespace {

constexpr char kAnswer[] = "ok\n";
constexpr int kBacklog = 50;
constexpr int kMaxPending = 16; // requests read at once; more wait in the backlog
constexpr int kRetryMs = 10;

struct Address
{
    sockaddr_un address {};
    socklen_t length = 0;
};

Address pathAddress(const QByteArray &path)
{
    Address where;
    where.address.sun_family = AF_UNIX;
    if (size_t(path.size()) + 1 > sizeof where.address.sun_path)
        return where;
    std::memcpy(where.address.sun_path, path.constData(), size_t(path.size()) + 1);
    where.length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(path.size()) + 1);
    return where;
}

// A null byte, then the name without a terminator.
Address abstractAddress(const QByteArray &name)
{
    Address where;
    where.address.sun_family = AF_UNIX;
    if (size_t(name.size()) + 1 > sizeof where.address.sun_path)
        return where;
    std::memcpy(where.address.sun_path + 1, name.constData(), size_t(name.size()));
    where.length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
    return where;
}

const sockaddr *raw(const Address &where)
{
    return reinterpret_cast<const sockaddr *>(&where.address);
}

bool peerIsThisUser(int fd, pid_t *pid = nullptr)
{
    ucred peer {};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer)
        return false;
    if (pid)
        *pid = peer.pid;
    return peer.uid == ::getuid();
}

// The user's runtime folder, opened, when it is a folder of this user's that nobody else may
// enter; -1 otherwise.
int openPrivateFolder(const QByteArray &path)
{
    if (path.isEmpty() || !path.startsWith('/'))
        return -1;
    const int fd = ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat status;
    if (fd >= 0 && ::fstat(fd, &status) == 0 && status.st_uid == ::getuid()
        && (status.st_mode & 077) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

void pause(int ms)
{
    const timespec step { 0, ms * 1000 * 1000 };
    ::nanosleep(&step, nullptr);
}

enum class Asked { Answered, NoAnswer, Gone, Foreign };

// Hands \a request to the listener at \a where and waits until \a deadline for its answer.
// Gone: nobody listens there (any more), or the listener closed without answering.
Asked ask(
    const Address &where, const QByteArray &request, const QDeadlineTimer &deadline, pid_t *holder)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Asked::Gone;
    // A holder whose queue is full is waited for until the deadline, and no longer.
    const qint64 left = std::max<qint64>(1, deadline.remainingTime());
    const timeval timeout { time_t(left / 1000), suseconds_t((left % 1000) * 1000) };
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    int connected = 0;
    do
        connected = ::connect(fd, raw(where), where.length);
    while (connected < 0 && errno == EINTR);
    if (connected < 0) {
        ::close(fd);
        return Asked::Gone;
    }
    if (!peerIsThisUser(fd, holder)) {
        ::close(fd);
        return Asked::Foreign;
    }
    if (::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL)
        != ssize_t(request.size())) {
        ::close(fd);
        return Asked::Gone;
    }
    QByteArray answer;
    Asked asked = Asked::NoAnswer;
    while (asked == Asked::NoAnswer && answer.size() < qsizetype(sizeof kAnswer - 1)) {
        pollfd wait { fd, POLLIN, 0 };
        const int ready = ::poll(&wait, 1, int(std::max<qint64>(0, deadline.remainingTime())));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break; // the deadline passed: no answer
        char buffer[sizeof kAnswer];
        const ssize_t got = ::read(fd, buffer, sizeof kAnswer - 1 - size_t(answer.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            asked = Asked::Gone;
        else
            answer.append(buffer, got);
    }
    ::close(fd);
    if (asked == Asked::NoAnswer && answer == kAnswer)
        return Asked::Answered;
    if (asked == Asked::NoAnswer && !answer.isEmpty())
        return Asked::Gone; // not one of ours
    return asked;
}

} // namespace

QtSingleInstance::QtSingleInstance(const QByteArray &runtimeFolder)
    : m_runtimeFolderPath(runtimeFolder)
{
}

QtSingleInstance::~QtSingleInstance()
{
    for (Pending &pending : m_pending) {
        pending.notifier.reset();
        ::close(pending.fd);
    }
    release();
    if (m_runtimeFolder >= 0)
        ::close(m_runtimeFolder);
}

void QtSingleInstance::release()
{
    // Removed while the lock is still held, so that it is never another holder's socket.
    if (!m_socketFile.isEmpty())
        ::unlinkat(m_runtimeFolder, m_socketFile.constData(), 0);
    m_socketFile.clear();
    for (Listener &listener : m_listeners) {
        listener.notifier.reset();
        ::close(listener.fd);
    }
    m_listeners.clear();
    if (m_lock >= 0)
        ::close(m_lock);
    m_lock = -1;
}

QByteArray QtSingleInstance::keyOf(const ProgramFolder &folder)
{
    return "vantrel-" + QByteArray::number(quint64(folder.device), 16) + '-'
        + QByteArray::number(quint64(folder.inode), 16);
}

QByteArray QtSingleInstance::abstractName(const ProgramFolder &folder)
{
    return "/vantrel/" + QByteArray::number(::getuid()) + '/' + keyOf(folder);
}

SingleInstance::Claim QtSingleInstance::claim(
    const ProgramFolder &folder, const InstanceRequest &request)
{
    m_holder = 0;
    const Claim inRuntimeFolder = claimInRuntimeFolder(keyOf(folder), request);
    if (inRuntimeFolder != Claim::Holding)
        return inRuntimeFolder;
    // The abstract name as well, held beside the runtime folder's claim: a start without the
    // runtime folder (a shell that lacks it) finds the list there, and a start of that kind
    // that came first is asked instead.
    const Claim abstract = claimAbstract(abstractName(folder), request);
    if (abstract != Claim::Holding)
        release();
    return abstract;
}

// Holding, without a claim, when the runtime folder cannot be used.
SingleInstance::Claim QtSingleInstance::claimInRuntimeFolder(
    const QByteArray &key, const InstanceRequest &request)
{
    const int runtime = openPrivateFolder(m_runtimeFolderPath);
    if (runtime < 0)
        return Claim::Holding;
    const QByteArray lockName = key + ".lock";
    const int lock
        = ::openat(runtime, lockName.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock < 0) {
        ::close(runtime);
        return Claim::Holding;
    }
    m_runtimeFolder = runtime;
    const QByteArray socketName = key + ".socket";
    Address where = pathAddress(m_runtimeFolderPath + '/' + socketName);
    if (where.length == 0) // too long for a socket address: reached through the open folder
        where = pathAddress("/proc/self/fd/" + QByteArray::number(runtime) + '/' + socketName);

    const QByteArray line = encodeRequest(request);
    const QDeadlineTimer deadline(kAnswerMs);
    for (;;) {
        if (::flock(lock, LOCK_EX | LOCK_NB) == 0) {
            m_lock = lock;
            // What is there is a socket that a holder killed left behind.
            ::unlinkat(runtime, socketName.constData(), 0);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd >= 0 && ::bind(fd, raw(where), where.length) == 0
                && ::listen(fd, kBacklog) == 0) {
                m_socketFile = socketName;
                listenOn(fd);
            } else if (fd >= 0) {
                ::close(fd); // holds the list without hearing later starts
            }
            return Claim::Holding;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            ::close(lock);
            return Claim::Holding; // no lock to be had: run alone rather than not at all
        }
        // A root process listening there is taken as no answer.
        if (ask(where, line, deadline, &m_holder) == Asked::Answered) {
            ::close(lock);
            return Claim::Answered;
        }
        // The holder may be between its lock and its listen, or have ended just now.
        if (deadline.hasExpired()) {
            ::close(lock);
            return Claim::NoAnswer;
        }
        pause(kRetryMs);
    }
}

SingleInstance::Claim QtSingleInstance::claimAbstract(
    const QByteArray &name, const InstanceRequest &request)
{
    const Address where = abstractAddress(name);
    if (where.length == 0)
        return Claim::Holding;
    const QByteArray line = encodeRequest(request);
    const QDeadlineTimer deadline(kAnswerMs);
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return Claim::Holding;
        if (::bind(fd, raw(where), where.length) == 0) {
            if (::listen(fd, kBacklog) == 0)
                listenOn(fd);
            else
                ::close(fd);
            return Claim::Holding;
        }
        const bool taken = errno == EADDRINUSE;
        ::close(fd);
        if (!taken)
            return Claim::Holding;
        switch (ask(where, line, deadline, &m_holder)) {
        case Asked::Answered:
            return Claim::Answered;
        case Asked::Foreign:
            m_holder = 0;
            return Claim::Holding; // another user's squat must not keep this user's window shut
        case Asked::NoAnswer:
        case Asked::Gone:
            break;
        }
        if (deadline.hasExpired())
            return Claim::NoAnswer;
        pause(kRetryMs);
    }
}

QString QtSingleInstance::noAnswerText() const
{
    const QString which = m_holder > 0 ? QStringLiteral("Vantrel (process %1)").arg(m_holder)
                                       : QStringLiteral("Vantrel");
    return QStringLiteral("This list is open in another %1, which does not answer.\r"
                          "End that Vantrel or wait until it answers, then start again.")
        .arg(which);
}

void QtSingleInstance::onRequest(std::function<void(const InstanceRequest &)> handler)
{
    m_handler = std::move(handler);
}

void QtSingleInstance::listenOn(int fd)
{
    auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
        [this, fd] { acceptRequests(fd); });
    m_listeners.push_back({ fd, std::move(notifier) });
}

void QtSingleInstance::setListening(bool listening)
{
    for (Listener &listener : m_listeners)
        listener.notifier->setEnabled(listening);
}

void QtSingleInstance::acceptRequests(int listening)
{
    while (m_pending.size() < size_t(kMaxPending)) {
        const int fd = ::accept4(listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return; // none waiting, or none to be had now
        if (!peerIsThisUser(fd)) {
            ::close(fd); // another user's process has nothing to ask of this window
            continue;
        }
        auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
            [this, fd] { readRequest(fd); });
        m_pending.push_back({ fd, std::move(notifier), {} });
    }
    setListening(false); // until a pending request is done
}

void QtSingleInstance::drop(int fd)
{
    const auto pending = std::find_if(
        m_pending.begin(), m_pending.end(), [fd](const Pending &each) { return each.fd == fd; });
    if (pending == m_pending.end())
        return;
    // Deleted here, though it may be the sender of this call: QSocketNotifier checks for that.
    m_pending.erase(pending);
    ::close(fd);
    setListening(true);
}

// One request a connection: one line, answered as soon as it is whole. Anything else (more
// than a line, a line too long or not one of ours, a connection closed early) is dropped.
void QtSingleInstance::readRequest(int fd)
{
    const auto pending = std::find_if(
        m_pending.begin(), m_pending.end(), [fd](const Pending &each) { return each.fd == fd; });
    if (pending == m_pending.end())
        return;
    QByteArray &received = pending->received;
    char buffer[512];
    ssize_t got = 0;
    do {
        got = ::read(fd, buffer, sizeof buffer);
        if (got > 0)
            received.append(buffer, got);
    } while ((got > 0 && received.size() <= kMaxRequestLine) || (got < 0 && errno == EINTR));
    const qsizetype end = received.indexOf('\n');
    if (end < 0) {
        if (got == 0 || (got < 0 && errno != EAGAIN) || received.size() > kMaxRequestLine)
            drop(fd);
        return;
    }
    const std::optional<InstanceRequest> request
        = end == received.size() - 1 ? decodeRequest(received) : std::nullopt;
    // Taken only when the answer reaches the start that asked: one that gave up waiting (this
    // window was stopped, say) has told its user so, and what it asked is not done behind it.
    // Without a handler nothing would be done, so nothing is answered either.
    const bool answered = request && m_handler
        && ::send(fd, kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL) == ssize_t(sizeof kAnswer - 1);
    drop(fd);
    if (answered)
        m_handler(*request);
}

} // namespace vantrel
