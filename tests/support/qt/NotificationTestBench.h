#pragma once

#include <QDBusConnection>
#include <QString>

#include <cstddef>
#include <memory>

#include "platform/notifications/UNUserNotificationCenter.h"
#include "support/PrivateBus.h"
#include "support/qt/FakeNotificationServer.h"

namespace mirelo::testing {

// A private bus, this process's connection to it and a notification centre on that
// connection; the tests' notification server runs on the bus between startServer() and
// stopServer() (or the end).
class NotificationTestBench {
public:
    NotificationTestBench();
    ~NotificationTestBench();
    NotificationTestBench(const NotificationTestBench&) = delete;
    NotificationTestBench& operator=(const NotificationTestBench&) = delete;

    platform::notifications::UNUserNotificationCenter& center() { return *center_; }
    FakeNotificationServer& server() { return *server_; }
    void startServer();
    void stopServer();

    // Waits until the centre holds `count` notifications the server has shown.
    bool delivered(std::size_t count);
    // Spins the event loop until every signal the server sent so far, and what it queued,
    // has been handled.
    void settle();

private:
    PrivateBus bus_;
    QString connectionName_;
    std::unique_ptr<QDBusConnection> connection_;
    std::unique_ptr<platform::notifications::UNUserNotificationCenter> center_;
    std::unique_ptr<FakeNotificationServer> server_;
};

}  // namespace mirelo::testing
