// One window per list, with the real claim: a later start of the same list, by whatever path it
// reaches the folder, hands its request (come forward, or launch a slot, with its activation id)
// to the first and ends; other folders are claimed beside it; a claim ends with its holder,
// however it ends; a holder that does not answer is told as such; another user can neither
// hold a user's list nor ask anything of it, nor shut it, jam it or keep it busy; a request that
// is not well formed does nothing, and one that never ends is dropped. Every case runs under the
// user's runtime folder and, where the program has none, under the abstract name. A later
// start's claim runs on a thread of its own, as it would in a process of its own, while this
// thread's event loop lets the holder answer.

#include "fakeservices.h"
#include "form1.h"
#include "qtsingleinstance.h"
#include "shortcutlistbox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vantrel;
using namespace vantrel::test;
using namespace Qt::StringLiterals;

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void laterStartHandsOverItsRequest_data();
    void laterStartHandsOverItsRequest();
    void sameListByAnotherPath_data();
    void sameListByAnotherPath();
    void startsWithAndWithoutRuntimeFolderMeet_data();
    void startsWithAndWithoutRuntimeFolderMeet();
    void runtimeFolderDeeperThanASocketAddress();
    void otherFolderClaimedBeside_data();
    void otherFolderClaimedBeside();
    void claimEndsWithHolder_data();
    void claimEndsWithHolder();
    void stoppedHolderIsToldAsNoAnswer_data();
    void stoppedHolderIsToldAsNoAnswer();
    void holderWithoutHandlerDoesNotAnswer_data();
    void holderWithoutHandlerDoesNotAnswer();
    void anotherUsersName_data();
    void anotherUsersName();
    void floodByAnotherUser_data();
    void floodByAnotherUser();
    void connectionsThatSayNothing_data();
    void connectionsThatSayNothing();
    void pathInTheWay_data();
    void pathInTheWay();
    void lockInAReadOnlyFolder_data();
    void lockInAReadOnlyFolder();
    void lockFileDeletedWhileHeld_data();
    void lockFileDeletedWhileHeld();
    void runtimeFolderOfTheUser_data();
    void runtimeFolderOfTheUser();
    void anotherUsersRequestIsRefused_data();
    void anotherUsersRequestIsRefused();
    void malformedRequestIsDropped_data();
    void malformedRequestIsDropped();
    void comeForwardActivatesWindow();
    void launchRequestRunsTheSlotsClick();
    void requestsWhileABoxIsOpen_data();
    void requestsWhileABoxIsOpen();
};

namespace {

constexpr uid_t kNobody = 65534;

ProgramFolder folderAt(const QString &path)
{
    struct stat status
    {
    };
    ::stat(QFile::encodeName(path).constData(), &status);
    ProgramFolder folder;
    folder.path = path;
    folder.device = status.st_dev;
    folder.inode = status.st_ino;
    return folder;
}

// A runtime folder of the user's own, or none (the abstract name).
struct Runtime
{
    explicit Runtime(bool used)
        : used(used)
    {
    }
    QByteArray path() const { return used ? QFile::encodeName(folder.path()) : QByteArray(); }
    bool used;
    QTemporaryDir folder;
};

void addModeRows(const char *name, const std::function<void(QTestData &)> &rest)
{
    for (const bool runtime : { true, false }) {
        QTestData &row = QTest::newRow(qPrintable(
            QString::fromLatin1(name) + (runtime ? u", runtime folder"_s : u", abstract name"_s)));
        row << runtime;
        rest(row);
    }
}

// What \a work gives, run on a thread of its own while this thread handles events.
template <typename Work> auto whileHandlingEvents(Work work)
{
    auto done = std::async(std::launch::async, work);
    while (done.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done.get();
}

// A later start of \a folder's list.
SingleInstance::Claim laterStart(const ProgramFolder &folder, const QByteArray &runtime,
    const InstanceRequest &request = {}, QString *noAnswerText = nullptr)
{
    return whileHandlingEvents([&] {
        QtSingleInstance later(runtime);
        const SingleInstance::Claim result = later.claim(folder, request);
        if (noAnswerText)
            *noAnswerText = later.noAnswerText();
        return result;
    });
}

// The first start of a list, in this process, counting the requests it takes.
struct CountingHolder
{
    explicit CountingHolder(const QByteArray &runtime)
        : instance(runtime)
    {
        instance.onRequest([this](const InstanceRequest &) { ++taken; });
    }
    QtSingleInstance instance;
    int taken = 0;
};

// A list of a folder of its own and its first start, in this process, counting the requests it
// takes; under a runtime folder of the user's own or none.
struct HeldList
{
    explicit HeldList(bool runtime)
        : where(runtime)
        , folder(folderAt(program.path()))
        , first(where.path())
    {
    }
    SingleInstance::Claim claim() { return first.instance.claim(folder, {}); }
    Runtime where;
    QTemporaryDir program;
    ProgramFolder folder;
    CountingHolder first;
};

// Where a holder of \a folder's list listens; a \a length of 0 when the runtime folder's path is
// too long for a socket address.
sockaddr_un addressOf(const ProgramFolder &folder, const QByteArray &runtime, socklen_t *length)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    *length = 0;
    if (runtime.isEmpty()) {
        const QByteArray name = QtSingleInstance::abstractName(folder);
        std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
        *length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
    } else {
        const QByteArray path = runtime + '/' + QtSingleInstance::keyOf(folder) + ".socket";
        if (size_t(path.size()) >= sizeof address.sun_path)
            return address;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        *length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(path.size()) + 1);
    }
    return address;
}

