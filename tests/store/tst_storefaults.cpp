// List files that cannot be used, tried for real: file modes with privileges dropped, folders
// the user cannot write, things that are not plain files, too many lines, a full disk and a
// read-only mount. Each must give a clear error, never hang, and never harm the list file.

#include "shortcutstore.h"
#include "storefiles.h"
#include "../smalldisk.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <signal.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Used as user id and as group id alike. The calls here take bare numbers, so no account of that
// name has to exist on the machine.
constexpr uid_t kNobody = 65534;

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Sets owner and group to the same number: 0 gives root and group 0, kNobody gives 65534 for both.
// Tests that compare the group later rely on this pairing.
bool setOwner(const QString &path, uid_t uid)
{
    return ::chown(native(path).constData(), uid, gid_t(uid)) == 0;
}

bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(native(path).constData(), mode) == 0;
}

// Gives the type bits together with the permission bits, so callers mask with 07777 or S_IFMT.
// lstat describes the node itself, not what a link points to. A failed call gives 0, which no real
// node has, because its type bits are never all zero.
mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::lstat(native(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// Builds count lines joined by CR LF: numbered(2, false) gives "Entry 1,cmd1", CR LF, "Entry
// 2,cmd2" and no end after it. With blank set, only the line ends remain, so finalLineEnd decides
// whether there are count of them or one fewer.
QString numbered(int count, bool finalLineEnd, bool blank = false)
{
    QString text;
    // Only a starting size: "Entry 32768,cmd32768" with its line end takes 22 characters, and the
    // string grows when it needs more.
    text.reserve(count * 16);
    for (int i = 1; i <= count; ++i) {
        if (!blank)
            text += QStringLiteral("Entry %1,cmd%1").arg(i);
        if (i < count || finalLineEnd)
            text += QLatin1String("\r\n");
    }
    return text;
}

// One step of the store as the program runs it, and what came of it.
struct Step
{
    // Test rows carry this as an int column and cast it back with Step::Kind.
    enum Kind { Load, Save } kind;
    QStringList entries; // what a save writes
};

// The part of a store result that crosses the pipe. A save has no lines to report, so for it the
// list stays empty and only the error counts.
struct Outcome
{
    QString error;
    QStringList lines;
    bool ok() const { return error.isEmpty(); }
};

// WithoutProc: as root in a mount namespace of its own where /proc is an empty tmpfs, as in
// containers without /proc.
enum class RunAs { Root, Nobody, WithoutProc };

// Runs the steps with one store in a forked child, as nobody when asked, under a watchdog
// alarm so that a blocking open shows as a failure instead of hanging the test. The outcomes
// come back through a pipe; \a trouble says why there are none.
QList<Outcome> runSteps(RunAs who, const QString &folder, const QList<Step> &steps,
                        QString *trouble)
{
    // fds[0] is the end the parent reads, fds[1] the end the child writes.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        *trouble = QStringLiteral("pipe: ") + QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    // The child works on a copy of the test's memory, so whatever the store does in there reaches
    // the parent only through the pipe and the disk.
    const pid_t pid = ::fork();
    if (pid < 0) {
        *trouble = QStringLiteral("fork: ") + QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    // Each way out of this block is _exit. Returning would carry on the test a second time in the
    // child, and its copy of the QTemporaryDir would delete the folder the parent still has to
    // inspect.
    if (pid == 0) {
        ::close(fds[0]);
        ::alarm(5);
        if (who == RunAs::Nobody) {
            // Order matters: the groups go first and the user id last, because a process that has
            // stopped being root may no longer change its groups. The setres calls replace the
            // real, effective and saved ids together, so the child cannot switch back to root.
            if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0
                || ::setresuid(kNobody, kNobody, kNobody) != 0)
                ::_exit(90);
            // Confirms the switch before any step runs. Otherwise a step done as root could be
            // taken for one done as nobody.
            if (::geteuid() != kNobody || ::getegid() != kNobody)
                ::_exit(91);
        }
        if (who == RunAs::WithoutProc) {
            // unshare must come first, so that the two mounts touch only the child's own
            // namespace. The mounts are then made private all the way down from "/", or the tmpfs
            // over /proc could spread back to the rest of the machine. The namespace disappears
            // with the child, so nothing needs unmounting.
            if (::unshare(CLONE_NEWNS) != 0
                || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                || ::mount("tmpfs", "/proc", "tmpfs", MS_NOSUID | MS_NODEV, "size=4k") != 0)
                ::_exit(93);
            // Checks that the real /proc is truly covered. If it were still visible, a passing
            // save would prove nothing about running without it.
            if (::access("/proc/self/fd", F_OK) == 0)
                ::_exit(94);
        }
        QByteArray packed;
        {
            // The stream writes straight into packed. The inner block ends both the stream and the
            // store before the bytes are sent.
            QDataStream out(&packed, QIODevice::WriteOnly);
            // Built only after the change of user or namespace, so the constructor runs under the
            // same conditions as the steps. One store serves all of them, which lets a test try a
            // save after a failed load.
            ShortcutStore store(folder);
            for (const Step &step : steps) {
                if (step.kind == Step::Load) {
                    const LoadResult loaded = store.LoadShortcutList();
                    out << loaded.error << loaded.lines;
                } else {
                    // The empty list gives a save the same shape as a load, an error and then
                    // lines, so the parent can read each step alike without looking at its kind.
                    out << store.SaveShortcutList(step.entries).error << QStringList();
                }
            }
        }
        const char *p = packed.constData();
        qsizetype left = packed.size();
        // A pipe holds a limited amount and write may take only part of what it is offered, so the
        // loop moves on by what was taken until nothing is left.
        while (left > 0) {
            const ssize_t n = ::write(fds[1], p, size_t(left));
            if (n <= 0)
                ::_exit(92);
            p += n;
            left -= n;
        }
        ::_exit(0);
    }

    ::close(fds[1]);
    QByteArray packed;
    char buffer[65536];
    for (;;) {
        // The parent reads to the end before it waits. Waiting first could leave a child with a
        // long report stuck in write until the alarm ended it. End of file comes only when no
        // write end is open, which is why the parent closes its own copy above.
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        packed.append(buffer, n);
    }
    ::close(fds[0]);
    int status = 0;
    // Collects the child so that no zombie stays behind, and tries again when a signal interrupts
    // the wait.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The alarm's signal is not handled in the child, so a step that blocks for five seconds ends
    // here as SIGALRM. Other signals are reported by number, which tells a crash from a hang.
    if (WIFSIGNALED(status)) {
        *trouble = WTERMSIG(status) == SIGALRM
                ? QStringLiteral("the store hung and was stopped by the watchdog")
                : QStringLiteral("the store died of signal %1").arg(WTERMSIG(status));
        return {};
    }
    // Statuses: 90 an id call failed, 91 the ids did not change, 92 the report could not be
    // written, 93 the namespace or a mount was refused, 94 /proc was still visible.
    // saveWithoutProc searches the message for "status 93", so the wording and that number belong
    // together.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *trouble = QStringLiteral("the child ended with status %1 (90/91: privileges not dropped, "
                                          "93/94: /proc still there)")
                           .arg(WEXITSTATUS(status));
        return {};
    }
    QList<Outcome> outcomes;
    QDataStream in(packed);
    // Reads one error and one list for each step, in the order the child wrote them.
    for (qsizetype i = 0; i < steps.size(); ++i) {
        Outcome outcome;
        in >> outcome.error >> outcome.lines;
        outcomes.append(outcome);
    }
    // Reading past the end leaves empty values, and an empty error means success. Without this
    // check a report cut short would pass as steps that went well.
    if (in.status() != QDataStream::Ok) {
        *trouble = QStringLiteral("the child's report was cut short");
        return {};
    }
    return outcomes;
}

