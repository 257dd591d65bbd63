// One window per list, with the real local-socket claim: a second claim of the same folder is
// refused and brings the first window forward, other folders are claimed beside it, a claim
// ends with its holder, and another user can neither hold a user's list nor bring it forward.

#include "fakeservices.h"
#include "form1.h"
#include "qtsingleinstance.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cstddef>
#include <cstring>
#include <memory>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vantrel;
using namespace vantrel::test;

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void secondClaimAsksFirstForward();
    void otherFolderClaimedBeside();
    void claimEndsWithHolder();
    void sameFolderByAnotherPath();
    void comeForwardActivatesWindow();
    void anotherUsersHolderDoesNotBlock();
    void anotherUsersAskIsIgnored();
};

namespace {

constexpr uid_t kNobody = 65534;

sockaddr_un addressOf(const QString &name, socklen_t *length)
{
    const QByteArray encoded = QFile::encodeName(name);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, encoded.constData(), size_t(encoded.size()));
    *length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(encoded.size()));
    return address;
}

// Forks a child that becomes the user nobody and then binds and listens on \a name (listen) or
// connects to it and asks to come forward (ask). Tells over a pipe when it is done; a listening
// child then waits to be killed.
pid_t asNobody(const QString &name, bool listen, int *ready)
{
    socklen_t length = 0;
    const sockaddr_un address = addressOf(name, &length);
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child != 0) {
        ::close(pipeEnds[1]);
        *ready = pipeEnds[0];
        return child;
    }
    ::close(pipeEnds[0]);
    if (::setresgid(kNobody, kNobody, kNobody) != 0 || ::setresuid(kNobody, kNobody, kNobody) != 0)
        ::_exit(2);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const auto *where = reinterpret_cast<const sockaddr *>(&address);
    if (listen) {
        if (::bind(fd, where, length) != 0 || ::listen(fd, 5) != 0)
            ::_exit(3);
    } else {
        if (::connect(fd, where, length) != 0)
            ::_exit(4);
        const char ask[] = "come forward\n";
        ::send(fd, ask, sizeof ask - 1, MSG_NOSIGNAL);
    }
    char done = 'y';
    if (::write(pipeEnds[1], &done, 1) != 1)
        ::_exit(5);
    if (listen)
        ::pause();
    ::close(fd);
    ::_exit(0);
}

bool waitReady(int ready)
{
    char done = 0;
    const bool ok = ::read(ready, &done, 1) == 1 && done == 'y';
    ::close(ready);
    return ok;
}

} // namespace

void TestSingleInstance::secondClaimAsksFirstForward()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QtSingleInstance first;
    int asked = 0;
    first.onComeForward([&asked] { ++asked; });
    QVERIFY(first.claim(folder.path()));

    QtSingleInstance second;
    QVERIFY(!second.claim(folder.path()));
    QTRY_COMPARE(asked, 1);
    QtSingleInstance third;
    QVERIFY(!third.claim(folder.path()));
    QTRY_COMPARE(asked, 2);
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList());
}

void TestSingleInstance::otherFolderClaimedBeside()
{
    QTemporaryDir one;
    QTemporaryDir two;
    QtSingleInstance first;
    QtSingleInstance second;
    QVERIFY(first.claim(one.path()));
    QVERIFY(second.claim(two.path()));
}

void TestSingleInstance::claimEndsWithHolder()
{
    QTemporaryDir folder;
    auto first = std::make_unique<QtSingleInstance>();
    QVERIFY(first->claim(folder.path()));
    first.reset();
    QtSingleInstance next;
    QVERIFY(next.claim(folder.path()));
}

// A link to the folder names the same list.
void TestSingleInstance::sameFolderByAnotherPath()
{
    QTemporaryDir folder;
    QTemporaryDir links;
    const QString link = links.filePath(QStringLiteral("link"));
    QVERIFY(QFile::link(folder.path(), link));
    QtSingleInstance first;
    QVERIFY(first.claim(folder.path()));
    QtSingleInstance second;
    QVERIFY(!second.claim(link + QStringLiteral("/")));
}

// Wired as the program wires it: the request brings the window to the front and activates it.
void TestSingleInstance::comeForwardActivatesWindow()
{
    QTemporaryDir folder;
    FakeServices fakes;
    fakes.clock.readings = { QDateTime(QDate(2024, 1, 9), QTime(10, 0)) };
    Form1 form(fakes.services(folder.path()));
    QtSingleInstance first;
    QVERIFY(first.claim(folder.path()));
    first.onComeForward([&form] { form.comeForward({}); });
    QVERIFY(form.Form1Load());
    form.show();
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());
    QVERIFY(!form.isActiveWindow());

    QtSingleInstance second;
    QVERIFY(!second.claim(folder.path()));

    QTRY_VERIFY(form.isActiveWindow());
}

// An abstract socket name has no owner: another user who binds it first must not keep this
// user's window from opening, as a holder of this user's would.
void TestSingleInstance::anotherUsersHolderDoesNotBlock()
{
    if (::geteuid() != 0)
        QSKIP("needs root to run a process as another user");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    int ready = -1;
    const pid_t squatter = asNobody(QtSingleInstance::socketName(folder.path()), true, &ready);
    QVERIFY(squatter > 0);
    const bool squatting = waitReady(ready);
    QtSingleInstance mine;
    const bool claimed = mine.claim(folder.path());
    ::kill(squatter, SIGKILL);
    ::waitpid(squatter, nullptr, 0);
    QVERIFY(squatting);
    QVERIFY(claimed);
}

// Another user's process may connect to the name, but its ask does not move this user's window.
void TestSingleInstance::anotherUsersAskIsIgnored()
{
    if (::geteuid() != 0)
        QSKIP("needs root to run a process as another user");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QtSingleInstance first;
    int asked = 0;
    first.onComeForward([&asked] { ++asked; });
    QVERIFY(first.claim(folder.path()));

    int ready = -1;
    const pid_t stranger = asNobody(QtSingleInstance::socketName(folder.path()), false, &ready);
    QVERIFY(stranger > 0);
    const bool sent = waitReady(ready);
    int status = -1;
    ::waitpid(stranger, &status, 0);
    QVERIFY(sent);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QTest::qWait(200);
    QCOMPARE(asked, 0);

    // The user's own later start is still heard.
    QtSingleInstance second;
    QVERIFY(!second.claim(folder.path()));
    QTRY_COMPARE(asked, 1);
}

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
