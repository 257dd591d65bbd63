#pragma once

#include <QString>

#include <functional>

namespace vantrel {

// One window per list: the first start from a program folder holds that folder's list, a later
// start from the same folder asks it to come forward and ends.
class SingleInstance
{
public:
    virtual ~SingleInstance() = default;
    /// Claims the list of \a programFolder for this process for as long as it runs. Returns
    /// false when a running program holds it already; that one has then been asked to come
    /// forward. A holder that was killed holds nothing.
    virtual bool claim(const QString &programFolder) = 0;
    /// Calls \a handler, on the window's thread, each time a later start asks to come forward.
    virtual void onComeForward(std::function<void()> handler) = 0;
};

} // namespace vantrel
