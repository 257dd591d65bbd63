#pragma once

#include "instancerequest.h"
#include "programfolder.h"

#include <QString>

#include <functional>

namespace vantrel {

// One window per list: the first start from a program folder holds that folder's list; a later
// start from the same folder, however it reaches the folder, hands its request to the window
// already open and ends.
class SingleInstance
{
public:
    enum class Claim {
        Holding, // this process holds the list: it opens the window
        Answered, // the window open for the list took the request
        NoAnswer, // a process holds the list but did not take the request in time
    };

    virtual ~SingleInstance() = default;
    /// Claims the list of \a folder for this process for as long as it runs or, when a running
    /// program holds it already, hands \a request to that one. A holder that was killed holds
    /// nothing. Where no claim can be made at all, the process runs alone (Holding).
    virtual Claim claim(const ProgramFolder &folder, const InstanceRequest &request) = 0;
    /// After a NoAnswer claim, the text that tells the user so.
    virtual QString noAnswerText() const = 0;
    /// Calls \a handler, on the window's thread, for each request a later start hands over.
    /// Until a handler is set, requests are not answered: the later start tells its user so.
    virtual void onRequest(std::function<void(const InstanceRequest &)> handler) = 0;
};

} // namespace vantrel