// The instanceholder program holding \a folder's list in a process of its own.
std::unique_ptr<QProcess> holderProcess(const QString &folder, const QByteArray &runtime)
{
    auto holder = std::make_unique<QProcess>();
    QStringList arguments { folder };
    if (!runtime.isEmpty())
        arguments << QFile::decodeName(runtime);
    holder->start(QStringLiteral(VANTREL_INSTANCEHOLDER), arguments);
    if (!holder->waitForReadyRead(5000) || holder->readLine() != "holding\n")
        return nullptr;
    return holder;
}

// What a child that became the user nobody did, told over a pipe: 'b' bound (and listening,
// when asked), 'c' connected and sent, 'a' got an answer, 'r' refused at connect. A child that
// bound then waits to be killed.
struct Stranger
{
    pid_t pid = -1;
    char did = 0;
};

Stranger asNobody(
    const sockaddr_un &address, socklen_t length, const QByteArray &send, bool listens = true)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        if (::setresgid(kNobody, kNobody, kNobody) != 0
            || ::setresuid(kNobody, kNobody, kNobody) != 0)
            ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const auto *where = reinterpret_cast<const sockaddr *>(&address);
        char did = 'r';
        if (send.isEmpty()) {
            if (::bind(fd, where, length) != 0 || (listens && ::listen(fd, 5) != 0))
                ::_exit(3);
            did = 'b';
        } else if (::connect(fd, where, length) == 0) {
            did = 'c';
            ::send(fd, send.constData(), size_t(send.size()), MSG_NOSIGNAL);
            pollfd wait { fd, POLLIN, 0 };
            char answer = 0;
            if (::poll(&wait, 1, 3000) == 1 && ::read(fd, &answer, 1) == 1)
                did = 'a';
        }
        if (::write(ends[1], &did, 1) != 1)
            ::_exit(5);
        if (did == 'b')
            ::pause();
        ::_exit(0);
    }
    ::close(ends[1]);
    Stranger stranger { child, 0 };
    if (child > 0 && ::read(ends[0], &stranger.did, 1) != 1)
        stranger.did = 0;
    ::close(ends[0]);
    return stranger;
}

void end(const Stranger &stranger)
{
    if (stranger.pid <= 0)
        return;
    ::kill(stranger.pid, SIGKILL);
    ::waitpid(stranger.pid, nullptr, 0);
}

// Processes of the user nobody that connect to \a address and close again, as fast as they can,
// until they are killed.
std::vector<pid_t> floodAsNobody(const sockaddr_un &address, socklen_t length, int processes)
{
    std::vector<pid_t> flooders;
    for (int i = 0; i < processes; ++i) {
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setresgid(kNobody, kNobody, kNobody) != 0
                || ::setresuid(kNobody, kNobody, kNobody) != 0)
                ::_exit(2);
            for (;;) {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                ::connect(fd, reinterpret_cast<const sockaddr *>(&address), length);
                ::close(fd);
            }
        }
        if (child > 0)
            flooders.push_back(child);
    }
    return flooders;
}

