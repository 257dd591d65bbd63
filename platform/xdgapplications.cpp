#include "xdgapplications.h"

#include "gioentries.h"
#include "iconfinder.h"
#include "logcategories.h"
#include "regularfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMap>
#include <QSet>
#include <QTimer>

#include <glib.h>

#include <cstring>

namespace vantrel {

namespace {

constexpr qint64 kMostEntryBytes = 1024 * 1024;
// Installing a package writes its entries in a burst; they are read again once it has passed.
constexpr int kSettleMs = 500;
constexpr char kEntryGroup[] = "Desktop Entry";

struct KeyFileDeleter
{
    void operator()(GKeyFile *file) const { g_key_file_free(file); }
};
using KeyFile = std::unique_ptr<GKeyFile, KeyFileDeleter>;

// The key file of the desktop entry at \a path; null, with the reason, when it is not one.
KeyFile loadEntry(const QString &path, QString *why)
{
    const std::optional<QByteArray> bytes = readRegularFile(path, kMostEntryBytes, why);
    if (!bytes)
        return nullptr;
    KeyFile file(g_key_file_new());
    GError *error = nullptr;
    if (!g_key_file_load_from_data(
            file.get(), bytes->constData(), gsize(bytes->size()), G_KEY_FILE_NONE, &error)) {
        *why = QStringLiteral("it is no desktop entry (%1)").arg(QString::fromUtf8(error->message));
        g_error_free(error);
        return nullptr;
    }
    gchar *start = g_key_file_get_start_group(file.get());
    const bool entry = start && std::strcmp(start, kEntryGroup) == 0;
    g_free(start);
    if (!entry) {
        *why = QStringLiteral("it is no desktop entry");
        return nullptr;
    }
    return file;
}

// What a walk of the applications folders found.
struct Walk
{
    QMap<QString, QString> entries; // every entry file by id
    QStringList folders; // where a change would be seen
    QSet<QString> linked; // those of them reached through a link
    FolderTree tree; // for GIO's walk of the same folders
};

// The entries of one applications folder and those below it, by id ("sub/name.desktop" is
// "sub-name.desktop"), as GIO lists them: any name ending in .desktop, whatever it is.
void listEntries(const QString &folder, const QString &real, const QString &prefix,
    bool throughLink, QMap<QString, QString> &entries, Walk &walk)
{
    // A link back to a folder above would never end, and one to a folder far above (the root)
    // would take minutes.
    if (walk.tree.folders.contains(real) || walk.tree.names > kMostApplicationsNames)
        return;
    FolderTree::Folder &listed = walk.tree.folders[real];
    walk.folders.append(folder);
    if (throughLink)
        walk.linked.insert(folder);
    const QDir dir(folder);
    const QStringList names
        = dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    listed.names = names.size();
    walk.tree.names += names.size();
    struct Below
    {
        QString path;
        QString real;
        bool throughLink;
    };
    QList<Below> below;
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        const QFileInfo file(path);
        if (name.endsWith(QLatin1String(".desktop"))) {
            entries.insert(prefix + name, path);
        } else if (file.isDir()) {
            const QString belowReal = file.canonicalFilePath();
            if (belowReal.isEmpty())
                continue;
            listed.folders.append({ belowReal, file.isSymLink() });
            below.append({ path, belowReal, throughLink || file.isSymLink() });
        }
    }
    for (const Below &next : std::as_const(below))
        listEntries(next.path, next.real, prefix + QFileInfo(next.path).fileName() + u'-',
            next.throughLink, entries, walk);
}

QString decoded(const gchar *name)
{
    return QFile::decodeName(name);
}

// Every entry by id, the user's folder first: an id found there hides the same id further on,
// also when that first file is not a usable entry.
Walk walkFolders()
{
    QStringList roots { decoded(g_get_user_data_dir()) + QStringLiteral("/applications") };
    for (const gchar *const *data = g_get_system_data_dirs(); *data; ++data)
        roots.append(QDir::cleanPath(decoded(*data) + QStringLiteral("/applications")));
    Walk walk;
    for (const QString &root : std::as_const(roots)) {
        const QFileInfo info(root);
        if (!info.isDir()) {
            // Watched from the nearest folder there is, which sees it made.
            QString above = root;
            while (!above.isEmpty() && above != QLatin1String("/") && !QFileInfo(above).isDir())
                above = QFileInfo(above).path();
            if (!walk.folders.contains(above))
                walk.folders.append(above);
            continue;
        }
        const QString real = info.canonicalFilePath();
        if (real.isEmpty())
            continue;
        walk.tree.roots.append(real);
        QMap<QString, QString> own;
        listEntries(root, real, QString(), false, own, walk);
        for (auto entry = own.cbegin(); entry != own.cend(); ++entry) {
            if (!walk.entries.contains(entry.key()))
                walk.entries.insert(entry.key(), entry.value());
        }
    }
    // Nothing is offered then, until what made the walk so long (a link to the root, say) is
    // taken away from an applications folder. The thousands of folders it leads to are not
    // watched: watching them takes the window's thread a while, and each change in them (in /etc,
    // in the home folder) would start another walk.
    if (walk.tree.names > kMostApplicationsNames)
        walk.folders.removeIf(
            [&walk](const QString &folder) { return walk.linked.contains(folder); });
    return walk;
}

} // namespace

