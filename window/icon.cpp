/*
 * Builds the window icon from raw pixel resources, one pixmap per accepted size folder; if none is
 * accepted, the icon is null.
 */
#include "icon.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QResource>
#include <QString>

namespace vantrel {

QIcon vantrelIcon(int largestSide)
{
    QIcon icon;
    const QDir icons(QStringLiteral(":/icons"));
    for (const QString &size : icons.entryList(QDir::Dirs)) {
        const int side = size.section(u'x', 0, 0).toInt();
        const QResource pixels(icons.filePath(size + QStringLiteral("/vantrel.argb")));
        // QImage reads these bytes directly, so they must be uncompressed and exactly fill the
        // square: side 48 needs 48 * 48 * 4 = 9216.
        if (side <= 0 || side > largestSide || pixels.size() != qint64(side) * side * 4
            || pixels.compressionAlgorithm() != QResource::NoCompression)
            continue;
        const QImage image(pixels.data(), side, side, QImage::Format_ARGB32_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace vantrel
