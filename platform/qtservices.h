#pragma once

#include "qtlauncher.h"
#include "services.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace vantrel {

// The real desktop, through Qt.

class QtBeeper : public Beeper
{
public:
    void beep() override;
};

class QtDialogs : public Dialogs
{
public:
    /// From now on every box opens on \a window while it is on the screen: as its child, which
    /// puts it centred over the window on X11 (WM_TRANSIENT_FOR) and makes it the window's child
    /// on Wayland (xdg_toplevel.set_parent); while the window is hidden or minimised, on its own
    /// in the middle of the screen. \a decorate is given each box before it shows (the window's
    /// own title bar, where the compositor draws none).
    void openOn(QWidget *window, std::function<void(QWidget &box)> decorate);
    Answer show(const QString &text, Buttons buttons, const QString &title) override;

private:
    QPointer<QWidget> m_window;
    std::function<void(QWidget &box)> m_decorate;
};

class QtClipboard : public Clipboard
{
public:
    bool replaceText(const QString &text, QString *why) override;
};

class QtClock : public Clock
{
public:
    QDateTime now() override;
    /// The locale named by the first of LC_ALL, LC_TIME and LANG that is set, for every form
    /// the caption shows, digits included; the C locale when none is set.
    QLocale locale() override;

    /// The locale of a POSIX locale name, language[_territory][.codeset][@modifier]; a
    /// "latin" or "cyrillic" modifier chooses the script. The C locale for "C", "POSIX" and
    /// any name whose language Qt does not know.
    static QLocale localeNamed(QStringView name);
};

} // namespace vantrel
