#pragma once

#include <QDBusConnection>
#include <QString>

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Json.h"

namespace platform::foundation {
class ChildProcess;
}

namespace mirelo::testing {

// The tests' own notification server (the program mirelo-notification-server) on a private
// bus, run as a child process from construction until destruction. It records every Notify
// call and sends the server's signals when asked.
class FakeNotificationServer {
public:
    // Starts the server and waits until it owns org.freedesktop.Notifications; throws
    // std::runtime_error when it does not within 10 s.
    explicit FakeNotificationServer(const std::string& busAddress);
    ~FakeNotificationServer();
    FakeNotificationServer(const FakeNotificationServer&) = delete;
    FakeNotificationServer& operator=(const FakeNotificationServer&) = delete;

    // The Notify calls so far, oldest first: objects with "app_name", "replaces_id",
    // "app_icon", "summary", "body", "actions", "hints" and "expire_timeout".
    platform::foundation::Json calls() const;
    // Emits ActionInvoked(id, key) / NotificationClosed(id, reason) as the server.
    void act(unsigned id, const std::string& actionKey) const;
    void close(unsigned id, unsigned reason) const;

private:
    QString connectionName_;
    std::unique_ptr<QDBusConnection> bus_;
    std::shared_ptr<platform::foundation::ChildProcess> process_;
};

// Spins the Qt event loop until `condition` holds or `timeoutMs` passes; returns the last answer.
bool waitForEvents(const std::function<bool()>& condition, int timeoutMs = 5000);

}  // namespace mirelo::testing
