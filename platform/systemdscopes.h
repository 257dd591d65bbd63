#pragma once

#include "scopemanager.h"
#include "unitproperties.h"

#include <QHash>
#include <QObject>

class QDBusObjectPath;
class SystemdManagerProxy;

namespace vantrel {

/// The arguments of StartTransientUnit for one started program's scope.
struct TransientScope
{
    QString name;
    QString mode;
    UnitProperties properties;
    AuxiliaryUnits auxiliary;
};

/// The scope of \a pid, started from \a programPath: app-vantrel-<program>-<random>.scope in
/// app.slice (the program's file name escaped as systemd escapes unit names, so that it holds
/// no "-"), to be removed once it has ended, failed or not.
TransientScope transientScope(pid_t pid, const QString &programPath, const QString &random);

/// Transient scopes of the systemd user manager on the session bus, through a proxy generated from
/// its Manager interface (systemd1manager.xml); bus and manager are looked for at the first launch.
class SystemdScopes : public QObject, public ScopeManager
{
    Q_OBJECT
public:
    SystemdScopes();
    ~SystemdScopes() override;

    bool available() override;
    std::unique_ptr<ScopeRequest> placeInScope(pid_t pid, const QString &programPath,
        std::function<void(const QString &failure)> done) override;

private:
    class Pending;
    void jobRemoved(
        uint id, const QDBusObjectPath &job, const QString &unit, const QString &result);
    void finish(const QString &unit, const QString &failure);

    bool m_looked = false;
    std::unique_ptr<SystemdManagerProxy> m_manager;
    QHash<QString, Pending *> m_pending; // by unit name
};

} // namespace vantrel
