#pragma once

#include <QString>
#include <QStringList>

namespace vantrel {

/// What the program was asked to do by its arguments.
struct CommandLine
{
    enum class Action {
        Run, // open the window (or bring the open one of this list forward), then launch
        Help, // print helpText() and end with 0
        Refuse, // print the reason on one line and end with 2, starting and saving nothing
    };
    Action action = Action::Run;
    int launchSlot = 0; // 1 to 10 for --launch N; 0 for a plain start
    QString reason; // why the arguments are refused
};

/// Reads the program's arguments, without the program's own name. Nothing, "--help" (or
/// "-h"), or "--launch N" / "--launch=N" with N from 1 to 10; anything else is refused.
CommandLine parseCommandLine(const QStringList &arguments);

/// The text that "vantrel --help" prints.
QString helpText();

} // namespace vantrel
