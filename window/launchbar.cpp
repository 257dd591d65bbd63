#include "form1.h"

#include "shortcutlistbox.h"

#include <QLineEdit>
#include <QPushButton>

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
    captionLaunchBar(loaded.lines, loaded.count);
    return {};
}

void Form1::captionLaunchBar(const QStringList &lines, qsizetype count)
{
    // One pair of fields serves every slot, so a split that yields nothing leaves the title of
    // the split before.
    const int filled = int(qMin<qsizetype>(count, m_launchButtons.size()));
    QString title;
    QString command;
    for (int i = 0; i < filled; ++i) {
        m_store.SplitEntry(lines.at(i), title, command);
        // Doubled, an ampersand shows as itself and marks no access key.
        m_launchButtons[i]->setText(QString(title).replace(u'&', QStringLiteral("&&")));
        nameLaunchSlot(i, title);
    }
}

void Form1::clearLaunchBar()
{
    for (QPushButton *button : m_launchButtons)
        button->setText(QString());
    nameLaunchSlotsEmpty();
}

// What a screen reader says for a slot; the caption shows the title alone.
void Form1::nameLaunchSlot(int index, const QString &title)
{
    m_launchButtons[index]->setAccessibleName(
        QStringLiteral("Slot %1: %2").arg(QString::number(index + 1), title));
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
    if (!isNumber || index < 0 || index >= ListShortcuts->count()) {
        m_services.beeper.beep();
        return;
    }
    ListShortcuts->setSelectedIndex(index);

    QString title;
    QString command;
    m_store.SplitEntry(ListShortcuts->selectedText(), title, command);
    startCommandLine(title, command);
}

void Form1::launchSlotByRequest(int slot, const QByteArray &activationId)
{
    m_requestActivationId = activationId;
    LaunchSlotClick(slot);
    m_requestActivationId.clear();
}

void Form1::startCommandLine(const QString &title, const QString &commandLine)
{
    // A command that cannot start shows nothing in the window; the reason goes to stderr.
    QString why;
    if (!m_services.launcher.start({ commandLine, title, m_requestActivationId }, &why))
        printError(QStringLiteral("cannot start \"%1\": %2").arg(commandLine, why));
}

void Form1::Command15Click()
{
    if (const StoreResult refreshed = RefreshLaunchBar(); !refreshed.ok())
        reportStoreFailure(refreshed);
}

} // namespace vantrel
