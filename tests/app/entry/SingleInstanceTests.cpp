#include "app/entry/SingleInstance.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/entry/InstanceAdaptor.h"
#include "app/entry/InstanceChannel.h"
#include "app/entry/InstanceLock.h"
#include "app/intents/MireloBus.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/PrivateBus.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

using testing::PrivateBus;
using testing::TempDir;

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
// of its own (none: no bus) and the lock file `lock`, its log lines, what it tells the user and
// the notifications it shows kept.
struct Waits {
    std::chrono::milliseconds notice{20000};
    std::chrono::milliseconds giveUp{60000};
};

class SecondStart {
public:
    SecondStart(const std::optional<std::string>& address, std::filesystem::path lock, Waits waits = Waits())
        : lock_(std::move(lock)) {
        outcome_ = std::async(std::launch::async, [this, address, waits] {
            auto bus = QDBusConnection::connectToBus(
                QString::fromStdString(address.value_or("unix:path=/nonexistent/bus")), QStringLiteral("second"));
            SingleInstance::Options options;
            options.noticeAfter = waits.notice;
            options.giveUpAfter = waits.giveUp;
            options.log = [this](const std::string& line) { keep(lines_, line); };
            options.tell = [this](const std::string& line) { keep(told_, line); };
            options.notify = [this](const std::string& title, const std::string& body) {
                keep(notified_, title + ": " + body);
            };
            const auto claim = SingleInstance::claim(bus, lock_, options);
            holds_ = bus.isConnected() &&
                     bus.interface()->serviceOwner(MireloBus::service).value() == bus.baseService();
            return claim;
        });
    }
    ~SecondStart() {
        if (outcome_.valid()) outcome_.wait();
        QDBusConnection::disconnectFromBus(QStringLiteral("second"));
    }
    std::vector<std::string> lines() const { return read(lines_); }
    std::vector<std::string> told() const { return read(told_); }
    std::vector<std::string> notified() const { return read(notified_); }
    bool finished() const { return outcome_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
    SingleInstance::Claim claim() { return outcome_.get(); }
    SingleInstance::Outcome outcome() { return claim().outcome; }
    bool heldTheName() const { return holds_; }
    bool heldTheLock() const { return lock_.held(); }

private:
    void keep(std::vector<std::string>& into, const std::string& line) {
        std::lock_guard lock(mutex_);
        into.push_back(line);
    }
    std::vector<std::string> read(const std::vector<std::string>& from) const {
        std::lock_guard lock(mutex_);
        return from;
    }

    InstanceLock lock_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::vector<std::string> told_;
    std::vector<std::string> notified_;
    std::atomic<bool> holds_{false};
    std::future<SingleInstance::Claim> outcome_;
};

TEST(SingleInstance, AStartWhileTheInstanceQuitsWaitsForTheNameAndTakesOver) {
    PrivateBus bus;
    TempDir dir;
    RunningInstance running(bus.address(), /*quitting=*/true);
    ASSERT_TRUE(running.holdsTheName());
    SecondStart second(bus.address(), dir / "instance.lock");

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
    EXPECT_TRUE(second.heldTheLock());
}

TEST(SingleInstance, AStartWhileTheInstanceRunsShowsItAndEnds) {
    PrivateBus bus;
    TempDir dir;
    RunningInstance running(bus.address(), /*quitting=*/false);
    ASSERT_TRUE(running.holdsTheName());
    SecondStart second(bus.address(), dir / "instance.lock");
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.finished(); }, 20000));
    EXPECT_EQ(second.outcome(), SingleInstance::Outcome::handedOver);
    EXPECT_EQ(running.shows(), 1);
    // It says why it ends, in the log and to the user who started it.
    const auto pid = std::to_string(::getpid());
    const std::string shown = "Mirelo is already running (process " + pid + "); it was asked to show itself";
    EXPECT_EQ(second.lines(), std::vector<std::string>{"app: " + shown});
    EXPECT_EQ(second.told(), std::vector<std::string>{shown});
    EXPECT_FALSE(second.heldTheName());
    EXPECT_FALSE(second.heldTheLock());
}

