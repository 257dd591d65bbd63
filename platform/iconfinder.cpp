/*
 * Turns a desktop entry's Icon value into an image that fits one square size. draw() takes an
 * absolute path as it stands and passes any other value to find(), which searches the themes with
 * their parents and then the pixmaps folders; load() decodes the file, and generic() stands in
 * when no image results. Parsed themes, decoded files and finished values stay in the finder's
 * maps, failures included, so a repeated draw() touches no file and doesn't notice a later change
 * on disk. The maps are filled without a lock, so calls on one finder must not overlap.
 */
#include "iconfinder.h"

#include "logcategories.h"
#include "regularfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <glib.h>

#include <cstdlib>
#include <limits>

namespace vantrel {

namespace {

constexpr qint64 kMostIconBytes = 4 * 1024 * 1024;
// Four times the largest size of an icon theme (512), in both directions.
constexpr qint64 kMostIconPixels = 2048 * 2048;
constexpr qint64 kMostThemeIndexBytes = 1024 * 1024;
constexpr char16_t kGenericIcon[] = u"application-x-executable";

// GLib hands out folder names as bytes in the file system's encoding, which need not be UTF-8.
QString decoded(const gchar *text)
{
    return QFile::decodeName(text);
}

QStringList dataFolders(const QString &below)
{
    QStringList folders;
    // The order of the system's data folders is kept, because searches let the earlier folder win.
    // cleanPath() drops doubled slashes: "/usr/share/" gives "/usr/share/pixmaps", which the
    // constructor can then compare as text.
    for (const gchar *const *folder = g_get_system_data_dirs(); *folder; ++folder)
        folders.append(QDir::cleanPath(decoded(*folder) + u'/' + below));
    return folders;
}

struct KeyFileDeleter
{
    void operator()(GKeyFile *file) const { g_key_file_free(file); }
};

// A theme folder's size, as its group in index.theme gives it.
struct SizeRule
{
    enum class Type { Fixed, Scalable, Threshold };
    // Stays in force when the group's Type is missing or is neither "Fixed" nor "Scalable".
    Type type = Type::Threshold;
    int size = 0;
    int minSize = 0;
    int maxSize = 0;
    int threshold = 2;
    int scale = 1;

    // Whether the folder serves this size outright. A folder with a scale other than 1 never does
    // and can win only by distance(). A Threshold folder of size 48 with threshold 2 takes 46 to
    // 50.
    bool matches(int pixels) const
    {
        if (scale != 1)
            return false;
        switch (type) {
        case Type::Fixed:
            return size == pixels;
        case Type::Scalable:
            return minSize <= pixels && pixels <= maxSize;
        case Type::Threshold:
            return size - threshold <= pixels && pixels <= size + threshold;
        }
        return false;
    }

