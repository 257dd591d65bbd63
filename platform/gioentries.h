#pragma once

#include "services.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

using GKeyFile = struct _GKeyFile;

namespace vantrel {

/// More names than any desktop's applications folders list: a walk stops there.
constexpr qint64 kMostApplicationsNames = 100000;

/// The applications folders as a walk found them, for what GIO's own walk of them would do.
struct FolderTree
{
    struct Folder
    {
        qsizetype names = 0; // the names it lists
        QList<std::pair<QString, bool>> folders; // its folders' real paths; true: through a link
    };
    QHash<QString, Folder> folders; // by real path
    QStringList roots; // the real paths of the applications folders, in order, repeats kept
    qint64 names = 0; // listed in all; the walk stopped once past kMostApplicationsNames
};

// Desktop entries as GLib's GIO takes them, one key file at a time: whether it is an application
// that can start, whether the menu shows it, its names in the messages' language, its values and
// its actions. GIO is loaded when it is first asked: linked in, it and the libraries it needs
// would load at every start.
//
// GIO's reader of a key file takes the lock of GIO's own catalogue of the applications, which
// it sets up the first time and after each change: it walks the applications folders itself,
// following every link, and reads its MIME association files, waiting on each file it opens.
// catalogueHazard() tells where that would not end; whatever else holds it up (a mount that
// does not answer) holds up the thread that asks, so none of this runs on the window's thread.
class GioEntries
{
public:
    struct Entry
    {
        DesktopApp app; // id left to the caller
        QList<DesktopApp> actions; // those with a program to start, in the order of Actions
        bool shown = false; // whether the menu of the current desktop shows it
    };

    GioEntries();
    ~GioEntries();

    /// The application \a file (loaded from the entry at \a path) describes, as GIO takes it;
    /// nothing, with the reason in \a why, where GIO takes it for none, it is hidden, it has
    /// nothing to start or GIO cannot be loaded. May be called on any thread.
    std::optional<Entry> read(GKeyFile *file, const QString &path, QString *why) const;

    /// Why GIO's setup of its catalogue would not end on the folders of \a tree: a file it would
    /// open that is a pipe or a device, or links that loop so that its walk would read more names
    /// than any desktop holds, or a walk that stopped there already. Empty when it would end.
    static QString catalogueHazard(const FolderTree &tree);

private:
    struct Functions;
    const Functions *functions() const;

    mutable std::once_flag m_loaded;
    mutable std::unique_ptr<Functions> m_functions; // null where GIO cannot be loaded
};

} // namespace vantrel
