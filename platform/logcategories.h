#pragma once

#include <QLoggingCategory>

namespace vantrel {

// Where a desktop-integration step fails quietly on purpose (no token, no scope, no X reply, an
// entry or icon passed over), it writes one line under its category. Off by default:
// QT_LOGGING_RULES="vantrel.*=true" turns them all on.
Q_DECLARE_LOGGING_CATEGORY(lcLaunch) // "vantrel.launch": startup ids, tokens, scopes, feedback
Q_DECLARE_LOGGING_CATEGORY(lcInstance) // "vantrel.instance": one window per list
Q_DECLARE_LOGGING_CATEGORY(lcApps) // "vantrel.apps": the installed applications

} // namespace vantrel
