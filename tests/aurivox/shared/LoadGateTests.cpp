#include <gtest/gtest.h>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>

#include "aurivox/shared/LoadGate.h"
#include "platform/foundation/CancellationError.h"

namespace aurivox {
namespace {

// An owner's mutex and loaded flag around a gate, and a second caller that is known to be waiting
// in the gate: it signals under the owner's mutex right before entering, which the gate releases
// only once that caller waits.
class LoadGateTest : public ::testing::Test {
protected:
    // The first caller's entry; the gate is closed afterwards.
    void openFirstLoad() {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(gate.enter(lock, [&] { return loaded; }, {}));
    }

    // Starts the second caller and returns once it waits in the gate.
    void startWaiter(std::stop_token stop = {}) {
        waiter = std::thread([this, stop] {
            std::unique_lock lock(mutex);
            waiting = true;
            changed.notify_all();
            try {
                loadsItself = gate.enter(lock, [&] { return loaded; }, stop);
            } catch (...) {
                waiterError = std::current_exception();
            }
        });
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return waiting; });
    }

    // The first caller's end, with its outcome; the error it rethrows is given back.
    std::exception_ptr finishFirstLoad(std::exception_ptr error, bool succeeded) {
        std::unique_lock lock(mutex);
        if (succeeded) loaded = true;
        try {
            gate.leave(lock, error);
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }

    void TearDown() override {
        if (waiter.joinable()) waiter.join();
    }

    std::mutex mutex;
    std::condition_variable changed;
    LoadGate gate;
    bool loaded = false;
    bool waiting = false;
    std::thread waiter;
    std::optional<bool> loadsItself;
    std::exception_ptr waiterError;
};

std::string message(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

TEST_F(LoadGateTest, OnlyAnUnloadedOwnerLoads) {
    openFirstLoad();
    EXPECT_FALSE(finishFirstLoad(nullptr, true));
    std::unique_lock lock(mutex);
    EXPECT_FALSE(gate.enter(lock, [&] { return loaded; }, {}));
}

TEST_F(LoadGateTest, AWaiterTakesTheLoadItWaitedFor) {
    openFirstLoad();
    startWaiter();
    EXPECT_FALSE(finishFirstLoad(nullptr, true));
    waiter.join();
    EXPECT_EQ(loadsItself, false);
    EXPECT_FALSE(waiterError);
}

TEST_F(LoadGateTest, AWaiterTakesTheErrorOfTheLoadItWaitedFor) {
    openFirstLoad();
    startWaiter();
    const auto thrown = finishFirstLoad(std::make_exception_ptr(std::runtime_error("no network")), false);
    waiter.join();
    ASSERT_TRUE(thrown);
    EXPECT_EQ(message(thrown), "no network");
    ASSERT_TRUE(waiterError);
    EXPECT_EQ(message(waiterError), "no network");
    EXPECT_FALSE(loadsItself);
    // The gate is open again: a later caller loads.
    std::unique_lock lock(mutex);
    EXPECT_TRUE(gate.enter(lock, [&] { return loaded; }, {}));
}

TEST_F(LoadGateTest, AStoppedLoadLeavesTheLoadToTheWaiter) {
    openFirstLoad();
    startWaiter();
    const auto thrown = finishFirstLoad(std::make_exception_ptr(platform::foundation::CancellationError()), false);
    waiter.join();
    EXPECT_TRUE(thrown);
    EXPECT_FALSE(waiterError);
    EXPECT_EQ(loadsItself, true);
}

TEST_F(LoadGateTest, AWaiterCanBeStopped) {
    openFirstLoad();
    std::stop_source stop;
    startWaiter(stop.get_token());
    stop.request_stop();
    waiter.join();
    ASSERT_TRUE(waiterError);
    EXPECT_THROW(std::rethrow_exception(waiterError), platform::foundation::CancellationError);
    EXPECT_FALSE(finishFirstLoad(nullptr, true));
}

}  // namespace
}  // namespace aurivox