// A connection of this user's to the holder at \a address that sends \a sent and then nothing;
// -1 when it cannot connect. While the holder's queue is full, this thread's events let it take
// what waits there.
int idleConnection(const sockaddr_un &address, socklen_t length, const QByteArray &sent)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    QElapsedTimer waiting;
    waiting.start();
    while (::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) != 0) {
        if (errno != EAGAIN || waiting.elapsed() > 5000) {
            ::close(fd);
            return -1;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    ::send(fd, sent.constData(), size_t(sent.size()), MSG_NOSIGNAL);
    return fd;
}

// Whether the other end has closed \a fd (it reads the end of the stream).
bool closedByHolder(int fd)
{
    char byte = 0;
    return ::read(fd, &byte, 1) == 0;
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

} // namespace

void TestSingleInstance::laterStartHandsOverItsRequest_data()
{
    QTest::addColumn<bool>("runtime");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QByteArray>("id"); // the later start's activation id
    QTest::addColumn<QByteArray>("carried"); // the id the holder gets
    const QByteArray token = "gnome-shell/vantrel/4242-0-host_TIME123456";
    const auto rows
        = [&](const char *name, int slot, const QByteArray &id, const QByteArray &carried) {
              addModeRows(name, [&](QTestData &row) { row << slot << id << carried; });
          };
    rows("come forward", 0, token, token);
    rows("come forward, no id", 0, {}, {});
    rows("launch 3", 3, token, token);
    rows("launch 10, no id", 10, {}, {});
    rows("launch 1, an id of 1,024 bytes", 1, QByteArray(1024, 'x'), QByteArray(1024, 'x'));
    rows("an id too long is left out", 2, QByteArray(1025, 'x'), {});
    rows("an id with a blank is left out", 0, "a b", {});
    rows("an id with a line end is left out", 4, "a\nlaunch 5", {});
}

void TestSingleInstance::laterStartHandsOverItsRequest()
{
    QFETCH(bool, runtime);
    QFETCH(int, slot);
    QFETCH(QByteArray, id);
    QFETCH(QByteArray, carried);
    Runtime where(runtime);
    QTemporaryDir program;
    QVERIFY(program.isValid());
    const ProgramFolder folder = folderAt(program.path());
    QtSingleInstance first(where.path());
    std::vector<InstanceRequest> taken;
    first.onRequest([&taken](const InstanceRequest &request) { taken.push_back(request); });
    QCOMPARE(first.claim(folder, {}), SingleInstance::Claim::Holding);

    QCOMPARE(laterStart(folder, where.path(), { slot, id }), SingleInstance::Claim::Answered);
    QCOMPARE(taken.size(), size_t(1));
    QCOMPARE(taken.front().slot, slot);
    QCOMPARE(taken.front().activationId, carried);
    QCOMPARE(laterStart(folder, where.path()), SingleInstance::Claim::Answered);
    QCOMPARE(taken.size(), size_t(2));
    QCOMPARE(taken.back(), InstanceRequest());
    // The program folder holds the lock file, which says where the window listens; the runtime
    // folder, when there is one, the socket.
    QCOMPARE(entriesOf(program.path()),
        QStringList { QString::fromLatin1(QtSingleInstance::kLockFileName) });
    if (runtime) {
        const QString key = QString::fromLatin1(QtSingleInstance::keyOf(folder));
        QCOMPARE(entriesOf(where.folder.path()), QStringList { key + u".socket"_s });
        // Nobody listens under the abstract name, which any user could reach.
        socklen_t length = 0;
        const sockaddr_un abstract = addressOf(folder, {}, &length);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QCOMPARE(::connect(fd, reinterpret_cast<const sockaddr *>(&abstract), length), -1);
        QCOMPARE(errno, ECONNREFUSED);
        ::close(fd);
    }
}

void TestSingleInstance::sameListByAnotherPath_data()
{
    QTest::addColumn<bool>("runtime");
    QTest::addColumn<bool>("bindMount");
    addModeRows("a link", [](QTestData &row) { row << false; });
    addModeRows("a bind mount", [](QTestData &row) { row << true; });
}

void TestSingleInstance::sameListByAnotherPath()
{
    QFETCH(bool, runtime);
    QFETCH(bool, bindMount);
    if (bindMount && ::geteuid() != 0)
        QSKIP("needs root to bind-mount a folder");
    Runtime where(runtime);
    QTemporaryDir program;
    QTemporaryDir other;
    QVERIFY(program.isValid() && other.isValid());
    QString otherPath = other.filePath(u"link"_s);
    if (bindMount) {
        otherPath = other.path();
        if (::mount(QFile::encodeName(program.path()).constData(),
                QFile::encodeName(otherPath).constData(), nullptr, MS_BIND, nullptr)
            != 0)
            QSKIP("no bind mount to be had here");
    } else {
        QVERIFY(QFile::link(program.path(), otherPath));
    }
    CountingHolder first(where.path());
    const SingleInstance::Claim firstClaim = first.instance.claim(folderAt(program.path()), {});
    const SingleInstance::Claim later = laterStart(folderAt(otherPath), where.path());
    if (bindMount)
        ::umount2(QFile::encodeName(otherPath).constData(), MNT_DETACH);
    QCOMPARE(firstClaim, SingleInstance::Claim::Holding);
    QCOMPARE(later, SingleInstance::Claim::Answered);
    QCOMPARE(first.taken, 1);
}

// A start from a shell without the runtime folder and one with it reach the same window,
// whichever came first.
void TestSingleInstance::startsWithAndWithoutRuntimeFolderMeet_data()
{
    QTest::addColumn<bool>("firstHasIt");
    QTest::newRow("first with the runtime folder") << true;
    QTest::newRow("first without it") << false;
}

void TestSingleInstance::startsWithAndWithoutRuntimeFolderMeet()
{
    QFETCH(bool, firstHasIt);
    Runtime where(true);
    QTemporaryDir program;
    const ProgramFolder folder = folderAt(program.path());
    CountingHolder first(firstHasIt ? where.path() : QByteArray());
    QCOMPARE(first.instance.claim(folder, {}), SingleInstance::Claim::Holding);
    QCOMPARE(laterStart(folder, firstHasIt ? QByteArray() : where.path()),
        SingleInstance::Claim::Answered);
    QCOMPARE(first.taken, 1);
    // The start that found the window holds nothing: the next one finds the window again.
    QCOMPARE(laterStart(folder, where.path()), SingleInstance::Claim::Answered);
    QCOMPARE(first.taken, 2);
}

// A socket address holds about a hundred bytes of path: a deeper runtime folder still works.
void TestSingleInstance::runtimeFolderDeeperThanASocketAddress()
{
    Runtime where(true);
    const QString deep = where.folder.filePath(QString(60, u'r') + u'/' + QString(60, u'r'));
    QVERIFY(QDir().mkpath(deep));
    QVERIFY(QFile::setPermissions(
        deep, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QByteArray runtime = QFile::encodeName(deep);
    QTemporaryDir program;
    const ProgramFolder folder = folderAt(program.path());
    CountingHolder first(runtime);
    QCOMPARE(first.instance.claim(folder, {}), SingleInstance::Claim::Holding);
    QCOMPARE(laterStart(folder, runtime), SingleInstance::Claim::Answered);
    QCOMPARE(first.taken, 1);
    const QString key = QString::fromLatin1(QtSingleInstance::keyOf(folder));
    QCOMPARE(entriesOf(deep), QStringList { key + u".socket"_s });
}

void TestSingleInstance::otherFolderClaimedBeside_data()
{
    QTest::addColumn<bool>("runtime");
    addModeRows("two folders", [](QTestData &) {});
}

void TestSingleInstance::otherFolderClaimedBeside()
{
    QFETCH(bool, runtime);
    Runtime where(runtime);
    QTemporaryDir one;
    QTemporaryDir two;
    QtSingleInstance first(where.path());
    QtSingleInstance second(where.path());
    QCOMPARE(first.claim(folderAt(one.path()), {}), SingleInstance::Claim::Holding);
    QCOMPARE(second.claim(folderAt(two.path()), {}), SingleInstance::Claim::Holding);
}

void TestSingleInstance::claimEndsWithHolder_data()
{
    QTest::addColumn<bool>("runtime");
    QTest::addColumn<bool>("killed");
    addModeRows("holder ended", [](QTestData &row) { row << false; });
    addModeRows("holder killed", [](QTestData &row) { row << true; });
}

void TestSingleInstance::claimEndsWithHolder()
{
    QFETCH(bool, runtime);
    QFETCH(bool, killed);
    Runtime where(runtime);
    QTemporaryDir program;
    const ProgramFolder folder = folderAt(program.path());
    if (killed) {
        const std::unique_ptr<QProcess> holder = holderProcess(program.path(), where.path());
        QVERIFY(holder);
        holder->kill();
        QVERIFY(holder->waitForFinished(5000));
    } else {
        {
            QtSingleInstance first(where.path());
            QCOMPARE(first.claim(folder, {}), SingleInstance::Claim::Holding);
        }
        // Once no window listens, the lock file names no place to ask.
        QCOMPARE(QFileInfo(program.filePath(QString::fromLatin1(QtSingleInstance::kLockFileName)))
                     .size(),
            0);
    }
    CountingHolder next(where.path());
    QCOMPARE(next.instance.claim(folder, {}), SingleInstance::Claim::Holding);
    // And it is heard: a socket that the killed holder left is not in its way.
    QCOMPARE(laterStart(folder, where.path()), SingleInstance::Claim::Answered);
    QCOMPARE(next.taken, 1);
}

// A window that is stopped takes no request: the later start says so instead of ending as if it
// had been heard, or opening a second window.
void TestSingleInstance::stoppedHolderIsToldAsNoAnswer_data()
{
    QTest::addColumn<bool>("runtime");
    addModeRows("stopped", [](QTestData &) {});
}

void TestSingleInstance::stoppedHolderIsToldAsNoAnswer()
{
    QFETCH(bool, runtime);
    Runtime where(runtime);
    QTemporaryDir program;
    const ProgramFolder folder = folderAt(program.path());
    const std::unique_ptr<QProcess> holder = holderProcess(program.path(), where.path());
    QVERIFY(holder);
    const pid_t pid = pid_t(holder->processId());
    QCOMPARE(::kill(pid, SIGSTOP), 0);

    QString told;
    QCOMPARE(laterStart(folder, where.path(), { 2, "id" }, &told), SingleInstance::Claim::NoAnswer);
    QCOMPARE(told,
        u"This list is open in another Vantrel (process %1), which does not answer.\r"
        "End that Vantrel or wait until it answers, then start again."_s.arg(pid));
    // However many starts come while it is stopped, none of them opens a window of its own,
    // nor ends as if heard: here its queue of connections is full first.
    socklen_t length = 0;
    const sockaddr_un address = addressOf(folder, where.path(), &length);
    QVERIFY(length > 0);
    std::vector<int> queued;
    for (int i = 0; i < 1000; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) != 0) {
            ::close(fd);
            break;
        }
        queued.push_back(fd);
    }
    const SingleInstance::Claim whenFull = laterStart(folder, where.path());
    for (const int fd : queued)
        ::close(fd);
    QVERIFY(queued.size() < 1000);
    QCOMPARE(whenFull, SingleInstance::Claim::NoAnswer);

    // Once it goes on it answers again, and takes only what was asked of it since: the starts
    // that gave up have told their users, and their requests are not done behind their backs.
    QCOMPARE(::kill(pid, SIGCONT), 0);
    QCOMPARE(laterStart(folder, where.path(), { 0, "again" }), SingleInstance::Claim::Answered);
    QTRY_VERIFY(holder->canReadLine());
    QCOMPARE(holder->readAll(), QByteArray("forward again\n"));
    holder->kill();
    holder->waitForFinished(5000);
}

// A window still starting up (its handler not set yet) does nothing with a request, so it does
// not answer one either.
void TestSingleInstance::holderWithoutHandlerDoesNotAnswer_data()
{
    QTest::addColumn<bool>("runtime");
    addModeRows("starting up", [](QTestData &) {});
}

void TestSingleInstance::holderWithoutHandlerDoesNotAnswer()
{
    QFETCH(bool, runtime);
    Runtime where(runtime);
    QTemporaryDir program;
    const ProgramFolder folder = folderAt(program.path());
    QtSingleInstance first(where.path());
    QCOMPARE(first.claim(folder, {}), SingleInstance::Claim::Holding);
    QCOMPARE(laterStart(folder, where.path(), { 1, {} }), SingleInstance::Claim::NoAnswer);

    std::vector<InstanceRequest> taken;
    first.onRequest([&taken](const InstanceRequest &request) { taken.push_back(request); });
    QCOMPARE(laterStart(folder, where.path(), { 3, {} }), SingleInstance::Claim::Answered);
    QCOMPARE(taken, std::vector<InstanceRequest>({ InstanceRequest { 3, {} } }));
}

// Another user's process on the abstract name, bound or listening, can neither shut the owner
// out nor make two windows of one list: every start takes the lock in the program folder, and
// finds the window where the lock file says it listens, whatever the start's own runtime folder.
void TestSingleInstance::anotherUsersName_data()
{
    QTest::addColumn<bool>("firstRuntime"); // the first start has a runtime folder
    QTest::addColumn<bool>("laterRuntime");
    QTest::addColumn<bool>("listens"); // the stranger listens on the name, or only binds it
    for (const bool listens : { false, true }) {
        const char *how = listens ? "listening" : "bound";
        QTest::addRow("%s, both with a runtime folder", how) << true << true << listens;
        QTest::addRow("%s, neither with one", how) << false << false << listens;
        QTest::addRow("%s, the first with one", how) << true << false << listens;
        QTest::addRow("%s, the later with one", how) << false << true << listens;
    }
}

void TestSingleInstance::anotherUsersName()
{
    QFETCH(bool, firstRuntime);
    QFETCH(bool, laterRuntime);
    QFETCH(bool, listens);
    if (::geteuid() != 0)
        QSKIP("needs root to run a process as another user");
    Runtime where(true);
    QTemporaryDir program;
    const ProgramFolder folder = folderAt(program.path());
    socklen_t length = 0;
    const sockaddr_un abstract = addressOf(folder, {}, &length);
    QVERIFY(length > 0);
    const Stranger squatter = asNobody(abstract, length, {}, listens);
    CountingHolder first(firstRuntime ? where.path() : QByteArray());
    const SingleInstance::Claim claimed = first.instance.claim(folder, {});
    const SingleInstance::Claim later
        = laterStart(folder, laterRuntime ? where.path() : QByteArray());
    const SingleInstance::Claim again
        = laterStart(folder, laterRuntime ? where.path() : QByteArray(), { 4, {} });
    end(squatter);
    QCOMPARE(squatter.did, 'b');
    QCOMPARE(claimed, SingleInstance::Claim::Holding);
    QCOMPARE(later, SingleInstance::Claim::Answered);
    QCOMPARE(again, SingleInstance::Claim::Answered);
    QCOMPARE(first.taken, 2);
}

// Processes of another user that connect and close again without a pause keep the window
// neither from its other events nor from hearing its own user's starts.
void TestSingleInstance::floodByAnotherUser_data()
{
    QTest::addColumn<bool>("runtime");
    addModeRows("eight flooders", [](QTestData &) {});
}

void TestSingleInstance::floodByAnotherUser()
{
    QFETCH(bool, runtime);
    if (::geteuid() != 0)
        QSKIP("needs root to run a process as another user");
    HeldList held(runtime);
    QCOMPARE(held.claim(), SingleInstance::Claim::Holding);
    socklen_t length = 0;
    const sockaddr_un address = addressOf(held.folder, held.where.path(), &length);
    QVERIFY(length > 0);

    const std::vector<pid_t> flooders = floodAsNobody(address, length, 8);
    bool ticked = false;
    QObject window;
    QTimer::singleShot(100, &window, [&ticked] { ticked = true; });
    QElapsedTimer flooding;
    flooding.start();
    while (flooding.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const SingleInstance::Claim later = laterStart(held.folder, held.where.path(), { 5, {} });
    for (const pid_t flooder : flooders) {
        ::kill(flooder, SIGKILL);
        ::waitpid(flooder, nullptr, 0);
    }
    QCOMPARE(int(flooders.size()), 8);
    QVERIFY2(ticked, "a timer of the window did not fire while the flood went on");
    QCOMPARE(later, SingleInstance::Claim::Answered);
    QCOMPARE(held.first.taken, 1);
}

// Connections of the user's own that send half a line or nothing and stay open, however many,
// never keep a later start from being heard, and each is dropped once it has said nothing whole
// for two seconds.
void TestSingleInstance::connectionsThatSayNothing_data()
{
    QTest::addColumn<bool>("runtime");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("stopped"); // a process of its own, stopped after it sent
    const auto rows = [](const char *name, int count, const QByteArray &sent, bool stopped) {
        addModeRows(name, [&](QTestData &row) { row << count << sent << stopped; });
    };
    rows("sixteen half lines", 16, "launch", false);
    rows("two hundred that send nothing", 200, {}, false);
    rows("a stopped start", 1, "launch 1", true);
}

void TestSingleInstance::connectionsThatSayNothing()
{
    QFETCH(bool, runtime);
    QFETCH(int, count);
    QFETCH(QByteArray, sent);
    QFETCH(bool, stopped);
    HeldList held(runtime);
    QCOMPARE(held.claim(), SingleInstance::Claim::Holding);
    socklen_t length = 0;
    const sockaddr_un address = addressOf(held.folder, held.where.path(), &length);
    QVERIFY(length > 0);

    std::vector<int> idle;
    for (int i = 0; i < count; ++i) {
        const int fd = idleConnection(address, length, sent);
        QVERIFY(fd >= 0);
        idle.push_back(fd);
    }
    // The connection also held by a process that stops, as a start stopped halfway would.
    const pid_t child = stopped ? ::fork() : -1;
    if (child == 0) {
        ::raise(SIGSTOP);
        ::_exit(0);
    }

    const SingleInstance::Claim later = laterStart(held.folder, held.where.path(), { 2, {} });
    // However many wait, only so many are held open: the oldest make room for the newest.
    const auto closedCount
        = [&idle] { return int(std::count_if(idle.begin(), idle.end(), closedByHolder)); };
    const int closedAtOnce = closedCount();
    QCOMPARE(later, SingleInstance::Claim::Answered);
    QCOMPARE(held.first.taken, 1);
    QVERIFY2(count <= 64 || closedAtOnce >= count - 64,
        qPrintable(u"%1 of %2 closed"_s.arg(closedAtOnce).arg(count)));
    // And all of them, once their two seconds are over.
    QTRY_COMPARE_WITH_TIMEOUT(closedCount(), count, 5000);
    for (const int fd : idle)
        ::close(fd);
    if (child > 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    QCOMPARE(held.first.taken, 1);
}

// A folder where the socket's path should be, which the holder cannot remove: it listens under
// the abstract name instead, where every later start finds it.
void TestSingleInstance::pathInTheWay_data()
{
    QTest::addColumn<bool>("laterRuntime");
    QTest::newRow("a later start with the runtime folder") << true;
    QTest::newRow("a later start without one") << false;
}

void TestSingleInstance::pathInTheWay()
{
    QFETCH(bool, laterRuntime);
    HeldList held(true);
    QVERIFY(QDir(held.where.folder.path())
                .mkdir(QString::fromLatin1(QtSingleInstance::keyOf(held.folder)) + u".socket"_s));
    QCOMPARE(held.claim(), SingleInstance::Claim::Holding);
    QCOMPARE(laterStart(held.folder, laterRuntime ? held.where.path() : QByteArray()),
        SingleInstance::Claim::Answered);
    QCOMPARE(held.first.taken, 1);
}

// In a program folder that takes no writes, a lock file that is there is locked all the same
// (opened for reading), and later starts find the window where they would listen themselves.
// Without one, there is no lock to be had and each start runs alone: in such a folder no window
// can save the list over another's.
void TestSingleInstance::lockInAReadOnlyFolder_data()
{
    QTest::addColumn<bool>("runtime");
    QTest::addColumn<bool>("lockFileThere");
    QTest::addColumn<int>("later");
    addModeRows("lock file there",
        [](QTestData &row) { row << true << int(SingleInstance::Claim::Answered); });
    addModeRows("no lock file",
        [](QTestData &row) { row << false << int(SingleInstance::Claim::Holding); });
}

void TestSingleInstance::lockInAReadOnlyFolder()
{
    QFETCH(bool, runtime);
    QFETCH(bool, lockFileThere);
    QFETCH(int, later);
    if (::geteuid() != 0)
        QSKIP("needs root to mount the folder read-only");
    Runtime where(runtime);
    QTemporaryDir program;
    const QString lockPath = program.filePath(QString::fromLatin1(QtSingleInstance::kLockFileName));
    if (lockFileThere) {
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::WriteOnly));
    }
    const QByteArray path = QFile::encodeName(program.path());
    if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0
        || ::mount(nullptr, path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr)
            != 0)
        QSKIP("no read-only bind mount to be had here");
    const ProgramFolder folder = folderAt(program.path());
    SingleInstance::Claim firstClaim;
    SingleInstance::Claim laterClaim;
    {
        CountingHolder first(where.path());
        firstClaim = first.instance.claim(folder, {});
        laterClaim = laterStart(folder, where.path());
    }
    ::umount2(path.constData(), MNT_DETACH);
    QCOMPARE(firstClaim, SingleInstance::Claim::Holding);
    QCOMPARE(int(laterClaim), later);
    QCOMPARE(QFileInfo::exists(lockPath), lockFileThere);
}

