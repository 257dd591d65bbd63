#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <memory>

namespace vantrel {

// A thread of an object's own for work that the file system may hold up (a mount that does not
// answer, GIO's own walk of the applications folders): one piece of work at a time, in the order
// asked, the thread ending after each. Its end waits for the work under way at most a quarter of
// a second; then the thread is left to end once that work is done, its results going to no one.
class OwnThread
{
public:
    OwnThread() = default;
    ~OwnThread();
    OwnThread(const OwnThread &) = delete;
    OwnThread &operator=(const OwnThread &) = delete;

    /// Runs \a work there, after the work asked for before; the future gives its result.
    template <typename Work> auto run(Work work) -> QFuture<decltype(work())>
    {
        using Result = decltype(work());
        auto promise = std::make_shared<QPromise<Result>>();
        QFuture<Result> future = promise->future();
        promise->start();
        m_last = QFuture<void>(future);
        pool().start([promise, work = std::move(work)]() mutable {
            promise->addResult(work());
            promise->finish();
        });
        return future;
    }

private:
    QThreadPool &pool();

    std::unique_ptr<QThreadPool> m_pool;
    QFuture<void> m_last; // of the work asked for last, which ends last
};

} // namespace vantrel
