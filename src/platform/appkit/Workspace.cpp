/*
 * Starts the opener program for a path, and asks the file manager over D-Bus to show files, with
 * the opener as the second choice. Both routes can end in startOpener, which turns a missing
 * program or a failed start into false. A reveal can fail at once, when there is no bus, or later,
 * when the reply arrives; the same fallBack closure serves both cases.
 */
#include "platform/appkit/Workspace.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QObject>
#include <QStringList>

#include <map>
#include <utility>

#include "platform/foundation/ChildProcessError.h"
#include "platform/foundation/DetachedProcess.h"
#include "platform/foundation/SearchPath.h"
#include "platform/foundation/Url.h"

namespace platform::appkit {

namespace fs = std::filesystem;

namespace {

constexpr const char* fileManagerService = "org.freedesktop.FileManager1";
constexpr const char* fileManagerPath = "/org/freedesktop/FileManager1";
constexpr const char* fileManagerInterface = "org.freedesktop.FileManager1";

bool startOpener(const std::optional<fs::path>& program, const fs::path& path,
                 const std::map<std::string, std::string>& environment) {
    if (!program) return false;
    try {
        foundation::DetachedProcess::start(*program, {path.string()}, environment);
        return true;
    } catch (const foundation::ChildProcessError&) {
        return false;
    }
}

// Works on the text of the path without resolving symbolic links: "/a/b/../c" becomes "/a/c". If
// the absolute path cannot be determined, the path comes back as given.
fs::path absolutePath(const fs::path& path) {
    std::error_code error;
    fs::path out = fs::absolute(path, error);
    return error ? path : out.lexically_normal();
}

}  // namespace

Workspace::Workspace() : Workspace(Options{}) {}

Workspace::Workspace(Options options) : options_(std::move(options)) {}

std::optional<fs::path> Workspace::openerProgram() const {
    if (options_.opener) {
        // A bare name is looked for on PATH, as a shell would; a path is used as it is.
        if (options_.opener->has_parent_path()) return *options_.opener;
        return foundation::searchPath(options_.opener->string(), *options_.environment);
    }
    return foundation::searchPath("xdg-open", *options_.environment);
}

bool Workspace::open(const fs::path& path) const {
    return startOpener(openerProgram(), path, options_.environment->all());
}

void Workspace::activateFileViewerSelecting(const std::vector<fs::path>& files) const {
    if (files.empty()) return;
    const fs::path folder = absolutePath(files.front()).parent_path();
    auto opener = openerProgram();
    auto environment = options_.environment->all();
    // Captures copies and not the workspace itself, because the reply handler can run after this
    // call has returned and the workspace is gone.
    const auto fallBack = [opener, folder, environment] { startOpener(opener, folder, environment); };

    const auto address = options_.environment->nonEmpty("DBUS_SESSION_BUS_ADDRESS");
    if (!address) {
        fallBack();
        return;
    }
    // One connection per bus, kept for the process, named after its address.
    const QString busAddress = QString::fromStdString(*address);
    QDBusConnection bus = QDBusConnection::connectToBus(busAddress, "mirelo-workspace:" + busAddress);
    if (!bus.isConnected()) {
        fallBack();
        return;
    }

    QStringList uris;
    // ShowItems takes URIs, not paths, so each file is made absolute first and then written as a
    // file URL.
    for (const auto& file : files)
        uris << QString::fromStdString(foundation::Url::fileURL(absolutePath(file)).absoluteString());
    QDBusMessage message =
        QDBusMessage::createMethodCall(fileManagerService, fileManagerPath, fileManagerInterface, "ShowItems");
    message << uris << QString();
    // No activation is awaited beyond the time-out; the answer arrives on this thread's loop.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, static_cast<int>(options_.revealTimeout.count())));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [fallBack](QDBusPendingCallWatcher* done) {
        if (done->isError()) fallBack();
        done->deleteLater();
    });
}

}  // namespace platform::appkit
