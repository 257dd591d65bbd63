#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class QInputEvent;
class QWidget;

namespace vantrel {

// What the window needs from the desktop. The program passes the Qt adapters of this folder;
// tests pass recording fakes.

/// The buttons a message box offers.
enum class Buttons {
    Ok, // one OK button, no icon
    YesNoDefaultNo, // Yes and No, question icon, No the default and the answer to Escape
};

/// The button that closed a message box.
enum class Answer { Ok, Yes, No };

class Beeper
{
public:
    virtual ~Beeper() = default;
    /// The system's default beep; returns at once.
    virtual void beep() = 0;
};

class Dialogs
{
public:
    virtual ~Dialogs() = default;
    /// Shows a modal message box with \a buttons and returns the one that closed it. Lines of
    /// \a text are separated by CR alone. An empty \a title shows the application title.
    virtual Answer show(const QString &text, Buttons buttons, const QString &title) = 0;
};

/// The launch bar's slots, Command1 to Command10; a --launch request names one of them.
inline constexpr int kSlots = 10;

/// One start of a command line, as the window asks for it.
struct LaunchRequest
{
    LaunchRequest() = default;
    // Implicit: a command line alone is a request with no title, no id and no input event.
    LaunchRequest(QString line)
        : commandLine(std::move(line))
    {
    }
    QString commandLine; // as the user reads it, for what the start tells
    // The command line's own bytes, as the list file holds them or as it would write them: what
    // is split and started. Empty: commandLine in UTF-8.
    QByteArray command;
    bool windows1252 = false; // the bytes of command read as Windows-1252, not UTF-8
    QString
        title; // the shortcut's title, or empty: the desktop then names the start after the program
    // A startup id (X11) or activation token (Wayland) that another start brought with its
    // request, or empty.
    QByteArray activationId;
    // The click or key press that asked for the start, read during start() only: its time
    // (X11) or the seat's serial of it (Wayland) lets the desktop give the program the focus.
    // None for a request from another start.
    const QInputEvent *input = nullptr;
    QWidget *window = nullptr; // the window that took the input event, or none
    // Called on the window's thread when the start fails after start() has returned (the
    // process could not run, or ended at once with a status that says it could not), with
    // the reason. Not called once \a window is gone.
    std::function<void(const QString &why)> failedLater;
};

class Launcher
{
public:
    virtual ~Launcher() = default;
    /// Starts the request's command line as a new process (exactly "gapplication launch NAME":
    /// activates the application NAME over the session bus) without waiting for it, and follows
    /// the launch on the desktop until the program shows. Returns false, with the reason in
    /// \a why, when the line is empty, holds a NUL byte (which no argument can hold) or names
    /// nothing that can be started; a failure found later goes to the request's failedLater.
    virtual bool start(const LaunchRequest &request, QString *why) = 0;
    /// Another start's request that brought \a activationId has started nothing (a blank slot,
    /// an empty command): the desktop is told that its launch is over.
    virtual void startedNothing(const QByteArray &activationId) = 0;
};

/// What the window asks of the desktop about itself.
class WindowSystem
{
public:
    virtual ~WindowSystem() = default;
    /// Asks the desktop to put \a window in front with the focus. \a activationId is the startup
    /// id (X11) or activation token (Wayland) that came with the request, or empty: on X11 the
    /// window is then raised with a fresh time of the X server.
    virtual void activate(QWidget *window, const QByteArray &activationId) = 0;
    /// Where the frame of \a window lies on the screen as the display server has it (the
    /// toolkit's idea of it can lag behind the window manager's moves); nothing where the
    /// server cannot tell or the window is not made yet.
    virtual std::optional<QRect> frameOnScreen(const QWidget &window) = 0;
    /// Whether a window may place itself on the screen (not on Wayland, where the compositor
    /// does).
    virtual bool windowsPlaceThemselves() = 0;
    /// Whether the toolkit draws a window's title bar itself where it is left to the program
    /// (Qt on Wayland): the window may then draw its own instead.
    virtual bool toolkitDrawsTitleBars() = 0;
};

class Clipboard
{
public:
    virtual ~Clipboard() = default;
    /// Clears the clipboard, then puts \a text on it as plain text. Returns false, with the
    /// reason in \a why, when the clipboard cannot be taken.
    virtual bool replaceText(const QString &text, QString *why) = 0;
};

class Clock
{
public:
    virtual ~Clock() = default;
    /// The current local date and time, to the millisecond; each call is a new reading.
    virtual QDateTime now() = 0;
    /// The user's locale, for day names and the short date and long time forms.
    virtual QLocale locale() = 0;
};

class FileWatcher
{
public:
    virtual ~FileWatcher() = default;
    /// Watches the file at \a path and calls \a changed, on the window's thread, shortly after
    /// anything in its folder changed: the file written in place or appended to, replaced by a
    /// rename, deleted or created. A burst of changes gives one call, and none comes while a
    /// modal message box is open. A path that cannot be watched gives no calls.
    virtual void watch(const QString &path, std::function<void()> changed) = 0;
};

/// An installed application, or one of its desktop actions, as its desktop entry describes it.
struct DesktopApp
{
    QString id; // the desktop entry's id, e.g. "org.example.Editor.desktop"
    QString name; // Name, in the language of the user's messages
    QString genericName; // GenericName, in the same language; may be empty
    QStringList keywords; // Keywords, in the same language
    QString icon; // Icon: a name in the icon theme, or an absolute file; may be empty
    QImage iconImage; // the icon as installed() drew it; null where none could be read
    QString file; // the desktop entry file
    QStringList exec; // Exec split into its words by the entry's quoting, field codes kept
    QString folder; // Path: the folder to start it in; empty for the usual one
    bool terminal = false; // Terminal: started in a terminal
    bool dbusActivatable = false; // DBusActivatable: started through the session bus
    // A desktop action of the application (its "Desktop Action" group's id), whose own Name is
    // actionName and whose Exec is exec; empty for the application itself.
    QString action;
    QString actionName;
};

/// How installed() draws the applications' icons.
struct IconRequest
{
    QString theme; // the desktop's icon theme; hicolor, the theme every theme falls back on, too
    int pixels = 16; // the side of the square an icon is drawn in, in device pixels
};

/// What installed() found.
struct InstalledApps
{
    QList<DesktopApp> apps; // each application, followed by its actions
    // The folders that were read, and the nearest existing folder above one that is missing:
    // where a change to the applications would be seen.
    QStringList folders;
};

class Applications
{
public:
    virtual ~Applications() = default;
    /// The applications the desktop's menu offers: the desktop entries of
    /// $XDG_DATA_HOME/applications and of each $XDG_DATA_DIRS/applications, a user's entry
    /// hiding a system one of the same id, without those that are hidden, not shown, not
    /// applications, lacking their TryExec or Exec program or not for the current desktop, each
    /// with the actions its entry lists. Names are in the language of the user's messages. An
    /// entry that cannot be read (no plain file, say) or has nothing to start is left out; an icon
    /// that cannot be read is drawn as the theme's generic program icon. None at all where the
    /// desktop's own reader of the folders would not end on them. Reads files and may wait on
    /// the desktop's reader: run it off the window's thread; it may be run on any thread.
    virtual InstalledApps installed(const IconRequest &icons) = 0;
    /// The application that the desktop entry file \a path describes, whether the menu shows it
    /// or not; nothing, with the reason in \a why, when the file cannot be read or is no
    /// application entry that can be started. Reads that one plain file and lists the folders of
    /// installed(), and may wait on the desktop's reader as installed() does: run it off the
    /// window's thread.
    virtual std::optional<DesktopApp> entryAt(const QString &path, QString *why) = 0;
    /// Calls \a changed on the window's thread shortly after an entry was added to, replaced in
    /// or removed from one of \a folders (what installed() gave); a burst of changes gives one
    /// call. Replaces the watch before; no folders end it.
    virtual void watch(const QStringList &folders, std::function<void()> changed) = 0;
};

struct Services
{
    Beeper &beeper;
    Dialogs &dialogs;
    Launcher &launcher;
    Clipboard &clipboard;
    Clock &clock;
    FileWatcher &fileWatcher;
    Applications &applications;
    WindowSystem &windowSystem;
    QString programFolder; // the folder that holds the list file and the scratch file
};

} // namespace vantrel

// What the window uses of two more parts of this folder: a request from another start, and the
// command line of an installed application.
#include "desktopcommand.h"
#include "instancerequest.h"
