#include "qtfilewatcher.h"

#include <QApplication>
#include <QFileInfo>

namespace vantrel {

namespace {

// An editor's save is a burst of steps (write a copy, rename it, set its mode); the window is
// told once they have settled, well inside the second a user waits.
constexpr int kQuietMs = 150;
// Changes that never pause that long (a program rewriting the list every 100 ms) are still
// followed, at least once a second while they go on.
constexpr int kLongestWaitMs = 1000;

} // namespace

QtFileWatcher::QtFileWatcher()
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(kQuietMs);
    QObject::connect(&m_quiet, &QTimer::timeout, &m_quiet, [this] { settled(); });
    m_longest.setSingleShot(true);
    m_longest.setInterval(kLongestWaitMs);
    QObject::connect(&m_longest, &QTimer::timeout, &m_longest, [this] { settled(); });
    QObject::connect(
        &m_watcher, &QFileSystemWatcher::fileChanged, &m_watcher, [this] { changeSeen(); });
    QObject::connect(
        &m_watcher, &QFileSystemWatcher::directoryChanged, &m_watcher, [this] { changeSeen(); });
}

void QtFileWatcher::watch(const QString &path, std::function<void()> changed)
{
    m_path = path;
    m_changed = std::move(changed);
    m_watcher.addPath(QFileInfo(path).absolutePath());
    m_watcher.addPath(path);
}

void QtFileWatcher::changeSeen()
{
    m_quiet.start();
    // Counted from the first change not yet told, not from the latest.
    if (!m_longest.isActive())
        m_longest.start();
}

void QtFileWatcher::settled()
{
    // Told now: the next change starts a new wait. The quiet timer, when it still runs, tells
    // the last of these changes once they pause.
    m_longest.stop();
    // A renamed or deleted file is no longer watched; the one now under the name is.
    if (!m_watcher.files().contains(m_path) && QFileInfo::exists(m_path))
        m_watcher.addPath(m_path);
    // A handler waiting in a message box must find the list as it left it.
    if (QApplication::activeModalWidget()) {
        m_quiet.start();
        return;
    }
    if (m_changed)
        m_changed();
}

} // namespace vantrel
