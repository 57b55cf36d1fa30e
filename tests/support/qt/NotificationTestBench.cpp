/*
 * Sets up a private bus, a connection to it and a notification centre for one test, with a fake
 * server that can come and go meanwhile.
 */
#include "support/qt/NotificationTestBench.h"

#include <atomic>
#include <stdexcept>

namespace mirelo::testing {

NotificationTestBench::NotificationTestBench() {
    static std::atomic<int> made{0};
    connectionName_ = QString("notification-test-bench-%1").arg(++made);
    connection_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QString::fromStdString(bus_.address()), connectionName_));
    if (!connection_->isConnected()) throw std::runtime_error("the test could not reach its private bus");
    center_ = std::make_unique<platform::notifications::UNUserNotificationCenter>(*connection_);
}

NotificationTestBench::~NotificationTestBench() {
    // The centre goes before the connection it was built on. The server's destructor still queries
    // the bus, which stays up because bus_ is destroyed only after this body.
    center_.reset();
    server_.reset();
    connection_.reset();
    QDBusConnection::disconnectFromBus(connectionName_);
}

void NotificationTestBench::startServer() { server_ = std::make_unique<FakeNotificationServer>(bus_.address()); }
void NotificationTestBench::stopServer() { server_.reset(); }

bool NotificationTestBench::delivered(std::size_t count) {
    return waitForEvents([&] { return center_->deliveredNotificationIdentifiers().size() == count; });
}

void NotificationTestBench::settle() {
    // The server answers only after sending everything asked of it before.
    if (server_) server_->calls();
    // The condition never holds, so this simply handles events for about 50 ms.
    waitForEvents([] { return false; }, 50);
}

}  // namespace mirelo::testing
