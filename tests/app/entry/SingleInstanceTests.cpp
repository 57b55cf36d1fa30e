#include "app/entry/SingleInstance.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QTest>

#include <unistd.h>

#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/entry/InstanceAdaptor.h"
#include "app/intents/MireloBus.h"
#include "support/PrivateBus.h"

namespace mirelo {
namespace {

using testing::PrivateBus;

// A running instance on a private bus: it holds the name and answers Show through the real
// adaptor, saying whether it is quitting. Served by this thread's event loop.
class RunningInstance {
public:
    RunningInstance(const std::string& address, bool quitting)
        : bus_(QDBusConnection::connectToBus(QString::fromStdString(address), QStringLiteral("running"))),
          quitting_(quitting) {
        new InstanceAdaptor(&host_, [this] { return quitting_; }, [this] { ++shows_; });
        bus_.registerObject(MireloBus::path, &host_);
        ok_ = bus_.registerService(MireloBus::service);
    }
    ~RunningInstance() {
        release();
        QDBusConnection::disconnectFromBus(QStringLiteral("running"));
    }
    bool holdsTheName() const { return ok_; }
    void release() {
        bus_.unregisterObject(MireloBus::path);
        bus_.unregisterService(MireloBus::service);
    }
    int shows() const { return shows_; }

private:
    QObject host_;
    QDBusConnection bus_;
    bool quitting_;
    bool ok_ = false;
    std::atomic<int> shows_{0};
};

// An instance that holds the name and never answers: its object lives on a thread that runs
// no event loop (one stopped, or dead while the bus has not yet noticed). end() lets the name go.
class SilentInstance {
public:
    explicit SilentInstance(const std::string& address) {
        std::promise<bool> ready;
        auto holding = ready.get_future();
        thread_ = std::thread([this, address, ready = std::move(ready)]() mutable {
            QObject host;
            new InstanceAdaptor(&host, [] { return false; }, [] {});
            auto bus = QDBusConnection::connectToBus(QString::fromStdString(address), QStringLiteral("silent"));
            bus.registerObject(MireloBus::path, &host);
            ready.set_value(bus.registerService(MireloBus::service));
            released_.get_future().wait();
            bus.unregisterObject(MireloBus::path);
            QDBusConnection::disconnectFromBus(QStringLiteral("silent"));
        });
        holds_ = holding.get();
    }
    ~SilentInstance() { end(); }
    bool holdsTheName() const { return holds_; }
    void end() {
        if (!thread_.joinable()) return;
        released_.set_value();
        thread_.join();
    }

private:
    std::promise<void> released_;
    std::thread thread_;
    bool holds_ = false;
};

// A second start's claim, made on a thread of its own (the claim blocks) with a connection
// of its own, its log lines and what it tells the user kept.
class SecondStart {
public:
    explicit SecondStart(const std::string& address, std::chrono::milliseconds wait = std::chrono::milliseconds(20000)) {
        outcome_ = std::async(std::launch::async, [this, address, wait] {
            auto bus = QDBusConnection::connectToBus(QString::fromStdString(address), QStringLiteral("second"));
            SingleInstance::Options options;
            options.wait = wait;
            options.log = [this](const std::string& line) {
                std::lock_guard lock(mutex_);
                lines_.push_back(line);
            };
            options.tell = [this](const std::string& line) {
                std::lock_guard lock(mutex_);
                told_.push_back(line);
            };
            const auto outcome = SingleInstance::claim(bus, options);
            holds_ = bus.interface()->serviceOwner(MireloBus::service).value() == bus.baseService();
            return outcome;
        });
    }
    ~SecondStart() {
        if (outcome_.valid()) outcome_.wait();
        QDBusConnection::disconnectFromBus(QStringLiteral("second"));
    }
    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    std::vector<std::string> told() const {
        std::lock_guard lock(mutex_);
        return told_;
    }
    bool finished() const { return outcome_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
    SingleInstance::Outcome outcome() { return outcome_.get(); }
    bool heldTheName() const { return holds_; }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::vector<std::string> told_;
    std::atomic<bool> holds_{false};
    std::future<SingleInstance::Outcome> outcome_;
};

TEST(SingleInstance, AStartWhileTheInstanceQuitsWaitsForTheNameAndTakesOver) {
    PrivateBus bus;
    RunningInstance running(bus.address(), /*quitting=*/true);
    ASSERT_TRUE(running.holdsTheName());
    SecondStart second(bus.address());

    const std::string waiting = "app: the running instance is quitting \u2014 waiting to take over";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !second.lines().empty(); }, 20000));
    EXPECT_EQ(second.lines(), std::vector<std::string>{waiting});
    // It goes on waiting while the quitting instance holds the name.
    QTest::qWait(200);
    EXPECT_FALSE(second.finished());
    EXPECT_EQ(running.shows(), 0);

    running.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.finished(); }, 20000));
    EXPECT_EQ(second.outcome(), SingleInstance::Outcome::primary);
    EXPECT_TRUE(second.heldTheName());
}

TEST(SingleInstance, AStartWhileTheInstanceRunsShowsItAndEnds) {
    PrivateBus bus;
    RunningInstance running(bus.address(), /*quitting=*/false);
    ASSERT_TRUE(running.holdsTheName());
    SecondStart second(bus.address());
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.finished(); }, 20000));
    EXPECT_EQ(second.outcome(), SingleInstance::Outcome::handedOver);
    EXPECT_EQ(running.shows(), 1);
    // It says why it ends, in the log and to the user who started it.
    const auto pid = std::to_string(::getpid());
    const std::string shown = "Mirelo is already running (process " + pid + "); it was asked to show itself";
    EXPECT_EQ(second.lines(), std::vector<std::string>{"app: " + shown});
    EXPECT_EQ(second.told(), std::vector<std::string>{shown});
    EXPECT_FALSE(second.heldTheName());
}

// An owner that does not answer is never taken for a running instance: the start says that it
// waits, goes on waiting for as long as the owner holds the name, and starts once it has it.
TEST(SingleInstance, AnOwnerThatDoesNotAnswerIsWaitedForNotHandedOverTo) {
    PrivateBus bus;
    SilentInstance silent(bus.address());
    ASSERT_TRUE(silent.holdsTheName());
    SecondStart second(bus.address(), std::chrono::milliseconds(300));

    const std::string waiting = "the instance holding org.mirelo.Mirelo (process " + std::to_string(::getpid()) +
                                ") does not answer — waiting for it to end before starting";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !second.told().empty() || second.finished(); }, 20000));
    EXPECT_EQ(second.told(), std::vector<std::string>{waiting});
    EXPECT_EQ(second.lines(), std::vector<std::string>{"app: " + waiting});
    QTest::qWait(1000);  // several more unanswered questions
    EXPECT_FALSE(second.finished());

    silent.end();
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.finished(); }, 20000));
    EXPECT_EQ(second.outcome(), SingleInstance::Outcome::primary);
    EXPECT_TRUE(second.heldTheName());
    EXPECT_EQ(second.told(), std::vector<std::string>{waiting});
}

TEST(SingleInstance, WithoutABusTheAppRunsAlone) {
    SingleInstance::Options options;
    std::vector<std::string> lines;
    options.log = [&](const std::string& line) { lines.push_back(line); };
    const auto bus = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none"));
    EXPECT_EQ(SingleInstance::claim(bus, options), SingleInstance::Outcome::alone);
    EXPECT_EQ(lines, std::vector<std::string>{"intents: no session bus \u2014 session verbs are unavailable"});
    QDBusConnection::disconnectFromBus(QStringLiteral("none"));
}

}  // namespace
}  // namespace mirelo
