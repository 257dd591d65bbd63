#include "logcategories.h"

namespace vantrel {

// Warnings and above only: the lines of the steps that fail quietly are info, off until asked.
Q_LOGGING_CATEGORY(lcLaunch, "vantrel.launch", QtWarningMsg)
Q_LOGGING_CATEGORY(lcInstance, "vantrel.instance", QtWarningMsg)
Q_LOGGING_CATEGORY(lcApps, "vantrel.apps", QtWarningMsg)

} // namespace vantrel
