#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "aurivox/shared/download/SyntheticHub.h"

namespace aurivox::testing {

// Runs `initialize` and, once its first file transfer is under way (transfers slowed down), a
// second `initialize` on another thread; returns when both have ended, true when the second one
// started during the first and returned normally.
inline bool secondLoadDuringFirst(SyntheticHub& files, const std::function<void()>& initialize) {
    files.delayFiles(std::chrono::milliseconds(20));
    std::atomic<bool> started{false};
    std::atomic<bool> secondLoaded{false};
    std::thread second;
    files.onFile([&](const std::string&) {
        if (started.exchange(true)) return;
        second = std::thread([&] {
            initialize();
            secondLoaded = true;
        });
    });
    initialize();
    if (second.joinable()) second.join();
    return started && secondLoaded;
}

}  // namespace aurivox::testing
