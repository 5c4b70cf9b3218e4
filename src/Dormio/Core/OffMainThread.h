#pragma once

// A task of the background pool whose result comes back to the main thread: `work` runs on the pool, and
// `use` takes its result on `owner`'s thread, or never where `owner` is gone by then.

#include "OstrelKit/Background.h"

#include <QFutureWatcher>
#include <QtConcurrent>
#include <utility>

namespace dormio {

template <typename Work, typename Use> void offMainThread(QObject* owner, Work work, Use use) {
    using Result = decltype(work());
    auto* watcher = new QFutureWatcher<Result>(owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, owner,
                     [watcher, use = std::move(use)]() mutable {
                         watcher->deleteLater();
                         use(watcher->future().takeResult());
                     });
    watcher->setFuture(QtConcurrent::run(&Background::pool(), std::move(work)));
}

} // namespace dormio
