#include "qtsingleinstance.h"

#include "logcategories.h"
#include "systemerror.h"

#include <QFile>
#include <QList>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

namespace vantrel {

namespace {

constexpr char kAnswer[] = "ok\n";
constexpr int kBacklog = 50;
// Connections taken at one wake-up: a flood of them leaves the window its other events.
constexpr int kAcceptsPerWakeUp = 8;
// Connections whose line is not in yet; a newer one takes the place of the oldest.
constexpr size_t kMaxPending = 64;
constexpr int kRetryMs = 10;
// The longest address the lock file holds: a socket's path, or "@" and an abstract name.
constexpr int kMostAddressBytes = 4096;

// Why the last call failed, read before the logging machinery (which opens files of its own at
// its first use) can change errno.
class LastError
{
public:
    LastError()
        : m_error(errno)
    {
    }
    QByteArray text() const { return systemErrorText(m_error).toLocal8Bit(); }

private:
    int m_error;
};

struct Address
{
    sockaddr_un address {};
    socklen_t length = 0;
    int folder = -1; // opened to reach a path too long for a socket address; closed by the user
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
    if (name.isEmpty() || size_t(name.size()) + 1 > sizeof where.address.sun_path)
        return where;
    std::memcpy(where.address.sun_path + 1, name.constData(), size_t(name.size()));
    where.length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
    return where;
}

// The address the lock file names: "/path" of a socket file, reached through its folder where
// the path is too long for a socket address, or "@name" in the abstract namespace.
Address addressOf(const QByteArray &where)
{
    if (where.startsWith('@'))
        return abstractAddress(where.mid(1));
    if (!where.startsWith('/'))
        return {};
    Address address = pathAddress(where);
    if (address.length != 0)
        return address;
    const qsizetype slash = where.lastIndexOf('/');
    const int folder = ::open(
        where.left(std::max<qsizetype>(slash, 1)).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return {};
    address = pathAddress("/proc/self/fd/" + QByteArray::number(folder) + where.mid(slash));
    address.folder = folder;
    return address;
}

const sockaddr *raw(const Address &where)
{
    return reinterpret_cast<const sockaddr *>(&where.address);
}

// Whether the process at the other end of \a fd is this user's; its process id then in \a pid.
bool peerIsThisUser(int fd, pid_t *pid = nullptr)
{
    ucred peer {};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer
        || peer.uid != ::getuid())
        return false;
    if (pid)
        *pid = peer.pid;
    return true;
}

// The folder at \a path, opened, when it is a folder of this user's that nobody else may enter;
// -1 otherwise.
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

// The lock file, opened for writing (the holder says there where it listens), or only for
// reading where the folder takes no writes (flock needs neither); -1 when it cannot be opened.
int openLockFile(const ProgramFolder &folder)
{
    const QByteArray path = QFile::encodeName(folder.path) + '/' + QtSingleInstance::kLockFileName;
    // Never through a link; a FIFO put there does not block the open and is refused below.
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | flags, 0600);
    if (fd < 0)
        fd = ::open(path.constData(), O_RDONLY | flags);
    struct stat status;
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const LastError error;
        qCInfo(lcInstance, "cannot open the lock file %s: %s; this start runs without it",
            path.constData(), fd < 0 ? error.text().constData() : "not a plain file");
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    // Whoever may open the file may hold the lock: nobody but its owner.
    if (status.st_uid == ::getuid() && (status.st_mode & 077) != 0)
        ::fchmod(fd, 0600);
    return fd;
}

// The address the holder wrote into the lock file; empty while it has written none.
QByteArray publishedAddress(int lock)
{
    char buffer[kMostAddressBytes + 1];
    const ssize_t got = ::pread(lock, buffer, sizeof buffer, 0);
    if (got <= 0)
        return {};
    const QByteArray content(buffer, got);
    const qsizetype end = content.indexOf('\n');
    return end > 0 ? content.left(end) : QByteArray();
}

// A listening socket at \a where, or -1.
int listenAt(const Address &where)
{
    if (where.length == 0) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::bind(fd, raw(where), where.length) == 0 && ::listen(fd, kBacklog) == 0)
        return fd;
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    errno = error;
    return -1;
}

void pause(int ms)
{
    const timespec step { 0, ms * 1000 * 1000 };
    ::nanosleep(&step, nullptr);
}

enum class Asked {
    Answered,
    NoAnswer, // this user's process took the connection and did not answer by the deadline
    Passed, // nobody of this user's there now: refused, not there, full, closed, another user's
};

