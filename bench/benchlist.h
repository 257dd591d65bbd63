#pragma once

// The list the benches work on: 32,767 entries of the usual shape, about 1.5 MB as a file.

#include "listfilebytes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace vantrel::bench {

inline constexpr int kFullList = 32767;

inline QString entry(int number)
{
    const QString n = QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0'));
    return QStringLiteral("Shortcut ") + n + QStringLiteral(",c:\\windows\\system32\\app") + n
        + QStringLiteral(".exe");
}

inline QStringList entries(int count)
{
    QStringList list;
    list.reserve(count);
    for (int i = 1; i <= count; ++i)
        list.append(entry(i));
    return list;
}

using test::listFileBytes;

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

// A program folder on the file system the bench runs in (its working folder), not in /tmp,
// which may be a RAM disk where a sync costs nothing.
inline QString folderTemplate()
{
    return QDir::current().filePath(QStringLiteral("bench-folder-XXXXXX"));
}

} // namespace vantrel::bench
