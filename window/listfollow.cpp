#include "form1.h"

#include "shortcutlistbox.h"

#include <QPushButton>

namespace vantrel {

void Form1::ListFileChanged()
{
    // The window's own saves and splits change the folder too; they leave the list as it was.
    if (m_store.listFileUnchanged())
        return;
    const FileFingerprint now = FileFingerprint::of(m_store.listFilePath());
    // Deleted: a save by delete and re-create has more to come. Should nothing come, the
    // window keeps its list and the next save writes the file again.
    if (!now.exists)
        return;
    // A file that could not be read is reported once, not again at each change seen after.
    if (now == m_failedReload)
        return;
    if (const StoreResult reloaded = reloadFromFile(); !reloaded.ok())
        reportFailure(reloaded.error);
}

StoreResult Form1::reloadFromFile()
{
    const FileFingerprint before = FileFingerprint::of(m_store.listFilePath());
    // Only the lines that caption a slot are made into strings; the list box takes the bytes.
    const LoadResult loaded = m_store.LoadShortcutList(m_launchButtons.size());
    if (!loaded.ok()) {
        m_failedReload = before;
        return StoreResult { loaded.error };
    }
    m_failedReload = {};
    // The file as it is, not saved again: entries moved but not yet saved go with the old list.
    ListShortcuts->setLines(loaded.file);
    clearLaunchBar();
    captionLaunchBar(loaded);
    return {};
}

} // namespace vantrel