    // How many pixels lie between the size asked for and the folder's range, with the scale
    // multiplied in; 0 inside it. A Scalable folder from 16 to 32 at scale 2 covers 32 to 64, so
    // 24 is 8 away and 80 is 16 away.
    int distance(int pixels) const
    {
        int low = size;
        int high = size;
        if (type == Type::Scalable) {
            low = minSize;
            high = maxSize;
        } else if (type == Type::Threshold) {
            low = size - threshold;
            high = size + threshold;
        }
        if (pixels < low * scale)
            return low * scale - pixels;
        if (pixels > high * scale)
            return pixels - high * scale;
        return 0;
    }
};

int integer(GKeyFile *file, const char *group, const char *key, int otherwise)
{
    // The getter returns 0 on failure, so only the error tells a missing or malformed number from
    // a written 0.
    GError *error = nullptr;
    const int value = g_key_file_get_integer(file, group, key, &error);
    if (error) {
        g_error_free(error);
        return otherwise;
    }
    return value;
}

QStringList stringList(GKeyFile *file, const char *group, const char *key)
{
    QStringList values;
    gchar **list = g_key_file_get_string_list(file, group, key, nullptr, nullptr);
    // The list is null when the key is missing, which the loop and g_strfreev() both accept. The
    // separator is the one theme() has set on the file.
    for (gchar **value = list; value && *value; ++value) {
        if (**value)
            values.append(QString::fromUtf8(*value).trimmed());
    }
    g_strfreev(list);
    return values;
}

} // namespace

// An installed theme: its folders with their sizes, and the icons each holds, listed once.
struct IconFinder::Theme
{
    struct Folder
    {
        QString path;
        SizeRule size;
    };
    // The icons refer to these folders by position, so the order must not change once they are
    // listed; it also breaks ties in findIn().
    QList<Folder> folders;
    QStringList parents;
    QHash<QString, QList<std::pair<int, QString>>> icons; // name: (folder, file) in rule order
};

IconFinder::IconFinder(const IconRequest &request)
    : m_theme(request.theme)
    , m_pixels(std::max(1, request.pixels))
{
    // Order matters: the user's own folders come before the system's, both for which index.theme
    // counts and for which of two equally good files is taken.
    m_bases.append(decoded(g_get_user_data_dir()) + QStringLiteral("/icons"));
    m_bases.append(decoded(g_get_home_dir()) + QStringLiteral("/.icons"));
    m_bases.append(dataFolders(QStringLiteral("icons")));
    m_pixmaps = dataFolders(QStringLiteral("pixmaps"));
    if (!m_pixmaps.contains(QStringLiteral("/usr/share/pixmaps")))
        m_pixmaps.append(QStringLiteral("/usr/share/pixmaps"));
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    // A format without an installed image reader is left out here, so its files are never listed
    // and cannot hide a readable one. The order is also the one in which find() tries extensions
    // in a pixmaps folder.
    for (const char *format : { "png", "svg", "xpm" }) {
        if (readable.contains(format))
            m_extensions.append(QLatin1String(format));
    }
}

IconFinder::~IconFinder() = default;

// Reads a theme on the first request and keeps the result, null included. The pointer stays good
// while findIn() loads parent themes, since the map may move its shared pointers but not the
// themes they own.
const IconFinder::Theme *IconFinder::theme(const QString &name)
{
    if (const auto known = m_themes.constFind(name); known != m_themes.cend())
        return known->get();
    std::shared_ptr<Theme> found;
    // The first index.theme describes the theme; its folders may lie under every base.
    for (const QString &base : std::as_const(m_bases)) {
        QString why;
        const std::optional<QByteArray> index = readRegularFile(
            base + u'/' + name + QStringLiteral("/index.theme"), kMostThemeIndexBytes, &why);
        if (!index)
            continue;
        std::unique_ptr<GKeyFile, KeyFileDeleter> file(g_key_file_new());
        // Key files separate list items with semicolons by default; icon themes use commas.
        g_key_file_set_list_separator(file.get(), ',');
        if (!g_key_file_load_from_data(
                file.get(), index->constData(), gsize(index->size()), G_KEY_FILE_NONE, nullptr)) {
            qCWarning(lcApps) << "icon theme index cannot be read:" << base + u'/' + name;
            // The index that cannot be parsed still counts as the first one: later bases are not
            // tried, and the theme is kept as not installed.
            break;
        }
        found = std::make_shared<Theme>();
        found->parents = stringList(file.get(), "Icon Theme", "Inherits");
        const QStringList folders = stringList(file.get(), "Icon Theme", "Directories")
            + stringList(file.get(), "Icon Theme", "ScaledDirectories");
        for (const QString &folder : folders) {
            const QByteArray group = folder.toUtf8();
            if (!g_key_file_has_group(file.get(), group.constData()))
                continue;
            SizeRule rule;
            rule.size = integer(file.get(), group.constData(), "Size", 0);
            rule.minSize = integer(file.get(), group.constData(), "MinSize", rule.size);
            rule.maxSize = integer(file.get(), group.constData(), "MaxSize", rule.size);
            rule.threshold = integer(file.get(), group.constData(), "Threshold", 2);
            // A scale below 1 would collapse or reverse the range that distance() multiplies by
            // it.
            rule.scale = std::max(1, integer(file.get(), group.constData(), "Scale", 1));
            gchar *type = g_key_file_get_string(file.get(), group.constData(), "Type", nullptr);
            if (type && qstrcmp(type, "Fixed") == 0)
                rule.type = SizeRule::Type::Fixed;
            else if (type && qstrcmp(type, "Scalable") == 0)
                rule.type = SizeRule::Type::Scalable;
            g_free(type);
            // Every base gets its own entry beside the others: two directories and three bases
            // make six folders, ordered by directory first and base second.
            for (const QString &root : std::as_const(m_bases))
                found->folders.append({ root + u'/' + name + u'/' + folder, rule });
        }
        // Listed once: a name is then looked up without asking the file system.
        for (int index = 0; index < found->folders.size(); ++index) {
            const QDir folder(found->folders.at(index).path);
            for (const QString &file : folder.entryList(QDir::Files)) {
                // The last dot ends the name, so "org.example.App.png" is listed as
                // "org.example.App". A file such as ".png", with nothing before the dot, is
                // skipped.
                const qsizetype dot = file.lastIndexOf(u'.');
                if (dot > 0 && m_extensions.contains(file.mid(dot + 1)))
                    found->icons[file.left(dot)].append({ index, folder.filePath(file) });
            }
        }
        break;
    }
    m_themes.insert(name, found);
    return found.get();
}

// Searches a theme, then its parents depth first. The visited list is shared by the whole of one
// find(), which ends inheritance loops and keeps hicolor from being searched twice.
QString IconFinder::findIn(const QString &themeName, const QString &name, QStringList &visited)
{
    if (visited.contains(themeName))
        return {};
    visited.append(themeName);
    const Theme *look = theme(themeName);
    if (!look)
        return {};
    // A theme that has the name at any size wins over a parent that has it at the exact size.
    if (const auto icons = look->icons.constFind(name); icons != look->icons.cend()) {
        // A folder of the size asked for, else the nearest size; the folders' order breaks ties.
        QString nearest;
        int nearestDistance = std::numeric_limits<int>::max();
        for (const auto &[folder, file] : *icons) {
            const SizeRule &size = look->folders.at(folder).size;
            if (size.matches(m_pixels))
                return file;
            // Only a strictly smaller distance replaces the earlier file: for 48 pixels, Fixed
            // folders of 32 and 64 are both 16 away, and the first listed stays.
            if (const int distance = size.distance(m_pixels); distance < nearestDistance) {
                nearest = file;
                nearestDistance = distance;
            }
        }
        return nearest;
    }
    for (const QString &parent : look->parents) {
        if (QString file = findIn(parent, name, visited); !file.isEmpty())
            return file;
    }
    return {};
}

QString IconFinder::find(const QString &name)
{
    QStringList visited;
    for (const QString &themeName : { m_theme, QStringLiteral("hicolor") }) {
        if (themeName.isEmpty())
            continue;
        if (QString file = findIn(themeName, name, visited); !file.isEmpty())
            return file;
    }
    // Files here carry no size rule, so the first that exists is taken; an earlier folder beats a
    // preferred extension.
    for (const QString &folder : std::as_const(m_pixmaps)) {
        for (const QString &extension : std::as_const(m_extensions)) {
            const QString file = folder + u'/' + name + u'.' + extension;
            if (QFile::exists(file))
                return file;
        }
    }
    return {};
}

QImage IconFinder::load(const QString &path)
{
    if (const auto drawn = m_files.constFind(path); drawn != m_files.cend())
        return *drawn;
    QString why;
    QImage image;
    if (const std::optional<QByteArray> bytes = readRegularFile(path, kMostIconBytes, &why)) {
        QBuffer buffer;
        buffer.setData(*bytes);
        // The buffer has no file name, so the suffix is passed on as the format.
        QImageReader reader(&buffer, QFileInfo(path).suffix().toLatin1());
        const QSize size = reader.size();
        if (reader.format() == "svg") {
            // Set before reading, so that the drawing is rendered at the final size: 24 by 12
            // becomes 48 by 24 for a square of 48.
            reader.setScaledSize(size.scaled(m_pixels, m_pixels, Qt::KeepAspectRatio));
        } else if (qint64(size.width()) * size.height() > kMostIconPixels) {
            // Decoded whole before it is scaled: a few compressed bytes could take a hundred MB.
            why = QStringLiteral("it is %1 by %2 pixels").arg(size.width()).arg(size.height());
        }
        // A read that fails half way leaves what it had decoded.
        if (why.isEmpty() && !reader.read(&image)) {
            why = reader.errorString();
            image = QImage();
        }
    }
    if (image.isNull()) {
        qCWarning(lcApps) << "icon not drawn:" << path << why;
    } else {
        // Images are only ever shrunk here; a smaller bitmap keeps its size, so the result may not
        // fill the square.
        if (image.width() > m_pixels || image.height() > m_pixels)
            image = image.scaled(m_pixels, m_pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    // A null image is kept too, so a bad file is read and logged once.
    m_files.insert(path, image);
    return image;
}

QImage IconFinder::generic()
{
    // An empty optional means not looked for yet; a null image inside it means looked for without
    // success.
    if (!m_generic) {
        const QString file = find(QString::fromUtf16(kGenericIcon));
        m_generic = file.isEmpty() ? QImage() : load(file);
    }
    return *m_generic;
}

QImage IconFinder::draw(const QString &icon)
{
    if (const auto drawn = m_drawn.constFind(icon); drawn != m_drawn.cend())
        return *drawn;
    QString file;
    // An absolute path skips the theme search and the extension handling.
    if (QDir::isAbsolutePath(icon)) {
        file = icon;
    } else if (!icon.isEmpty()) {
        // Some entries give a theme's name with its file's extension.
        QString name = icon;
        for (const char *extension : { ".png", ".svg", ".xpm" }) {
            if (name.endsWith(QLatin1String(extension)))
                name.chop(4);
        }
        file = find(name);
    }
    QImage image = file.isEmpty() ? QImage() : load(file);
    // Covers an empty value, a name not found and a file that failed to decode alike.
    if (image.isNull())
        image = generic();
    m_drawn.insert(icon, image);
    return image;
}

} // namespace vantrel
