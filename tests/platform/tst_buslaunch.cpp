// An application started over the session bus on the real launcher, on a bus of the test's own
// (../sessionbus.h) with a stand-in application on it: exactly "gapplication launch NAME" is
// activated rather than run, with the launch's activation token in the platform data (a
// compositor's that answers when the test says, or the request's own), the bus starting an
// application that is not running from its service file; what fails is told later with the
// bus's reason, or at once for a name that is none.

#include "busactivation.h"
#include "launchfakes.h"
#include "qtlauncher.h"
#include "sessionbus.h"

#include <QDir>
#include <QJsonArray>
#include <QKeyEvent>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// A key press the request is handed, as a click's handler hands its event.
struct Pressed
{
    QKeyEvent event { QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ") };
};

const QString kStarted = QStringLiteral("org.vantrel.Test.StartedByTheBus");

} // namespace

class TestBusLaunch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void activated_data();
    void activated();
    void startedByTheBus();
    void failures_data();
    void failures();

private:
    QTemporaryDir m_data; // the bus's service files
    SessionBus m_bus;
};

void TestBusLaunch::initTestCase()
{
    // The bus starts kStarted from its service file, which the stand-in's record names.
    const QString services = m_data.filePath(QStringLiteral("dbus-1/services"));
    QVERIFY(QDir().mkpath(services));
    QFile service(services + u'/' + kStarted + QStringLiteral(".service"));
    QVERIFY(service.open(QIODevice::WriteOnly));
    service.write("[D-BUS Service]\nName=" + kStarted.toUtf8() + "\nExec="
        + appStandInScript().toUtf8() + ' ' + m_data.filePath(QStringLiteral("started")).toUtf8()
        + ' ' + kStarted.toUtf8() + " accept\n");
    service.close();
    qputenv("XDG_DATA_DIRS", QFile::encodeName(m_data.path()));
    QVERIFY(m_bus.start());
}

void TestBusLaunch::activated_data()
{
    QTest::addColumn<bool>("tokens"); // a compositor that gives tokens
    QTest::addColumn<int>("answerAfterMs"); // -1: never
    QTest::addColumn<QByteArray>("requestToken"); // a token a request brought
    QTest::addColumn<QJsonObject>("platformData");
    const QJsonObject given { { "activation-token", "token-from-the-compositor" } };
    QTest::newRow("the compositor's token for the key press") << true << 0 << QByteArray() << given;
    QTest::newRow("the token after 120 ms") << true << 120 << QByteArray() << given;
    QTest::newRow("no token within the limit") << true << -1 << QByteArray() << QJsonObject();
    QTest::newRow("a request's own token")
        << true << 0 << QByteArray("token-of-the-request")
        << QJsonObject { { "activation-token", "token-of-the-request" } };
    QTest::newRow("no compositor's tokens") << false << 0 << QByteArray() << QJsonObject();
}

void TestBusLaunch::activated()
{
    QFETCH(bool, tokens);
    QFETCH(int, answerAfterMs);
    QFETCH(QByteArray, requestToken);
    QFETCH(QJsonObject, platformData);
    AppStandIn application;
    QVERIFY(application.start(QStringLiteral("org.vantrel.Test.Editor")));
    FakeTokens compositor;
    compositor.answerAfterMs = answerAfterMs;
    QtLauncher launcher({ nullptr, nullptr, tokens ? &compositor : nullptr, nullptr, QString() });
    const Pressed pressed;
    LaunchRequest request(QStringLiteral("gapplication launch org.vantrel.Test.Editor"));
    request.activationId = requestToken;
    request.input = requestToken.isEmpty() ? &pressed.event : nullptr;
    QString failedLater;
    request.failedLater = [&failedLater](const QString &why) { failedLater = why; };
    QString why;
    QVERIFY2(launcher.start(request, &why), qPrintable(why));
    QTRY_COMPARE(application.calls().size(), 1);
    const QJsonObject call = application.calls().first();
    QCOMPARE(call.value("method").toString(), QStringLiteral("Activate"));
    QCOMPARE(call.value("arguments").toArray(), QJsonArray());
    QCOMPARE(call.value("platform_data").toObject(), platformData);
    if (tokens && requestToken.isEmpty())
        QCOMPARE(compositor.askedForInput, QList<bool> { true });
    QTest::qWait(50);
    QCOMPARE(failedLater, QString());
}

void TestBusLaunch::startedByTheBus()
{
    QtLauncher launcher;
    LaunchRequest request(QStringLiteral("gapplication launch ") + kStarted);
    QString failedLater;
    request.failedLater = [&failedLater](const QString &why) { failedLater = why; };
    QString why;
    QVERIFY2(launcher.start(request, &why), qPrintable(why));
    const QString record = m_data.filePath(QStringLiteral("started"));
    QTRY_COMPARE_WITH_TIMEOUT(AppStandIn::readCalls(record).size(), 1, 10000);
    QCOMPARE(AppStandIn::readCalls(record).first().value("method").toString(),
        QStringLiteral("Activate"));
    QCOMPARE(failedLater, QString());
}

void TestBusLaunch::failures_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("mode"); // how the stand-in answers; empty: none on the bus
    QTest::addColumn<QString>("atOnce"); // what start() returns as the reason
    QTest::addColumn<QString>("later"); // what failedLater is told
    QTest::newRow("not on the bus, nothing to start it by")
        << "gapplication launch org.vantrel.Test.Nowhere"
        << ""
        << ""
        << "The name org.vantrel.Test.Nowhere was not provided by any .service files";
    QTest::newRow("the application refuses") << "gapplication launch org.vantrel.Test.Editor"
                                             << "refuse"
                                             << ""
                                             << "The stand-in refuses to Activate";
    QTest::newRow("an answer of 100,000 characters: its beginning")
        << "gapplication launch org.vantrel.Test.Editor"
        << "ramble"
        << "" << QString(kMostActivationFailureCharacters, u'a') + u'\u2026';
    QTest::newRow("a name that is none") << "gapplication launch not-a-name"
                                         << ""
                                         << "\"not-a-name\" is no name of an application on the "
                                            "session bus"
                                         << "";
}

void TestBusLaunch::failures()
{
    QFETCH(QString, line);
    QFETCH(QString, mode);
    QFETCH(QString, atOnce);
    QFETCH(QString, later);
    AppStandIn application;
    if (!mode.isEmpty())
        QVERIFY(application.start(QStringLiteral("org.vantrel.Test.Editor"), mode));
    QtLauncher launcher;
    LaunchRequest request(line);
    QString failedLater;
    request.failedLater = [&failedLater](const QString &why) { failedLater = why; };
    QString why;
    QCOMPARE(launcher.start(request, &why), atOnce.isEmpty());
    QCOMPARE(why, atOnce);
    if (!later.isEmpty())
        QTRY_COMPARE(failedLater, later);
    QTest::qWait(50);
    QCOMPARE(failedLater, later);
}

QTEST_MAIN(TestBusLaunch)
#include "tst_buslaunch.moc"