Outcome runStep(RunAs who, const QString &folder, const Step &step, QString *trouble)
{
    const QList<Outcome> outcomes = runSteps(who, folder, {step}, trouble);
    return outcomes.isEmpty() ? Outcome{QStringLiteral("<no outcome>"), {}} : outcomes.first();
}

using vantrel::test::SmallDisk;

} // namespace

// Most tests here follow one pattern: build a folder with one obstacle, run the store's steps in a
// child through runSteps, then check trouble, the reported error and finally the disk. Qt Test
// calls each private slot once, or once for every row when a slot of the same name ending in _data
// exists. Tests that need root skip without it, so a run as an ordinary user covers less.
class TestStoreFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readOnlyListFile_data();
    void readOnlyListFile();
    void unwritableFolder_data();
    void unwritableFolder();
    void notARegularFile_data();
    void notARegularFile();
    void entryLimit_data();
    void entryLimit();
    void tooLargeFile_data();
    void tooLargeFile();
    void saveWithoutProc();
    void fullDisk();
    void readOnlyMount_data();
    void readOnlyMount();

private:
    // A program folder inside a root that nobody may pass through.
    QString programFolder(QTemporaryDir &root, uid_t owner);
};

// The locale belongs to the whole process and a forked child inherits it, so one call before the
// first test also covers the steps made in runSteps.
void TestStoreFaults::initTestCase()
{
    // The system's reasons are checked by their English text.
    std::setlocale(LC_MESSAGES, "C");
}

