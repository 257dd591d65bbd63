#pragma once

#include <functional>

class QSocketNotifier;

namespace vantrel {

/// A descriptor and the notifier that says when it can be read, made and ended as one (or handed
/// back, for a library's descriptor). Ending it inside the notifier's own signal is safe: the
/// notifier is switched off at once and deleted later.
class WatchedDescriptor
{
public:
    WatchedDescriptor() = default;
    /// Takes over \a fd and calls \a readable, on this thread, whenever it can be read.
    WatchedDescriptor(int fd, std::function<void()> readable);
    ~WatchedDescriptor();
    WatchedDescriptor(WatchedDescriptor &&other) noexcept;
    WatchedDescriptor &operator=(WatchedDescriptor &&other) noexcept;
    WatchedDescriptor(const WatchedDescriptor &) = delete;
    WatchedDescriptor &operator=(const WatchedDescriptor &) = delete;

    /// The descriptor, or -1 once ended.
    int fd() const { return m_fd; }
    /// Switches the notifier off and closes the descriptor.
    void reset();
    /// Switches the notifier off and hands the descriptor back to the caller, open.
    int release();

private:
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace vantrel
