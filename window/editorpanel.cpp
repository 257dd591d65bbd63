#include "form1.h"

#include "appsuggestions.h"
#include "shortcutlistbox.h"
#include "version.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <utility>

namespace vantrel {

namespace {

const char kCommaRefusal[] = "A title or a command cannot hold a comma: the list file keeps the "
                             "title and the command of an entry apart with one.";

// Where the window's frame lies on the screen: as the display server has it where it can tell
// (the toolkit's may not yet know where the window manager put the window, nor how wide its
// frame is), else as the toolkit has it.
QRect frameOnScreen(WindowSystem &windowSystem, const QWidget &window)
{
    return windowSystem.frameOnScreen(window).value_or(window.frameGeometry());
}

// Moves the window, whose frame lay at \a frameBefore while it was \a sizeBefore, up just enough
// that the lower edge of its frame is inside the screen's available area (above any panel),
// never past that area's top. The place is the one read before the window grew: while the window
// manager is still taking in the new size, the X server may show the window's place half-way.
void keepLowerEdgeOnScreen(QWidget &window, QRect frameBefore, QSize sizeBefore)
{
    const QScreen *screen = window.screen();
    if (!screen || !window.isVisible())
        return;
    const QRect available = screen->availableGeometry();
    QRect frame = frameBefore;
    frame.setSize(frame.size() + window.size() - sizeBefore);
    const int below = frame.bottom() - available.bottom();
    if (below > 0)
        window.move(frame.left(), std::max(frame.top() - below, available.top()));
}

} // namespace

void Form1::Command16Click()
{
    completeWindow(); // made after the first frame, or here if the panel opens before
    const QRect frameBefore = frameOnScreen(m_services.windowSystem, *this);
    const QSize sizeBefore = size();
    setOuterWidth(kOuterWidth);
    setOuterHeight(kExpandedHeight);
    place(Command17, 120, 1440, 1215, 255); // onto "Show Details", covering it
    setPanelInView(true);
    // Where the compositor places windows (Wayland), it keeps them on the screen itself.
    if (m_services.windowSystem.windowsPlaceThemselves())
        keepLowerEdgeOnScreen(*this, frameBefore, sizeBefore);
    m_suggestions->panelOpened();
}

void Form1::Command17Click()
{
    setOuterWidth(kOuterWidth);
    setOuterHeight(kCollapsedHeight);
    place(Command17, 120, 2160, 1215, 255); // back below the collapsed edge
    setPanelInView(false);
}

void Form1::Command11Click()
{
    if (TxtShortName->text().isEmpty()) {
        m_services.beeper.beep();
        return;
    }
    if (TxtPath->text().isEmpty()) {
        m_services.beeper.beep();
        return;
    }
    if (refuseComma(TxtShortName->text(), TxtPath->text()))
        return;
    const int count = ListShortcuts->count();
    // A list longer than this could not be read back at the next start.
    if (count >= kMaxEntries) {
        m_services.beeper.beep();
        return;
    }
    // A place kept from a drop on a slot serves this one entry; the list may have shrunk since.
    const int at = std::min(std::exchange(m_addAt, std::nullopt).value_or(count), count);
    ListShortcuts->insertAt(at, TxtShortName->text() + u',' + TxtPath->text());
    if (const StoreResult refreshed = RefreshLaunchBar(); !refreshed.ok())
        reportStoreFailure(refreshed);
}

void Form1::addNextAtSlot(int slot)
{
    const bool holdsEntry
        = slot >= 1 && slot <= int(m_slotEntries.size()) && m_slotEntries[slot - 1];
    m_addAt = holdsEntry ? std::optional(slot - 1) : std::nullopt;
}

// Filled by the program (a choice from the drop-down, a copy back from the list, a drop), the boxes
// hold another entry than the one a drop on a slot gave its place to; the user's own edits of
// that entry keep it.
void Form1::boxChanged()
{
    if (!std::exchange(m_typing, false))
        m_addAt.reset();
}

bool Form1::refuseComma(const QString &title, const QString &command)
{
    // The list file splits an entry at its first comma and cuts the command at the next one, so
    // a comma in either would start something else than what was typed.
    if (!title.contains(u',') && !command.contains(u','))
        return false;
    m_services.beeper.beep();
    m_boxes.show(
        QString::fromLatin1(kCommaRefusal), Buttons::Ok, QString::fromLatin1(kApplicationTitle));
    return true;
}

void Form1::Command18Click()
{
    // The untouched starting text is no command yet.
    if (TxtPath->text() == QStringView(kPathStartingText))
        return;
    // Tried in the bytes that Add It would write the entry in.
    const QString title = TxtShortName->text();
    const QString command = TxtPath->text();
    startCommandLine(title, command,
        ListShortcuts->rows().newRowIsWindows1252(title + u',' + command, m_store.encoding()));
}

void Form1::Command12Click()
{
    moveSelected(-1);
}

void Form1::Command13Click()
{
    moveSelected(+1);
}

void Form1::ListShortcutsDragDrop(int from, int to)
{
    moveEntry(from, to);
}

// The selected entry one row up or down; the first entry goes no higher and the last no lower.
void Form1::moveSelected(int step)
{
    const int k = ListShortcuts->selectedIndex();
    moveEntry(k, k + step);
}

// Moves the entry at \a from to index \a to, as that many presses of an arrow would, and selects
// it there. An empty entry is not moved, by the arrows nor by a drag. Returns whether it moved.
bool Form1::moveEntry(int from, int to)
{
    if (from == to || to < 0 || to >= ListShortcuts->count())
        return false;
    if (ListShortcuts->rows().text(from).isEmpty())
        return false; // no such entry, or an empty one
    // The entries between keep their rows in the view and each its bytes: the view repaints them
    // without laying out every row again.
    ListShortcuts->moveAt(from, to);
    ListShortcuts->setSelectedIndex(to);
    return true;
}

void Form1::Command14Click()
{
    const int index = ListShortcuts->selectedIndex();
    const QString confirmed = ListShortcuts->selectedText();
    if (m_boxes.show(QStringLiteral("Are you sure you want to delete the selected item"),
            Buttons::YesNoDefaultNo, QStringLiteral("DELETE THE ITEM?"))
        != Answer::Yes)
        return;
    // The box runs the event loop while it asks: a request from another start may have started a
    // slot, which selects that slot's entry, or the list file may have been loaded again. The
    // entry deleted is the one the user confirmed, none when the list no longer holds it.
    const bool removed = index >= 0 && selectEntryNear(index, confirmed)
        && ListShortcuts->removeAt(ListShortcuts->selectedIndex());
    // The refresh saves nothing for an empty list, so without this the deleted last entry
    // would come back at the next start.
    if (removed && ListShortcuts->count() == 0) {
        if (const StoreResult saved = SaveShortcutList(); saved.changedOutside) {
            reportStoreFailure(saved);
            return;
        }
    }
    // Its failures are passed over, like the removal's; a file changed by another program is
    // not a failure but a list to take in.
    if (const StoreResult refreshed = RefreshLaunchBar(); refreshed.changedOutside)
        reportStoreFailure(refreshed);
}

void Form1::ListShortcutsDblClick()
{
    if (ListShortcuts->count() == 0) {
        m_services.beeper.beep();
        return;
    }
    QString title;
    QString command;
    m_store.SplitEntry(ListShortcuts->selectedText(), title, command);
    TxtShortName->setText(title);
    TxtPath->setText(command);
}

} // namespace vantrel