// A lock file deleted while the window runs (a clean-up of the folder's dot files, say) leaves
// the window holding a lock nobody else sees: a later start locks a new file, and still finds
// the window where it listens rather than opening a second one and taking its socket. A window
// that is stopped then is told as not answering, as ever.
void TestSingleInstance::lockFileDeletedWhileHeld_data()
{
    QTest::addColumn<bool>("runtime");
    QTest::addColumn<bool>("stopped");
    addModeRows("window running", [](QTestData &row) { row << false; });
    addModeRows("window stopped", [](QTestData &row) { row << true; });
}

void TestSingleInstance::lockFileDeletedWhileHeld()
{
    QFETCH(bool, runtime);
    QFETCH(bool, stopped);
    Runtime where(runtime);
    QTemporaryDir program;
    const ProgramFolder folder = folderAt(program.path());
    const std::unique_ptr<QProcess> holder = holderProcess(program.path(), where.path());
    QVERIFY(holder);
    const QString lockPath = program.filePath(QString::fromLatin1(QtSingleInstance::kLockFileName));
    QVERIFY(QFile::remove(lockPath));
    if (stopped)
        QCOMPARE(::kill(pid_t(holder->processId()), SIGSTOP), 0);

    const SingleInstance::Claim later = laterStart(folder, where.path(), { 3, "id" });
    if (stopped) {
        ::kill(pid_t(holder->processId()), SIGCONT);
        QCOMPARE(later, SingleInstance::Claim::NoAnswer);
    } else {
        QCOMPARE(later, SingleInstance::Claim::Answered);
        // Also once that start has gone: it took nothing of the window's place.
        QCOMPARE(laterStart(folder, where.path()), SingleInstance::Claim::Answered);
        QByteArray heard;
        QTRY_COMPARE(heard += holder->readAll(), QByteArray("launch 3 id\nforward \n"));
    }
    holder->kill();
    holder->waitForFinished(5000);
}

