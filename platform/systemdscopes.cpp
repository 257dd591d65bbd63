/*
 * Asks the systemd user manager over the session bus to put a started program into a transient
 * scope, and passes the outcome on at most once. placeInScope() finds the manager through
 * available(), enters a Pending in m_pending under a fresh unit name and sends the call without
 * waiting. An error reply or the JobRemoved signal for that unit then leads to finish(), which
 * drops the entry and calls done. Both arrive through the event loop.
 */
#include "systemdscopes.h"

#include "logcategories.h"
#include "systemd1manager.h"

#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QRandomGenerator>

namespace vantrel {

// On the bus this is the structure (sv). The reader below must take the fields in the order they
// are written here.
QDBusArgument &operator<<(QDBusArgument &argument, const UnitProperty &property)
{
    argument.beginStructure();
    argument << property.name << property.value;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, UnitProperty &property)
{
    argument.beginStructure();
    argument >> property.name >> property.value;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const AuxiliaryUnit &unit)
{
    argument.beginStructure();
    argument << unit.name << unit.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, AuxiliaryUnit &unit)
{
    argument.beginStructure();
    argument >> unit.name >> unit.properties;
    argument.endStructure();
    return argument;
}

void registerUnitPropertyTypes()
{
    // Qt 6.4 knows the job's path type by name only once it is registered; until then a signal
    // that carries one (JobRemoved) cannot be connected, and its proxy drops it unheard.
    qRegisterMetaType<QDBusObjectPath>();
    qDBusRegisterMetaType<UnitProperty>();
    qDBusRegisterMetaType<UnitProperties>();
    qDBusRegisterMetaType<AuxiliaryUnit>();
    qDBusRegisterMetaType<AuxiliaryUnits>();
}

namespace {

QString unitName(const QString &programPath, const QString &random)
{
    // Escaped by UTF-8 byte, not by character: "my-app" gives "my\x2dapp" and "é" gives
    // "\xc3\xa9". A dot is kept except in front, so ".run" gives "\x2erun".
    const QByteArray name = QFileInfo(programPath).fileName().toUtf8();
    QString escaped;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name.at(i));
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
            || (c >= '0' && c <= '9') || c == ':' || c == '_' || (c == '.' && i > 0);
        if (plain)
            escaped += QLatin1Char(char(c));
        else
            escaped += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
    }
    return QStringLiteral("app-vantrel-%1-%2.scope").arg(escaped, random);
}

} // namespace

TransientScope transientScope(pid_t pid, const QString &programPath, const QString &random)
{
    // PIDs must go out as an array of unsigned numbers (au), hence the cast from the signed pid_t
    // and the explicit QList<uint>.
    return TransientScope { unitName(programPath, random), QStringLiteral("fail"),
        {
            { QStringLiteral("PIDs"),
                QDBusVariant(QVariant::fromValue(QList<uint> { uint(pid) })) },
            { QStringLiteral("Slice"), QDBusVariant(QStringLiteral("app.slice")) },
            // Once the program has ended, nothing of the scope stays behind, failed or not.
            { QStringLiteral("CollectMode"), QDBusVariant(QStringLiteral("inactive-or-failed")) },
        },
        {} };
}

class SystemdScopes::Pending : public ScopeRequest
{
public:
    Pending(SystemdScopes &scopes, QString unit, std::function<void(const QString &)> done)
        : m_scopes(scopes)
        , unit(std::move(unit))
        , done(std::move(done))
    {
    }
    ~Pending() override { m_scopes.m_pending.remove(unit); }
    SystemdScopes &m_scopes;
    const QString unit;
    std::function<void(const QString &)> done;
};

SystemdScopes::SystemdScopes() = default;

SystemdScopes::~SystemdScopes()
{
    for (Pending *pending : std::as_const(m_pending))
        pending->done = nullptr;
}

bool SystemdScopes::available()
{
    if (!m_looked) {
        m_looked = true;
        // At the first launch, not at start-up.
        registerUnitPropertyTypes();
        const QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            qCInfo(lcLaunch, "No session bus: programs start without a scope of their own");
            return false;
        }
        // Looks up the manager's name on the bus once; from then on the proxy follows its
        // owner.
        m_manager
            = std::make_unique<SystemdManagerProxy>(QStringLiteral("org.freedesktop.systemd1"),
                QStringLiteral("/org/freedesktop/systemd1"), bus);
        connect(
            m_manager.get(), &SystemdManagerProxy::JobRemoved, this, &SystemdScopes::jobRemoved);
    }
    // Without a session bus at the first look no proxy was made, and each later call ends here
    // without looking again.
    if (!m_manager)
        return false;
    // Asked anew at each call, as the manager may come or go while the program runs.
    if (!m_manager->isValid()) {
        qCInfo(lcLaunch,
            "No systemd user manager on the session bus: the program starts "
            "without a scope of its own");
        return false;
    }
    return true;
}

std::unique_ptr<ScopeRequest> SystemdScopes::placeInScope(
    pid_t pid, const QString &programPath, std::function<void(const QString &)> done)
{
    if (!available())
        return nullptr;
    // Eight hex digits, zero-padded (31 gives "0000001f"), keep two starts of the same program
    // apart, both in systemd and in m_pending.
    const QString random
        = QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    const TransientScope scope = transientScope(pid, programPath, random);
    auto pending = std::make_unique<Pending>(*this, scope.name, std::move(done));
    // Entered before the call goes out, under a name chosen here: JobRemoved can then be matched
    // even if it is handled before the reply that carries the job's path.
    m_pending.insert(scope.name, pending.get());
    auto *watcher = new QDBusPendingCallWatcher(
        m_manager->StartTransientUnit(scope.name, scope.mode, scope.properties, scope.auxiliary),
        this);
    // Captures the unit's name, not the Pending: the caller may have destroyed the request by the
    // time the reply comes.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, unit = scope.name](QDBusPendingCallWatcher *call) {
            call->deleteLater();
            const QDBusPendingReply<QDBusObjectPath> reply = *call;
            // Done once the job has ended, which JobRemoved tells.
            if (reply.isError())
                finish(unit,
                    QStringLiteral("the manager refused it: %1").arg(reply.error().message()));
        });
    return pending;
}

void SystemdScopes::jobRemoved(
    uint, const QDBusObjectPath &, const QString &unit, const QString &result)
{
    if (result == u"done")
        finish(unit, QString());
    else
        finish(unit, QStringLiteral("its job ended with \"%1\"").arg(result));
}

void SystemdScopes::finish(const QString &unit, const QString &failure)
{
    // The manager's signal also tells of jobs for units that were not asked for here. Those find
    // no entry, nor does an answer to a request already finished or dropped.
    Pending *pending = m_pending.value(unit);
    if (!pending)
        return;
    m_pending.remove(unit);
    // Moved out before it is called, with the entry already removed: the callback may destroy its
    // own request, and pending is not touched afterwards.
    if (const auto done = std::exchange(pending->done, nullptr))
        done(failure);
}

} // namespace vantrel