// An owner that does not answer is never taken for a running instance: the start says that it
// waits, goes on waiting for as long as the owner holds the name, and starts once it has it.
TEST(SingleInstance, AnOwnerThatDoesNotAnswerIsWaitedForNotHandedOverTo) {
    PrivateBus bus;
    TempDir dir;
    SilentInstance silent(bus.address());
    ASSERT_TRUE(silent.holdsTheName());
    SecondStart second(bus.address(), dir / "instance.lock", {std::chrono::milliseconds(300)});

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
    EXPECT_EQ(second.notified(), std::vector<std::string>{"Mirelo is waiting to start: T" + waiting.substr(1)});
}

TEST(SingleInstance, WithoutABusTheAppRunsAloneHoldingTheLock) {
    TempDir dir;
    SecondStart alone(std::nullopt, dir / "instance.lock");
    ASSERT_TRUE(QTest::qWaitFor([&] { return alone.finished(); }, 20000));
    EXPECT_EQ(alone.outcome(), SingleInstance::Outcome::alone);
    EXPECT_TRUE(alone.heldTheLock());
    EXPECT_EQ(alone.lines(), std::vector<std::string>{"intents: no session bus \u2014 session verbs are unavailable"});
    // The lock names its holder.
    EXPECT_EQ(InstanceLock(dir / "instance.lock").holder().pid, ::getpid());
}

// An instance holding the lock in `dir` and answering through its channel on this thread's
// event loop; or, `silent`, one whose channel takes connections that nobody serves (stopped).
class LockHolder {
public:
    enum class Kind { running, quitting, silent };

    LockHolder(const TempDir& dir, Kind kind) : lock_(std::make_unique<InstanceLock>(dir / "instance.lock")) {
        holds_ = lock_->tryTake() == InstanceLock::Attempt::taken;
        const auto socket = dir / "instance.socket";
        if (kind == Kind::silent) {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strcpy(address.sun_path, socket.c_str());
            silent_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            holds_ = holds_ && ::bind(silent_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     ::listen(silent_, 16) == 0;
        } else {
            channel_ = std::make_unique<InstanceChannel>(
                socket, [kind] { return kind == Kind::quitting; }, [this] { ++shows_; });
        }
        lock_->recordChannel(socket);
    }
    ~LockHolder() {
        if (silent_ >= 0) ::close(silent_);
    }
    bool holds() const { return holds_; }
    void release() { lock_.reset(); }
    int shows() const { return shows_; }

private:
    std::unique_ptr<InstanceLock> lock_;
    bool holds_ = false;
    std::unique_ptr<InstanceChannel> channel_;
    int silent_ = -1;
    int shows_ = 0;
};

// Without a session bus the lock keeps one instance: a second start asks the holder through its
// channel and ends once it has shown itself.
TEST(SingleInstance, WithoutABusAStartShowsTheHolderOfTheLockAndEnds) {
    TempDir dir;
    LockHolder running(dir, LockHolder::Kind::running);
    ASSERT_TRUE(running.holds());
    SecondStart second(std::nullopt, dir / "instance.lock");
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.finished(); }, 20000));
    EXPECT_EQ(second.outcome(), SingleInstance::Outcome::handedOver);
    EXPECT_EQ(running.shows(), 1);
    const std::string shown =
        "Mirelo is already running (process " + std::to_string(::getpid()) + "); it was asked to show itself";
    EXPECT_EQ(second.told(), std::vector<std::string>{shown});
    EXPECT_FALSE(second.heldTheLock());
}

TEST(SingleInstance, WithoutABusAStartWhileTheHolderQuitsWaitsForTheLockAndTakesOver) {
    TempDir dir;
    LockHolder quitting(dir, LockHolder::Kind::quitting);
    ASSERT_TRUE(quitting.holds());
    SecondStart second(std::nullopt, dir / "instance.lock");
    const std::string waiting = "app: the running instance is quitting \u2014 waiting to take over";
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.lines().size() == 2 || second.finished(); }, 20000));
    EXPECT_EQ(second.lines().back(), waiting);
    EXPECT_FALSE(second.finished());
    EXPECT_EQ(quitting.shows(), 0);

    quitting.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.finished(); }, 20000));
    EXPECT_EQ(second.outcome(), SingleInstance::Outcome::alone);
    EXPECT_TRUE(second.heldTheLock());
    EXPECT_TRUE(second.told().empty());
}

