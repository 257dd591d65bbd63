#pragma once

#include <QObject>

class QString;

namespace vantrel {

/// One start, from the request to the end of what the desktop is told of it, of the kind the
/// request needs (today a process; a desktop entry activated over the bus would be another).
class Launch : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    /// Begins the launch. Returns false, with the reason in \a why, when it fails at once; a
    /// failure found later goes to the request's failedLater.
    virtual bool begin(QString *why) = 0;

signals:
    /// Nothing of the launch is left to follow.
    void finished();
};

} // namespace vantrel
