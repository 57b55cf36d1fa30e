#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

namespace mirelo::testing {

// A file manager of the tests' own on a private bus, served from this process on a connection
// of its own: owns org.freedesktop.FileManager1 from construction until destruction and records
// every ShowItems call. Calls are answered on the main thread's event loop, so a test spins the
// loop while it waits for them.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    struct Call {
        std::vector<std::string> uris;
        std::string startupId;
    };

    // Throws std::runtime_error when it cannot connect or own the name.
    explicit FakeFileManager(const std::string& busAddress);
    ~FakeFileManager() override;

    const std::vector<Call>& calls() const { return calls_; }

public slots:
    void ShowItems(const QStringList& uris, const QString& startupId);

private:
    QString connectionName_;
    std::unique_ptr<QDBusConnection> bus_;
    std::vector<Call> calls_;
};

}  // namespace mirelo::testing