// Hands \a request to the listener at \a where and waits until \a deadline for its answer. The
// connection itself never waits: a listener whose queue is full is tried again later.
Asked ask(
    const Address &where, const QByteArray &request, const QDeadlineTimer &deadline, pid_t *holder)
{
    if (where.length == 0)
        return Asked::Passed;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Asked::Passed;
    int connected = 0;
    do
        connected = ::connect(fd, raw(where), where.length);
    while (connected < 0 && errno == EINTR);
    // Another user's listener, which may have taken the name, is passed over.
    if (connected < 0 || !peerIsThisUser(fd, holder)
        || ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL)
            != ssize_t(request.size())) {
        ::close(fd);
        return Asked::Passed;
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
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            asked = Asked::Passed; // closed without answering: dropped, or ended just now
        else
            answer.append(buffer, got);
    }
    ::close(fd);
    if (asked == Asked::NoAnswer && answer == kAnswer)
        return Asked::Answered;
    if (asked == Asked::NoAnswer && !answer.isEmpty())
        return Asked::Passed; // not one of ours
    return asked;
}

} // namespace

QtSingleInstance::QtSingleInstance(const QByteArray &runtimeFolder)
    : m_runtimeFolderPath(runtimeFolder)
{
}

QtSingleInstance::~QtSingleInstance()
{
    m_pending.clear();
    release();
    if (m_runtimeFolder >= 0)
        ::close(m_runtimeFolder);
}

void QtSingleInstance::release()
{
    // Once heard, the socket is its notifier holder's to close.
    if (m_listening.fd() >= 0)
        m_listening.reset();
    else if (m_listener >= 0)
        ::close(m_listener);
    m_listener = -1;
    if (m_lock < 0)
        return;
    // Removed while the lock is still held, so that it is never another holder's socket; and the
    // lock file names nothing once no window listens.
    if (!m_socketFile.isEmpty())
        ::unlinkat(m_runtimeFolder, m_socketFile.constData(), 0);
    m_socketFile.clear();
    if (::ftruncate(m_lock, 0) != 0 && errno != EBADF && errno != EINVAL) {
        const LastError error;
        qCInfo(lcInstance, "cannot empty the lock file: %s", error.text().constData());
    }
    ::close(m_lock);
    m_lock = -1;
}

