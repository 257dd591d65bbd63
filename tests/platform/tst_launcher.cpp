// The real launcher, started from this process: what a started program is given (descriptors,
// signals, session, working folder), that every started process is reaped and takes no
// descriptor with it, and the reasons a start fails, at once or, held for its scope, later.

#include "launchfakes.h"
#include "qtlauncher.h"

#include "../noprocessesleft.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Read directly because the environment test compares the order of the variables, which a lookup
// by name can't show.
extern char **environ;

using namespace vantrel;

namespace {

const QString kProbe = QStringLiteral(VANTREL_LAUNCHPROBE);
// An empty signal set as /proc prints it, in hexadecimal with one bit a signal. The tests compare
// blocked signals with it as well as ignored ones.
const QString kNothingIgnored = QStringLiteral("0000000000000000");

// What launchprobe wrote, by key; the descriptors sorted.
QMap<QString, QString> readRecord(const QString &path)
{
    QFile file(path);
    QMap<QString, QString> record;
    if (!file.open(QIODevice::ReadOnly))
        return record;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // Signal lines have the form of /proc status, "SigIgn:" and a tab, the others are
        // key=value, and the first separator ends the key. So cwd=/a=b gives cwd and /a=b, while a
        // line with nothing before the separator is passed over.
        const qsizetype at = line.indexOf(line.startsWith("Sig") ? ':' : '=');
        if (at > 0)
            record.insert(
                QString::fromUtf8(line.left(at)), QString::fromUtf8(line.mid(at + 1)).trimmed());
    }
    QStringList fds = record.value(QStringLiteral("fds")).split(u' ', Qt::SkipEmptyParts);
    // Sorted by number, as text order would put 10 before 2.
    std::sort(fds.begin(), fds.end(),
        [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    record.insert(QStringLiteral("fds"), fds.join(u' '));
    return record;
}

// The environment launchprobe was given, one "NAME=value" an entry, in its order.
QStringList recordedEnvironment(const QString &path)
{
    QFile file(path);
    QStringList entries;
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("env:"))
            entries.append(QString::fromLocal8Bit(line.mid(4)));
    }
    return entries;
}

QString ownStatusLine(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The key has to be given with its colon, as in "SigIgn:"; the one character more skips
        // the tab behind it.
        if (line.startsWith(key))
            return QString::fromUtf8(line.mid(qstrlen(key) + 1)).trimmed();
    }
    return {};
}

// Starts \a commandLine \a times times; returns how many started.
int startMany(QtLauncher &launcher, const QString &commandLine, int times)
{
    int started = 0;
    for (int i = 0; i < times; ++i) {
        QString why;
        started += launcher.start(commandLine, &why) ? 1 : 0;
    }
    return started;
}

// Links in this folder can lead to things that are no path, such as a pipe, and QDir lists those
// only with QDir::System. Reading the folder takes a descriptor too, so a single count means
// little; the tests compare two counts taken the same way.
int openDescriptors()
{
    return QDir(QStringLiteral("/proc/self/fd"))
        .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
        .size();
}

// True once this process has no child at all, running or ended and not reaped.
bool noChildLeft()
{
    siginfo_t info {};
    // WNOWAIT leaves an ended child in place, so this look can't reap it on the launcher's behalf.
    // With WNOHANG the call returns 0 at once for running children, and it returns 0 for an ended
    // one too; failing with ECHILD is the answer that means no child exists.
    return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) < 0 && errno == ECHILD;
}

// Keeps a path with blanks one word of the command line. The path must not contain a double quote,
// as none is tripled here.
QString quoted(const QString &path)
{
    return u'"' + path + u'"';
}

