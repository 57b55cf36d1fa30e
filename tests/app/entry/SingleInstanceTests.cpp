#include "app/entry/SingleInstance.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QTest>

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

// A second start's claim, made on a thread of its own (the claim blocks) with a connection
// of its own, its log lines kept.
class SecondStart {
public:
    explicit SecondStart(const std::string& address) {
        outcome_ = std::async(std::launch::async, [this, address] {
            auto bus = QDBusConnection::connectToBus(QString::fromStdString(address), QStringLiteral("second"));
            SingleInstance::Options options;
            options.wait = std::chrono::milliseconds(20000);
            options.log = [this](const std::string& line) {
                std::lock_guard lock(mutex_);
                lines_.push_back(line);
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
    bool finished() const { return outcome_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
    SingleInstance::Outcome outcome() { return outcome_.get(); }
    bool heldTheName() const { return holds_; }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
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
    EXPECT_TRUE(second.lines().empty());
    EXPECT_FALSE(second.heldTheName());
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