// The runtime folder a start uses: $XDG_RUNTIME_DIR, else the user's own under /run/user, each
// only when it is a folder of this user's that nobody else may enter.
void TestSingleInstance::runtimeFolderOfTheUser_data()
{
    QTest::addColumn<QString>("variable"); // @: the temporary folder
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("used");
    QTest::newRow("the variable's") << u"@/private"_s << u"@/user"_s << u"@/private"_s;
    QTest::newRow("no variable: the user's") << QString() << u"@/user"_s << u"@/user"_s;
    QTest::newRow("open to others: the user's") << u"@/open"_s << u"@/user"_s << u"@/user"_s;
    QTest::newRow("relative: the user's") << u"private"_s << u"@/user"_s << u"@/user"_s;
    QTest::newRow("missing: the user's") << u"@/gone"_s << u"@/user"_s << u"@/user"_s;
    QTest::newRow("another user's: the user's") << u"@/nobodys"_s << u"@/user"_s << u"@/user"_s;
    QTest::newRow("neither") << QString() << u"@/open"_s << QString();
}

void TestSingleInstance::runtimeFolderOfTheUser()
{
    QFETCH(QString, variable);
    QFETCH(QString, fallback);
    QFETCH(QString, used);
    if (variable.contains(u"nobodys") && ::geteuid() != 0)
        QSKIP("needs root to give a folder to another user");
    QTemporaryDir root;
    for (const auto &[name, mode] : { std::pair { "private", 0700 }, { "user", 0700 },
             { "open", 0755 }, { "nobodys", 0700 } }) {
        const QByteArray path = QFile::encodeName(root.filePath(QLatin1String(name)));
        QCOMPARE(::mkdir(path.constData(), mode_t(mode)), 0);
        QCOMPARE(::chmod(path.constData(), mode_t(mode)), 0);
    }
    if (::geteuid() == 0)
        QCOMPARE(
            ::chown(QFile::encodeName(root.filePath(u"nobodys"_s)).constData(), kNobody, kNobody),
            0);
    for (QString *path : { &variable, &fallback, &used })
        path->replace(u'@', root.path());
    QCOMPARE(QtSingleInstance::userRuntimeFolder(
                 QFile::encodeName(variable), QFile::encodeName(fallback)),
        QFile::encodeName(used));
}