// What a program started from a script with "&" inherits: an open pipe, SIGINT and SIGQUIT
// ignored; and a signal blocked, as a program may block one around its own work. Undone when
// the test ends, however it ends.
class InheritedState
{
public:
    // Each old signal state is saved as it is replaced, for the destructor to put back. The pipe
    // is opened without close-on-exec, so a plain fork and exec would pass it on. If it can't be
    // opened, both ends are -1, which the test's check on pipe[0] catches.
    InheritedState()
    {
        if (::pipe(pipe) != 0)
            pipe[0] = pipe[1] = -1;
        struct sigaction ignore
        {
        };
        // An ignored signal stays ignored through exec and a blocked one stays blocked, while
        // handlers are reset. That is why these states can reach a started program.
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGINT, &ignore, &oldInt);
        ::sigaction(SIGQUIT, &ignore, &oldQuit);
        sigset_t usr1;
        sigemptyset(&usr1);
        sigaddset(&usr1, SIGUSR1);
        ::sigprocmask(SIG_BLOCK, &usr1, &oldMask);
    }
    ~InheritedState()
    {
        ::sigprocmask(SIG_SETMASK, &oldMask, nullptr);
        ::sigaction(SIGQUIT, &oldQuit, nullptr);
        ::sigaction(SIGINT, &oldInt, nullptr);
        ::close(pipe[0]);
        ::close(pipe[1]);
    }
    int pipe[2];

private:
    struct sigaction oldInt
    {
    };
    struct sigaction oldQuit
    {
    };
    sigset_t oldMask {};
};

