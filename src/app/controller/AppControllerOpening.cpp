// Opening notes and the live transcript: the open command, the vault rule and the default
// application.
#include <filesystem>

#include "app/controller/AppController.h"
#include "app/controller/OpenCommand.h"
#include "core/config/Locations.h"
#include "core/config/ObsidianVault.h"
#include "platform/foundation/DetachedProcess.h"

namespace mirelo {

namespace fs = std::filesystem;
using platform::foundation::Url;
using platform::foundation::Uuid;

// The knowledge root wins over the support folder when both hold a transcript. Passing an error
// code keeps an unreadable folder from throwing: it counts as no file there, and the search moves
// on. Nothing is returned when neither file exists.
std::optional<Url> AppController::liveTranscriptURL() const {
    std::error_code error;
    const fs::path inRoot = fs::path(Locations::expand(config_.destinations.knowledgeRoot, *options_.environment)) / "Mirelo Live.md";
    if (fs::exists(inRoot, error)) return Url::fileURL(inRoot);
    const fs::path inSupport = supportDir_ / "live.md";
    if (fs::exists(inSupport, error)) return Url::fileURL(inSupport);
    return std::nullopt;
}

// Built anew for each call from the options, so no opener state is kept between two opens.
platform::appkit::Workspace AppController::workspace() const {
    platform::appkit::Workspace::Options options;
    options.opener = options_.opener;
    options.environment = options_.environment;
    options.revealTimeout = options_.revealTimeout;
    return platform::appkit::Workspace(std::move(options));
}

bool AppController::canOpenExternally() const { return OpenCommand::isSet(config_.openCommand); }

std::string AppController::openExternallyLabel() const {
    const auto name = OpenCommand::appName(config_.openCommand);
    return name ? "Open in " + *name : "Open externally";
}

// False means nothing was opened and the reason is already in the last error. A history row that
// is gone and a row without a document path end the same way.
bool AppController::openExternally(const Uuid& id) {
    const auto row = history_.record(id);
    if (row && row->documentPath) return openDocument(*row->documentPath);
    setLastError(std::string("This recording has no document to open."));
    return false;
}

bool AppController::openWithDefaultApplication(const std::string& path) {
    if (workspace().open(path)) return true;
    // Without an opener nothing would happen at all: the user is told, not left waiting.
    log("open: no program to open '" + path + "' with \u2014 xdg-open is not installed");
    // The notice carries the file name alone, while the log above has the full path: for
    // "/notes/Call.md" the user reads "Couldn't open Call.md".
    setLastError("Couldn't open " + fs::path(path).filename().string() +
                 ": there is no program to open it with (xdg-open is not installed).");
    return false;
}

// Chooses between the configured command and the default application. The check for a set command
// must come first, because the next line dereferences the optional.
bool AppController::openDocument(const std::string& path) {
    if (!canOpenExternally()) return openWithDefaultApplication(path);
    const std::string& command = *config_.openCommand;
    // A vault's URI only reaches notes inside a vault.
    if (command.find("obsidian://") != std::string::npos && !obsidianVaultRoot(path)) {
        log("open: not inside an Obsidian vault \u2014 opening '" + path + "' with the default app");
        return openWithDefaultApplication(path);
    }
    const std::string line = OpenCommand::commandLine(command, path);
    try {
        // True from here means only that the shell was started without an exception. How the
        // command itself ends is not seen, so a command that fails later leaves no notice.
        platform::foundation::DetachedProcess::start(options_.shell, {"-c", line}, options_.environment->all());
    } catch (...) {
        const auto error = std::current_exception();
        log("open: FAILED \u2014 " + describe(error));
        setLastError("Couldn't open externally: " + shortError(error));
        return false;
    }
    log("open: " + line);
    return true;
}

std::optional<Url> AppController::obsidianVaultRoot(std::string_view containing) {
    const auto root = ObsidianVault::root(containing);
    if (!root) return std::nullopt;
    return Url::fileURL(*root, true);
}

// The external route needs both a path on the item and a set command; its result is ignored
// because a failure has already set the last error. Otherwise the record is selected before the
// callback runs, so whoever handles it finds the selection in place.
void AppController::openRecent(const RecentItem& item) {
    if (item.path && canOpenExternally()) {
        openExternally(item.id);
        return;
    }
    setSelectedRecordID(item.id);
    if (onOpenRecordings) onOpenRecordings(item.id);
}

}  // namespace mirelo
