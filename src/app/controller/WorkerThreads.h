#pragma once

#include <QObject>
#include <QPointer>

#include <atomic>
#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <variant>

#include "app/controller/MainThread.h"

namespace mirelo {

// Blocking work of a main-thread object (capture start and stop, mixing, pipeline runs) on a
// worker thread of its own, continued on the main thread with what it produced or threw.
// The continuation runs only while the guard exists, so it may use the guard freely; the work
// itself must not touch the guard's state (it captures what it needs by value).
//
// Made and used on the main thread. Destroying it waits for every piece of work still
// running (their continuations are dropped), so no worker outlives its owner.
class WorkerThreads {
public:
    // What a piece of work produced (its value) or the exception it threw.
    template <class T>
    struct Outcome {
        std::optional<T> value;
        std::exception_ptr error;

        // The value, or the exception rethrown.
        T& get() {
            if (error) std::rethrow_exception(error);
            return *value;
        }
    };

    explicit WorkerThreads(QObject* guard) : guard_(guard) {}
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // Runs `work` on a new worker thread, then `then` on the main thread with its Outcome
    // (std::monostate for work that returns nothing).
    template <class Work, class Then>
    void run(Work work, Then then) {
        using Result = std::invoke_result_t<Work&>;
        using Value = std::conditional_t<std::is_void_v<Result>, std::monostate, Result>;
        ++*inFlight_;
        start([work = std::move(work), then = std::move(then), guard = guard_, inFlight = inFlight_]() mutable {
            Outcome<Value> outcome;
            try {
                if constexpr (std::is_void_v<Result>) {
                    work();
                    outcome.value.emplace();
                } else {
                    outcome.value.emplace(work());
                }
            } catch (...) {
                outcome.error = std::current_exception();
            }
            MainThread::post(guard, [then = std::move(then), outcome = std::move(outcome), inFlight]() mutable {
                --*inFlight;
                then(std::move(outcome));
            });
        });
    }

    // The number of pieces of work whose continuation has not run yet: work that has finished
    // counts until its result has reached the main thread, so a caller never sees a gap between
    // the work and what it hands on.
    std::size_t running() const { return *inFlight_; }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<bool> done;  // under lock_
    };

    void start(std::function<void()> body);
    // Joins the workers that have finished; under lock_.
    void reap();

    QPointer<QObject> guard_;
    // Shared with the continuations, which may still be queued once this object has gone.
    std::shared_ptr<std::atomic<std::size_t>> inFlight_ = std::make_shared<std::atomic<std::size_t>>(0);
    mutable std::mutex lock_;
    std::list<Worker> workers_;
};

}  // namespace mirelo
