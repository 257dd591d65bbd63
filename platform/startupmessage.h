#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

namespace vantrel {

/// One KEY=VALUE of a startup notification message.
struct StartupField
{
    const char *key;
    QByteArray value; // UTF-8
};

/// The startup notification message of \a kind ("new" or "remove") with \a fields, as the
/// protocol writes it: "new: KEY=VALUE KEY=\"VALUE\"". A value is quoted when it is empty or holds
/// a blank, a quote or a backslash, each quote and backslash inside escaped by a backslash. A tab
/// becomes a blank; other control bytes, NUL among them (which would end the message), are left
/// out. Values are kept whole, however long.
QByteArray startupMessage(const char *kind, const QList<StartupField> &fields);

/// The X server time that the startup id \a id holds after its "_TIME", or 0 when it holds none.
uint32_t startupIdTime(const QByteArray &id);

} // namespace vantrel
