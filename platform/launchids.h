#pragma once

#include "launch.h"
#include "services.h"

#include <QByteArray>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

namespace vantrel {

class MapWatch;
struct MappedWindow;
class TokenRequest;

/// The desktop's part of one launch, whatever it starts: the startup id (X11) or activation
/// token (Wayland) asked for the request's input event before the start, and on X11 the startup
/// feedback, "new:" before the start and "remove:" once a window of the launch maps, the launch
/// fails, or kFeedbackLimitMs after it began.
class LaunchIds : public QObject
{
    Q_OBJECT
public:
    LaunchIds(const LaunchRequest &request, const LaunchDesktop &desktop);
    ~LaunchIds() override;

    /// Asks for them for the start of \a program (a program's path, or the name of an
    /// application on the bus): on X11 the request's own id, or a fresh one for its input event,
    /// announced; elsewhere the request's own token, or one the compositor gives for its input
    /// event within kTokenLimitMs. Calls \a ready once they are known, at once when no token is
    /// awaited.
    void ask(const QString &program, std::function<void()> ready);
    QByteArray startupId() const { return m_startupId; }
    QByteArray token() const { return m_token; }
    /// Whether the compositor's token is still awaited.
    bool asking() const { return m_tokenRequest != nullptr; }
    /// From now on the feedback ends when a window maps that carries the startup id or that
    /// \a ours takes for the launch's.
    void watchWindows(std::function<bool(const MappedWindow &)> ours);
    /// Whether the feedback is shown and has not ended.
    bool feedbackOpen() const { return m_feedbackOpen; }
    /// Ends the feedback now: the program ended or the launch failed. A request's own id that
    /// was never taken ends too, as the launch it announced is over.
    void endFeedback();

signals:
    /// The feedback has ended, or there is none left to end.
    void feedbackEnded();

private:
    void tokenArrived(const QByteArray &token);

    const LaunchDesktop m_desktop;
    const QByteArray m_requestId;
    const QString m_title;
    const bool m_forInput;
    const quint64 m_inputTime;
    QPointer<QWidget> m_window;
    QByteArray m_program; // for the log
    QByteArray m_startupId;
    QByteArray m_token;
    bool m_feedbackOpen = false;
    std::function<void()> m_ready;
    std::unique_ptr<TokenRequest> m_tokenRequest;
    QTimer m_tokenLimit;
    QTimer m_feedbackLimit;
    std::unique_ptr<MapWatch> m_mapWatch;
};

} // namespace vantrel
