#pragma once

#include <QString>

#include <memory>

class QApplication;

namespace vantrel {

/// Makes the application object, which opens the display. Where the toolkit can open none (no
/// display named, or none that answers), calls \a noDisplay with a line that says so, in place
/// of the toolkit's own messages and abort, and ends the program with status 1. What the
/// toolkit says while it starts is otherwise passed on once it has started.
std::unique_ptr<QApplication> startToolkit(
    int &argc, char **argv, void (*noDisplay)(const QString &line));

} // namespace vantrel
