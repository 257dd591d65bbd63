/*
 * Takes one activation from its ids through the asynchronous bus call to the answer and the end of
 * the startup feedback. begin() checks the name and the bus, then leaves activate() with LaunchIds
 * as the callback. The answer and the end of the feedback may come in either order, so each runs
 * finishIfDone(), which emits finished() once.
 */
#include "buslaunch.h"

#include "busactivation.h"
#include "logcategories.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QWidget>

namespace vantrel {

BusLaunch::BusLaunch(const LaunchRequest &request, const QString &name,
    const LaunchDesktop &desktop, QObject *parent)
    : Launch(parent)
    , m_name(name)
    , m_window(request.window)
    , m_forWindow(request.window != nullptr)
    , m_failedLater(request.failedLater)
    , m_ids(request, desktop)
{
    connect(&m_ids, &LaunchIds::feedbackEnded, this, &BusLaunch::finishIfDone);
}

bool BusLaunch::begin(QString *why)
{
    // While this is set, fail() keeps the reason for begin() to return, and finishIfDone() holds
    // finished() back.
    m_beginning = true;
    if (!isBusName(m_name)) {
        fail(QStringLiteral("\"%1\" is no name of an application on the session bus").arg(m_name));
    } else if (!QDBusConnection::sessionBus().isConnected()) {
        fail(QStringLiteral("there is no session bus to start it over"));
    } else {
        m_ids.ask(m_name, [this] { activate(); });
    }
    m_beginning = false;
    if (m_failed)
        *why = m_failure;
    finishIfDone();
    return !m_failed;
}

void BusLaunch::activate()
{
    auto *call = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(activationCall(
                                                 m_name, m_ids.startupId(), m_ids.token())),
        this);
    connect(
        call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *answer) {
            answer->deleteLater();
            m_answered = true;
            if (const QDBusPendingReply<> reply = *answer; reply.isError()) {
                const QString why = activationFailure(reply.error().message());
                // Quoted, so that what the answer holds shows as escapes, not as a terminal's
                // sequences.
                qCInfo(lcLaunch).nospace()
                    << "Activating " << m_name
                    << " over the session bus failed: " << reply.error().name() << ": " << why;
                fail(why);
            }
            finishIfDone();
        });
    // No process to know its windows by: the application's window carries the id.
    m_ids.watchWindows([](const MappedWindow &) { return false; });
}

void BusLaunch::fail(const QString &why)
{
    // Only the first failure counts, so the caller is told once.
    if (m_failed)
        return;
    m_failed = true;
    m_ids.endFeedback();
    // m_window turns null when its window is destroyed; m_forWindow tells that from a launch that
    // never had one, whose failure is still told.
    if (m_beginning)
        m_failure = why;
    else if (m_failedLater && (m_window || !m_forWindow))
        m_failedLater(why);
}

void BusLaunch::finishIfDone()
{
    if (m_finished || m_beginning)
        return;
    // A call that was never made gets no answer, so m_failed stands in for it.
    if (m_ids.asking() || !(m_answered || m_failed) || m_ids.feedbackOpen())
        return;
    m_finished = true;
    emit finished();
}

} // namespace vantrel
