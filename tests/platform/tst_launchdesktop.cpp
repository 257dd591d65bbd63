// The desktop's side of a launch on the real launcher, with a compositor's tokens and a service
// manager's scopes that answer when the test says: the event loop runs while a launch waits
// for them, the token reaches the program, the program runs only once its scope is there (or
// the wait's limit has passed), a program that ends at once with a status that says it could not
// run its command is told later; and the scope asked for.

#include "launchfakes.h"
#include "qtlauncher.h"
#include "systemdscopes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/wait.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

const QString kProbe = QStringLiteral(VANTREL_LAUNCHPROBE);
const QString kGate = QStringLiteral(VANTREL_EXEC);

QString quoted(const QString &path)
{
    return u'"' + path + u'"';
}

// The value launchprobe recorded for \a key ("pid", "env:NAME"), or "(unset)".
QString recorded(const QString &record, const QString &key)
{
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(no record)");
    const QByteArray prefix = key.toUtf8() + (key.startsWith(QLatin1String("env:")) ? "=" : "=");
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return QString::fromLocal8Bit(line.mid(prefix.size()));
    }
    return QStringLiteral("(unset)");
}

bool noChildLeft()
{
    siginfo_t info {};
    return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) < 0 && errno == ECHILD;
}

// A key press the request is handed, as a click's handler hands its event.
struct Pressed
{
    QKeyEvent event { QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ") };
};

} // namespace

class TestLaunchDesktop : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void tokenIsWaitedForWithoutBlocking_data();
    void tokenIsWaitedForWithoutBlocking();
    void programRunsOnceItsScopeIsThere_data();
    void programRunsOnceItsScopeIsThere();
    void gateThatCannotRunIsPassedOver_data();
    void gateThatCannotRunIsPassedOver();
    void statusOfAFailedStartIsToldLater_data();
    void statusOfAFailedStartIsToldLater();
    void scopeArguments_data();
    void scopeArguments();

private:
    QTemporaryDir m_records;
    QString m_record;
};

void TestLaunchDesktop::init()
{
    QVERIFY(m_records.isValid());
    m_record = m_records.filePath(QStringLiteral("record"));
    QFile::remove(m_record);
}

void TestLaunchDesktop::tokenIsWaitedForWithoutBlocking_data()
{
    QTest::addColumn<bool>("active"); // the compositor speaks xdg-activation-v1
    QTest::addColumn<int>("answerAfterMs"); // -1: never
    QTest::addColumn<QByteArray>("requestToken"); // a token a request brought
    QTest::addColumn<int>("startsAfterMs"); // about when the program starts, at the earliest
    QTest::addColumn<QString>("token"); // what it finds in XDG_ACTIVATION_TOKEN

    QTest::newRow("token after 120 ms")
        << true << 120 << QByteArray() << 110 << "token-from-the-compositor";
    QTest::newRow("no token within the limit")
        << true << -1 << QByteArray() << kTokenLimitMs - 10 << "(unset)";
    QTest::newRow("no xdg-activation-v1") << false << 0 << QByteArray() << 0 << "(unset)";
    QTest::newRow("a request's own token")
        << true << 0 << QByteArray("token-of-the-request") << 0 << "token-of-the-request";
}

// The start returns at once; timers and events run while the token is awaited; the program
// starts once the token is there, or at the limit without one.
void TestLaunchDesktop::tokenIsWaitedForWithoutBlocking()
{
    QFETCH(bool, active);
    QFETCH(int, answerAfterMs);
    QFETCH(QByteArray, requestToken);
    QFETCH(int, startsAfterMs);
    QFETCH(QString, token);
    FakeTokens tokens;
    tokens.active = active;
    tokens.answerAfterMs = answerAfterMs;
    QtLauncher launcher({ nullptr, nullptr, &tokens, nullptr, QString() });
    int ticks = 0;
    QTimer clock;
    connect(&clock, &QTimer::timeout, this, [&ticks] { ++ticks; });
    clock.start(10);

    const Pressed pressed;
    LaunchRequest request(quoted(kProbe) + u' ' + quoted(m_record));
    request.activationId = requestToken;
    request.input = requestToken.isEmpty() ? &pressed.event : nullptr;
    QElapsedTimer sinceClick;
    sinceClick.start();
    QString why;
    QVERIFY2(launcher.start(request, &why), qPrintable(why));
    QVERIFY2(sinceClick.elapsed() < 50, qPrintable(QString::number(sinceClick.elapsed())));
    const int ticksAtStart = ticks;

    QTRY_VERIFY(QFile::exists(m_record));
    const qint64 started = sinceClick.elapsed();
    QVERIFY2(started >= startsAfterMs, qPrintable(QString::number(started)));
    QCOMPARE(recorded(m_record, QStringLiteral("env:XDG_ACTIVATION_TOKEN")), token);
    if (startsAfterMs > 0)
        QVERIFY2(ticks - ticksAtStart >= startsAfterMs / 20,
            qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(ticks - ticksAtStart).arg(started)));
    // Asked for the input event of the start, and not for a request that brought its own.
    QCOMPARE(tokens.askedForInput,
        active && requestToken.isEmpty() ? QList<bool> { true } : QList<bool> {});
    QTRY_VERIFY(noChildLeft());
}

