#include "qtlauncher.h"

#include "childenvironment.h"
#include "desktoplaunch.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// glibc 2.36 declares these without C linkage.
extern "C" {
#include <sys/pidfd.h>
}

namespace vantrel {

namespace {

// The home folder, as a desktop menu starts programs in it; the root when the home folder cannot
// be entered, which would otherwise make every start fail.
QString workingFolder()
{
    const QString home = QDir::homePath();
    const QByteArray encoded = QFile::encodeName(home);
    struct stat info
    {
    };
    const bool enterable = ::stat(encoded.constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && ::access(encoded.constData(), X_OK) == 0;
    return enterable ? home : QDir::rootPath();
}

// The program as a shell started in \a folder finds it: a name without a slash on PATH, a
// relative path (and a relative folder of PATH) from \a folder. Empty when a name is not on PATH.
QByteArray programPath(const QString &program, const QString &folder)
{
    const QDir from(folder);
    if (program.contains(u'/'))
        return QFile::encodeName(from.absoluteFilePath(program));
    QStringList searched;
    if (qEnvironmentVariableIsSet("PATH")) {
        // An empty entry is the working folder.
        for (const QString &entry : qEnvironmentVariable("PATH").split(u':'))
            searched.append(entry.isEmpty() ? folder : from.absoluteFilePath(entry));
    }
    return QFile::encodeName(QStandardPaths::findExecutable(program, searched));
}

// Returns 0 with the new process' id in \a pid, or the system's error number.
int spawn(const QByteArray &path, const QList<QByteArray> &arguments, const QByteArray &folder,
    char *const *envp, pid_t *pid)
{
    std::vector<char *> argv;
    argv.reserve(arguments.size() + 1);
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Closed first, so that /dev/null finds a free descriptor even when this program has none.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.constData());

    // Whatever this program inherited or set up (signals ignored by the shell that started it,
    // a blocked signal) is not handed on.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Every bit set, not sigfillset: that leaves out the two signals the C library keeps for
    // itself, and its posix_spawn then hands those on as ignored.
    sigset_t all;
    std::memset(&all, 0xff, sizeof all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    const int error
        = ::posix_spawn(pid, path.constData(), &actions, &attributes, argv.data(), envp);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

} // namespace

namespace {

// Descriptors kept for watching children: a few, and fewer under a low limit, so that started
// programs never take the descriptors the window needs. The rest are looked at by the poll.
int mostWatched()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    return int(std::min<rlim_t>(16, limit.rlim_cur / 16));
}

// True when some child of this process has ended and waits to be reaped.
bool someChildEnded()
{
    siginfo_t info {};
    return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
}

} // namespace

QtLauncher::QtLauncher()
{
    DesktopLaunch::watchInput();
    m_poll.setInterval(200);
    QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] { reapUnwatched(); });
}

QtLauncher::~QtLauncher()
{
    // Processes still running are left to the system once this program ends.
    for (Child &child : m_watched) {
        child.notifier.reset();
        siginfo_t info {};
        ::waitid(P_PIDFD, child.pidfd, &info, WEXITED | WNOHANG);
        ::close(child.pidfd);
    }
    for (const pid_t pid : std::as_const(m_unwatched))
        ::waitpid(pid, nullptr, WNOHANG);
}

bool QtLauncher::start(const LaunchRequest &request, QString *why)
{
    const QString &commandLine = request.commandLine;
    // Split the way desktop launchers quote, and never hand the line to a shell.
    const QStringList words = QProcess::splitCommand(commandLine);
    if (words.isEmpty()) {
        *why = QStringLiteral("the command line is empty");
        return false;
    }
    const QString folder = workingFolder();
    const QByteArray path = programPath(words.first(), folder);
    if (path.isEmpty()) {
        *why = qt_error_string(ENOENT);
        return false;
    }
    QList<QByteArray> arguments { path };
    for (qsizetype i = 1; i < words.size(); ++i)
        arguments.append(QFile::encodeName(words.at(i)));

    const QString program = QFile::decodeName(path);
    const DesktopLaunch::Ids ids = DesktopLaunch::begin(request, program);
    ChildEnvironment environment(ids.startupId, ids.activationToken);
    pid_t pid = 0;
    if (const int error
        = spawn(path, arguments, QFile::encodeName(folder), environment.envp(), &pid);
        error != 0) {
        DesktopLaunch::failed(ids);
        *why = qt_error_string(error);
        return false;
    }
    DesktopLaunch::started(ids, pid, program);
    if (!watch(pid)) {
        m_unwatched.append(pid);
        if (!m_poll.isActive())
            m_poll.start();
    }
    return true;
}

bool QtLauncher::watch(pid_t pid)
{
    if (int(m_watched.size()) >= mostWatched())
        return false;
    const int pidfd = ::pidfd_open(pid, 0);
    if (pidfd < 0)
        return false; // out of descriptors after all
    auto notifier = std::make_unique<QSocketNotifier>(pidfd, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
        [this, pidfd] { reap(pidfd); });
    m_watched.push_back({ pid, pidfd, std::move(notifier) });
    return true;
}

void QtLauncher::reap(int pidfd)
{
    const auto child = std::find_if(m_watched.begin(), m_watched.end(),
        [pidfd](const Child &watched) { return watched.pidfd == pidfd; });
    if (child == m_watched.end())
        return;
    siginfo_t info {};
    int result = 0;
    do
        result = ::waitid(P_PIDFD, pidfd, &info, WEXITED | WNOHANG);
    while (result < 0 && errno == EINTR);
    if (result == 0 && info.si_pid == 0)
        return; // not ended after all
    // Deleted here, though it is the sender of this call: QSocketNotifier checks for that after
    // the signal, and a deferred delete would wait for an event loop that may not come.
    child->notifier.reset();
    ::close(pidfd);
    m_watched.erase(child);
    // The descriptor freed watches one of the polled, which may have ended meanwhile too.
    while (!m_unwatched.isEmpty() && watch(m_unwatched.constFirst()))
        m_unwatched.removeFirst();
    if (m_unwatched.isEmpty())
        m_poll.stop();
}

void QtLauncher::reapUnwatched()
{
    // One look at all children first: with many running, a tick where none has ended costs
    // one call, not one a child.
    if (someChildEnded())
        m_unwatched.removeIf([](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
    if (m_unwatched.isEmpty())
        m_poll.stop();
}

} // namespace vantrel
