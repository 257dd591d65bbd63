#include "xdgapplications.h"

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

// A value's text, or an empty one where the entry lacks it or it is not valid UTF-8.
QString takeString(gchar *value)
{
    QString text = value ? QString::fromUtf8(value) : QString();
    g_free(value);
    return text;
}

QString string(GKeyFile *file, const char *group, const char *key)
{
    return takeString(g_key_file_get_string(file, group, key, nullptr));
}

// In the user's language: GLib takes it from LANGUAGE, LC_ALL, LC_MESSAGES and LANG.
QString localeString(GKeyFile *file, const char *group, const char *key)
{
    return takeString(g_key_file_get_locale_string(file, group, key, nullptr, nullptr));
}

// The strings of \a values, the empty ones too when \a empty is Keep.
enum class Empty { Drop, Keep };
QStringList takeList(gchar **values, Empty empty = Empty::Drop)
{
    QStringList list;
    for (gchar **value = values; value && *value; ++value) {
        if (**value || empty == Empty::Keep)
            list.append(QString::fromUtf8(*value));
    }
    g_strfreev(values);
    return list;
}

bool boolean(GKeyFile *file, const char *key)
{
    return g_key_file_get_boolean(file, kEntryGroup, key, nullptr);
}

bool installedProgram(const QString &program)
{
    gchar *found = g_find_program_in_path(QFile::encodeName(program).constData());
    g_free(found);
    return found != nullptr;
}

QString notInstalled(const QString &program)
{
    return QStringLiteral("its program \"%1\" is not installed").arg(program);
}

// Exec's words: the key file has undone its own escapes (\s, \n, \\ ...); the words' quoting is
// the shell's double and single quotes and backslashes, which GLib's shell parser reads. Empty
// when the line does not parse.
QStringList splitExec(const QString &exec)
{
    QStringList words;
    gchar **argv = nullptr;
    if (g_shell_parse_argv(exec.toUtf8().constData(), nullptr, &argv, nullptr))
        words = takeList(argv, Empty::Keep);
    return words;
}

// Where an Exec names a program that is not installed, the reason; empty when it can start.
QString missingProgram(const QString &exec, QStringList *words)
{
    if (exec.isEmpty())
        return {};
    *words = splitExec(exec);
    if (words->isEmpty())
        return QStringLiteral("its Exec line cannot be read");
    if (!installedProgram(words->first()))
        return notInstalled(words->first());
    return {};
}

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

// The application \a file describes, as the menu's rules take it (GIO's: Type, Hidden, TryExec,
// Exec), and one with a name and something to start; nothing, with the reason, otherwise.
std::optional<DesktopApp> application(
    GKeyFile *file, const QString &path, const QString &id, QString *why)
{
    const QString type = string(file, kEntryGroup, "Type");
    if (type != QLatin1String("Application")) {
        *why = QStringLiteral("it describes no application (its Type is \"%1\")").arg(type);
        return std::nullopt;
    }
    if (boolean(file, "Hidden")) {
        *why = QStringLiteral("it is marked as removed (Hidden)");
        return std::nullopt;
    }
    if (const QString tryExec = string(file, kEntryGroup, "TryExec");
        !tryExec.isEmpty() && !installedProgram(tryExec)) {
        *why = notInstalled(tryExec);
        return std::nullopt;
    }
    DesktopApp app;
    if (QString missing = missingProgram(string(file, kEntryGroup, "Exec"), &app.exec);
        !missing.isEmpty()) {
        *why = std::move(missing);
        return std::nullopt;
    }
    app.id = id;
    app.file = path;
    app.name = localeString(file, kEntryGroup, "Name");
    app.genericName = localeString(file, kEntryGroup, "GenericName");
    app.keywords = takeList(g_key_file_get_locale_string_list(
        file, kEntryGroup, "Keywords", nullptr, nullptr, nullptr));
    app.icon = localeString(file, kEntryGroup, "Icon");
    app.folder = string(file, kEntryGroup, "Path");
    app.terminal = boolean(file, "Terminal");
    app.dbusActivatable = boolean(file, "DBusActivatable");
    if (app.name.isEmpty()) {
        *why = QStringLiteral("it has no name");
        return std::nullopt;
    }
    // An entry started through the bus needs no Exec; any other needs one.
    if (app.exec.isEmpty() && !app.dbusActivatable) {
        *why = QStringLiteral("it names no program to start");
        return std::nullopt;
    }
    return app;
}

// The desktop actions \a file lists for \a app that name a program to start, each with its
// name, Exec and (else the application's) icon.
QList<DesktopApp> actions(GKeyFile *file, const DesktopApp &app)
{
    QList<DesktopApp> found;
    const QStringList ids
        = takeList(g_key_file_get_string_list(file, kEntryGroup, "Actions", nullptr, nullptr));
    for (const QString &id : ids) {
        const QByteArray group = "Desktop Action " + id.toUtf8();
        if (!g_key_file_has_group(file, group.constData()))
            continue;
        DesktopApp action = app;
        action.action = id;
        action.actionName = localeString(file, group.constData(), "Name");
        action.exec.clear();
        const QString exec = string(file, group.constData(), "Exec");
        // One without Exec is only for the bus.
        if (action.actionName.isEmpty() || exec.isEmpty()
            || !missingProgram(exec, &action.exec).isEmpty())
            continue;
        if (QString icon = localeString(file, group.constData(), "Icon"); !icon.isEmpty())
            action.icon = std::move(icon);
        found.append(std::move(action));
    }
    return found;
}

