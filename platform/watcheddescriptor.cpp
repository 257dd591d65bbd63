#include "watcheddescriptor.h"

#include <QSocketNotifier>

#include <unistd.h>
#include <utility>

namespace vantrel {

WatchedDescriptor::WatchedDescriptor(int fd, std::function<void()> readable)
    : m_fd(fd)
    , m_notifier(new QSocketNotifier(fd, QSocketNotifier::Read))
{
    QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier,
        [readable = std::move(readable)] { readable(); });
}

WatchedDescriptor::~WatchedDescriptor()
{
    reset();
}

WatchedDescriptor::WatchedDescriptor(WatchedDescriptor &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_notifier(std::exchange(other.m_notifier, nullptr))
{
}

WatchedDescriptor &WatchedDescriptor::operator=(WatchedDescriptor &&other) noexcept
{
    if (this != &other) {
        reset();
        m_fd = std::exchange(other.m_fd, -1);
        m_notifier = std::exchange(other.m_notifier, nullptr);
    }
    return *this;
}

void WatchedDescriptor::reset()
{
    if (const int fd = release(); fd >= 0)
        ::close(fd);
}

int WatchedDescriptor::release()
{
    if (m_notifier) {
        // Off before the descriptor is closed, so that the event loop never polls a number the
        // system may hand out again; deleted later, as this may run inside its own signal.
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    return std::exchange(m_fd, -1);
}

} // namespace vantrel