// QTemporaryDir gives its folder to its owner alone, so the root is opened to 0755 first, or
// nobody would be stopped there and not at the obstacle under test. Modes are set by chmod because
// mkdir's result depends on the umask. An empty string means a step failed, and callers must check
// for it.
QString TestStoreFaults::programFolder(QTemporaryDir &root, uid_t owner)
{
    const QString folder = root.filePath("program");
    if (!setMode(root.path(), 0755) || !QDir().mkdir(folder) || !setOwner(folder, owner)
        || !setMode(folder, 0755))
        return {};
    return folder;
}

void TestStoreFaults::readOnlyListFile_data()
{
    // who and step are enums carried as int. The owner is a numeric user id, 0 being root.
    QTest::addColumn<int>("who");
    QTest::addColumn<uint>("owner");
    QTest::addColumn<uint>("mode");
    QTest::addColumn<int>("step");

    const int root = int(RunAs::Root);
    const int nobody = int(RunAs::Nobody);
    // No write bit at all: read-only even for root, which the system would let write.
    QTest::newRow("mode 0444, as root, load") << root << 0u << 0444u << int(Step::Load);
    QTest::newRow("mode 0444, as root, save") << root << 0u << 0444u << int(Step::Save);
    QTest::newRow("own file 0444, as nobody, load") << nobody << uint(kNobody) << 0444u
                                                    << int(Step::Load);
    QTest::newRow("own file 0444, as nobody, save") << nobody << uint(kNobody) << 0444u
                                                    << int(Step::Save);
    // Writable by its owner only: the system refuses nobody.
    QTest::newRow("root's file 0644, as nobody, load") << nobody << 0u << 0644u
                                                       << int(Step::Load);
    QTest::newRow("root's file 0644, as nobody, save") << nobody << 0u << 0644u
                                                       << int(Step::Save);
}

void TestStoreFaults::readOnlyListFile()
{
    QFETCH(int, who);
    QFETCH(uint, owner);
    QFETCH(uint, mode);
    QFETCH(int, step);
    if (::geteuid() != 0)
        QSKIP("handing files to other users and dropping privileges needs root");
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // The folder is nobody's, so only the file's own mode stands in the way.
    const QString folder = programFolder(root, kNobody);
    QVERIFY(!folder.isEmpty());
    const QString listFile = folder + "/vantrel.ini";
    const QByteArray bytes("A,1\r\nB,2\r\n");
    QVERIFY(writeBytes(listFile, bytes));
    QVERIFY(setOwner(listFile, owner));
    QVERIFY(setMode(listFile, mode));

    QString trouble;
    // The three entries differ from the two in the file, so a save has something to write and
    // cannot succeed by finding nothing changed. A load ignores them.
    const Outcome outcome = runStep(RunAs(who), folder,
                                    Step{Step::Kind(step), {"New,1", "New,2", "New,3"}}, &trouble);

    QVERIFY2(trouble.isEmpty(), qPrintable(trouble));
    QVERIFY2(!outcome.ok(), "the step should have failed");
    QVERIFY2(outcome.error.contains(listFile), qPrintable(outcome.error));
    // The rows run as root expect the same words although the system itself would let root write,
    // so the store has to judge by the mode bits.
    QVERIFY2(outcome.error.contains("Permission denied"), qPrintable(outcome.error));
    QCOMPARE(outcome.lines, QStringList());
    // A refused step must leave the bytes and the mode as they were, and no half-made file beside
    // the list.
    QCOMPARE(readBytes(listFile), bytes);
    QCOMPARE(modeOf(listFile) & 07777, mode_t(mode));
    QCOMPARE(folderEntries(folder), QStringList{"vantrel.ini"});
}

