#pragma once

#include "services.h"

#include <QFileSystemWatcher>
#include <QTimer>

namespace vantrel {

// Watches the list file and its folder with inotify: the folder for a save by rename, a delete
// or a re-create, the file (watched anew after each change) for writes in place. A burst of
// changes is told once it pauses, or a second after its first change when it does not.
class QtFileWatcher : public FileWatcher
{
public:
    QtFileWatcher();
    void watch(const QString &path, std::function<void()> changed) override;

private:
    void changeSeen();
    void settled();

    QFileSystemWatcher m_watcher;
    QTimer m_quiet; // restarted at each change: runs out once they pause
    QTimer m_longest; // started at the first change not yet told: runs out however they go on
    QString m_path;
    std::function<void()> m_changed;
};

} // namespace vantrel
