#include "launchids.h"

#include "logcategories.h"
#include "waylandtokens.h"
#include "x11listener.h"
#include "x11startup.h"

#include <QFile>
#include <QInputEvent>
#include <QWidget>

namespace vantrel {

LaunchIds::LaunchIds(const LaunchRequest &request, const LaunchDesktop &desktop)
    : m_desktop(desktop)
    , m_requestId(request.activationId)
    , m_title(request.title)
    , m_forInput(request.input != nullptr)
    , m_inputTime(request.input ? request.input->timestamp() : 0)
    , m_window(request.window)
{
    m_tokenLimit.setSingleShot(true);
    m_feedbackLimit.setSingleShot(true);
    connect(&m_tokenLimit, &QTimer::timeout, this, [this] {
        qCInfo(lcLaunch,
            "No activation token from the compositor within %d ms: %s starts "
            "without one",
            kTokenLimitMs, m_program.constData());
        m_tokenRequest.reset();
        if (const std::function<void()> ready = std::exchange(m_ready, {}))
            ready();
    });
    connect(&m_feedbackLimit, &QTimer::timeout, this, &LaunchIds::endFeedback);
}

LaunchIds::~LaunchIds() = default;

void LaunchIds::ask(const QString &program, std::function<void()> ready)
{
    m_program = QFile::encodeName(program);
    // The feedback ends at the latest this long after the click, whatever waits before the
    // start.
    m_feedbackLimit.start(kFeedbackLimitMs);
    if (m_desktop.startup) {
        // The request's own id serves the start it asked for; its launcher announced it.
        m_startupId = m_requestId;
        if (m_startupId.isEmpty()) {
            m_startupId = m_desktop.startup->newId(m_forInput ? uint32_t(m_inputTime) : 0);
            m_desktop.startup->announce(m_startupId, m_title, program);
        }
        m_feedbackOpen = true;
    } else if (!m_requestId.isEmpty() || !m_desktop.tokens) {
        m_token = m_requestId; // off X11 the id of a request is a token
    } else if (!m_desktop.tokens->isActive()) {
        qCInfo(lcLaunch,
            "The compositor offers no xdg-activation-v1: %s starts without a "
            "token",
            m_program.constData());
    } else {
        QWindow *window = m_window ? m_window->window()->windowHandle() : nullptr;
        m_ready = std::move(ready);
        m_tokenRequest = m_desktop.tokens->requestToken(
            window, m_forInput, [this](const QByteArray &token) { tokenArrived(token); });
        m_tokenLimit.start(kTokenLimitMs);
        return;
    }
    ready();
}

void LaunchIds::tokenArrived(const QByteArray &token)
{
    m_tokenLimit.stop();
    m_token = token;
    if (token.isEmpty())
        qCInfo(lcLaunch, "The compositor gave an empty token: %s starts without one",
            m_program.constData());
    m_tokenRequest.reset();
    if (const std::function<void()> ready = std::exchange(m_ready, {}))
        ready();
}

void LaunchIds::watchWindows(std::function<bool(const MappedWindow &)> ours)
{
    if (!m_feedbackOpen || !m_desktop.listener)
        return;
    m_mapWatch
        = m_desktop.listener->watchMaps([this, ours = std::move(ours)](const MappedWindow &window) {
              if ((!window.startupId.isEmpty() && window.startupId == m_startupId) || ours(window))
                  endFeedback();
          });
}

void LaunchIds::endFeedback()
{
    m_feedbackLimit.stop();
    // A request's id that no start took: the launch that announced it is over.
    if (m_desktop.startup && !m_feedbackOpen && m_startupId.isEmpty() && !m_requestId.isEmpty()) {
        m_startupId = m_requestId;
        m_feedbackOpen = true;
    }
    if (m_feedbackOpen) {
        m_feedbackOpen = false;
        m_mapWatch.reset();
        m_desktop.startup->end(m_startupId);
    }
    emit feedbackEnded();
}

} // namespace vantrel
