#pragma once

// A session bus of the test's own (dbus-daemon), and a stand-in on it for an application that
// is started over the bus (e2e/appstandin.py), which records each call of
// org.freedesktop.Application it answers.
//
// Qt connects to the session bus once a process, at the first use: a test program starts the
// bus before anything asks for it (in initTestCase) and keeps it for its whole run. The bus
// finds the service files of $XDG_DATA_DIRS/dbus-1/services as they are when it starts.

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/prctl.h>

namespace vantrel::test {

/// Has \a process end with the test, also when the test is killed.
inline void endsWithTheTest(QProcess &process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

class SessionBus
{
public:
    ~SessionBus()
    {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.kill();
            m_daemon.waitForFinished();
        }
    }

    /// Starts the bus and points DBUS_SESSION_BUS_ADDRESS at it.
    bool start()
    {
        m_daemon.setProcessChannelMode(QProcess::SeparateChannels);
        endsWithTheTest(m_daemon);
        m_daemon.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nosyslog"),
                QStringLiteral("--print-address=1") });
        if (!m_daemon.waitForStarted())
            return false;
        while (!m_daemon.canReadLine()) {
            if (!m_daemon.waitForReadyRead(10000))
                return false;
        }
        const QByteArray address = m_daemon.readLine().trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        return !address.isEmpty();
    }

private:
    QProcess m_daemon;
};

/// The stand-in's script.
inline QString appStandInScript()
{
    return QStringLiteral(VANTREL_SOURCE_DIR "/tests/e2e/appstandin.py");
}

class AppStandIn
{
public:
    ~AppStandIn() { stop(); }

    /// Starts the stand-in owning \a name on the session bus, answering each call as \a mode
    /// says ("accept" or "refuse"); returns once it owns the name.
    bool start(const QString &name, const QString &mode = QStringLiteral("accept"))
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        endsWithTheTest(m_process);
        m_process.start(appStandInScript(), { record(), name, mode });
        if (!m_process.waitForStarted())
            return false;
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(10000))
                return false;
        }
        return m_process.readLine().trimmed() == "ready";
    }

    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
        }
    }

    /// Where the calls are recorded, one JSON object a line: "method", "arguments",
    /// "platform_data".
    QString record() const { return m_folder.filePath(QStringLiteral("calls")); }

    /// The calls recorded so far.
    QList<QJsonObject> calls() const { return readCalls(record()); }

    static QList<QJsonObject> readCalls(const QString &path)
    {
        QList<QJsonObject> calls;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return calls;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (!line.isEmpty())
                calls.append(QJsonDocument::fromJson(line).object());
        }
        return calls;
    }

private:
    QTemporaryDir m_folder;
    QProcess m_process;
};

} // namespace vantrel::test