// A program at \a file that writes \a says into the file its first argument names.
bool writeTool(const QString &file, const QByteArray &says)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile tool(file);
    return tool.open(QIODevice::WriteOnly)
        && tool.write("#!/bin/sh\necho " + says + " >\"$1\"\n") > 0
        && tool.setPermissions(
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Sets a variable for the life of the object and puts the old state back afterwards, also when a
// failed check leaves the test early. The name is kept as a pointer and must outlive the object;
// the tests pass literals.
class EnvironmentValue
{
public:
    EnvironmentValue(const char *name, const QByteArray &value)
        : m_name(name)
        , m_old(qgetenv(name))
        , m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~EnvironmentValue()
    {
        // qgetenv() returns an empty value both for an unset variable and for one set to nothing,
        // so m_had decides between restoring and removing.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    QByteArray m_old;
    bool m_had;
};

} // namespace

class TestLauncher : public QObject
{
    Q_OBJECT

private slots:
    void startedProgramGetsNothingOfOurs_data();
    void startedProgramGetsNothingOfOurs();
    void environmentIsOursLessTheSpentIds_data();
    void environmentIsOursLessTheSpentIds();
    void thousandLaunchesLeaveNothingBehind();
    void reapedWhenNoDescriptorIsFree();
    void runningProgramsHoldFewDescriptors_data();
    void runningProgramsHoldFewDescriptors();
    void failureGivesTheReason_data();
    void failureGivesTheReason();
    void startFailsWithoutProcessesLeft();
    void relativeProgramIsTakenFromHome_data();
    void relativeProgramIsTakenFromHome();
    void programOnPathIsTheOneFound_data();
    void programOnPathIsTheOneFound();
};

void TestLauncher::startedProgramGetsNothingOfOurs_data()
{
    QTest::addColumn<QString>("found");
    QTest::addColumn<bool>("homeExists");
    QTest::addColumn<bool>("scoped"); // held by vantrel-exec until its scope is there
    for (const bool scoped : { false, true }) {
        const char *through = scoped ? ", through vantrel-exec" : "";
        QTest::addRow("absolute path%s", through) << "absolute" << true << scoped;
        QTest::addRow("name on PATH%s", through) << "path" << true << scoped;
        QTest::addRow("relative to the home folder%s", through) << "relative" << true << scoped;
        QTest::addRow("home folder gone: the root%s", through) << "absolute" << false << scoped;
    }
}

void TestLauncher::startedProgramGetsNothingOfOurs()
{
    QFETCH(QString, found);
    QFETCH(bool, homeExists);
    QFETCH(bool, scoped);
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/home of a user-XXXXXX"));
    QTemporaryDir records;
    QVERIFY(home.isValid() && records.isValid());
    const QString expectedFolder
        = homeExists ? QFileInfo(home.path()).canonicalFilePath() : QDir::rootPath();
    if (!homeExists)
        QVERIFY(home.remove());
    const EnvironmentValue homeValue("HOME", QFile::encodeName(home.path()));
    const QFileInfo probe(kProbe);
    const EnvironmentValue pathValue(
        "PATH", QFile::encodeName(probe.path()) + ':' + qgetenv("PATH"));
    const QString ownFolder = QDir::currentPath();
    const auto backHome = qScopeGuard([&ownFolder] { QDir::setCurrent(ownFolder); });

    QString program = kProbe;
    if (found == QLatin1String("path")) {
        program = probe.fileName();
    } else if (found == QLatin1String("relative")) {
        QVERIFY(QFile::link(probe.path(), home.filePath(QStringLiteral("bin"))));
        program = QStringLiteral("bin/") + probe.fileName();
    }
    const QString record = records.filePath(QStringLiteral("record"));

    vantrel::test::FakeScopes scopes;
    scopes.present = scoped;
    QtLauncher launcher({ nullptr, nullptr, nullptr, &scopes, QStringLiteral(VANTREL_EXEC) });
    {
        const InheritedState inherited;
        QVERIFY(inherited.pipe[0] > 2);
        QVERIFY(ownStatusLine("SigIgn:") != kNothingIgnored);
        QVERIFY(ownStatusLine("SigBlk:") != kNothingIgnored);
        QString why;
        QVERIFY2(launcher.start(quoted(program) + u' ' + quoted(record), &why), qPrintable(why));
    }
    QTRY_VERIFY(QFile::exists(record));

    const QMap<QString, QString> got = readRecord(record);
    QCOMPARE(got.value(QStringLiteral("fds")), QStringLiteral("0 1 2"));
    QCOMPARE(got.value(QStringLiteral("stdin")), QStringLiteral("/dev/null"));
    QCOMPARE(got.value(QStringLiteral("SigIgn")), kNothingIgnored);
    QCOMPARE(got.value(QStringLiteral("SigBlk")), kNothingIgnored);
    QCOMPARE(got.value(QStringLiteral("sid")), got.value(QStringLiteral("pid")));
    QVERIFY(got.value(QStringLiteral("sid")) != QString::number(::getsid(0)));
    QCOMPARE(got.value(QStringLiteral("cwd")), expectedFolder);
    QCOMPARE(scopes.asked.size(), scoped ? 1 : 0);
    QTRY_VERIFY(noChildLeft());
}

void TestLauncher::environmentIsOursLessTheSpentIds_data()
{
    QTest::addColumn<QByteArray>("requestId");
    QTest::addColumn<QString>("added");
    QTest::newRow("a click") << QByteArray() << QString();
    // Away from X11 the id another start brought is its activation token.
    QTest::newRow("a request with its id")
        << QByteArray("token-of-the-request") << "XDG_ACTIVATION_TOKEN=token-of-the-request";
}

// The startup id and activation token this program was started with are spent: the started
// program gets neither, every other variable as this program has it, in the same order, and
// the id of the request that asked for the start, if any.
void TestLauncher::environmentIsOursLessTheSpentIds()
{
    QFETCH(QByteArray, requestId);
    QFETCH(QString, added);
    const EnvironmentValue startupId("DESKTOP_STARTUP_ID", "menu-1234-host-vantrel_TIME5678");
    const EnvironmentValue token("XDG_ACTIVATION_TOKEN", "spent-token");
    const EnvironmentValue other("VANTREL_TEST_KEPT", "a value = with blanks");
    QTemporaryDir records;
    QVERIFY(records.isValid());
    const QString record = records.filePath(QStringLiteral("record"));
    QStringList expected;
    for (char **entry = environ; *entry; ++entry) {
        const QString text = QString::fromLocal8Bit(*entry);
        if (!text.startsWith(QLatin1String("DESKTOP_STARTUP_ID="))
            && !text.startsWith(QLatin1String("XDG_ACTIVATION_TOKEN=")))
            expected.append(text);
    }
    QVERIFY(expected.contains(QStringLiteral("VANTREL_TEST_KEPT=a value = with blanks")));
    if (!added.isEmpty())
        expected.append(added);

    QtLauncher launcher;
    QString why;
    LaunchRequest request(quoted(kProbe) + u' ' + quoted(record));
    request.title = QStringLiteral("Probe");
    request.activationId = requestId;
    QVERIFY2(launcher.start(request, &why), qPrintable(why));
    QTRY_VERIFY(QFile::exists(record));
    QCOMPARE(recordedEnvironment(record), expected);
    QTRY_VERIFY(noChildLeft());
}

void TestLauncher::thousandLaunchesLeaveNothingBehind()
{
    QtLauncher launcher;
    // Counted with the launcher already made, so whatever it holds for itself from the beginning
    // is in both counts.
    const int before = openDescriptors();
    QCOMPARE(startMany(launcher, QStringLiteral("/bin/true"), 1000), 1000);
    QTRY_VERIFY_WITH_TIMEOUT(noChildLeft(), 30000);
    QCOMPARE(openDescriptors(), before);
}

// With every descriptor taken, the process still starts and is still reaped.
void TestLauncher::reapedWhenNoDescriptorIsFree()
{
    QTemporaryDir records;
    QVERIFY(records.isValid());
    const QString record = records.filePath(QStringLiteral("record"));
    QtLauncher launcher;

    rlimit old {};
    QVERIFY(::getrlimit(RLIMIT_NOFILE, &old) == 0);
    rlimit low = old;
    low.rlim_cur = std::min<rlim_t>(old.rlim_cur, 256);
    QVERIFY(::setrlimit(RLIMIT_NOFILE, &low) == 0);
    QList<int> taken;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        taken.append(fd);
    // Saved at once, before a later call can change errno. Comparing it with EMFILE below confirms
    // that the loop ended for lack of descriptors and not for another reason.
    const int full = errno;
    QString why;
    // The result is kept and checked further down: a failed check returns from the test, which
    // here would leave the descriptors taken and the limit low for the tests that follow.
    const bool started = launcher.start(quoted(kProbe) + u' ' + quoted(record), &why);
    for (const int fd : std::as_const(taken))
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &old);

    QCOMPARE(full, EMFILE);
    QVERIFY2(started, qPrintable(why));
    QTRY_VERIFY(QFile::exists(record));
    QCOMPARE(readRecord(record).value(QStringLiteral("fds")), QStringLiteral("0 1 2"));
    QTRY_VERIFY(noChildLeft());
}

