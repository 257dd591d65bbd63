#include "gioentries.h"

#include "busactivation.h"
#include "logcategories.h"

#include <QFile>
#include <QLibrary>

// GIO's headers name a member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <sys/stat.h>

namespace vantrel {

namespace {

constexpr char kEntryGroup[] = "Desktop Entry";
// The links the system follows in one path before it gives up (MAXSYMLINKS).
constexpr int kMostLinksInAPath = 40;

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
// the shell's double and single quotes and backslashes, which GLib's shell parser reads, as GIO
// does. Empty when the line does not parse.
QStringList splitExec(const QString &exec)
{
    QStringList words;
    gchar **argv = nullptr;
    if (g_shell_parse_argv(exec.toUtf8().constData(), nullptr, &argv, nullptr)) {
        for (gchar **word = argv; *word; ++word)
            words.append(QString::fromUtf8(*word));
    }
    g_strfreev(argv);
    return words;
}

// Where \a exec names a program that is not installed, the reason; empty when it can start.
QString missingProgram(const QString &exec, QStringList *words)
{
    *words = splitExec(exec);
    if (words->isEmpty())
        return QStringLiteral("its Exec line cannot be read");
    if (!installedProgram(words->first()))
        return notInstalled(words->first());
    return {};
}

// Why GIO took \a file for no application: GIO gives no reason, so its checks are told over, in
// its order.
QString refusal(GKeyFile *file)
{
    if (const QString type = string(file, kEntryGroup, "Type");
        type != QLatin1String("Application"))
        return QStringLiteral("it describes no application (its Type is \"%1\")").arg(type);
    if (const QString tryExec = string(file, kEntryGroup, "TryExec");
        !tryExec.isEmpty() && !installedProgram(tryExec))
        return notInstalled(tryExec);
    QStringList words;
    if (const QString exec = string(file, kEntryGroup, "Exec"); !exec.isEmpty()) {
        if (QString missing = missingProgram(exec, &words); !missing.isEmpty())
            return missing;
    }
    return QStringLiteral("GLib takes it for no application");
}

QString decoded(const gchar *name)
{
    return QFile::decodeName(name);
}

// The files GIO opens when it sets up its catalogue (GLib 2.74's desktop_file_dirs_lock): the
// MIME association lists of each configuration folder and of each applications folder.
QStringList catalogueFiles()
{
    QStringList desktopLists;
    for (const QString &desktop : QString::fromLocal8Bit(qgetenv("XDG_CURRENT_DESKTOP"))
                                      .toLower()
                                      .split(u':', Qt::SkipEmptyParts))
        desktopLists.append(desktop + QStringLiteral("-mimeapps.list"));
    const QStringList configNames = desktopLists + QStringList { QStringLiteral("mimeapps.list") };
    const QStringList applicationsNames = configNames
        + QStringList { QStringLiteral("defaults.list"), QStringLiteral("mimeinfo.cache") };
    QStringList configs { decoded(g_get_user_config_dir()) };
    for (const gchar *const *folder = g_get_system_config_dirs(); *folder; ++folder)
        configs.append(decoded(*folder));
    QStringList applications { decoded(g_get_user_data_dir()) + QStringLiteral("/applications") };
    for (const gchar *const *folder = g_get_system_data_dirs(); *folder; ++folder)
        applications.append(decoded(*folder) + QStringLiteral("/applications"));
    QStringList files;
    for (const QString &folder : std::as_const(configs)) {
        for (const QString &name : configNames)
            files.append(folder + u'/' + name);
    }
    for (const QString &folder : std::as_const(applications)) {
        for (const QString &name : applicationsNames)
            files.append(folder + u'/' + name);
    }
    return files;
}

// How many names GIO's walk reads from \a folder on: it lists each folder it reaches, through
// links too, without noticing one it has listed already, until a path holds more links than
// the system follows. Counted up to just past \a most.
qint64 walkedNames(const FolderTree &tree, const QString &folder, int links, qint64 most,
    QHash<std::pair<QString, int>, qint64> &counted)
{
    if (const auto known = counted.constFind({ folder, links }); known != counted.cend())
        return *known;
    const auto listed = tree.folders.constFind(folder);
    if (listed == tree.folders.cend())
        return 0;
    qint64 names = listed->names;
    for (const auto &[below, link] : listed->folders) {
        if (names > most)
            break;
        if (!link)
            names += walkedNames(tree, below, links, most, counted);
        else if (links < kMostLinksInAPath)
            names += walkedNames(tree, below, links + 1, most, counted);
    }
    names = std::min(names, most + 1);
    counted.insert({ folder, links }, names);
    return names;
}

} // namespace

struct GioEntries::Functions
{
    decltype(&::g_desktop_app_info_new_from_keyfile) newFromKeyFile = nullptr;
    decltype(&::g_desktop_app_info_get_is_hidden) isHidden = nullptr;
    decltype(&::g_app_info_should_show) shouldShow = nullptr;
    decltype(&::g_app_info_get_name) name = nullptr;
    decltype(&::g_desktop_app_info_get_generic_name) genericName = nullptr;
    decltype(&::g_desktop_app_info_get_keywords) keywords = nullptr;
    decltype(&::g_app_info_get_icon) icon = nullptr;
    decltype(&::g_icon_to_string) iconName = nullptr;
    decltype(&::g_desktop_app_info_get_string) string = nullptr;
    decltype(&::g_desktop_app_info_get_boolean) boolean = nullptr;
    decltype(&::g_desktop_app_info_list_actions) actions = nullptr;
    decltype(&::g_desktop_app_info_get_action_name) actionName = nullptr;
    decltype(&::g_dbus_is_name) isBusName = nullptr;
    decltype(&::g_object_unref) unref = nullptr;
};

GioEntries::GioEntries() = default;
GioEntries::~GioEntries() = default;

const GioEntries::Functions *GioEntries::functions() const
{
    std::call_once(m_loaded, [this] {
        // Never unloaded: GIO's catalogue keeps a thread of GLib's watching the folders.
        QLibrary library(QStringLiteral("gio-2.0"), 0);
        library.setLoadHints(QLibrary::PreventUnloadHint);
        if (!library.load()) {
            qCWarning(lcApps) << "GIO cannot be loaded:" << library.errorString();
            return;
        }
        auto gio = std::make_unique<Functions>();
        bool complete = true;
        auto resolve = [&](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                library.resolve(name));
            complete = complete && function;
        };
        resolve(gio->newFromKeyFile, "g_desktop_app_info_new_from_keyfile");
        resolve(gio->isHidden, "g_desktop_app_info_get_is_hidden");
        resolve(gio->shouldShow, "g_app_info_should_show");
        resolve(gio->name, "g_app_info_get_name");
        resolve(gio->genericName, "g_desktop_app_info_get_generic_name");
        resolve(gio->keywords, "g_desktop_app_info_get_keywords");
        resolve(gio->icon, "g_app_info_get_icon");
        resolve(gio->iconName, "g_icon_to_string");
        resolve(gio->string, "g_desktop_app_info_get_string");
        resolve(gio->boolean, "g_desktop_app_info_get_boolean");
        resolve(gio->actions, "g_desktop_app_info_list_actions");
        resolve(gio->actionName, "g_desktop_app_info_get_action_name");
        resolve(gio->isBusName, "g_dbus_is_name");
        resolve(gio->unref, "g_object_unref");
        if (complete)
            m_functions = std::move(gio);
        else
            qCWarning(lcApps) << "GIO lacks a function of desktop entries";
    });
    return m_functions.get();
}