// The folder belongs to root with mode 0755, so nobody can read it but can neither create nor
// replace files in it. A load without a list file fails because loading creates the missing file.
// A save over nobody's own writable file must fail as well, so a store that wrote into that file
// in place would break this row.
void TestStoreFaults::unwritableFolder_data()
{
    QTest::addColumn<bool>("hasListFile");
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("succeeds");

    QTest::newRow("no list file, load") << false << int(Step::Load) << false;
    QTest::newRow("no list file, save") << false << int(Step::Save) << false;
    QTest::newRow("own list file, save") << true << int(Step::Save) << false;
    // Loading only appends nothing to a file the user may write, so it still reads.
    QTest::newRow("own list file, load") << true << int(Step::Load) << true;
}

void TestStoreFaults::unwritableFolder()
{
    QFETCH(bool, hasListFile);
    QFETCH(int, step);
    QFETCH(bool, succeeds);
    if (::geteuid() != 0)
        QSKIP("dropping privileges needs root");
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = programFolder(root, 0); // root's, 0755: nobody cannot write it
    QVERIFY(!folder.isEmpty());
    const QString listFile = folder + "/vantrel.ini";
    const QByteArray bytes("A,1\r\nB,2\r\n");
    if (hasListFile) {
        QVERIFY(writeBytes(listFile, bytes));
        // The file itself is open to nobody, which leaves the folder as the only obstacle.
        QVERIFY(setOwner(listFile, kNobody));
        QVERIFY(setMode(listFile, 0644));
    }

    QString trouble;
    const Outcome outcome =
            runStep(RunAs::Nobody, folder, Step{Step::Kind(step), {"New,1"}}, &trouble);

    QVERIFY2(trouble.isEmpty(), qPrintable(trouble));
    if (succeeds) {
        QVERIFY2(outcome.ok(), qPrintable(outcome.error));
        QCOMPARE(outcome.lines, (QStringList{"A,1", "B,2"}));
    } else {
        QVERIFY2(!outcome.ok(), "the step should have failed");
        QVERIFY2(outcome.error.contains(listFile), qPrintable(outcome.error));
        QVERIFY2(outcome.error.contains("Permission denied"), qPrintable(outcome.error));
        // Besides the system's reason, the message has to tell the user what to do about it.
        QVERIFY2(outcome.error.contains("Keep Vantrel in a folder you can write"),
                 qPrintable(outcome.error));
    }
    if (hasListFile) {
        QCOMPARE(readBytes(listFile), bytes);
        QCOMPARE(folderEntries(folder), QStringList{"vantrel.ini"});
    } else {
        // A failed first load or save must not leave even an empty list file behind.
        QCOMPARE(folderEntries(folder), QStringList());
    }
}

void TestStoreFaults::notARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("directory") << "directory";
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("socket") << "socket";
    QTest::newRow("character device") << "device";
}