void TestLauncher::runningProgramsHoldFewDescriptors_data()
{
    QTest::addColumn<int>("limit"); // the descriptor limit while they start; 0 leaves it
    QTest::addColumn<int>("most"); // descriptors the running programs may take
    QTest::newRow("limit as it is") << 0 << 16;
    // 64 / 16 allows 4 more descriptors for a hundred programs. One for each program would not
    // even fit under the limit of 64.
    QTest::newRow("ulimit -n 64") << 64 << 64 / 16;
}

// A hundred programs running at once; every one is reaped all the same.
void TestLauncher::runningProgramsHoldFewDescriptors()
{
    QFETCH(int, limit);
    QFETCH(int, most);
    rlimit old {};
    QVERIFY(::getrlimit(RLIMIT_NOFILE, &old) == 0);
    const auto restore = qScopeGuard([&old] { ::setrlimit(RLIMIT_NOFILE, &old); });
    if (limit > 0) {
        rlimit low = old;
        low.rlim_cur = rlim_t(limit);
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &low) == 0);
    }
    QtLauncher launcher;
    const int before = openDescriptors();

    QCOMPARE(startMany(launcher, QStringLiteral("/bin/sleep 1"), 100), 100);

    const int running = openDescriptors();
    QVERIFY2(running - before <= most,
        qPrintable(QStringLiteral("%1 descriptors, %2 before").arg(running).arg(before)));
    QTRY_VERIFY_WITH_TIMEOUT(noChildLeft(), 20000);
    QCOMPARE(openDescriptors(), before);
}

