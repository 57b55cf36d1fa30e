#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>

#include "platform/foundation/RepeatingTimerSource.h"

namespace mirelo::testing {

// Repeating timers whose ticks the test fires by hand. Single-threaded; timers must not
// outlive the source.
class ManualTimerSource final : public platform::foundation::RepeatingTimerSource {
public:
    std::unique_ptr<Timer> schedule(std::chrono::nanoseconds interval, std::function<void()> tick) override {
        const std::size_t id = next_++;
        timers_[id] = Entry{interval, std::move(tick)};
        ++scheduled_;
        return std::make_unique<Handle>(*this, id);
    }

    // Fires one tick of every live timer.
    void tick() {
        auto live = timers_;  // a tick may schedule or drop timers
        for (auto& [id, entry] : live)
            if (timers_.contains(id)) entry.tick();
    }

    std::size_t live() const { return timers_.size(); }
    std::size_t scheduled() const { return scheduled_; }
    // The interval of the only live timer (zero when there is none).
    std::chrono::nanoseconds interval() const {
        return timers_.empty() ? std::chrono::nanoseconds(0) : timers_.begin()->second.interval;
    }

private:
    struct Entry {
        std::chrono::nanoseconds interval{};
        std::function<void()> tick;
    };
    class Handle final : public Timer {
    public:
        Handle(ManualTimerSource& source, std::size_t id) : source_(source), id_(id) {}
        ~Handle() override { source_.timers_.erase(id_); }

    private:
        ManualTimerSource& source_;
        std::size_t id_;
    };

    std::map<std::size_t, Entry> timers_;
    std::size_t next_ = 1;
    std::size_t scheduled_ = 0;
};

}  // namespace mirelo::testing