// Puts something other than a plain file where the list file belongs and runs a load and a save on
// it. Only the device row needs special rights: RunAs::Root changes nothing in the child, so the
// other rows run as whichever user started the test.
void TestStoreFaults::notARegularFile()
{
    QFETCH(QString, kind);
    StoreFolder folder;
    QVERIFY(folder.isValid());
    const QString listFile = folder.listFile();
    const QByteArray path = native(listFile);
    int socketFd = -1;
    if (kind == "directory") {
        QVERIFY(QDir().mkdir(listFile));
    } else if (kind == "fifo") {
        // Opening a FIFO normally waits until the other end is opened too, and here nobody opens
        // it. This is the row in which a careless open would run into the watchdog.
        QCOMPARE(::mkfifo(path.constData(), 0666), 0);
    } else if (kind == "socket") {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The comparison is >= to leave room for the closing zero byte. On Linux sun_path has 108
        // bytes, so a path of 107 fits and one of 108 skips the row.
        if (size_t(path.size()) >= sizeof address.sun_path)
            QSKIP("the temporary folder's path is too long for a socket address");
        socketFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(socketFd >= 0);
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        // bind is what creates the socket node in the folder. The node outlives the descriptor, so
        // closing it after the steps does not disturb the checks below.
        QCOMPARE(::bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    } else {
        // A private null device, so that nothing outside the test could be harmed.
        if (::mknod(path.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP(qPrintable("cannot make a device node: "
                             + QString::fromLocal8Bit(std::strerror(errno))));
    }
    // Only the type is kept, to show later that the save did not put a plain file in the node's
    // place.
    const mode_t typeBefore = modeOf(listFile) & S_IFMT;

    QString trouble;
    // Both steps use the same store, so the save is tried although the load before it has failed.
    const QList<Outcome> outcomes = runSteps(
            RunAs::Root, folder.path(), {Step{Step::Load, {}}, Step{Step::Save, {"A,1"}}},
            &trouble);
    if (socketFd >= 0)
        ::close(socketFd);

    QVERIFY2(trouble.isEmpty(), qPrintable(trouble));
    QCOMPARE(outcomes.size(), 2);
    for (const Outcome &outcome : outcomes) {
        QVERIFY2(!outcome.ok(), "the step should have failed");
        QVERIFY2(outcome.error.contains(listFile), qPrintable(outcome.error));
        QVERIFY2(outcome.error.contains("not a regular file"), qPrintable(outcome.error));
        QCOMPARE(outcome.lines, QStringList());
    }
    // The save replaced nothing: the same kind of node is still there, and nothing beside it.
    QCOMPARE(modeOf(listFile) & S_IFMT, typeBefore);
    QCOMPARE(folderEntries(folder.path()), QStringList{"vantrel.ini"});
    // A save must not have put anything inside the directory either.
    if (kind == "directory")
        QCOMPARE(folderEntries(listFile), QStringList());
}

// Takes the limit from both sides, at 32,767 and at 32,768 lines. A last line without line end
// counts like any other. The blank rows need the final line end, since without it the text would
// hold one line fewer. They come to only about 64 KiB, which shows that lines are counted and not
// bytes.
void TestStoreFaults::entryLimit_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("finalLineEnd");
    QTest::addColumn<bool>("blank");
    QTest::addColumn<bool>("loads");

    QTest::newRow("32,767 lines") << 32767 << true << false << true;
    QTest::newRow("32,767 lines, last without line end") << 32767 << false << false << true;
    QTest::newRow("32,767 blank lines") << 32767 << true << true << true;
    QTest::newRow("32,768 lines") << 32768 << true << false << false;
    QTest::newRow("32,768 lines, last without line end") << 32768 << false << false << false;
    QTest::newRow("32,768 blank lines") << 32768 << true << true << false;
}

void TestStoreFaults::entryLimit()
{
    QFETCH(int, count);
    QFETCH(bool, finalLineEnd);
    QFETCH(bool, blank);
    QFETCH(bool, loads);
    StoreFolder folder;
    const QByteArray bytes = numbered(count, finalLineEnd, blank).toUtf8();
    QVERIFY(folder.writeList(bytes));
    const QString listFile = folder.listFile();

    const LoadResult loaded = ShortcutStore(folder.path()).LoadShortcutList();

    if (loads) {
        QVERIFY2(loaded.ok(), qPrintable(loaded.error));
        QCOMPARE(loaded.lines.size(), count);
        QCOMPARE(loaded.lines.first(), blank ? QString() : QString("Entry 1,cmd1"));
        // Reached only by rows of 32,767 lines, so the last entry's number is fixed.
        QCOMPARE(loaded.lines.last(), blank ? QString() : QString("Entry 32767,cmd32767"));
    } else {
        QVERIFY2(!loaded.ok(), "a list of more than 32,767 lines should not load");
        QVERIFY2(loaded.error.contains(listFile), qPrintable(loaded.error));
        QVERIFY2(loaded.error.contains("the list holds more than 32,767 entries"),
                 qPrintable(loaded.error));
        QCOMPARE(loaded.lines, QStringList());
    }
    // Keeping only the first lines counts them all just the same.
    const LoadResult firstTen = ShortcutStore(folder.path()).LoadShortcutList(10);
    // Asking for ten lines does not get round the limit: 32,768 lines still fail and give none,
    // while 32,767 give ten.
    QCOMPARE(firstTen.ok(), loads);
    QCOMPARE(firstTen.lines.size(), loads ? 10 : 0);
    QCOMPARE(readBytes(listFile), bytes);
}

// One size far beyond anything that could be read in reasonable time, and the smallest size that
// must be refused.
void TestStoreFaults::tooLargeFile_data()
{
    QTest::addColumn<qint64>("size");

    QTest::newRow("200 GB") << 200LL * 1000 * 1000 * 1000;
    QTest::newRow("one byte over the limit") << kMaxListFileBytes + 1;
}

void TestStoreFaults::tooLargeFile()
{
    QFETCH(qint64, size);
    StoreFolder folder;
    // A sparse file: its size is all hole, so only a read would take the room.
    QVERIFY(folder.writeList("A,1\r\n"));
    const QString listFile = folder.listFile();
    // truncate lengthens the five-byte file without writing data. File systems have their own
    // largest size, hence the skip.
    if (::truncate(native(listFile).constData(), size) != 0)
        QSKIP("this file system cannot hold a sparse file that large");

    // Only ten lines are asked for, and the first is a valid entry near the start. The size must
    // still be refused, however little the caller wants.
    const LoadResult loaded = ShortcutStore(folder.path()).LoadShortcutList(10);

    QVERIFY2(!loaded.ok(), "a file over the limit should not load");
    QVERIFY2(loaded.error.contains(listFile), qPrintable(loaded.error));
    QVERIFY2(loaded.error.contains("larger than 64 MiB"), qPrintable(loaded.error));
    QCOMPARE(loaded.lines, QStringList());
    QCOMPARE(QFileInfo(listFile).size(), size);
}

void TestStoreFaults::saveWithoutProc()
{
    if (::geteuid() != 0)
        QSKIP("a mount namespace without /proc needs root");
    StoreFolder folder;
    QVERIFY(folder.writeList("Old,1\r\n"));
    const QString listFile = folder.listFile();
    // An owner and mode that a file newly made by root would not get by itself, so the checks at
    // the end show that the save carried them over.
    QVERIFY(setOwner(listFile, kNobody));
    QVERIFY(setMode(listFile, 0640));

    QString trouble;
    const QList<Outcome> outcomes = runSteps(
            RunAs::WithoutProc, folder.path(),
            {Step{Step::Load, {}}, Step{Step::Save, {"New,1", "New,2"}}}, &trouble);

    // Only a refused namespace or mount is a reason to skip. Every other trouble, a visible /proc
    // included, fails at the next check.
    if (trouble.contains("status 93"))
        QSKIP("this machine refuses a mount namespace of its own");
    QVERIFY2(trouble.isEmpty(), qPrintable(trouble));
    QCOMPARE(outcomes.size(), 2);
    QVERIFY2(outcomes.at(1).ok(), qPrintable(outcomes.at(1).error));
    QCOMPARE(readBytes(listFile), QByteArray("New,1\r\nNew,2\r\n"));
    QCOMPARE(modeOf(listFile) & 07777, mode_t(0640));
    struct stat st;
    QCOMPARE(::stat(native(listFile).constData(), &st), 0);
    QCOMPARE(st.st_uid, kNobody);
    QCOMPARE(st.st_gid, gid_t(kNobody));
    QCOMPARE(folderEntries(folder.path()), QStringList{"vantrel.ini"});
}

void TestStoreFaults::fullDisk()
{
    if (::geteuid() != 0)
        QSKIP("mounting a small disk needs root");
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = root.filePath("disk");
    QVERIFY(QDir().mkdir(folder));
    // Declared after root, so it is destroyed before the temporary folder that contains its mount
    // point.
    SmallDisk disk(folder, "size=64k,mode=0755");
    if (!disk.mounted())
        QSKIP(qPrintable("this machine refuses to mount a tmpfs: " + disk.why()));

    const QString listFile = folder + "/vantrel.ini";
    ShortcutStore store(folder);
    const StoreResult small = store.SaveShortcutList({"Small,1", "Small,2"});
    QVERIFY2(small.ok(), qPrintable(small.error));
    const QByteArray smallBytes("Small,1\r\nSmall,2\r\n");
    QCOMPARE(readBytes(listFile), smallBytes);

    // Each entry has 64 characters and a two-byte line end, so 2000 of them take 132,000 bytes,
    // about twice the disk's 65,536. The number is padded to four digits to keep all lines equally
    // long.
    QStringList big;
    for (int i = 1; i <= 2000; ++i)
        big << QStringLiteral("Entry %1,/usr/bin/some-long-program-name --with-an-option %1")
                        .arg(i, 4, 10, QLatin1Char('0'));
    const StoreResult full = store.SaveShortcutList(big); // about 130 KiB on a 64 KiB disk

    QVERIFY2(!full.ok(), "the save should not fit");
    QVERIFY2(full.error.contains(listFile), qPrintable(full.error));
    QVERIFY2(full.error.contains("No space left on device"), qPrintable(full.error));
    // The earlier list must survive whole: a store that emptied the file before writing would have
    // lost it here.
    QCOMPARE(readBytes(listFile), smallBytes);
    QCOMPARE(folderEntries(folder), QStringList{"vantrel.ini"});

    // The failed save gave its space back: the old list still loads, and a small save fits.
    const LoadResult loaded = store.LoadShortcutList();
    QVERIFY2(loaded.ok(), qPrintable(loaded.error));
    QCOMPARE(loaded.lines, (QStringList{"Small,1", "Small,2"}));
    const StoreResult again = store.SaveShortcutList({"Small,3"});
    QVERIFY2(again.ok(), qPrintable(again.error));
    QCOMPARE(readBytes(listFile), QByteArray("Small,3\r\n"));
    QCOMPARE(folderEntries(folder), QStringList{"vantrel.ini"});
}

// A load without a list file is expected to fail because it would have to create one.
void TestStoreFaults::readOnlyMount_data()
{
    QTest::addColumn<bool>("hasListFile");
    QTest::addColumn<int>("step");

    QTest::newRow("list file, load") << true << int(Step::Load);
    QTest::newRow("list file, save") << true << int(Step::Save);
    QTest::newRow("no list file, load") << false << int(Step::Load);
}

void TestStoreFaults::readOnlyMount()
{
    QFETCH(bool, hasListFile);
    QFETCH(int, step);
    if (::geteuid() != 0)
        QSKIP("mounting needs root");
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = root.filePath("disk");
    QVERIFY(QDir().mkdir(folder));
    SmallDisk disk(folder, "size=64k,mode=0755");
    if (!disk.mounted())
        QSKIP(qPrintable("this machine refuses to mount a tmpfs: " + disk.why()));
    const QString listFile = folder + "/vantrel.ini";
    const QByteArray bytes("A,1\r\nB,2\r\n");
    // Has to be written before the remount, after which no file can be made here.
    if (hasListFile)
        QVERIFY(writeBytes(listFile, bytes));
    if (!disk.remountReadOnly())
        QSKIP("this machine refuses to remount a tmpfs read-only");

    QString trouble;
    // Run as root, so that permissions play no part and the read-only mount alone causes the
    // error.
    const Outcome outcome =
            runStep(RunAs::Root, folder, Step{Step::Kind(step), {"New,1"}}, &trouble);

    QVERIFY2(trouble.isEmpty(), qPrintable(trouble));
    QVERIFY2(!outcome.ok(), "the step should have failed");
    QVERIFY2(outcome.error.contains(listFile), qPrintable(outcome.error));
    QVERIFY2(outcome.error.contains("Read-only file system"), qPrintable(outcome.error));
    if (hasListFile)
        QCOMPARE(readBytes(listFile), bytes);
    else
        QVERIFY(!QFileInfo::exists(listFile));
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestStoreFaults)
#include "tst_storefaults.moc"
