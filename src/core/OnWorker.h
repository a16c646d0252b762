#pragma once

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <utility>

// Runs `work` on a worker thread of the global pool; `watcher` follows it and
// reports its result, in the watcher's thread, when it is done. A watcher
// given newer work follows only that.
template<class Result, class Work>
void runOnWorker(QFutureWatcher<Result> &watcher, Work work)
{
    auto promise = std::make_shared<QPromise<Result>>();
    watcher.setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        promise->start();
        promise->addResult(work());
        promise->finish();
    });
}