// Whether the menu of the current desktops shows \a file, as GIO's g_app_info_should_show has
// it: not NoDisplay; the first of XDG_CURRENT_DESKTOP's desktops named in OnlyShowIn or
// NotShowIn decides, and with neither naming one, only an entry without OnlyShowIn is shown.
bool shownInMenu(GKeyFile *file, const QStringList &desktops)
{
    if (boolean(file, "NoDisplay"))
        return false;
    const QStringList only
        = takeList(g_key_file_get_string_list(file, kEntryGroup, "OnlyShowIn", nullptr, nullptr));
    const QStringList notIn
        = takeList(g_key_file_get_string_list(file, kEntryGroup, "NotShowIn", nullptr, nullptr));
    for (const QString &desktop : desktops) {
        if (only.contains(desktop))
            return true;
        if (notIn.contains(desktop))
            return false;
    }
    return !g_key_file_has_key(file, kEntryGroup, "OnlyShowIn", nullptr);
}

// The entries of one applications folder and those below it, by id ("sub/name.desktop" is
// "sub-name.desktop"), as GIO lists them: any name ending in .desktop, whatever it is.
void listEntries(const QString &folder, const QString &prefix, QMap<QString, QString> &entries,
    QStringList &folders, QSet<QString> &seen)
{
    // A link back to a folder above would never end.
    const QString real = QFileInfo(folder).canonicalFilePath();
    if (real.isEmpty() || seen.contains(real))
        return;
    seen.insert(real);
    folders.append(folder);
    const QDir dir(folder);
    for (const QString &name :
        dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString path = dir.filePath(name);
        if (name.endsWith(QLatin1String(".desktop")))
            entries.insert(prefix + name, path);
        else if (QFileInfo(path).isDir())
            listEntries(path, prefix + name + u'-', entries, folders, seen);
    }
}

QString decoded(const gchar *name)
{
    return QFile::decodeName(name);
}

// Every entry by id, the user's folder first: an id found there hides the same id further on,
// also when that first file is not a usable entry.
QMap<QString, QString> entryFiles(QStringList &folders)
{
    QStringList roots { decoded(g_get_user_data_dir()) + QStringLiteral("/applications") };
    for (const gchar *const *data = g_get_system_data_dirs(); *data; ++data)
        roots.append(QDir::cleanPath(decoded(*data) + QStringLiteral("/applications")));
    QMap<QString, QString> entries;
    QSet<QString> seen;
    for (const QString &root : std::as_const(roots)) {
        if (!QFileInfo(root).isDir()) {
            // Watched from the nearest folder there is, which sees it made.
            QString above = root;
            while (!above.isEmpty() && above != QLatin1String("/") && !QFileInfo(above).isDir())
                above = QFileInfo(above).path();
            if (!folders.contains(above))
                folders.append(above);
            continue;
        }
        QMap<QString, QString> own;
        listEntries(root, QString(), own, folders, seen);
        for (auto entry = own.cbegin(); entry != own.cend(); ++entry) {
            if (!entries.contains(entry.key()))
                entries.insert(entry.key(), entry.value());
        }
    }
    return entries;
}

} // namespace

XdgApplications::XdgApplications() = default;
XdgApplications::~XdgApplications() = default;

InstalledApps XdgApplications::installed(const IconRequest &icons)
{
    InstalledApps found;
    const QMap<QString, QString> entries = entryFiles(found.folders);
    const QStringList desktops
        = QString::fromLocal8Bit(qgetenv("XDG_CURRENT_DESKTOP")).split(u':', Qt::SkipEmptyParts);
    IconFinder finder(icons);
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
        QString why;
        const KeyFile file = loadEntry(entry.value(), &why);
        if (!file) {
            qCWarning(lcApps) << "desktop entry passed over:" << entry.value() << why;
            continue;
        }
        std::optional<DesktopApp> app = application(file.get(), entry.value(), entry.key(), &why);
        if (!app || !shownInMenu(file.get(), desktops))
            continue;
        app->iconImage = finder.draw(app->icon);
        QList<DesktopApp> itsActions = actions(file.get(), *app);
        found.apps.append(std::move(*app));
        for (DesktopApp &action : itsActions) {
            action.iconImage = finder.draw(action.icon);
            found.apps.append(std::move(action));
        }
    }
    return found;
}

std::optional<DesktopApp> XdgApplications::entryAt(const QString &path, QString *why)
{
    const KeyFile file = loadEntry(path, why);
    if (!file)
        return std::nullopt;
    return application(file.get(), path, QFileInfo(path).fileName(), why);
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
    const QStringList watched = m_watcher->directories();
    QStringList gone;
    for (const QString &folder : watched) {
        if (!folders.contains(folder))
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
