#include "logcategories.h"

namespace vantrel {

// Off until asked: the launches' and the instance's lines are info, below the warnings these
// categories let through; the applications' are warnings (a broken entry is the desktop's, and
// the menu passes it over too), below the critical ones.
Q_LOGGING_CATEGORY(lcLaunch, "vantrel.launch", QtWarningMsg)
Q_LOGGING_CATEGORY(lcInstance, "vantrel.instance", QtWarningMsg)
Q_LOGGING_CATEGORY(lcApps, "vantrel.apps", QtCriticalMsg)

} // namespace vantrel
