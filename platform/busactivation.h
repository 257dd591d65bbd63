#pragma once

#include <QByteArray>
#include <QDBusMessage>
#include <QString>

namespace vantrel {

/// The most of the bus's reason a failed activation is told with: whoever owns the name writes
/// it, and a box took more than half a minute to lay out an answer of 30 MB.
inline constexpr qsizetype kMostActivationFailureCharacters = 300;

// An application started over the session bus, as a desktop entry with DBusActivatable asks:
// org.freedesktop.Application.Activate on the object path of its name, the launch's startup id
// or activation token in the platform data, as GIO sends them. The list keeps such a start as
// the command line of GLib's own tool, "gapplication launch NAME", which any shell could run.

/// The name on the bus that \a commandLine activates: NAME when the line splits into exactly
/// the words "gapplication", "launch" and NAME; empty for any other line.
QString busActivationName(const QString &commandLine);

/// Whether \a name is a well-known name on the bus, as an application's is: two or more
/// elements joined by dots, each of ASCII letters, digits, "_" and "-" and not beginning with a
/// digit, 255 characters at most.
bool isBusName(const QString &name);

/// The name on the bus of the application whose desktop entry is the file \a path, as GIO takes
/// it: the file's name less ".desktop"; empty when it does not end so.
QString entryBusName(const QString &path);

/// The command line that activates the application \a name: "gapplication launch NAME".
QString busActivationLine(const QString &name);

/// What a failed activation is told with: the bus's reason \a message (the application's own,
/// where it refused), its first kMostActivationFailureCharacters characters with "…" after them
/// where it is longer, without a full stop at its end, as the text around it ends in its own.
QString activationFailure(const QString &message);

/// The call that activates the application \a name: Activate at its object path (a slash, then
/// the name with its dots as slashes and its dashes as underscores), with "desktop-startup-id"
/// set to \a startupId and "activation-token" to \a activationToken where they are not empty.
QDBusMessage activationCall(
    const QString &name, const QByteArray &startupId, const QByteArray &activationToken);

} // namespace vantrel
