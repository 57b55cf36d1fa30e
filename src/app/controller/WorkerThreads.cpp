/*
 * Keeps every thread in a list with a done flag, both under one lock, and joins finished threads
 * whenever a new one starts.
 */
#include "app/controller/WorkerThreads.h"

namespace mirelo {

WorkerThreads::~WorkerThreads() {
    // The list is swapped out so that joining happens without lock_: a finishing worker needs the
    // lock to set its flag, and holding it here would deadlock.
    std::list<Worker> workers;
    {
        std::lock_guard lock(lock_);
        workers.swap(workers_);
    }
    for (auto& worker : workers)
        if (worker.thread.joinable()) worker.thread.join();
}

void WorkerThreads::start(std::function<void()> body) {
    std::lock_guard lock(lock_);
    reap();
    auto done = std::make_shared<bool>(false);
    workers_.push_back(Worker{std::thread([this, body = std::move(body), done] {
                                  body();
                                  std::lock_guard finished(lock_);
                                  *done = true;
                              }),
                              done});
}

void WorkerThreads::reap() {
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (*it->done) {
            // The flag was set under lock_, which the worker has since released, so this join
            // cannot block on the lock held here.
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace mirelo
