#pragma once

#include "services.h"

#include <memory>

class QFileSystemWatcher;
class QTimer;

namespace vantrel {

// The installed applications as the desktop's menu finds them (the XDG data folders, ids, a
// user's entry hiding a system one, Hidden, Type, TryExec and Exec, NoDisplay, OnlyShowIn and
// NotShowIn against XDG_CURRENT_DESKTOP), each entry read with GLib's key-file reader, in the
// languages GLib takes from the user's messages (g_get_language_names), and its Exec split with
// GLib's shell-quoting reader. Only plain files are opened, and without waiting: a pipe named
// like an entry or an icon is passed over. The folders are watched with inotify.
class XdgApplications : public Applications
{
public:
    XdgApplications();
    ~XdgApplications() override;

    InstalledApps installed(const IconRequest &icons) override;
    std::optional<DesktopApp> entryAt(const QString &path, QString *why) override;
    void watch(const QStringList &folders, std::function<void()> changed) override;

private:
    // Made at the first watch, on the window's thread.
    std::unique_ptr<QFileSystemWatcher> m_watcher;
    std::unique_ptr<QTimer> m_settle; // started by the first change of a burst
    std::function<void()> m_changed;
};

} // namespace vantrel
