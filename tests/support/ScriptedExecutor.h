#pragma once

#include <cstddef>
#include <deque>
#include <functional>

#include "platform/foundation/Executor.h"

namespace mirelo::testing {

// An owner's thread driven by the test: posted work waits in a queue until the test runs it.
// Single-threaded; the executor it hands out must not outlive it.
class ScriptedExecutor {
public:
    platform::foundation::Executor executor() {
        return [this](std::function<void()> work) { queue_.push_back(std::move(work)); };
    }

    std::size_t pending() const { return queue_.size(); }

    // Runs the work posted so far and whatever that work posts, until the queue is empty.
    // Returns how many pieces ran.
    std::size_t drain() {
        std::size_t ran = 0;
        while (!queue_.empty()) {
            auto work = std::move(queue_.front());
            queue_.pop_front();
            work();
            ++ran;
        }
        return ran;
    }

private:
    std::deque<std::function<void()>> queue_;
};

}  // namespace mirelo::testing
