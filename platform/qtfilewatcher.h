#pragma once

#include "services.h"

#include <QFileSystemWatcher>
#include <QTimer>

namespace vantrel {

// Watches the list file and its folder with inotify. The folder's watch sees a save by rename,
// a delete and a re-create, which end the file's own watch; the file's watch sees writes in
// place and appends. The file's watch is set again after every change.
class QtFileWatcher : public FileWatcher
{
public:
    QtFileWatcher();
    void watch(const QString &path, std::function<void()> changed) override;

private:
    void changeSeen();
    void settled();

    QFileSystemWatcher m_watcher;
    QTimer m_quiet;
    QString m_path;
    std::function<void()> m_changed;
};

} // namespace vantrel