void TestLauncher::failureGivesTheReason_data()
{
    QTest::addColumn<QString>("commandLine"); // %1 is a folder of the test's own
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("scoped"); // held by vantrel-exec until its scope is there
    QTest::addColumn<bool>("later"); // told through failedLater, after the start returned
    const QString empty = QStringLiteral("the command line is empty");
    for (const bool scoped : { false, true }) {
        const char *held = scoped ? ", held for its scope" : "";
        // Found before any process is made.
        QTest::addRow("empty line%s", held) << "" << empty << scoped << false;
        QTest::addRow("blanks only%s", held) << "   " << empty << scoped << false;
        QTest::addRow("unknown name%s", held)
            << "vantrel-no-such-program --flag" << qt_error_string(ENOENT) << scoped << false;
        // The exec's own failures: held, the exec comes after the start has returned.
        QTest::addRow("missing path%s", held)
            << "%1/missing/tool" << qt_error_string(ENOENT) << scoped << scoped;
        QTest::addRow("file not executable%s", held)
            << "%1/notes.txt" << qt_error_string(EACCES) << scoped << scoped;
        QTest::addRow("not a program%s", held)
            << "%1/garbage" << qt_error_string(ENOEXEC) << scoped << scoped;
        QTest::addRow("a folder%s", held) << "%1" << qt_error_string(EACCES) << scoped << scoped;
    }
}

void TestLauncher::failureGivesTheReason()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, reason);
    QFETCH(bool, scoped);
    QFETCH(bool, later);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile notes(folder.filePath(QStringLiteral("notes.txt")));
    QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("echo no\n") > 0);
    notes.close();
    QFile garbage(folder.filePath(QStringLiteral("garbage")));
    QVERIFY(garbage.open(QIODevice::WriteOnly) && garbage.write(QByteArray(64, '\x01')) == 64);
    garbage.close();
    QVERIFY(garbage.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    vantrel::test::FakeScopes scopes;
    scopes.present = scoped;
    QtLauncher launcher({ nullptr, nullptr, nullptr, &scopes, QStringLiteral(VANTREL_EXEC) });

    QStringList told;
    LaunchRequest request(commandLine.replace(QLatin1String("%1"), folder.path()));
    request.failedLater = [&told](const QString &why) { told.append(why); };
    QString why;
    const bool started = launcher.start(request, &why);

    if (later) {
        QVERIFY2(started, qPrintable(why));
        QTRY_COMPARE(told, QStringList { reason });
    } else {
        QVERIFY(!started);
        QCOMPARE(why, reason);
    }
    QTRY_VERIFY(noChildLeft());
    // Told once, whichever way.
    QCOMPARE(told.size(), later ? 1 : 0);
}

void TestLauncher::startFailsWithoutProcessesLeft()
{
    if (::geteuid() != 0)
        QSKIP("taking the processes away needs root");
    QtLauncher launcher;
    QString why;
    bool started = true;
    {
        const vantrel::test::NoProcessesLeft none;
        QVERIFY(none.active());
        // The result is checked after the block, when processes can be started again. It begins as
        // true, so the test can't pass unless the launcher itself reports the failure.
        started = launcher.start(QStringLiteral("/bin/true"), &why);
    }
    QVERIFY(!started);
    QCOMPARE(why, qt_error_string(EAGAIN));
    QVERIFY(noChildLeft());

    // Once there are processes again, the same launcher starts.
    QVERIFY2(launcher.start(QStringLiteral("/bin/true"), &why), qPrintable(why));
    QTRY_VERIFY(noChildLeft());
}

void TestLauncher::relativeProgramIsTakenFromHome_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("path"); // PATH before the system's own folders
    // HOME names the home folder through a link of this name beside it; empty: the folder itself.
    QTest::addColumn<QByteArray>("homeName");
    QTest::newRow("folder and name") << "bin/tool" << QByteArray() << QByteArray();
    QTest::newRow("dot, folder and name") << "./bin/tool" << QByteArray() << QByteArray();
    QTest::newRow("name on a relative folder of PATH")
        << "tool" << QByteArray("bin:") << QByteArray();
    QTest::newRow("name on an empty entry of PATH") << "tool" << QByteArray(":") << QByteArray();
    // The home folder's name is bytes that are no UTF-8: read as text, it would name nothing.
    QTest::newRow("folder and name, home of Latin-1 bytes")
        << "bin/tool" << QByteArray() << QByteArray("h\xe9");
    QTest::newRow("name on a relative folder of PATH, home of Latin-1 bytes")
        << "tool" << QByteArray("bin:") << QByteArray("h\xe9");
}