void TestSingleInstance::anotherUsersRequestIsRefused_data()
{
    QTest::addColumn<bool>("runtime");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<char>("did"); // what the stranger got: no connection or no answer
    QTest::newRow("come forward, runtime folder") << true << QByteArray("forward\n") << 'r';
    QTest::newRow("launch, runtime folder") << true << QByteArray("launch 1\n") << 'r';
    QTest::newRow("come forward, abstract name") << false << QByteArray("forward\n") << 'c';
    QTest::newRow("launch, abstract name") << false << QByteArray("launch 1 id\n") << 'c';
}

void TestSingleInstance::anotherUsersRequestIsRefused()
{
    QFETCH(bool, runtime);
    QFETCH(QByteArray, request);
    QFETCH(char, did);
    if (::geteuid() != 0)
        QSKIP("needs root to run a process as another user");
    HeldList held(runtime);
    QCOMPARE(held.claim(), SingleInstance::Claim::Holding);

    socklen_t length = 0;
    const sockaddr_un address = addressOf(held.folder, held.where.path(), &length);
    QVERIFY(length > 0);
    const Stranger stranger
        = whileHandlingEvents([&] { return asNobody(address, length, request); });
    int status = -1;
    ::waitpid(stranger.pid, &status, 0);
    QCOMPARE(stranger.did, did);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QCOMPARE(held.first.taken, 0);

    // The user's own later start is still heard.
    QCOMPARE(laterStart(held.folder, held.where.path()), SingleInstance::Claim::Answered);
    QCOMPARE(held.first.taken, 1);
}

