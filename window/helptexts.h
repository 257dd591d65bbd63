#pragma once

#include <QString>

namespace vantrel {

// The fixed texts of the window: message-box lines are joined by CR alone.
QString basicHelpText();
QString editingHelpText();
QString aboutText();
QString noticeText();

} // namespace vantrel