void TestLaunchDesktop::programRunsOnceItsScopeIsThere_data()
{
    QTest::addColumn<bool>("present"); // a manager on the bus
    QTest::addColumn<int>("answerAfterMs"); // -1: never
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("runsAfterMs"); // the program runs this long after the start, at least

    QTest::newRow("scope made after 100 ms") << true << 100 << QString() << 90;
    QTest::newRow("refused after 50 ms") << true << 50 << "refused by the test" << 40;
    QTest::newRow("no answer: the limit") << true << -1 << QString() << kScopeLimitMs - 10;
    QTest::newRow("no manager: no wait") << false << 0 << QString() << 0;
}

// As systemd-run --scope does it: the process is made, held before its exec until the manager
// has made its scope, and only then runs the program, so that nothing it does runs outside the
// scope; a refusal or the limit lets it run all the same.
void TestLaunchDesktop::programRunsOnceItsScopeIsThere()
{
    QFETCH(bool, present);
    QFETCH(int, answerAfterMs);
    QFETCH(QString, failure);
    QFETCH(int, runsAfterMs);
    FakeScopes scopes;
    scopes.present = present;
    scopes.answerAfterMs = answerAfterMs;
    scopes.failure = failure;
    bool ranBeforeAnswer = false;
    scopes.whenAnswering = [&] { ranBeforeAnswer = QFile::exists(m_record); };
    QtLauncher launcher({ nullptr, nullptr, nullptr, &scopes, kGate });

    QElapsedTimer sinceClick;
    sinceClick.start();
    QString why;
    QVERIFY2(launcher.start(quoted(kProbe) + u' ' + quoted(m_record), &why), qPrintable(why));
    QTRY_VERIFY(QFile::exists(m_record));
    QVERIFY2(
        sinceClick.elapsed() >= runsAfterMs, qPrintable(QString::number(sinceClick.elapsed())));

    QVERIFY(!ranBeforeAnswer);
    if (!present) {
        QVERIFY(scopes.asked.isEmpty());
    } else {
        QCOMPARE(scopes.asked.size(), 1);
        // The process asked for is the program: the gate's exec keeps its id.
        QCOMPARE(
            QString::number(scopes.asked.first().pid), recorded(m_record, QStringLiteral("pid")));
        QCOMPARE(scopes.asked.first().programPath, kProbe);
    }
    // The program's own view of its start, through the gate as without it.
    QCOMPARE(recorded(m_record, QStringLiteral("fds")).split(u' ').size(), 3);
    QCOMPARE(recorded(m_record, QStringLiteral("stdin")), QStringLiteral("/dev/null"));
    QTRY_VERIFY(noChildLeft());
}

void TestLaunchDesktop::gateThatCannotRunIsPassedOver_data()
{
    QTest::addColumn<QByteArray>("kind"); // what stands where vantrel-exec should be
    QTest::newRow("missing") << QByteArray("missing");
    QTest::newRow("not executable") << QByteArray("not executable");
    QTest::newRow("a folder") << QByteArray("folder");
    QTest::newRow("an empty file") << QByteArray("empty");
    QTest::newRow("a file of no program") << QByteArray("no program");
}

