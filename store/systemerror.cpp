#include "systemerror.h"

namespace vantrel {

QString systemErrorText(int error)
{
    // Qt's own, which is safe on any thread (strerror is not).
    return qt_error_string(error);
}

} // namespace vantrel
