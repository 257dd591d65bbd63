/*
 * Asks the systemd user manager, by one D-Bus call, to put a running process into a transient
 * scope. place() queues the work on the application's event loop; askForScope() then registers the
 * argument types, builds the properties and the unit name and sends the call over the session bus.
 * The two structs and their stream operators let QtDBus write the nested arguments. The caller
 * gets no result back.
 */
#include "appscope.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QFileInfo>
#include <QRandomGenerator>

namespace vantrel {

namespace {

// The a(sv) and a(sa(sv)) of StartTransientUnit.
struct UnitProperty
{
    QString name;
    QDBusVariant value;
};

struct AuxiliaryUnit
{
    QString name;
    QList<UnitProperty> properties;
};

} // namespace

} // namespace vantrel

// These declarations have to stand at global scope and ahead of the registration that uses them,
// so the namespaces close before them and open again after.
Q_DECLARE_METATYPE(vantrel::UnitProperty)
Q_DECLARE_METATYPE(vantrel::AuxiliaryUnit)

namespace vantrel {

namespace {

// The order written here fixes the D-Bus signature: a string, then a variant, gives (sv).
QDBusArgument &operator<<(QDBusArgument &argument, const UnitProperty &property)
{
    argument.beginStructure();
    argument << property.name << property.value;
    argument.endStructure();
    return argument;
}

// This code only sends, but qDBusRegisterMetaType needs an operator for reading too. It has to
// take the members in the order they are written.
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

void registerTypes()
{
    // The static's initialiser runs on the first call only, so later scopes skip the registration.
    static const bool registered = [] {
        qDBusRegisterMetaType<UnitProperty>();
        qDBusRegisterMetaType<QList<UnitProperty>>();
        qDBusRegisterMetaType<AuxiliaryUnit>();
        qDBusRegisterMetaType<QList<AuxiliaryUnit>>();
        return true;
    }();
    Q_UNUSED(registered);
}

void askForScope(pid_t pid, const QString &programPath)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    registerTypes();
    // Eight hexadecimal digits, padded with zeros (255 gives 000000ff), tell the scopes of several
    // runs of one program apart.
    const QString random
        = QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.systemd1"),
        QStringLiteral("/org/freedesktop/systemd1"),
        QStringLiteral("org.freedesktop.systemd1.Manager"), QStringLiteral("StartTransientUnit"));
    // A bus without the user manager would otherwise try to start one.
    call.setAutoStartService(false);
    // PIDs takes an array of unsigned integers, so even a single pid goes in as a list.
    const QList<UnitProperty> properties {
        { QStringLiteral("PIDs"), QDBusVariant(QVariant::fromValue(QList<uint> { uint(pid) })) },
        { QStringLiteral("Slice"), QDBusVariant(QStringLiteral("app.slice")) },
        // Once the program has ended, nothing of the scope stays behind, failed or not.
        { QStringLiteral("CollectMode"), QDBusVariant(QStringLiteral("inactive-or-failed")) },
    };
    // The order is the method's own: name, mode, properties, auxiliary units. The last list is
    // empty but still typed, because the call must carry its signature.
    call << AppScopes::unitName(programPath, random) << QStringLiteral("fail")
         << QVariant::fromValue(properties) << QVariant::fromValue(QList<AuxiliaryUnit>());
    // The answer is not waited for: a refusal leaves the program where it is.
    bus.send(call);
}

} // namespace

void AppScopes::place(pid_t pid, const QString &programPath)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    // The pid and path are captured by value, since the lambda runs after place() has returned.
    QMetaObject::invokeMethod(
        application, [pid, programPath] { askForScope(pid, programPath); }, Qt::QueuedConnection);
}

QString AppScopes::unitName(const QString &programPath, const QString &random)
{
    const QByteArray name = QFileInfo(programPath).fileName().toUtf8();
    QString escaped;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name.at(i));
        // "-" is escaped because it separates the parts of the unit name, and "." only at the
        // front. The file name ".my-app" becomes "\x2emy\x2dapp"; a non-ASCII letter gives one
        // escape for each of its UTF-8 bytes.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
            || (c >= '0' && c <= '9') || c == ':' || c == '_' || (c == '.' && i > 0);
        if (plain)
            escaped += QLatin1Char(char(c));
        else
            escaped += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
    }
    return QStringLiteral("app-vantrel-%1-%2.scope").arg(escaped, random);
}

} // namespace vantrel
