#pragma once

#include <QString>

namespace vantrel {

/// The system's text for the error number \a error, as a message shows it ("No such file or
/// directory").
QString systemErrorText(int error);

} // namespace vantrel
