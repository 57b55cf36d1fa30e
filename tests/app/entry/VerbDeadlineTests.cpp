// A verb's request taken up by the app a moment before its deadline is answered before the verb
// gives up, however long the start itself takes within its margin: the verb never tells the user
// that something failed which the app then carried out. A stand-in for the app answers on a
// private bus, taking each request up just before the deadline it carries.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QThread>

#include <chrono>
#include <sstream>
#include <thread>

#include "app/intents/MireloBus.h"
#include "app/intents/RequestDeadline.h"
#include "app/intents/SessionVerb.h"
#include "app/intents/SessionVerbRunner.h"
#include "support/PrivateBus.h"
#include "support/ScopedEnv.h"

namespace mirelo {
namespace {

using namespace std::chrono_literals;

// Takes a start or end request up 20 ms before its deadline, then takes `startTakes` to carry
// it out before it answers, as a start held up by its own work would.
class LateTakingSessions : public QDBusVirtualObject {
public:
    explicit LateTakingSessions(std::chrono::milliseconds startTakes) : startTakes_(startTakes) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != MireloBus::sessionsInterface) return false;
        const RequestDeadline deadline{message.arguments().value(message.arguments().size() - 1).toULongLong()};
        message.setDelayedReply(true);
        std::thread([message, connection, deadline, startTakes = startTakes_] {
            const auto left = -deadline.overdue() - 20ms;
            if (left > 0ms) std::this_thread::sleep_for(left);
            std::this_thread::sleep_for(startTakes);
            connection.send(message.createReply(QStringLiteral("Started Retro.")));
        }).detach();
        return true;
    }

private:
    std::chrono::milliseconds startTakes_;
};

TEST(VerbDeadline, ARequestTakenUpJustInTimeIsWaitedForThroughTheStartsOwnLength) {
    testing::PrivateBus bus;
    const testing::ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", bus.address());
    auto app = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), QStringLiteral("late-app"));
    // Longer than the answer's grace alone: only the margin kept for the start lets it through.
    // Calls reach it on a thread of its own, as this one blocks in the verb.
    LateTakingSessions sessions(1500ms);
    QThread answering;
    sessions.moveToThread(&answering);
    answering.start();
    ASSERT_TRUE(app.registerVirtualObject(MireloBus::path, &sessions));
    ASSERT_TRUE(app.registerService(MireloBus::service));
    {
        std::ostringstream out, err;
        SessionVerbRunner::Options options;
        options.out = &out;
        options.err = &err;
        options.executable = "/bin/false";  // never started: the stand-in owns the name
        options.wait = 8000ms;
        EXPECT_EQ(SessionVerbRunner::run(SessionVerb::parse({"start-session", "retro", "--no-record"}), options), 0)
            << err.str();
        EXPECT_EQ(out.str(), "Started Retro.\n");
        EXPECT_EQ(err.str(), "");
    }
    app.unregisterService(MireloBus::service);
    app.unregisterObject(MireloBus::path);
    QDBusConnection::disconnectFromBus(QStringLiteral("late-app"));
    answering.quit();
    answering.wait();
}

}  // namespace
}  // namespace mirelo
