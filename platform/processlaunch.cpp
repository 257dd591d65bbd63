#include "processlaunch.h"

#include "childenvironment.h"
#include "childreaper.h"
#include "commandwords.h"
#include "logcategories.h"
#include "scopemanager.h"
#include "systemerror.h"
#include "x11listener.h"

#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vantrel {

namespace {

// The home folder, as a desktop menu starts programs in it; the root when the home folder cannot
// be entered, which would otherwise make every start fail. HOME's own bytes, which may be no
// text: made into a string and back, they would name another folder.
QByteArray workingFolder()
{
    const QByteArray home = qgetenv("HOME");
    struct stat info
    {
    };
    const bool enterable = !home.isEmpty() && ::stat(home.constData(), &info) == 0
        && S_ISDIR(info.st_mode) && ::access(home.constData(), X_OK) == 0;
    return enterable ? home : QByteArray("/");
}

// \a path as it is when absolute, else from \a folder.
QByteArray fromFolder(const QByteArray &path, const QByteArray &folder)
{
    if (path.startsWith('/'))
        return path;
    return folder.endsWith('/') ? QByteArray(folder + path) : QByteArray(folder + '/' + path);
}

// The program as a shell started in \a folder finds it: a name without a slash on PATH, a
// relative path (and a relative folder of PATH) from \a folder. Empty when a name is not on PATH.
// Looked up under its own bytes, which may be no text at all.
QByteArray programPath(const QByteArray &program, const QByteArray &folder)
{
    if (program.contains('/'))
        return fromFolder(program, folder);
    QList<QByteArray> searched;
    if (qEnvironmentVariableIsSet("PATH")) {
        // An empty entry is the working folder.
        for (const QByteArray &entry : qgetenv("PATH").split(':'))
            searched.append(entry.isEmpty() ? folder : fromFolder(entry, folder));
    } else {
        // Where the C library's own search looks without PATH.
        QByteArray fallback(qsizetype(::confstr(_CS_PATH, nullptr, 0)), '\0');
        ::confstr(_CS_PATH, fallback.data(), size_t(fallback.size()));
        for (const QByteArray &entry : QByteArray(fallback.constData()).split(':')) {
            if (!entry.isEmpty())
                searched.append(entry);
        }
    }
    for (const QByteArray &entry : std::as_const(searched)) {
        // Run as found: a ".." after a link in the folder's name leads where the link leads.
        const QByteArray candidate = fromFolder(program, entry);
        struct stat info
        {
        };
        if (::stat(candidate.constData(), &info) == 0 && S_ISREG(info.st_mode)
            && ::access(candidate.constData(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// The descriptor vantrel-exec reads its release from and writes a failed exec's error to.
constexpr int kGateDescriptor = 3;

// Starts \a arguments (the program first) with posix_spawn, through \a gate when one is given,
// which then holds the descriptor \a gateEnd as kGateDescriptor. Returns 0 with the new
// process' id in \a pid, or the system's error number.
int spawn(const QList<QByteArray> &arguments, const QByteArray &folder, char *const *envp,
    const QByteArray &gate, int gateEnd, pid_t *pid)
{
    std::vector<char *> argv;
    argv.reserve(arguments.size() + 2);
    if (!gate.isEmpty())
        argv.push_back(const_cast<char *>(gate.constData()));
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!gate.isEmpty())
        posix_spawn_file_actions_adddup2(&actions, gateEnd, kGateDescriptor);
    // Closed first, so that /dev/null finds a free descriptor even when this program has none.
    posix_spawn_file_actions_addclosefrom_np(
        &actions, gate.isEmpty() ? STDERR_FILENO + 1 : kGateDescriptor + 1);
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

    const int error = ::posix_spawn(pid, argv.front(), &actions, &attributes, argv.data(), envp);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

// The parent and session of \a pid, from /proc; false when it is gone.
bool parentAndSession(pid_t pid, pid_t *parent, pid_t *session)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // "pid (name) state ppid pgrp session ...": the name may hold blanks and parentheses.
    const QByteArray line = stat.read(512);
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return false;
    const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
    if (fields.size() < 4)
        return false;
    *parent = pid_t(fields.at(1).toInt());
    *session = pid_t(fields.at(3).toInt());
    return true;
}

// What the status of a program that ended at once says: the status that env, shells and
// terminals give when they could not run their command.
QString failedStatusText(int exitStatus)
{
    switch (exitStatus) {
    case 125:
        return QStringLiteral("it could not run its command (exit status 125)");
    case 126:
        return QStringLiteral("the program could not be run (exit status 126)");
    case 127:
        return QStringLiteral("the program was not found (exit status 127)");
    default:
        return QString();
    }
}

} // namespace

ProcessLaunch::ProcessLaunch(const LaunchRequest &request, const LaunchDesktop &desktop,
    ChildReaper &reaper, QObject *parent)
    : Launch(parent)
    , m_desktop(desktop)
    , m_reaper(reaper)
    , m_command(request.command.isEmpty() ? request.commandLine.toUtf8() : request.command)
    , m_windows1252(request.windows1252 && !request.command.isEmpty())
    , m_window(request.window)
    , m_forWindow(request.window != nullptr)
    , m_failedLater(request.failedLater)
    , m_ids(request, desktop)
{
    m_scopeLimit.setSingleShot(true);
    m_statusWindow.setSingleShot(true);
    connect(&m_scopeLimit, &QTimer::timeout, this, [this] {
        qCInfo(lcLaunch, "No scope from the service manager within %d ms: %s runs before it",
            kScopeLimitMs, m_path.constData());
        release();
    });
    connect(&m_ids, &LaunchIds::feedbackEnded, this, &ProcessLaunch::finishIfDone);
    connect(&m_statusWindow, &QTimer::timeout, this, [this] {
        m_statusWindowOver = true;
        finishIfDone();
    });
    connect(&m_reaper, &ChildReaper::ended, this, [this](int pid, int exitStatus) {
        if (m_pid != 0 && pid == m_pid)
            programEnded(exitStatus);
    });
}

ProcessLaunch::~ProcessLaunch()
{
    // A program still held by its gate is let go, whatever became of its scope.
    release();
}

bool ProcessLaunch::begin(QString *why)
{
    m_beginning = true;
    // Split the way desktop launchers quote, and never hand the line to a shell. The program and
    // its arguments are the line's own bytes, as the list file holds them.
    const QList<QByteArray> words = splitCommandBytes(m_command, m_windows1252);
    const QByteArray folder = workingFolder();
    if (words.isEmpty()) {
        fail(QStringLiteral("the command line is empty"));
    } else if (m_path = programPath(words.first(), folder); m_path.isEmpty()) {
        fail(systemErrorText(ENOENT));
    } else {
        m_folder = folder;
        m_arguments = words;
        m_arguments.first() = m_path;
        m_ids.ask(QFile::decodeName(m_path), [this] { spawnNow(); });
    }
    m_beginning = false;
    if (m_failed)
        *why = m_failure;
    finishIfDone();
    return !m_failed;
}

void ProcessLaunch::spawnNow()
{
    ChildEnvironment environment(m_ids.startupId(), m_ids.token());
    ScopeManager *scopes
        = m_desktop.scopes && m_desktop.scopes->available() ? m_desktop.scopes : nullptr;
    // Held before its exec until the scope is there, so that its first instruction, and any
    // child it makes at once, already run in the scope.
    QByteArray gate;
    int gateEnds[2] = { -1, -1 };
    if (scopes) {
        if (m_desktop.gate.isEmpty()
            || ::access(QFile::encodeName(m_desktop.gate).constData(), X_OK) != 0)
            qCInfo(lcLaunch, "No vantrel-exec beside the program: %s runs before its scope",
                m_path.constData());
        else if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gateEnds) != 0)
            qCInfo(lcLaunch, "No socket for vantrel-exec (%s): %s runs before its scope",
                qPrintable(systemErrorText(errno)), m_path.constData());
        else
            gate = QFile::encodeName(m_desktop.gate);
    }
    int error = spawn(m_arguments, m_folder, environment.envp(), gate, gateEnds[1], &m_pid);
    if (gateEnds[1] >= 0)
        ::close(gateEnds[1]);
    if (error != 0 && !gate.isEmpty()) {
        // Where vantrel-exec cannot be run (a folder or a file cut short in its place), the
        // program starts without it, as where there is none; a failure of its own shows then.
        qCInfo(lcLaunch, "vantrel-exec cannot be run (%s): %s runs before its scope",
            qPrintable(systemErrorText(error)), m_path.constData());
        ::close(gateEnds[0]);
        gateEnds[0] = -1;
        gate.clear();
        error = spawn(m_arguments, m_folder, environment.envp(), gate, -1, &m_pid);
    }
    if (error != 0) {
        if (gateEnds[0] >= 0)
            ::close(gateEnds[0]);
        m_pid = 0;
        fail(systemErrorText(error));
        finishIfDone();
        return;
    }
    m_sinceSpawn.start();
    m_statusWindow.start(kFailedStatusWindowMs);
    m_reaper.watch(m_pid);
    if (!gate.isEmpty()) {
        ::fcntl(gateEnds[0], F_SETFL, O_NONBLOCK);
        m_gate = WatchedDescriptor(gateEnds[0], [this] { readGate(); });
    }
    if (scopes) {
        m_scope = scopes->placeInScope(
            m_pid, QFile::decodeName(m_path), [this](const QString &failure) {
                if (!failure.isEmpty())
                    qCInfo(
                        lcLaunch, "No scope for %s: %s", m_path.constData(), qPrintable(failure));
                m_scopeLimit.stop();
                release();
            });
        if (m_gate.fd() >= 0)
            m_scopeLimit.start(kScopeLimitMs);
    } else {
        release();
    }
    m_ids.watchWindows([this](const MappedWindow &window) {
        return isOurs(window.wmPid) || isOurs(window.clientPid);
    });
}

void ProcessLaunch::release()
{
    if (m_released || m_gate.fd() < 0)
        return;
    m_released = true;
    const char go = 1;
    // A program whose gate is gone already runs or has ended.
    if (::send(m_gate.fd(), &go, 1, MSG_NOSIGNAL) != 1)
        m_gate.reset();
}

void ProcessLaunch::readGate()
{
    int error = 0;
    const ssize_t got = ::recv(m_gate.fd(), &error, sizeof error, MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    // The socket closed at the exec: the program runs. Else vantrel-exec tells why the exec
    // failed.
    m_gate.reset();
    if (got == ssize_t(sizeof error))
        fail(systemErrorText(error));
    finishIfDone();
}

void ProcessLaunch::programEnded(int exitStatus)
{
    // A failed exec is told by the gate, before the status the gate ends with.
    if (m_gate.fd() >= 0)
        readGate();
    m_pid = 0;
    const QString failed = failedStatusText(exitStatus);
    if (!m_failed && !failed.isEmpty() && m_sinceSpawn.isValid()
        && m_sinceSpawn.elapsed() < kFailedStatusWindowMs)
        fail(failed);
    m_statusWindow.stop();
    m_statusWindowOver = true;
    endFeedback();
    finishIfDone();
}

// Whether \a pid is the started process or one of its children: in its session (it leads one
// of its own) or, for a child that made a session of its own, below it.
bool ProcessLaunch::isOurs(int pid) const
{
    const pid_t started = m_pid;
    if (pid <= 0 || started <= 0)
        return false;
    pid_t at = pid;
    for (int depth = 0; depth < 64 && at > 1; ++depth) {
        if (at == started)
            return true;
        pid_t parent = 0;
        pid_t session = 0;
        if (!parentAndSession(at, &parent, &session))
            return false;
        if (session == started)
            return true;
        at = parent;
    }
    return false;
}

void ProcessLaunch::endFeedback()
{
    m_ids.endFeedback();
}

void ProcessLaunch::fail(const QString &why)
{
    if (m_failed)
        return;
    m_failed = true;
    endFeedback();
    if (m_beginning) {
        m_failure = why;
    } else if (m_failedLater && (m_window || !m_forWindow)) {
        m_failedLater(why);
    }
}

void ProcessLaunch::finishIfDone()
{
    if (m_finished || m_beginning)
        return;
    const bool spawnedOrFailed = m_failed || m_sinceSpawn.isValid();
    const bool statusKnown = m_failed || m_statusWindowOver;
    if (m_ids.asking() || !spawnedOrFailed || !statusKnown || m_ids.feedbackOpen()
        || m_gate.fd() >= 0)
        return;
    m_finished = true;
    emit finished();
}

} // namespace vantrel
