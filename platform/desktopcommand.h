#pragma once

#include "services.h"

#include <QString>
#include <QStringList>

namespace vantrel {

// Vantrel's command lines are split into words the way QProcess::splitCommand splits them (as
// the launcher does): blanks separate words, double quotes group them, and three double quotes
// in a row stand for one. A word cannot be empty.

/// The command line that the split turns back into exactly \a words: a word holding a blank or a
/// double quote is put in double quotes, each of its double quotes written as three. Empty when
/// a word is empty or there are no words, as no command line splits into those.
QString joinCommandLine(const QStringList &words);

/// The program and arguments that \a app's Exec starts when no file is given: its field codes
/// %f %F %u %U removed, %i as "--icon" and the icon, %c as the name, %k as the entry's file, %%
/// as %, the deprecated and unknown ones removed; a word that held only field codes expanding to
/// nothing is gone.
QStringList expandFieldCodes(const DesktopApp &app);

/// The command line that starts \a app as the desktop's menu starts it: its program and
/// arguments, through "env -C" in its Path folder, through "x-terminal-emulator -e" when it
/// runs in a terminal, and through "gio launch" and its desktop entry when it is started over
/// the session bus, or when its words cannot be written as one line of the list. A desktop action
/// is started with its own Exec, also for an application started over the bus. Empty when none
/// of these can be written.
QString desktopCommandLine(const DesktopApp &app);

} // namespace vantrel