QByteArray QtSingleInstance::userRuntimeFolder(
    const QByteArray &variable, const QByteArray &fallback)
{
    for (const QByteArray &path : { variable,
             fallback.isEmpty() ? "/run/user/" + QByteArray::number(::getuid()) : fallback }) {
        if (const int fd = openPrivateFolder(path); fd >= 0) {
            ::close(fd);
            return path;
        }
    }
    return {};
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
    const int lock = openLockFile(folder);
    if (lock < 0)
        return Claim::Holding; // run alone rather than not at all
    if (m_runtimeFolder < 0)
        m_runtimeFolder = openPrivateFolder(m_runtimeFolderPath);
    const QByteArray socketPath = m_runtimeFolder >= 0
        ? m_runtimeFolderPath + '/' + keyOf(folder) + ".socket"
        : QByteArray();

    const QByteArray line = encodeRequest(request);
    const QDeadlineTimer deadline(kAnswerMs);
    const QByteArray fixedName = '@' + abstractName(folder);
    // Asks at each place in turn until one of this user's processes takes the connection.
    const auto askAt = [&](const QList<QByteArray> &places) {
        for (const QByteArray &place : places) {
            Address where = addressOf(place);
            const Asked asked = ask(where, line, deadline, &m_holder);
            if (where.folder >= 0)
                ::close(where.folder);
            if (asked != Asked::Passed || deadline.hasExpired())
                return asked;
        }
        return Asked::Passed;
    };
    for (;;) {
        if (::flock(lock, LOCK_EX | LOCK_NB) == 0) {
            // A window whose lock file was deleted while it ran holds a lock of its own that this
            // one does not see, and still listens where this one would: it is asked first.
            QList<QByteArray> places { fixedName };
            if (!socketPath.isEmpty())
                places.prepend(socketPath);
            if (const Asked asked = askAt(places); asked != Asked::Passed) {
                ::close(lock);
                return asked == Asked::Answered ? Claim::Answered : Claim::NoAnswer;
            }
            m_lock = lock;
            listen(folder);
            return Claim::Holding;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            const LastError error;
            qCInfo(lcInstance, "cannot lock the lock file: %s; this start runs without it",
                error.text().constData());
            ::close(lock);
            return Claim::Holding;
        }
        // Where the holder said it listens, then where a holder that could not say so listens.
        QList<QByteArray> places { publishedAddress(lock) };
        if (!socketPath.isEmpty() && !places.contains(socketPath))
            places << socketPath;
        places << fixedName;
        if (askAt(places) == Asked::Answered) {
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

// In the runtime folder, where nobody else can reach the socket; only without one (or with a
// path there that cannot be taken) under the abstract name, the fixed one where later starts
// look, or else one that nobody can guess, as another user may have taken the fixed one.
void QtSingleInstance::listen(const ProgramFolder &folder)
{
    if (m_runtimeFolder >= 0) {
        const QByteArray socketName = keyOf(folder) + ".socket";
        const QByteArray path = m_runtimeFolderPath + '/' + socketName;
        // What is there is a socket that a holder killed left behind: the lock is this process's.
        ::unlinkat(m_runtimeFolder, socketName.constData(), 0);
        Address where = pathAddress(path);
        if (where.length == 0) // too long for a socket address: reached through the open folder
            where = pathAddress(
                "/proc/self/fd/" + QByteArray::number(m_runtimeFolder) + '/' + socketName);
        m_listener = listenAt(where);
        if (m_listener >= 0) {
            m_socketFile = socketName;
            publish(path);
            hear();
            return;
        }
        const LastError error;
        qCInfo(lcInstance, "cannot listen at %s: %s; listening under the abstract name",
            path.constData(), error.text().constData());
    }
    const QByteArray fixed = abstractName(folder);
    for (const QByteArray &name : { fixed,
             QByteArray(fixed + '-'
                 + QByteArray::number(QRandomGenerator::system()->generate64(), 16)) }) {
        m_listener = listenAt(abstractAddress(name));
        if (m_listener >= 0) {
            publish('@' + name);
            hear();
            return;
        }
    }
    const LastError error;
    qCInfo(lcInstance, "cannot listen for later starts: %s", error.text().constData());
}

void QtSingleInstance::publish(const QByteArray &where)
{
    const QByteArray line = where + '\n';
    // Written over what a holder that was killed left, then cut to length: a later start reads
    // the first line. A lock file opened for reading only takes nothing: later starts then look
    // where they would listen themselves.
    if (::pwrite(m_lock, line.constData(), size_t(line.size()), 0) != ssize_t(line.size())
        || ::ftruncate(m_lock, line.size()) != 0) {
        const LastError error;
        qCInfo(lcInstance, "cannot write where this window listens into the lock file: %s",
            error.text().constData());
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
    hear();
}

// Once there is both a socket and a handler: the notifiers need the toolkit's event loop, which
// the program starts after its claim.
void QtSingleInstance::hear()
{
    if (m_listener < 0 || !m_handler || m_listening.fd() >= 0)
        return;
    m_listening = WatchedDescriptor(m_listener, [this] { acceptRequests(); });
    m_expiry = std::make_unique<QTimer>();
    m_expiry->setSingleShot(true);
    QObject::connect(m_expiry.get(), &QTimer::timeout, m_expiry.get(), [this] { dropExpired(); });
}

void QtSingleInstance::acceptRequests()
{
    for (int taken = 0; taken < kAcceptsPerWakeUp; ++taken) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return; // none waiting, or none to be had now
        if (!peerIsThisUser(fd)) {
            ::close(fd); // another user's process has nothing to ask of this window
            continue;
        }
        // However many connections send nothing, the newest gets in.
        if (m_pending.size() == kMaxPending)
            drop(m_pending.front().connection.fd());
        m_pending.push_back({ WatchedDescriptor(fd, [this, fd] { readRequest(fd); }),
            QDeadlineTimer(kAnswerMs), {} });
        if (!m_expiry->isActive())
            m_expiry->start(int(m_pending.front().deadline.remainingTime()));
    }
}

void QtSingleInstance::dropExpired()
{
    while (!m_pending.empty() && m_pending.front().deadline.hasExpired())
        drop(m_pending.front().connection.fd());
    if (!m_pending.empty())
        m_expiry->start(int(m_pending.front().deadline.remainingTime()));
}

void QtSingleInstance::drop(int fd)
{
    const auto pending = std::find_if(m_pending.begin(), m_pending.end(),
        [fd](const Pending &each) { return each.connection.fd() == fd; });
    if (pending == m_pending.end())
        return;
    // Its notifier may be the sender of this call: the holder deletes it later.
    m_pending.erase(pending);
}

// One request a connection: one line, answered as soon as it is whole. Anything else (more
// than a line, a line too long or not one of ours, a connection closed early) is dropped.
void QtSingleInstance::readRequest(int fd)
{
    const auto pending = std::find_if(m_pending.begin(), m_pending.end(),
        [fd](const Pending &each) { return each.connection.fd() == fd; });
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
