#pragma once

#include "gioentries.h"
#include "services.h"

#include <memory>

class QFileSystemWatcher;
class QTimer;

namespace vantrel {

// The installed applications as the desktop's menu finds them: the folders walked and the ids
// given here, each entry's bytes read here (only plain files are opened, and none is waited on)
// and handed to GLib's GIO, which takes them as every GNOME program does, in the languages of
// the user's messages. The folders are watched with inotify.
class XdgApplications : public Applications
{
public:
    XdgApplications();
    ~XdgApplications() override;

    InstalledApps installed(const IconRequest &icons) override;
    std::optional<DesktopApp> entryAt(const QString &path, QString *why) override;
    void watch(const QStringList &folders, std::function<void()> changed) override;

private:
    GioEntries m_gio;
    // Made at the first watch, on the window's thread.
    std::unique_ptr<QFileSystemWatcher> m_watcher;
    std::unique_ptr<QTimer> m_settle; // started by the first change of a burst
    std::function<void()> m_changed;
};

} // namespace vantrel
