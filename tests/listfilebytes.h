#pragma once

// The list file as a save writes it, for the window tests and the benches alike.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vantrel::test {

/// The bytes a save writes for \a entries: each one in UTF-8, followed by CR LF.
inline QByteArray listFileBytes(const QStringList &entries)
{
    QByteArray bytes;
    for (const QString &entry : entries)
        bytes += entry.toUtf8() + "\r\n";
    return bytes;
}

} // namespace vantrel::test
