#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/overlay/OverlayEngine.h"
#include "core/stages/ScriptedChatModel.h"
#include "platform/foundation/Date.h"

namespace mirelo::testing {

// A chat model answering from a function of the request; it counts the calls it finished,
// and can hold every call until the test opens its gate.
class OverlayModelScript : public ChatModel {
public:
    using Request = ScriptedChatModel::Request;
    using Answer = std::function<std::string(const Request&, size_t call)>;

    explicit OverlayModelScript(Answer answer) : answer_(std::move(answer)) {}

    // Readings get `reading`, answers get `answer`.
    static std::shared_ptr<OverlayModelScript> replying(std::string reading, std::string answer = "{}") {
        return std::make_shared<OverlayModelScript>(
            [reading, answer](const Request& request, size_t) {
                return request.system == OverlayEngine::readingInstruction() ? reading : answer;
            });
    }

    using ChatModel::chat;
    std::string chat(const std::string& system, const std::string& user, bool jsonFormat, int maxTokens,
                     std::stop_token stop) const override {
        size_t call;
        {
            std::unique_lock lock(mutex_);
            call = requests_.size();
            requests_.push_back({system, user, jsonFormat, maxTokens});
            changed_.notify_all();
            changed_.wait(lock, stop, [&] { return !closed_; });
        }
        if (stop.stop_requested()) {
            stopped_ = true;
            throw std::runtime_error("stopped");
        }
        std::string reply = answer_(Request{system, user, jsonFormat, maxTokens}, call);
        ++finished_;
        return reply;
    }

    // While closed, calls wait (until the gate opens or their stop token fires).
    void close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    void open() {
        std::lock_guard lock(mutex_);
        closed_ = false;
        changed_.notify_all();
    }

    std::vector<Request> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    size_t finished() const { return finished_; }
    bool stopped() const { return stopped_; }

    // Waits (up to five seconds) until `count` requests have arrived.
    bool awaitRequests(size_t count) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return requests_.size() >= count; });
    }

private:
    Answer answer_;
    mutable std::mutex mutex_;
    mutable std::condition_variable_any changed_;
    mutable std::vector<Request> requests_;
    bool closed_ = false;
    mutable std::atomic<size_t> finished_{0};
    mutable std::atomic<bool> stopped_{false};
};

// A clock the test moves by hand.
class ManualClock {
public:
    OverlayEngine::Clock clock() {
        return [seconds = seconds_] { return platform::foundation::Date::fromReferenceSeconds(seconds->load()); };
    }
    void set(double seconds) { seconds_->store(seconds); }

private:
    std::shared_ptr<std::atomic<double>> seconds_ = std::make_shared<std::atomic<double>>(1000);
};

// Every digest the engine sent.
class UpdateLog {
public:
    OverlayEngine::UpdateHandler handler() {
        return [this](const OverlayDigest& digest) {
            std::lock_guard lock(mutex_);
            digests_.push_back(digest);
        };
    }
    std::vector<OverlayDigest> digests() const {
        std::lock_guard lock(mutex_);
        return digests_;
    }
    size_t count() const { return digests().size(); }

private:
    mutable std::mutex mutex_;
    std::vector<OverlayDigest> digests_;
};

// Polls `condition` every millisecond for up to five seconds.
inline bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

// Waits until the model has finished `calls` calls and their replies have reached the engine.
inline void settle(OverlayEngine& engine, const OverlayModelScript& model, size_t calls) {
    ASSERT_TRUE(eventually([&] { return model.finished() >= calls; }));
    // The reply travels from the model's thread to the engine's queue; give it a moment, then
    // queue behind it.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    (void)engine.digest();
}

inline OverlayEngine::Options options(double factInterval = 20, int factWindowTurns = 40, bool retrievalOnly = false,
                                      int maxCards = 50) {
    return OverlayEngine::Options{factInterval, factWindowTurns, 4, retrievalOnly, maxCards};
}

}  // namespace mirelo::testing