void TestSingleInstance::malformedRequestIsDropped_data()
{
    QTest::addColumn<bool>("runtime");
    QTest::addColumn<QByteArray>("sent"); // then the sender's end is shut for writing
    const auto rows = [](const char *name, const QByteArray &sent) {
        addModeRows(name, [&](QTestData &row) { row << sent; });
    };
    rows("nothing", {});
    rows("no line end", "forward");
    rows("unknown word", "hello\n");
    rows("slot 0", "launch 0\n");
    rows("slot 11", "launch 11\n");
    rows("slot with a zero before", "launch 03\n");
    rows("slot missing", "launch\n");
    rows("slot not a number", "launch x\n");
    rows("two blanks", "forward  id\n");
    rows("blank at the end", "forward \n");
    rows("two ids", "forward a b\n");
    rows("control byte in the id",
        "launch 3 a\x01"
        "b\n");
    rows("CR LF", "forward\r\n");
    rows("two requests", "forward\nlaunch 2\n");
    rows("upper case", "FORWARD\n");
    rows("a null byte", QByteArray("forward\0\n", 9));
    rows("oversized", "launch 1 " + QByteArray(2000, 'x') + '\n');
    rows("oversized without line end", QByteArray(100000, 'x'));
}

void TestSingleInstance::malformedRequestIsDropped()
{
    QFETCH(bool, runtime);
    QFETCH(QByteArray, sent);
    HeldList held(runtime);
    QCOMPARE(held.claim(), SingleInstance::Claim::Holding);

    socklen_t length = 0;
    const sockaddr_un address = addressOf(held.folder, held.where.path(), &length);
    QVERIFY(length > 0);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    QCOMPARE(::connect(fd, reinterpret_cast<const sockaddr *>(&address), length), 0);
    // Sent a piece at a time, as the holder reads it; it may close before all of it is in.
    qsizetype at = 0;
    QByteArray answer;
    bool closed = false;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            if (at < sent.size()) {
                const ssize_t put
                    = ::send(fd, sent.constData() + at, size_t(sent.size() - at), MSG_NOSIGNAL);
                if (put > 0)
                    at += put;
                else if (errno != EAGAIN)
                    at = sent.size();
                if (at == sent.size())
                    ::shutdown(fd, SHUT_WR);
            } else if (sent.isEmpty()) {
                ::shutdown(fd, SHUT_WR);
            }
            char buffer[16];
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got > 0)
                answer.append(buffer, got);
            closed = closed || got == 0 || (got < 0 && errno != EAGAIN);
            return closed;
        }(),
        5000);
    ::close(fd);
    QCOMPARE(answer, QByteArray());
    QCOMPARE(held.first.taken, 0);
    QCOMPARE(
        laterStart(held.folder, held.where.path(), { 2, {} }), SingleInstance::Claim::Answered);
    QCOMPARE(held.first.taken, 1);
}

// Wired as the program wires it: the request brings the window to the front and activates it.
void TestSingleInstance::comeForwardActivatesWindow()
{
    Runtime where(true);
    QTemporaryDir program;
    FakeServices fakes;
    fakes.clock.readings = { QDateTime(QDate(2024, 1, 9), QTime(10, 0)) };
    Form1 form(fakes.services(program.path()));
    QtSingleInstance first(where.path());
    const ProgramFolder folder = folderAt(program.path());
    QCOMPARE(first.claim(folder, {}), SingleInstance::Claim::Holding);
    first.onRequest(
        [&form](const InstanceRequest &request) { form.comeForward(request.activationId); });
    QVERIFY(form.Form1Load());
    form.show();
    form.showMinimized();
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());
    QVERIFY(!form.isActiveWindow());

    QCOMPARE(laterStart(folder, where.path(), { 0, "token" }), SingleInstance::Claim::Answered);
    QTRY_VERIFY(form.isActiveWindow());
    QVERIFY(!form.isMinimized());
}

