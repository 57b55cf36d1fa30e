#include <gtest/gtest.h>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>

#include "aurivox/shared/SharedLoad.h"
#include "platform/foundation/CancellationError.h"

namespace aurivox {
namespace {

// An owner's mutex and loaded flag around a shared load. The first caller's load runs on a thread
// of its own until the test hands it its outcome; a second caller is known to be waiting once it
// has signalled under the owner's mutex right before its run, which releases the mutex only once
// that caller waits.
class SharedLoadTest : public ::testing::Test {
protected:
    // Starts the first caller and returns once its load runs.
    void startFirstLoad() {
        first = std::thread([this] {
            std::unique_lock lock(mutex);
            try {
                shared.run(lock, {}, [&] { return loaded; }, [&] {
                    std::unique_lock own(outcomeMutex);
                    firstRunning = true;
                    outcomeChanged.notify_all();
                    outcomeChanged.wait(own, [&] { return outcome.has_value(); });
                    if (*outcome) std::rethrow_exception(*outcome);
                    return true;
                }, [&](bool) { loaded = true; });
            } catch (...) {
                firstError = std::current_exception();
            }
        });
        std::unique_lock own(outcomeMutex);
        outcomeChanged.wait(own, [&] { return firstRunning; });
    }

    // Starts the second caller and returns once it waits for the first one's load.
    void startWaiter(std::stop_token stop = {}) {
        waiter = std::thread([this, stop] {
            std::unique_lock lock(mutex);
            waiting = true;
            changed.notify_all();
            try {
                waiterLoaded = shared.run(lock, stop, [&] { return loaded; }, [&] { loaded = true; });
            } catch (...) {
                waiterError = std::current_exception();
            }
        });
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return waiting; });
    }

    // Ends the first caller's load with no error (success) or the given one.
    void finishFirstLoad(std::exception_ptr error) {
        {
            std::lock_guard own(outcomeMutex);
            outcome = error;
        }
        outcomeChanged.notify_all();
        first.join();
    }

    void TearDown() override {
        if (first.joinable()) finishFirstLoad(nullptr);
        if (waiter.joinable()) waiter.join();
    }

    std::mutex mutex;
    std::condition_variable changed;
    SharedLoad shared;
    bool loaded = false;
    bool waiting = false;

    std::mutex outcomeMutex;
    std::condition_variable outcomeChanged;
    bool firstRunning = false;
    std::optional<std::exception_ptr> outcome;
    std::thread first;
    std::exception_ptr firstError;

    std::thread waiter;
    std::optional<bool> waiterLoaded;
    std::exception_ptr waiterError;
};

std::string message(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

TEST_F(SharedLoadTest, OnlyAnUnloadedOwnerLoadsAndAFailedLoadIsNotPublished) {
    std::unique_lock lock(mutex);
    int published = 0;
    EXPECT_THROW(shared.run(lock, {}, [&] { return loaded; }, []() -> int { throw std::runtime_error("no disk"); },
                            [&](int) { ++published; }),
                 std::runtime_error);
    EXPECT_EQ(published, 0);
    EXPECT_TRUE(shared.run(lock, {}, [&] { return loaded; }, [] { return 7; }, [&](int value) {
        published = value;
        loaded = true;
    }));
    EXPECT_EQ(published, 7);
    EXPECT_FALSE(shared.run(lock, {}, [&] { return loaded; }, [] { ADD_FAILURE() << "loaded twice"; }));
}

TEST_F(SharedLoadTest, AWaiterTakesTheLoadItWaitedFor) {
    startFirstLoad();
    startWaiter();
    finishFirstLoad(nullptr);
    waiter.join();
    EXPECT_FALSE(firstError);
    EXPECT_EQ(waiterLoaded, false);
    EXPECT_FALSE(waiterError);
}

TEST_F(SharedLoadTest, AWaiterTakesTheErrorOfTheLoadItWaitedFor) {
    startFirstLoad();
    startWaiter();
    finishFirstLoad(std::make_exception_ptr(std::runtime_error("no network")));
    waiter.join();
    ASSERT_TRUE(firstError);
    EXPECT_EQ(message(firstError), "no network");
    ASSERT_TRUE(waiterError);
    EXPECT_EQ(message(waiterError), "no network");
    EXPECT_FALSE(waiterLoaded);
    // Nothing is loaded: a later caller loads.
    std::unique_lock lock(mutex);
    EXPECT_TRUE(shared.run(lock, {}, [&] { return loaded; }, [&] { loaded = true; }));
}

TEST_F(SharedLoadTest, AStoppedLoadLeavesTheLoadToTheWaiter) {
    startFirstLoad();
    startWaiter();
    finishFirstLoad(std::make_exception_ptr(platform::foundation::CancellationError()));
    waiter.join();
    EXPECT_TRUE(firstError);
    EXPECT_FALSE(waiterError);
    EXPECT_EQ(waiterLoaded, true);
}

TEST_F(SharedLoadTest, AWaiterCanBeStopped) {
    startFirstLoad();
    std::stop_source stop;
    startWaiter(stop.get_token());
    stop.request_stop();
    waiter.join();
    ASSERT_TRUE(waiterError);
    EXPECT_THROW(std::rethrow_exception(waiterError), platform::foundation::CancellationError);
    finishFirstLoad(nullptr);
    EXPECT_FALSE(firstError);
    EXPECT_TRUE(loaded);
}

}  // namespace
}  // namespace aurivox
