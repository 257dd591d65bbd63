#include "gioapplications.h"

#include <QFile>
#include <QFileInfo>
#include <QLibrary>

// GIO's headers name a member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <memory>

namespace vantrel {

namespace {

// GIO's functions, resolved from the library when the applications are first asked for: linked
// in, the library and its dependencies would load at every start. GLib itself is linked, as Qt
// loads it anyway.
struct Gio
{
    decltype(&::g_app_info_get_all) getAll = nullptr;
    decltype(&::g_app_info_should_show) shouldShow = nullptr;
    decltype(&::g_app_info_get_id) getId = nullptr;
    decltype(&::g_desktop_app_info_get_type) desktopAppInfoType = nullptr;
    decltype(&::g_desktop_app_info_get_filename) getFilename = nullptr;
    decltype(&::g_desktop_app_info_get_is_hidden) isHidden = nullptr;
    decltype(&::g_desktop_app_info_new_from_filename) newFromFilename = nullptr;
    decltype(&::g_type_check_instance_is_a) isA = nullptr;
    decltype(&::g_object_unref) unref = nullptr;

    bool complete() const
    {
        return getAll && shouldShow && getId && desktopAppInfoType && getFilename && isHidden
            && newFromFilename && isA && unref;
    }
};

const Gio *loadGio()
{
    static QLibrary library(QStringLiteral("gio-2.0"), 0);
    if (!library.load())
        return nullptr;
    static Gio gio;
    auto resolve = [](auto &function, const char *name) {
        function
            = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
    };
    resolve(gio.getAll, "g_app_info_get_all");
    resolve(gio.shouldShow, "g_app_info_should_show");
    resolve(gio.getId, "g_app_info_get_id");
    resolve(gio.desktopAppInfoType, "g_desktop_app_info_get_type");
    resolve(gio.getFilename, "g_desktop_app_info_get_filename");
    resolve(gio.isHidden, "g_desktop_app_info_get_is_hidden");
    resolve(gio.newFromFilename, "g_desktop_app_info_new_from_filename");
    resolve(gio.isA, "g_type_check_instance_is_a");
    resolve(gio.unref, "g_object_unref");
    return gio.complete() ? &gio : nullptr;
}

const Gio *gio()
{
    static const Gio *const loaded = loadGio(); // once, whichever thread comes first
    return loaded;
}

struct KeyFileDeleter
{
    void operator()(GKeyFile *file) const { g_key_file_free(file); }
};
using KeyFile = std::unique_ptr<GKeyFile, KeyFileDeleter>;

// A key's string, or an empty one where the entry lacks it or it is not valid UTF-8.
QString takeString(gchar *value)
{
    const QString text = value ? QString::fromUtf8(value) : QString();
    g_free(value);
    return text;
}

bool boolean(GKeyFile *file, const char *key)
{
    return g_key_file_get_boolean(file, G_KEY_FILE_DESKTOP_GROUP, key, nullptr);
}

// The entry of \a path, read again with its translations, for the name in \a language (GIO keeps
// only the program's own language). GIO has checked it already: a file it could not use does not
// come here.
std::optional<DesktopApp> describe(const QString &path, const QString &id, const char *language)
{
    const QByteArray fileName = QFile::encodeName(path);
    KeyFile file(g_key_file_new());
    if (!g_key_file_load_from_file(
            file.get(), fileName.constData(), G_KEY_FILE_KEEP_TRANSLATIONS, nullptr))
        return std::nullopt;
    const char *group = G_KEY_FILE_DESKTOP_GROUP;
    DesktopApp app;
    app.id = id;
    app.file = path;
    app.name = takeString(g_key_file_get_locale_string(
        file.get(), group, G_KEY_FILE_DESKTOP_KEY_NAME, language, nullptr));
    app.icon = takeString(
        g_key_file_get_string(file.get(), group, G_KEY_FILE_DESKTOP_KEY_ICON, nullptr));
    app.folder = takeString(
        g_key_file_get_string(file.get(), group, G_KEY_FILE_DESKTOP_KEY_PATH, nullptr));
    app.terminal = boolean(file.get(), G_KEY_FILE_DESKTOP_KEY_TERMINAL);
    app.dbusActivatable = boolean(file.get(), G_KEY_FILE_DESKTOP_KEY_DBUS_ACTIVATABLE);
    if (app.name.isEmpty())
        return std::nullopt;

    // The key file has undone its own escapes (\s, \n, \\ ...); the quoting of the words is the
    // shell's double and single quotes and backslashes, which GLib's shell parser reads.
    gchar *exec = g_key_file_get_string(file.get(), group, G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr);
    gchar **words = nullptr;
    const bool split = exec && g_shell_parse_argv(exec, nullptr, &words, nullptr);
    g_free(exec);
    if (split) {
        for (gchar **word = words; *word; ++word)
            app.exec.append(QString::fromUtf8(*word));
        g_strfreev(words);
    }
    // An entry started through the bus needs no Exec; any other needs one.
    if (app.exec.isEmpty() && !app.dbusActivatable)
        return std::nullopt;
    return app;
}

std::optional<DesktopApp> describe(const Gio &gio, GDesktopAppInfo *info, const char *language)
{
    const char *fileName = gio.getFilename(info);
    if (!fileName)
        return std::nullopt;
    const char *id = gio.getId(reinterpret_cast<GAppInfo *>(info));
    const QString path = QFile::decodeName(fileName);
    return describe(path, id ? QString::fromUtf8(id) : QFileInfo(path).fileName(), language);
}

} // namespace

QByteArray GioApplications::translationName(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return QByteArrayLiteral("C");
    QByteArray name = QLocale::languageToCode(locale.language()).toLatin1();
    if (locale.territory() != QLocale::AnyTerritory)
        name += '_' + QLocale::territoryToCode(locale.territory()).toLatin1();
    const QLocale usual(locale.language(), locale.territory());
    if (locale.script() != usual.script()) {
        if (locale.script() == QLocale::LatinScript)
            name += "@latin";
        else if (locale.script() == QLocale::CyrillicScript)
            name += "@cyrillic";
    }
    return name;
}

QList<DesktopApp> GioApplications::installed(const QLocale &locale)
{
    const Gio *functions = gio();
    if (!functions)
        return {};
    const QByteArray language = translationName(locale);
    QList<DesktopApp> apps;
    GList *all = functions->getAll();
    const GType desktopType = functions->desktopAppInfoType();
    for (GList *item = all; item; item = item->next) {
        auto *info = static_cast<GAppInfo *>(item->data);
        if (!functions->isA(reinterpret_cast<GTypeInstance *>(info), desktopType)
            || !functions->shouldShow(info))
            continue;
        if (std::optional<DesktopApp> app
            = describe(*functions, reinterpret_cast<GDesktopAppInfo *>(info), language.constData()))
            apps.append(std::move(*app));
    }
    g_list_free_full(all, functions->unref);
    return apps;
}

std::optional<DesktopApp> GioApplications::entryAt(const QString &path, const QLocale &locale)
{
    const Gio *functions = gio();
    // Only a plain file: reading a pipe would wait for a writer.
    if (!functions || !QFileInfo(path).isFile())
        return std::nullopt;
    GDesktopAppInfo *info = functions->newFromFilename(QFile::encodeName(path).constData());
    if (!info)
        return std::nullopt;
    std::optional<DesktopApp> app;
    if (!functions->isHidden(info))
        app = describe(*functions, info, translationName(locale).constData());
    functions->unref(info);
    return app;
}

} // namespace vantrel
