#pragma once

#include <QLoggingCategory>

namespace vantrel {

// What the installed applications' reading passes over (an entry or an icon that cannot be
// read), one line each; off unless QT_LOGGING_RULES turns "vantrel.apps" on.
Q_DECLARE_LOGGING_CATEGORY(lcApps)

} // namespace vantrel
