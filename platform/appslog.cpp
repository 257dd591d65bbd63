#include "appslog.h"

namespace vantrel {

// Warnings stay off by default: a broken entry is the desktop's, and the menu passes it over too.
Q_LOGGING_CATEGORY(lcApps, "vantrel.apps", QtCriticalMsg)

} // namespace vantrel