std::optional<GioEntries::Entry> GioEntries::read(
    GKeyFile *file, const QString &path, QString *why) const
{
    const Functions *gio = functions();
    if (!gio) {
        *why = QStringLiteral("GLib's GIO cannot be loaded");
        return std::nullopt;
    }
    GDesktopAppInfo *info = gio->newFromKeyFile(file);
    if (!info) {
        *why = refusal(file);
        return std::nullopt;
    }
    const std::unique_ptr<GDesktopAppInfo, decltype(gio->unref)> held(info, gio->unref);
    // The interface is the object itself; GIO's cast macros would link GIO in.
    auto *appInfo = reinterpret_cast<GAppInfo *>(info);
    if (gio->isHidden(info)) {
        *why = QStringLiteral("it is marked as removed (Hidden)");
        return std::nullopt;
    }
    Entry entry;
    DesktopApp &app = entry.app;
    app.file = path;
    app.name = QString::fromUtf8(gio->name(appInfo));
    app.genericName = QString::fromUtf8(gio->genericName(info));
    for (const char *const *keyword = gio->keywords(info); keyword && *keyword; ++keyword) {
        if (**keyword)
            app.keywords.append(QString::fromUtf8(*keyword));
    }
    if (GIcon *icon = gio->icon(appInfo))
        app.icon = takeString(gio->iconName(icon));
    // GIO has read Exec's words and found its program already.
    if (const QString exec = takeString(gio->string(info, "Exec")); !exec.isEmpty())
        app.exec = splitExec(exec);
    app.folder = takeString(gio->string(info, "Path"));
    app.terminal = gio->boolean(info, "Terminal");
    // GIO starts an entry over the bus only where its file's name is a name on the bus.
    const QString busName = entryBusName(path);
    app.dbusActivatable = gio->boolean(info, "DBusActivatable") && !busName.isEmpty()
        && gio->isBusName(busName.toUtf8().constData()) && !busName.startsWith(u':');
    if (app.exec.isEmpty() && !app.dbusActivatable) {
        *why = QStringLiteral("it names no program to start");
        return std::nullopt;
    }
    entry.shown = gio->shouldShow(appInfo);

    // GIO names the actions; their Exec and Icon it leaves in the key file.
    for (const char *const *id = gio->actions(info); id && *id; ++id) {
        const QByteArray group = QByteArrayLiteral("Desktop Action ") + *id;
        const QString exec = string(file, group.constData(), "Exec");
        DesktopApp action = app;
        // One without Exec is for the bus alone.
        if (exec.isEmpty() || !missingProgram(exec, &action.exec).isEmpty())
            continue;
        action.action = QString::fromUtf8(*id);
        action.actionName = takeString(gio->actionName(info, *id));
        if (QString icon = takeString(
                g_key_file_get_locale_string(file, group.constData(), "Icon", nullptr, nullptr));
            !icon.isEmpty())
            action.icon = std::move(icon);
        entry.actions.append(std::move(action));
    }
    return entry;
}

QString GioEntries::catalogueHazard(const FolderTree &tree)
{
    for (const QString &file : catalogueFiles()) {
        struct stat info;
        if (::stat(QFile::encodeName(file).constData(), &info) == 0 && !S_ISREG(info.st_mode)
            && !S_ISDIR(info.st_mode))
            return QStringLiteral("GLib would wait on \"%1\", which is no plain file").arg(file);
    }
    if (tree.names > kMostApplicationsNames)
        return QStringLiteral("the applications folders list more than %1 names")
            .arg(kMostApplicationsNames);
    // GIO's walk keeps every name it reads.
    QHash<std::pair<QString, int>, qint64> counted;
    qint64 names = 0;
    for (const QString &root : tree.roots) {
        names += walkedNames(tree, root, 0, kMostApplicationsNames, counted);
        if (names > kMostApplicationsNames)
            return QStringLiteral("links in the applications folders lead so often to the same "
                                  "folders that GLib's walk of them would not end");
    }
    return {};
}

} // namespace vantrel
