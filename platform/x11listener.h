#pragma once

#include "watcheddescriptor.h"

#include <QByteArray>
#include <QList>
#include <QSet>

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>

struct xcb_connection_t;

namespace vantrel {

/// A top-level window that has just been mapped, and what tells whose it is.
struct MappedWindow
{
    uint32_t window = 0;
    QByteArray startupId; // its _NET_STARTUP_ID, or empty
    int wmPid = 0; // its _NET_WM_PID, or 0
    int clientPid = 0; // the process of the X client that made it, through XRes; or 0
};

/// Ends its watch when destroyed.
class MapWatch
{
public:
    virtual ~MapWatch() = default;
};

/// An X connection of its own, opened (with libxcb-res) when first needed, that hears which
/// windows map while a launch waits, and the server's time: Qt's connection hands other clients'
/// windows to nothing but a process-wide event filter.
class X11Listener
{
public:
    X11Listener();
    ~X11Listener();
    X11Listener(const X11Listener &) = delete;
    X11Listener &operator=(const X11Listener &) = delete;

    /// Calls \a mapped for each top-level window of any client that maps while the returned
    /// watch lives; null when the X server cannot be reached.
    std::unique_ptr<MapWatch> watchMaps(std::function<void(const MappedWindow &)> mapped);
    /// Calls \a now once with the X server's time as it answers; not at all when it cannot be
    /// reached.
    void askTime(std::function<void(uint32_t time)> now);

private:
    class Watch;
    struct Query
    {
        uint32_t window;
        unsigned int attributes = 0; // a window just made: is it mapped already?
        unsigned int startupId = 0;
        unsigned int pid = 0;
        unsigned int client = 0;
    };

    bool open();
    void close();
    void process();
    void handle(const void *event);
    bool takeReplies();
    void queryMapped(uint32_t window);
    void selectOnRoot(bool on);
    void endWatch(Watch *watch);

    xcb_connection_t *m_connection = nullptr;
    bool m_failed = false;
    WatchedDescriptor m_readable;
    uint32_t m_root = 0;
    uint32_t m_timeWindow = 0;
    uint32_t m_pidAtom = 0;
    uint32_t m_startupIdAtom = 0;
    struct XRes;
    std::unique_ptr<XRes> m_xres; // none without the extension or its library
    std::list<Watch *> m_watches;
    QSet<uint32_t> m_selected; // windows whose own map this connection was asked to hear
    QSet<uint32_t> m_queried; // windows looked at while the present watches lasted
    std::deque<Query> m_queries;
    std::deque<std::function<void(uint32_t)>> m_timeAsked;
};

} // namespace vantrel