// A launch request runs what a click on that slot runs: the slot's command starts, an empty
// slot beeps.
void TestSingleInstance::launchRequestRunsTheSlotsClick()
{
    Runtime where(true);
    QTemporaryDir program;
    QFile list(program.filePath(u"vantrel.ini"_s));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("One,/usr/bin/one\r\nTwo,/usr/bin/two --flag\r\n");
    list.close();
    FakeServices fakes;
    fakes.clock.readings = { QDateTime(QDate(2024, 1, 9), QTime(10, 0)) };
    Form1 form(fakes.services(program.path()));
    QtSingleInstance first(where.path());
    const ProgramFolder folder = folderAt(program.path());
    QCOMPARE(first.claim(folder, {}), SingleInstance::Claim::Holding);
    first.onRequest([&form](const InstanceRequest &request) { form.takeRequest(request); });
    QVERIFY(form.Form1Load());
    const int beepsAtStart = fakes.beeper.beeps;

    QCOMPARE(laterStart(folder, where.path(), { 2, "token" }), SingleInstance::Claim::Answered);
    QTRY_COMPARE(fakes.launcher.started, QStringList { u"/usr/bin/two --flag"_s });
    QCOMPARE(fakes.beeper.beeps, beepsAtStart);
    QCOMPARE(laterStart(folder, where.path(), { 5, {} }), SingleInstance::Claim::Answered);
    QTRY_COMPARE(fakes.beeper.beeps, beepsAtStart + 1);
    QCOMPARE(fakes.launcher.started, QStringList { u"/usr/bin/two --flag"_s });
}

void TestSingleInstance::requestsWhileABoxIsOpen_data()
{
    QTest::addColumn<QString>("open"); // what opens the first box: help, slot 1 or a delete
    QTest::addColumn<bool>("startsFail");
    QTest::addColumn<QList<int>>("asked"); // the slots later starts ask for while it is open
    QTest::addColumn<QStringList>("boxes"); // each box's title, or its text for a "Vantrel" one
    const auto cannotStart = [](const char *program) {
        return u"Cannot start \"\u2068/usr/bin/%1\u2069\": refused by the test."_s.arg(
            QLatin1String(program));
    };
    QTest::newRow("twenty failing requests under Help")
        << u"help"_s << true << QList<int>(20, 1)
        << QStringList { u"BASIC HELP:"_s, cannotStart("one") };
    QTest::newRow("different failures, in the order asked")
        << u"help"_s << true << QList<int> { 1, 2, 1, 3, 2 }
        << QStringList { u"BASIC HELP:"_s, cannotStart("one"), cannotStart("two"),
               cannotStart("three") };
    QTest::newRow("the failure on the screen is not told again")
        << u"slot 1"_s << true << QList<int> { 1, 1, 1, 2 }
        << QStringList { cannotStart("one"), cannotStart("two") };
    QTest::newRow("a start that works is not held back")
        << u"help"_s << false << QList<int> { 2, 3 } << QStringList { u"BASIC HELP:"_s };
    QTest::newRow("under a question") << u"delete"_s << true << QList<int> { 1 }
                                      << QStringList { u"DELETE THE ITEM?"_s, cannotStart("one") };
}

// A box runs the event loop while it is open, which takes another start's request at once: the
// slot asked for starts then. What the request has to tell waits until the box has closed, and
// then shows, one box at a time, in order, the same failure once.
void TestSingleInstance::requestsWhileABoxIsOpen()
{
    QFETCH(QString, open);
    QFETCH(bool, startsFail);
    QFETCH(QList<int>, asked);
    QFETCH(QStringList, boxes);
    Runtime where(true);
    QTemporaryDir program;
    QFile list(program.filePath(u"vantrel.ini"_s));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("One,/usr/bin/one\r\nTwo,/usr/bin/two\r\nThree,/usr/bin/three\r\n");
    list.close();
    FakeServices fakes;
    fakes.clock.readings = { QDateTime(QDate(2024, 1, 9), QTime(10, 0)) };
    fakes.launcher.startSucceeds = !startsFail;
    Form1 form(fakes.services(program.path()));
    QtSingleInstance first(where.path());
    const ProgramFolder folder = folderAt(program.path());
    QCOMPARE(first.claim(folder, {}), SingleInstance::Claim::Holding);
    first.onRequest([&form](const InstanceRequest &request) { form.takeRequest(request); });
    QVERIFY(form.Form1Load());
    const QStringList commands { u"/usr/bin/one"_s, u"/usr/bin/two"_s, u"/usr/bin/three"_s };
    QStringList started = open == u"slot 1" ? QStringList { commands.first() } : QStringList();
    for (const int slot : asked)
        started << commands.at(slot - 1);

    QStringList startedWhileOpen;
    fakes.dialogs.whileShown = [&] {
        for (const int slot : asked)
            QCOMPARE(
                laterStart(folder, where.path(), { slot, {} }), SingleInstance::Claim::Answered);
        startedWhileOpen = fakes.launcher.started;
    };
    if (open == u"help") {
        form.BasicClick();
    } else if (open == u"slot 1") {
        form.LaunchSlotClick(1);
    } else {
        form.findChild<ShortcutListBox *>(u"ListShortcuts"_s)->setSelectedIndex(2);
        form.Command14Click();
    }

    const auto shownBoxes = [&fakes] {
        QStringList described;
        for (const ShownBox &box : std::as_const(fakes.dialogs.shown))
            described << (box.title == u"Vantrel" ? box.text : box.title);
        return described;
    };
    QTRY_COMPARE(shownBoxes(), boxes);
    QTest::qWait(20); // and no more come
    QCOMPARE(shownBoxes(), boxes);
    QCOMPARE(startedWhileOpen, started);
    QCOMPARE(fakes.dialogs.mostOpen, 1);
    if (open == u"delete") // answered No: nothing deleted
        QCOMPARE(form.findChild<ShortcutListBox *>(u"ListShortcuts"_s)->count(), 3);
}

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