// What stands where vantrel-exec should be may not run (an update cut short, a folder in its
// place): the program starts all the same, before its scope, and its start is not told as failed.
void TestLaunchDesktop::gateThatCannotRunIsPassedOver()
{
    QFETCH(QByteArray, kind);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString gate = folder.filePath(QStringLiteral("vantrel-exec"));
    if (kind == "folder") {
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("vantrel-exec")));
    } else if (kind != "missing") {
        QFile file(gate);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (kind == "no program")
            file.write("no program's bytes\n");
        file.close();
        const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
        const QFile::Permissions run = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        QVERIFY(file.setPermissions(kind == "not executable" ? owner : owner | run));
    }
    FakeScopes scopes;
    QtLauncher launcher({ nullptr, nullptr, nullptr, &scopes, gate });
    QStringList toldLater;
    LaunchRequest request(quoted(kProbe) + u' ' + quoted(m_record));
    request.failedLater = [&toldLater](const QString &why) { toldLater.append(why); };

    QString why;
    QVERIFY2(launcher.start(request, &why), qPrintable(why));
    QTRY_VERIFY(QFile::exists(m_record));
    QCOMPARE(scopes.asked.size(), 1);
    QCOMPARE(QString::number(scopes.asked.first().pid), recorded(m_record, QStringLiteral("pid")));
    QTRY_VERIFY(noChildLeft());
    QCOMPARE(toldLater, QStringList());
}

void TestLaunchDesktop::statusOfAFailedStartIsToldLater_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("told");
    const auto exitWith = [](const char *script) {
        return QStringLiteral("/bin/sh -c \"%1\"").arg(QLatin1String(script));
    };
    QTest::newRow("127: not found")
        << exitWith("exit 127")
        << QStringList { QStringLiteral("the program was not found (exit status 127)") };
    QTest::newRow("126: could not be run")
        << exitWith("exit 126")
        << QStringList { QStringLiteral("the program could not be run (exit status 126)") };
    QTest::newRow("125: env could not run it")
        << QStringLiteral("/usr/bin/env -C /vantrel/no/such/folder true")
        << QStringList { QStringLiteral("it could not run its command (exit status 125)") };
    QTest::newRow("sh -c of a missing program")
        << exitWith("vantrel-no-such-program")
        << QStringList { QStringLiteral("the program was not found (exit status 127)") };
    QTest::newRow("1: the program's own failure") << exitWith("exit 1") << QStringList {};
    QTest::newRow("127 after 2 s") << exitWith("sleep 2.2; exit 127") << QStringList {};
    QTest::newRow("ended by a signal") << exitWith("kill -9 $$") << QStringList {};
}

void TestLaunchDesktop::statusOfAFailedStartIsToldLater()
{
    QFETCH(QString, command);
    QFETCH(QStringList, told);
    QtLauncher launcher;
    QStringList heard;
    LaunchRequest request(command);
    request.failedLater = [&heard](const QString &why) { heard.append(why); };
    QString why;
    QVERIFY2(launcher.start(request, &why), qPrintable(why));
    QTRY_VERIFY_WITH_TIMEOUT(noChildLeft(), 5000);
    QTRY_COMPARE(heard, told);
}

void TestLaunchDesktop::scopeArguments_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("unit");
    QTest::newRow("plain") << "/usr/bin/xterm"
                           << "app-vantrel-xterm-0badf00d.scope";
    QTest::newRow("a dash") << "/opt/launch-probe"
                            << "app-vantrel-launch\\x2dprobe-0badf00d.scope";
    QTest::newRow("a leading dot, a blank, a letter outside ASCII") << QStringLiteral(
        "/opt/.my tool\u00e9") << "app-vantrel-\\x2emy\\x20tool\\xc3\\xa9-0badf00d.scope";
    QTest::newRow("dots, colons, underscores") << "/opt/a.b:c_d"
                                               << "app-vantrel-a.b:c_d-0badf00d.scope";
}

// What StartTransientUnit is asked: the unit's name, "fail" as the mode, the process, the slice
// and the collect mode, and no auxiliary unit.
void TestLaunchDesktop::scopeArguments()
{
    QFETCH(QString, program);
    QFETCH(QString, unit);
    const TransientScope scope = transientScope(4321, program, QStringLiteral("0badf00d"));
    QCOMPARE(scope.name, unit);
    QCOMPARE(scope.mode, QStringLiteral("fail"));
    QCOMPARE(scope.properties.size(), 3);
    QCOMPARE(scope.properties.at(0).name, QStringLiteral("PIDs"));
    QCOMPARE(scope.properties.at(0).value.variant().value<QList<uint>>(), QList<uint> { 4321 });
    QCOMPARE(scope.properties.at(1).name, QStringLiteral("Slice"));
    QCOMPARE(scope.properties.at(1).value.variant().toString(), QStringLiteral("app.slice"));
    QCOMPARE(scope.properties.at(2).name, QStringLiteral("CollectMode"));
    QCOMPARE(
        scope.properties.at(2).value.variant().toString(), QStringLiteral("inactive-or-failed"));
    QVERIFY(scope.auxiliary.isEmpty());
}

QTEST_GUILESS_MAIN(TestLaunchDesktop)
#include "tst_launchdesktop.moc"
