#pragma once

#include "services.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace vantrel {

// The applications' icons as the icon theme rules find them (the desktop's theme, the themes it
// inherits, hicolor, then the pixmaps folders), drawn at one size; only plain files are read.
// One finder serves one reading of the applications and keeps what it has read.
class IconFinder
{
public:
    explicit IconFinder(const IconRequest &request);
    ~IconFinder();

    /// The icon a desktop entry's Icon value names, drawn to fit the square asked for; the
    /// theme's generic program icon where it is empty, cannot be found or cannot be read; null
    /// when that one is missing too.
    QImage draw(const QString &icon);

    /// The file the icon theme rules give for \a name (no extension); empty when none.
    QString find(const QString &name);

private:
    struct Theme;

    const Theme *theme(const QString &name);
    QString findIn(const QString &themeName, const QString &name, QStringList &visited);
    QImage load(const QString &path);
    QImage generic();

    QStringList m_bases; // the folders that hold the themes
    QStringList m_pixmaps; // the folders of icons outside any theme
    QStringList m_extensions; // the image formats that can be read, in the rules' order
    QString m_theme;
    int m_pixels;
    QHash<QString, std::shared_ptr<Theme>> m_themes; // null for a theme that is not installed
    QHash<QString, QImage> m_files; // drawn, by file
    QHash<QString, QImage> m_drawn; // by Icon value
    std::optional<QImage> m_generic;
};

} // namespace vantrel
