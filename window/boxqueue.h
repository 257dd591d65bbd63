#pragma once

#include "services.h"

#include <QList>
#include <QTimer>

#include <optional>

namespace vantrel {

// Every box the window shows, one at a time: what is told while a box is open (its event loop
// takes another start's request at once) waits until it closes, then shows in order; a message
// on the screen or waiting already is not told again.
class BoxQueue : public Dialogs
{
public:
    explicit BoxQueue(Dialogs &dialogs);

    /// As Dialogs::show when no box is open. While one is, a box with an OK button waits and
    /// this returns Ok at once; a question, which only the user's own input asks and the open box
    /// keeps from the window, is not asked and gets its default answer, No.
    Answer show(const QString &text, Buttons buttons, const QString &title) override;

private:
    struct Box
    {
        QString text;
        Buttons buttons;
        QString title;
        bool operator==(const Box &) const = default;
    };
    void showWaiting();

    Dialogs &m_dialogs;
    std::optional<Box> m_open;
    QList<Box> m_waiting;
    QTimer m_next; // shows the first box waiting, from the event loop once the open one closed
};

} // namespace vantrel