// The same program path leads to another program from the folder this process works in; the
// one in the home folder is what runs.
void TestLauncher::relativeProgramIsTakenFromHome()
{
    QFETCH(QString, program);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, homeName);
    QTemporaryDir links;
    QTemporaryDir home;
    QTemporaryDir elsewhere;
    QTemporaryDir records;
    QVERIFY(links.isValid() && home.isValid() && elsewhere.isValid() && records.isValid());
    for (const QString &name : { QStringLiteral("bin/tool"), QStringLiteral("tool") }) {
        QVERIFY(writeTool(home.filePath(name), "home"));
        QVERIFY(writeTool(elsewhere.filePath(name), "elsewhere"));
    }
    QByteArray homeBytes = QFile::encodeName(home.path());
    const QByteArray link = QFile::encodeName(links.path()) + '/' + homeName;
    // QTemporaryDir removes only what a name of text can reach.
    const auto unlinkHome = qScopeGuard([&link] { ::unlink(link.constData()); });
    if (!homeName.isEmpty()) {
        QVERIFY(::symlink(homeBytes.constData(), link.constData()) == 0);
        homeBytes = link;
    }
    const EnvironmentValue homeValue("HOME", homeBytes);
    const EnvironmentValue pathValue("PATH", path + qgetenv("PATH"));
    const QString ownFolder = QDir::currentPath();
    const auto backHome = qScopeGuard([&ownFolder] { QDir::setCurrent(ownFolder); });
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    const QString record = records.filePath(QStringLiteral("record"));

    QtLauncher launcher;
    QString why;
    QVERIFY2(launcher.start(program + u' ' + quoted(record), &why), qPrintable(why));

    QTRY_VERIFY(QFileInfo(record).size() > 0);
    QFile said(record);
    QVERIFY(said.open(QIODevice::ReadOnly));
    QCOMPARE(said.readAll(), QByteArray("home\n"));
    QTRY_VERIFY(noChildLeft());
}

void TestLauncher::programOnPathIsTheOneFound_data()
{
    QTest::addColumn<bool>("struckOutThere"); // a program where the name less "link/.." leads
    QTest::newRow("another program where the name leads with the link struck out") << true;
    QTest::newRow("nothing where the name leads with the link struck out") << false;
}

// A folder of PATH that goes up from a link is the folder the system finds there, as for a
// shell: the program found in it is the one that runs, not one of the name with "link/.." struck
// out.
void TestLauncher::programOnPathIsTheOneFound()
{
    QFETCH(bool, struckOutThere);
    QTemporaryDir top;
    QTemporaryDir records;
    QVERIFY(top.isValid() && records.isValid());
    QVERIFY(QDir(top.path()).mkpath(QStringLiteral("deep/down")));
    QVERIFY(QFile::link(
        top.filePath(QStringLiteral("deep/down")), top.filePath(QStringLiteral("link"))));
    QVERIFY(writeTool(top.filePath(QStringLiteral("deep/bin/tool")), "found"));
    if (struckOutThere)
        QVERIFY(writeTool(top.filePath(QStringLiteral("bin/tool")), "struck"));
    const EnvironmentValue pathValue("PATH",
        QFile::encodeName(top.filePath(QStringLiteral("link/../bin"))) + ':' + qgetenv("PATH"));
    const QString record = records.filePath(QStringLiteral("record"));

    QtLauncher launcher;
    QString why;
    QVERIFY2(launcher.start(QStringLiteral("tool ") + quoted(record), &why), qPrintable(why));

    QTRY_VERIFY(QFileInfo(record).size() > 0);
    QFile said(record);
    QVERIFY(said.open(QIODevice::ReadOnly));
    QCOMPARE(said.readAll(), QByteArray("found\n"));
    QTRY_VERIFY(noChildLeft());
}

QTEST_GUILESS_MAIN(TestLauncher)
#include "tst_launcher.moc"
