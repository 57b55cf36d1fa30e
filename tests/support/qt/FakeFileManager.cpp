/*
 * Puts a recording object on a D-Bus connection under the file manager's well-known name, and
 * takes it off again in reverse order.
 */
#include "support/qt/FakeFileManager.h"

#include <atomic>
#include <stdexcept>

namespace mirelo::testing {

namespace {

constexpr const char* service = "org.freedesktop.FileManager1";

}  // namespace

FakeFileManager::FakeFileManager(const std::string& busAddress) {
    // Qt keeps connections by name for the whole process, so the counter gives each instance its
    // own, starting with fake-file-manager-1.
    static std::atomic<int> made{0};
    connectionName_ = QString("fake-file-manager-%1").arg(++made);
    bus_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QString::fromStdString(busAddress), connectionName_));
    if (!bus_->isConnected()) throw std::runtime_error("the test could not reach its private bus");
    // The object is registered before the name, so a caller that sees the name already finds the
    // object behind it.
    if (!bus_->registerObject("/org/freedesktop/FileManager1", this, QDBusConnection::ExportAllSlots) ||
        !bus_->registerService(service))
        throw std::runtime_error("the test file manager could not own its name");
}

FakeFileManager::~FakeFileManager() {
    bus_->unregisterService(service);
    bus_->unregisterObject("/org/freedesktop/FileManager1");
    // Qt closes the connection only once no QDBusConnection refers to it, so this handle is
    // dropped first.
    bus_.reset();
    QDBusConnection::disconnectFromBus(connectionName_);
}

// ExportAllSlots publishes the slot under its C++ name and parameter types, so changing either
// changes the bus method.
void FakeFileManager::ShowItems(const QStringList& uris, const QString& startupId) {
    Call call;
    for (const auto& uri : uris) call.uris.push_back(uri.toStdString());
    call.startupId = startupId.toStdString();
    calls_.push_back(std::move(call));
}

}  // namespace mirelo::testing
