#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVirtualObject>
#include <QObject>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <memory>
#include <stdexcept>
#include <thread>

#include <unistd.h>

#include "app/controller/ControllerTestSupport.h"
#include "app/controller/MainThread.h"
#include "app/controller/MainThreadTimerSource.h"
#include "app/controller/WorkerThreads.h"
#include "support/PrivateBus.h"
#include "support/ScopedEnv.h"

namespace mirelo {
namespace {

using testing::ScopedEnv;
using testing::waitFor;

TEST(MainThreadHop, RunsLaterInOrderOnTheMainThreadWhileTheGuardLives) {
    auto guard = std::make_unique<QObject>();
    std::vector<int> order;
    auto execute = MainThread::executor(guard.get());
    std::thread([&] {
        for (int i = 0; i < 3; ++i)
            execute([&, i] {
                EXPECT_EQ(QThread::currentThread(), qApp->thread());
                order.push_back(i);
            });
    }).join();
    MainThread::post(guard.get(), [&] { order.push_back(3); });
    EXPECT_TRUE(order.empty());  // never inside the posting call
    ASSERT_TRUE(waitFor([&] { return order.size() == 4; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));

    bool ran = false;
    execute([&] { ran = true; });
    guard.reset();  // gone before the queue is served
    execute([&] { ran = true; });
    testing::spin(std::chrono::milliseconds(50));
    EXPECT_FALSE(ran);
}

#if defined(__SANITIZE_THREAD__)
// ThreadSanitizer's options for a death test: the preset's suppressions in force, and the first
// race ends the process with 66.
std::string haltingOnTheFirstRace() {
    const char* given = std::getenv("TSAN_OPTIONS");
    std::string options = given ? given : "";
    if (options.find("suppressions=") == std::string::npos)
        options += std::string(" suppressions=") + MIRELO_SOURCE_PATH("tests/sanitizers/tsan.supp");
    return options + " halt_on_error=1 exitcode=66";
}

// A worker that writes a plain value before (or, racing, after) posting work that reads it on
// the main thread, then the process ends with 0.
[[noreturn]] void postAndRead(bool writeAfterPosting) {
    QObject guard;
    auto value = std::make_unique<int>(0);
    std::atomic<bool> read{false};
    std::thread worker([&] {
        if (!writeAfterPosting) *value = 1;
        MainThread::post(QPointer<QObject>(&guard), [&] {
            [[maybe_unused]] const volatile int seen = *value;
            read = true;
        });
        if (writeAfterPosting) *value = 2;
    });
    const bool served = waitFor([&] { return read.load(); });
    worker.join();
    std::fflush(nullptr);
    ::_exit(served ? 0 : 1);
}

// The hand-off through the main thread's queue is seen by ThreadSanitizer as what it is, and no
// more: the work is ordered after what its poster wrote before posting, so that is no race, while
// a write after posting still is, with the preset's suppressions in force.
TEST(MainThreadHopDeathTest, UnderThreadSanitizerOrdersOnlyWhatWasWrittenBeforePosting) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ScopedEnv halting("TSAN_OPTIONS", haltingOnTheFirstRace());
    EXPECT_EXIT(postAndRead(false), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(postAndRead(true), ::testing::ExitedWithCode(66), "ThreadSanitizer: data race");
}

// One of our objects, whose private-data pointer our own code writes (with the value it holds,
// so the object stays whole).
class RacedObject : public QObject {
public:
    void rewritePrivateDataPointer() {
        QObjectData* const data = d_ptr.data();
        std::memcpy(static_cast<void*>(&d_ptr), &data, sizeof data);
    }
};

// A worker reads the object's private-data pointer (through Qt's inline accessor, compiled into
// our code) and the main thread then writes it, ordered after the read or, racing, not; then
// the process ends with 0.
[[noreturn]] void readPrivateDataThenWriteIt(bool ordered) {
    auto object = std::make_unique<RacedObject>();
    std::atomic<bool> read{false};
    std::thread worker([&] {
        [[maybe_unused]] const volatile bool widget = object->isWidgetType();
        read.store(true, ordered ? std::memory_order_release : std::memory_order_relaxed);
    });
    while (!read.load(ordered ? std::memory_order_acquire : std::memory_order_relaxed)) std::this_thread::yield();
    object->rewritePrivateDataPointer();
    worker.join();
    std::fflush(nullptr);
    ::_exit(0);
}

// The suppressions leave out races inside Qt's D-Bus library, not our own threads: a race of
// ours on one of our objects is reported, even where its top frame is Qt's inline accessor of
// the object's private data.
TEST(MainThreadHopDeathTest, UnderThreadSanitizerARaceOnOurObjectsPrivateDataIsReported) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ScopedEnv halting("TSAN_OPTIONS", haltingOnTheFirstRace());
    EXPECT_EXIT(readPrivateDataThenWriteIt(true), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(readPrivateDataThenWriteIt(false), ::testing::ExitedWithCode(66),
                "ThreadSanitizer: data race.*QScopedPointer<QObjectData");
}

// A bus call to one of our objects, as a verb's call to an adaptor: its work writes a value that
// one of our worker threads writes too, after the worker's write or, racing, not.
class RacingBusCalls : public QDBusVirtualObject {
public:
    explicit RacingBusCalls(bool ordered) : ordered_(ordered) {}
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        int value = 0;
        std::atomic<bool> wrote{false};
        std::thread worker([&] {
            value = 1;
            wrote.store(true, ordered_ ? std::memory_order_release : std::memory_order_relaxed);
        });
        while (!wrote.load(ordered_ ? std::memory_order_acquire : std::memory_order_relaxed)) std::this_thread::yield();
        value = 2;
        worker.join();
        connection.send(message.createReply());
        answered = true;
        return true;
    }
    std::atomic<bool> answered{false};

private:
    bool ordered_;
};

[[noreturn]] void busCallThenRaceAWorker(bool ordered) {
    testing::PrivateBus bus;
    auto server = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), QStringLiteral("race-server"));
    RacingBusCalls calls(ordered);
    if (!server.registerVirtualObject(QStringLiteral("/org/mirelo/Race"), &calls) ||
        !server.registerService(QStringLiteral("org.mirelo.Race")))
        ::_exit(2);
    auto client = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), QStringLiteral("race-client"));
    client.asyncCall(QDBusMessage::createMethodCall(QStringLiteral("org.mirelo.Race"), QStringLiteral("/org/mirelo/Race"),
                                                    QStringLiteral("org.mirelo.Race"), QStringLiteral("Touch")));
    const bool answered = waitFor([&] { return calls.answered.load(); });
    std::fflush(nullptr);
    ::_exit(answered ? 0 : 1);
}