XdgApplications::XdgApplications() = default;
XdgApplications::~XdgApplications() = default;

InstalledApps XdgApplications::installed(const IconRequest &icons)
{
    InstalledApps found;
    Walk walk = walkFolders();
    found.folders = std::move(walk.folders);
    if (const QString hazard = GioEntries::catalogueHazard(walk.tree); !hazard.isEmpty()) {
        qCWarning(lcApps) << "applications not read:" << hazard;
        return found;
    }
    IconFinder finder(icons);
    for (auto file = walk.entries.cbegin(); file != walk.entries.cend(); ++file) {
        QString why;
        const KeyFile keys = loadEntry(file.value(), &why);
        if (!keys) {
            qCWarning(lcApps) << "desktop entry passed over:" << file.value() << why;
            continue;
        }
        std::optional<GioEntries::Entry> entry = m_gio.read(keys.get(), file.value(), &why);
        if (!entry || !entry->shown)
            continue;
        entry->app.id = file.key();
        entry->app.iconImage = finder.draw(entry->app.icon);
        found.apps.append(std::move(entry->app));
        for (DesktopApp &action : entry->actions) {
            action.id = file.key();
            action.iconImage = finder.draw(action.icon);
            found.apps.append(std::move(action));
        }
    }
    return found;
}

std::optional<DesktopApp> XdgApplications::entryAt(const QString &path, QString *why)
{
    const KeyFile keys = loadEntry(path, why);
    if (!keys)
        return std::nullopt;
    if (QString hazard = GioEntries::catalogueHazard(walkFolders().tree); !hazard.isEmpty()) {
        *why = std::move(hazard);
        return std::nullopt;
    }
    std::optional<GioEntries::Entry> entry = m_gio.read(keys.get(), path, why);
    if (!entry)
        return std::nullopt;
    entry->app.id = QFileInfo(path).fileName();
    return std::move(entry->app);
}

void XdgApplications::watch(const QStringList &folders, std::function<void()> changed)
{
    m_changed = std::move(changed);
    if (!m_watcher) {
        if (folders.isEmpty())
            return;
        m_watcher = std::make_unique<QFileSystemWatcher>();
        m_settle = std::make_unique<QTimer>();
        m_settle->setSingleShot(true);
        m_settle->setInterval(kSettleMs);
        QTimer *settle = m_settle.get();
        QObject::connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, settle, [settle] {
            if (!settle->isActive())
                settle->start();
        });
        QObject::connect(settle, &QTimer::timeout, settle, [this] {
            // A copy: the call may watch anew.
            if (const std::function<void()> changed = m_changed)
                changed();
        });
    }
    // As sets: a walk may give thousands of folders, each looked up in the others.
    const QStringList watchedList = m_watcher->directories();
    const QSet<QString> watched(watchedList.cbegin(), watchedList.cend());
    const QSet<QString> wanted(folders.cbegin(), folders.cend());
    QStringList gone;
    for (const QString &folder : watchedList) {
        if (!wanted.contains(folder))
            gone.append(folder);
    }
    if (!gone.isEmpty())
        m_watcher->removePaths(gone);
    QStringList added;
    for (const QString &folder : folders) {
        if (!watched.contains(folder))
            added.append(folder);
    }
    if (!added.isEmpty()) {
        m_watcher->addPaths(added);
        // A folder that has just been made is being filled: what came into it between its
        // reading and its watch is read once more.
        if (!watched.isEmpty())
            m_settle->start();
    }
    if (folders.isEmpty())
        m_settle->stop();
}

} // namespace vantrel
