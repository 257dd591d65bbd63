#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vantrel {

/// The bytes of the plain file at \a path, opened so that a pipe or a device under that name is
/// never waited on; nothing, with the reason in \a why, when it cannot be opened or read, is no
/// plain file, or holds more than \a limit bytes.
std::optional<QByteArray> readRegularFile(const QString &path, qint64 limit, QString *why);

} // namespace vantrel
