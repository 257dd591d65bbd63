#pragma once

#include <QDBusArgument>
#include <QDBusVariant>
#include <QList>
#include <QMetaType>
#include <QString>

namespace vantrel {

// The property lists of systemd's StartTransientUnit: a(sv) for the unit, a(sa(sv)) for its
// auxiliary units.

struct UnitProperty
{
    QString name;
    QDBusVariant value;
};
using UnitProperties = QList<UnitProperty>;

struct AuxiliaryUnit
{
    QString name;
    UnitProperties properties;
};
using AuxiliaryUnits = QList<AuxiliaryUnit>;

QDBusArgument &operator<<(QDBusArgument &argument, const UnitProperty &property);
const QDBusArgument &operator>>(const QDBusArgument &argument, UnitProperty &property);
QDBusArgument &operator<<(QDBusArgument &argument, const AuxiliaryUnit &unit);
const QDBusArgument &operator>>(const QDBusArgument &argument, AuxiliaryUnit &unit);

/// Makes the two lists known to Qt D-Bus; may be called more than once.
void registerUnitPropertyTypes();

} // namespace vantrel

Q_DECLARE_METATYPE(vantrel::UnitProperty)
Q_DECLARE_METATYPE(vantrel::AuxiliaryUnit)
