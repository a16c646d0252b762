#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <type_traits>
#include <utility>

// Runs `work` on a worker thread of `pool`; the returned future holds its
// result. The future counts as running from the start, so waiting for its
// result waits even while the work is still queued. A pool of one thread runs
// the work given to it one after another, in the order given.
template<class Work>
auto startOnWorker(QThreadPool &pool, Work work)
{
    using Result = std::invoke_result_t<Work &>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    pool.start([promise, work = std::move(work)]() mutable {
        if constexpr (std::is_void_v<Result>)
            work();
        else
            promise->addResult(work());
        promise->finish();
    });
    return future;
}

// As above, on the global pool.
template<class Work>
auto startOnWorker(Work work)
{
    return startOnWorker(*QThreadPool::globalInstance(), std::move(work));
}

// Runs `work` on a worker thread of the global pool; `watcher` follows it and
// reports its result, in the watcher's thread, when it is done. A watcher
// given newer work follows only that.
template<class Result, class Work>
void runOnWorker(QFutureWatcher<Result> &watcher, Work work)
{
    watcher.setFuture(startOnWorker(std::move(work)));
}
