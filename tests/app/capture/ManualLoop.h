#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "app/capture/Executor.h"
#include "app/capture/RepeatingTimer.h"

namespace mirelo::testing {

// An executor and timers the test drives by hand.
struct ManualLoop {
    std::deque<std::function<void()>> posted;
    std::vector<std::function<void()>> ticks;  // every timer ever made, live or not
    int liveTimers = 0;

    struct ManualTimer final : RepeatingTimer {
        ManualLoop* driver;
        bool live = true;
        explicit ManualTimer(ManualLoop* d) : driver(d) { ++driver->liveTimers; }
        ~ManualTimer() override { invalidate(); }
        void invalidate() override {
            if (live) --driver->liveTimers;
            live = false;
        }
    };

    Executor executor() {
        return [this](std::function<void()> work) { posted.push_back(std::move(work)); };
    }
    RepeatingTimerSource timers() {
        return [this](std::chrono::duration<double>, std::function<void()> tick) -> std::unique_ptr<RepeatingTimer> {
            ticks.push_back(std::move(tick));
            return std::make_unique<ManualTimer>(this);
        };
    }
    void runPosted() {
        while (!posted.empty()) {
            auto work = std::move(posted.front());
            posted.pop_front();
            work();
        }
    }
    // One tick of the newest timer, and the poll it posts.
    void tick() {
        ticks.back()();
        runPosted();
    }
};

}  // namespace mirelo::testing
