#pragma once

#include <QDir>
#include <QIcon>
#include <QSize>
#include <QString>

namespace vantrel {

// Two rows of launch keys on a blue tile: desktop/vantrel.svg rendered at each size the desktop
// asks for (":/icons/NxN/vantrel.png"), so the icon stays sharp at any scale.
inline QIcon vantrelIcon()
{
    QIcon icon;
    const QDir icons(QStringLiteral(":/icons"));
    for (const QString &size : icons.entryList(QDir::Dirs))
        icon.addFile(icons.filePath(size + QStringLiteral("/vantrel.png")));
    return icon;
}

} // namespace vantrel
