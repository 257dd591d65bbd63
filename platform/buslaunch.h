#pragma once

#include "launch.h"
#include "launchids.h"
#include "services.h"

#include <QPointer>
#include <QString>

#include <functional>

namespace vantrel {

/// An application activated over the session bus, as a desktop entry's DBusActivatable asks
/// and as the list keeps it ("gapplication launch NAME"): Activate at its object path with the
/// launch's startup id (X11) or activation token (Wayland) in the platform data, the startup
/// feedback ending once a window of that id maps. The bus starts an application that is not
/// running from its service file. An error in the answer (no such name on the bus, none to
/// start it by, the application's own refusal) is a failed start, told with the bus's reason.
class BusLaunch : public Launch
{
    Q_OBJECT
public:
    BusLaunch(const LaunchRequest &request, const QString &name, const LaunchDesktop &desktop,
        QObject *parent);

    bool begin(QString *why) override;

private:
    void activate();
    void fail(const QString &why);
    void finishIfDone();

    const QString m_name;
    QPointer<QWidget> m_window;
    const bool m_forWindow; // a window asked: once it is gone, nothing is told
    std::function<void(const QString &)> m_failedLater;
    LaunchIds m_ids;
    bool m_beginning = false;
    bool m_answered = false; // the bus has answered, or the call was never made
    bool m_failed = false;
    QString m_failure; // a failure while begin() runs, which it returns
    bool m_finished = false;
};

} // namespace vantrel