// What runs below Qt's D-Bus library is ours and checked: a race between the work of a bus call
// to one of our objects and one of our threads is reported, with the preset's suppressions in
// force.
TEST(MainThreadHopDeathTest, UnderThreadSanitizerARaceInABusCallsWorkIsReported) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ScopedEnv halting("TSAN_OPTIONS", haltingOnTheFirstRace());
    EXPECT_EXIT(busCallThenRaceAWorker(true), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(busCallThenRaceAWorker(false), ::testing::ExitedWithCode(66), "ThreadSanitizer: data race");
}
#endif

TEST(Workers, ContinueOnTheMainThreadWithTheValueOrTheError) {
    QObject guard;
    WorkerThreads workers(&guard);
    std::optional<int> value;
    std::string error;
    std::thread::id workerThread;
    workers.run(
        [&] {
            workerThread = std::this_thread::get_id();
            return 42;
        },
        [&](WorkerThreads::Outcome<int> outcome) {
            EXPECT_EQ(QThread::currentThread(), qApp->thread());
            value = outcome.get();
        });
    workers.run([]() -> int { throw std::runtime_error("no device"); },
                [&](WorkerThreads::Outcome<int> outcome) {
                    try {
                        outcome.get();
                    } catch (const std::exception& e) {
                        error = e.what();
                    }
                });
    bool voidDone = false;
    workers.run([] {}, [&](WorkerThreads::Outcome<std::monostate> outcome) { voidDone = !outcome.error; });
    ASSERT_TRUE(waitFor([&] { return value && !error.empty() && voidDone; }));
    EXPECT_EQ(*value, 42);
    EXPECT_EQ(error, "no device");
    EXPECT_NE(workerThread, std::this_thread::get_id());
    EXPECT_EQ(workers.running(), 0u);
}

TEST(Workers, GoingAwayWaitsForTheWorkAndDropsItsContinuation) {
    auto guard = std::make_unique<QObject>();
    std::atomic<bool> finished{false};
    bool continued = false;
    {
        WorkerThreads workers(guard.get());
        workers.run(
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                finished = true;
            },
            [&](auto) { continued = true; });
        EXPECT_EQ(workers.running(), 1u);
        guard.reset();
    }
    EXPECT_TRUE(finished.load());  // waited for
    testing::spin(std::chrono::milliseconds(50));
    EXPECT_FALSE(continued);
}

TEST(MainThreadTimers, TickOnTheMainThreadUntilDropped) {
    MainThreadTimerSource source;
    int ticks = 0;
    auto timer = source.schedule(std::chrono::milliseconds(10), [&] {
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        ++ticks;
    });
    EXPECT_EQ(ticks, 0);  // the first tick comes one interval later
    ASSERT_TRUE(waitFor([&] { return ticks >= 3; }));
    timer.reset();
    const int seen = ticks;
    testing::spin(std::chrono::milliseconds(50));
    EXPECT_EQ(ticks, seen);
}

TEST(MainThreadTimers, DriveTheCallDetectorsPolls) {
    QObject owner;
    MainThreadTimerSource source;
    int polls = 0;
    CallDetector detector(std::chrono::duration<double>(0.01), MainThread::executor(&owner), source, [&] {
        ++polls;
        return std::optional<std::vector<std::string>>();
    });
    detector.start();
    ASSERT_TRUE(waitFor([&] { return polls >= 3; }));
    detector.stop();
    EXPECT_FALSE(detector.isPolling());
}

}  // namespace
}  // namespace mirelo
