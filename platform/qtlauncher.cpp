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

// The program a command line names: a name without a slash is looked up on PATH, a relative path
// is taken from this program's working folder (the started process works elsewhere). Empty when
// a name is not on PATH.
QByteArray programPath(const QString &program)
{
    if (!program.contains(u'/'))
        return QFile::encodeName(QStandardPaths::findExecutable(program));
    if (QDir::isAbsolutePath(program))
        return QFile::encodeName(program);
    return QFile::encodeName(QDir::currentPath() + u'/' + program);
}

// The home folder, as a desktop menu starts programs in it; the root when the home folder cannot
// be entered, which would otherwise make every start fail.
QByteArray workingFolder()
{
    const QByteArray home = QFile::encodeName(QDir::homePath());
    struct stat info
    {
    };
    const bool enterable = ::stat(home.constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && ::access(home.constData(), X_OK) == 0;
    return enterable ? home : QByteArrayLiteral("/");
}

// Returns 0 with the new process' id in \a pid, or the system's error number.
int spawn(const QByteArray &path, const QList<QByteArray> &arguments, char *const *envp,
    pid_t *pid)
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
    const QByteArray folder = workingFolder();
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
    const QByteArray path = programPath(words.first());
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
    if (const int error = spawn(path, arguments, environment.envp(), &pid); error != 0) {
        DesktopLaunch::failed(ids);
        *why = qt_error_string(error);
        return false;
    }
    DesktopLaunch::started(ids, pid, program);
    watch(pid);
    return true;
}

void QtLauncher::watch(pid_t pid)
{
    const int pidfd = ::pidfd_open(pid, 0);
    if (pidfd < 0) {
        // Out of descriptors: looked at a few times a second instead.
        m_unwatched.append(pid);
        if (!m_poll.isActive())
            m_poll.start();
        return;
    }
    auto notifier = std::make_unique<QSocketNotifier>(pidfd, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
        [this, pidfd] { reap(pidfd); });
    m_watched.push_back({ pid, pidfd, std::move(notifier) });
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
}

void QtLauncher::reapUnwatched()
{
    m_unwatched.removeIf([](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
    if (m_unwatched.isEmpty())
        m_poll.stop();
}

} // namespace vantrel
