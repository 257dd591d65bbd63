#include "form1.h"

#include "shortcutlistmodel.h"

#include "launchbutton.h"
#include "shortcutlistbox.h"
#include "version.h"
#include "visibletext.h"

#include <QLineEdit>

#include <algorithm>

namespace vantrel {

StoreResult Form1::RefreshLaunchBar()
{
    clearLaunchBar();
    if (ListShortcuts->count() == 0) {
        m_services.beeper.beep();
        return {};
    }
    if (StoreResult saved = SaveShortcutList(); !saved.ok())
        return saved;
    if (StoreResult touched = m_store.touchScratchFile(); !touched.ok())
        return touched;
    // Only the lines that caption a slot are made into strings; the rest are only counted.
    const LoadResult loaded = m_store.LoadShortcutList(m_launchButtons.size());
    if (!loaded.ok())
        return StoreResult { loaded.error };
    if (loaded.changedOutside)
        return StoreResult {
            QStringLiteral("%1 was changed by another program").arg(m_store.listFilePath()), true
        };

    // The captions come from the file just written.
    captionLaunchBar(loaded);
    return {};
}

void Form1::clearLaunchBar()
{
    for (LaunchButton *button : m_launchButtons) {
        button->setText(QString());
        button->setDraggable(false);
    }
    nameLaunchSlotsEmpty();
    for (std::optional<QString> &entry : m_slotEntries)
        entry.reset();
    m_slotsWindows1252.reset();
}

void Form1::captionLaunchBar(const LoadResult &loaded)
{
    // One pair of fields serves every slot, so a split that yields nothing leaves the title of
    // the split before.
    const QStringList &lines = loaded.lines;
    const int filled = int(qMin<qsizetype>(loaded.count, m_launchButtons.size()));
    QString title;
    QString command;
    for (int i = 0; i < filled; ++i) {
        m_store.SplitEntry(lines.at(i), title, command);
        // Doubled, an ampersand shows as itself and marks no access key.
        m_launchButtons[i]->setText(QString(title).replace(u'&', QStringLiteral("&&")));
        nameLaunchSlot(i, title);
        m_slotEntries[i] = lines.at(i);
        m_slotsWindows1252[size_t(i)] = loaded.file.lines.at(i).windows1252;
        // An empty entry shows a blank slot, and moves neither by the arrows nor by a drag.
        m_launchButtons[i]->setDraggable(!lines.at(i).isEmpty());
    }
}

// What a screen reader says for a slot; the caption shows the title alone.
void Form1::nameLaunchSlot(int index, const QString &title)
{
    m_launchButtons[index]->setAccessibleName(
        QStringLiteral("Slot %1: %2").arg(QString::number(index + 1), shownPart(title)));
}

void Form1::nameLaunchSlotsEmpty()
{
    for (int index = 0; index < int(m_launchButtons.size()); ++index)
        m_launchButtons[index]->setAccessibleName(QStringLiteral("Slot %1, empty").arg(index + 1));
}

void Form1::LaunchSlotClick(int slot)
{
    TxtCommandNumber->setText(QString::number(slot));
    LaunchByNumber();
}

void Form1::LaunchByNumber()
{
    bool isNumber = false;
    const int slot = TxtCommandNumber->text().toInt(&isNumber);
    const int index = slot - 1;
    // A slot starts the entry its caption came from; a slot the last refresh left blank (past
    // the end of the list, or the refresh failed) starts nothing.
    if (!isNumber || index < 0 || index >= int(m_slotEntries.size())
        || !m_slotEntries[index].has_value()) {
        m_services.beeper.beep();
        return;
    }
    const QString entry = *m_slotEntries[index];
    selectEntryNear(index, entry);

    QString title;
    QString command;
    m_store.SplitEntry(entry, title, command);
    startCommandLine(title, command, m_slotsWindows1252[size_t(index)]);
}

void Form1::launchSlotByRequest(int slot, const QByteArray &activationId)
{
    m_requestActivationId = activationId;
    m_runningRequest = true;
    m_requestIdHanded = false;
    LaunchSlotClick(slot);
    // A blank slot or an empty command starts nothing: the launch the other start announced
    // is over.
    if (!m_requestIdHanded && !activationId.isEmpty())
        m_services.launcher.startedNothing(activationId);
    m_runningRequest = false;
    m_requestActivationId.clear();
}

// The index of the entry with the text \a entry nearest to \a index (a move takes an entry one
// place at a time), or -1 when the list no longer holds it.
int Form1::indexNear(int index, const QString &entry) const
{
    const ShortcutListModel &rows = ListShortcuts->rows();
    const int count = rows.count();
    for (int distance = 0; index - distance >= 0 || index + distance < count; ++distance) {
        for (const int candidate : { index - distance, index + distance }) {
            if (candidate >= 0 && candidate < count && rows.text(candidate) == entry)
                return candidate;
        }
    }
    return -1;
}

// Selects the entry indexNear finds; leaves the selection alone and returns false when there is
// none.
bool Form1::selectEntryNear(int index, const QString &entry)
{
    const int found = indexNear(index, entry);
    return found >= 0 && ListShortcuts->setSelectedIndex(found);
}

void Form1::startCommandLine(const QString &title, const QString &commandLine, bool windows1252)
{
    // Blanks alone name nothing to start: as an empty command, nothing happens.
    if (commandLine.trimmed().isEmpty())
        return;
    // The desktop would be told another name than the caption's, cut at the NUL. Test It
    // refuses it as the slot of the entry that Add It makes would.
    if (title.contains(QChar(0))) {
        reportStartFailure(commandLine, QStringLiteral("its title holds a NUL byte"));
        return;
    }
    LaunchRequest request;
    request.commandLine = commandLine;
    // The program and its arguments are the bytes of the line, not of its text made anew.
    request.command = encodeLine(commandLine, windows1252);
    request.windows1252 = windows1252;
    request.title = title;
    request.activationId = m_requestActivationId;
    // A request from another start comes with no input event of this window's.
    request.input = m_runningRequest ? nullptr : inputBeingHandled();
    request.window = this;
    request.failedLater
        = [this, commandLine](const QString &why) { reportStartFailure(commandLine, why); };
    m_requestIdHanded = m_runningRequest;
    QString why;
    if (!m_services.launcher.start(request, &why))
        reportStartFailure(commandLine, why);
}

void Form1::reportStartFailure(const QString &commandLine, const QString &why)
{
    m_services.beeper.beep();
    const QString message = QStringLiteral("Cannot start \"%1\": %2.");
    printError(message.arg(visibleText(commandLine), why));
    // The reason may be another program's (the application's answer over the bus): its line ends
    // and overrides show as escapes too.
    m_boxes.show(message.arg(shownCommand(commandLine), visibleText(why)), Buttons::Ok,
        QString::fromLatin1(kApplicationTitle));
}

// The click or key press one of the buttons that start programs is handling, if any.
const QInputEvent *Form1::inputBeingHandled() const
{
    for (const LaunchButton *button : m_launchButtons) {
        if (const QInputEvent *input = button->inputBeingHandled())
            return input;
    }
    return Command18 ? Command18->inputBeingHandled() : nullptr;
}

// The entry the dragged slot was captioned from goes to the place of the slot it was dropped on
// (past the end of the list: to the end), and the bar is refreshed as "Button It, Refresh It"
// does, so the file holds the new order. A blank slot holds nothing to move.
void Form1::LaunchSlotDragDrop(int fromSlot, int toSlot)
{
    const int from = fromSlot - 1;
    if (fromSlot == toSlot || from < 0 || from >= int(m_slotEntries.size()) || toSlot < 1
        || !m_slotEntries[from])
        return;
    // After the arrows the entry may stand elsewhere, as for a click.
    const int at = indexNear(from, *m_slotEntries[from]);
    if (at < 0 || !moveEntry(at, std::min(toSlot - 1, ListShortcuts->count() - 1)))
        return;
    Command15Click();
}

void Form1::Command15Click()
{
    if (const StoreResult refreshed = RefreshLaunchBar(); !refreshed.ok())
        reportStoreFailure(refreshed);
}

} // namespace vantrel
