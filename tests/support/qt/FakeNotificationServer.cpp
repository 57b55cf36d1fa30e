/*
 * Runs a notification server as a child process and talks to it over a bus connection of its own.
 * The constructor connects first, then launches the child and spins the event loop until the bus
 * lists the service name. The calls, act and close methods then send blocking method calls to the
 * server's /control object. Destruction goes the other way: end the child, wait for the name to
 * go, drop the connection.
 */
#include "support/qt/FakeNotificationServer.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <stdexcept>

#include "platform/foundation/ChildProcess.h"
#include "platform/foundation/Environment.h"

namespace mirelo::testing {

using platform::foundation::ChildProcess;

namespace {

QDBusMessage control(const QString& method) {
    return QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/control",
                                          "org.mirelo.test.NotificationServer", method);
}

}  // namespace

// Events are handled before the first test of the condition, so even a timeout of 0 gives pending
// events one pass. The condition gets one last test after time runs out, and the short sleep keeps
// the loop from using a whole core.
bool waitForEvents(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (true) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (condition()) return true;
        if (clock.elapsed() > timeoutMs) return condition();
        QThread::msleep(2);
    }
}

FakeNotificationServer::FakeNotificationServer(const std::string& busAddress) {
    // Qt hands back the existing connection when a name is reused, so the counter gives each
    // instance a fresh one.
    static std::atomic<int> made{0};
    connectionName_ = QString("fake-notification-server-client-%1").arg(++made);
    bus_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QString::fromStdString(busAddress), connectionName_));
    if (!bus_->isConnected()) throw std::runtime_error("the test could not reach its private bus");
    process_ = ChildProcess::launch({MIRELO_NOTIFICATION_SERVER, {busAddress}, std::nullopt,
                                     platform::foundation::Environment::process().all(), std::nullopt},
                                    [](ChildProcess::Outcome) {});
    const bool up = waitForEvents(
        [&] { return bus_->interface()->isServiceRegistered("org.freedesktop.Notifications").value(); }, 10000);
    if (!up) throw std::runtime_error("the test notification server did not start");
}

FakeNotificationServer::~FakeNotificationServer() {
    if (process_) process_->terminate();
    // Wait until the name is free again, so a test that goes on without a server finds none.
    waitForEvents([&] { return !bus_->interface()->isServiceRegistered("org.freedesktop.Notifications").value(); },
                  5000);
    // Qt keeps a connection open while a QDBusConnection object still refers to it, so ours goes
    // before the name is released.
    bus_.reset();
    QDBusConnection::disconnectFromBus(connectionName_);
}

platform::foundation::Json FakeNotificationServer::calls() const {
    const QDBusReply<QString> reply = bus_->call(control("Calls"));
    if (!reply.isValid()) throw std::runtime_error("the test notification server did not answer");
    return platform::foundation::Json::parse(reply.value().toStdString());
}

void FakeNotificationServer::act(unsigned id, const std::string& actionKey) const {
    auto message = control("Act");
    // The casts fix the D-Bus argument types as an unsigned integer and a string, matching the
    // slot Act(uint, QString).
    message << uint(id) << QString::fromStdString(actionKey);
    bus_->call(message);
}

void FakeNotificationServer::close(unsigned id, unsigned reason) const {
    auto message = control("Close");
    message << uint(id) << uint(reason);
    bus_->call(message);
}

}  // namespace mirelo::testing