// A holder that never answers, of the name or of the lock, is waited for as long as the bounded
// wait allows; then the start ends without starting and says why, on standard error, in the
// log and as a notification, as it said that it waits. It says that it waits first however
// busy the machine: with the give-up due as soon as the notice, as when nothing could look in
// between, the notice still comes first.
TEST(SingleInstance, AHolderThatNeverAnswersIsGivenUpOnAfterTheBoundedWait) {
    for (const auto& [onBus, giveUpAfter] : {std::pair{true, 1500}, std::pair{false, 1500}, std::pair{true, 300},
                                             std::pair{false, 300}}) {
        SCOPED_TRACE(std::string(onBus ? "the name" : "the lock") + ", giving up after " + std::to_string(giveUpAfter) +
                     " ms");
        PrivateBus bus;
        TempDir dir;
        std::unique_ptr<SilentInstance> silentOwner;
        std::unique_ptr<LockHolder> silentHolder;
        if (onBus)
            silentOwner = std::make_unique<SilentInstance>(bus.address());
        else
            silentHolder = std::make_unique<LockHolder>(dir, LockHolder::Kind::silent);
        SecondStart second(onBus ? std::optional<std::string>(bus.address()) : std::nullopt, dir / "instance.lock",
                           {std::chrono::milliseconds(300), std::chrono::milliseconds(giveUpAfter)});
        ASSERT_TRUE(QTest::qWaitFor([&] { return second.finished(); }, 30000));
        const auto claim = second.claim();
        EXPECT_EQ(claim.outcome, SingleInstance::Outcome::gaveUp);
        EXPECT_EQ(SingleInstance::exitStatus(claim), 1);
        EXPECT_FALSE(second.heldTheName());
        EXPECT_FALSE(second.heldTheLock());

        const std::string holding = "the instance holding " +
                                    (onBus ? std::string("org.mirelo.Mirelo") : (dir / "instance.lock").string()) +
                                    " (process " + std::to_string(::getpid()) + ")";
        const std::string waiting = holding + " does not answer \u2014 waiting for it to end before starting";
        const std::string gaveUp = std::string(giveUpAfter == 1500 ? "gave up after 1.5 s: " : "gave up after 0.3 s: ") +
                                   holding +
                                   " still does not answer, and Mirelo does not start beside it \u2014 end that "
                                   "process, then start Mirelo again";
        EXPECT_EQ(second.told(), (std::vector<std::string>{waiting, gaveUp}));
        EXPECT_EQ(second.notified(), (std::vector<std::string>{"Mirelo is waiting to start: T" + waiting.substr(1),
                                                               "Mirelo did not start: G" + gaveUp.substr(1)}));
        const auto lines = second.lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "app: " + gaveUp), 1);
    }
}

TEST(SingleInstance, TheBoundedWaitIsSixtySecondsUnlessTheEnvironmentSaysOtherwise) {
    using std::chrono::milliseconds;
    const std::vector<std::pair<std::optional<std::string>, milliseconds>> cases{
        {std::nullopt, milliseconds(60000)}, {"", milliseconds(60000)},  {"2", milliseconds(2000)},
        {"0.25", milliseconds(250)},         {"0", milliseconds(60000)}, {"-3", milliseconds(60000)},
        {"ten", milliseconds(60000)},        {"5s", milliseconds(60000)}, {"inf", milliseconds(60000)},
    };
    for (const auto& [value, wait] : cases) {
        platform::foundation::FixedEnvironment env;
        if (value) env.set("MIRELO_INSTANCE_WAIT", *value);
        EXPECT_EQ(SingleInstance::giveUpAfter(env), wait) << value.value_or("(unset)");
    }
}

}  // namespace
}  // namespace mirelo
