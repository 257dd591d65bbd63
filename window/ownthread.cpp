#include "ownthread.h"

#include <QFutureWatcher>

namespace vantrel {

namespace {

// The longest the end waits for work under way: work held up in the file system (a hung mount)
// is left to end on its own.
constexpr int kMostWaitMs = 250;

} // namespace

OwnThread::~OwnThread()
{
    if (!m_pool || m_pool->waitForDone(kMostWaitMs))
        return;
    // The pool goes once its work is over, if the program still runs then.
    QThreadPool *pool = m_pool.release();
    auto *left = new QFutureWatcher<void>(pool);
    QObject::connect(left, &QFutureWatcherBase::finished, pool, &QObject::deleteLater);
    left->setFuture(m_last);
}

QThreadPool &OwnThread::pool()
{
    if (!m_pool) {
        m_pool = std::make_unique<QThreadPool>();
        m_pool->setMaxThreadCount(1);
        m_pool->setExpiryTimeout(0);
    }
    return *m_pool;
}

} // namespace vantrel
