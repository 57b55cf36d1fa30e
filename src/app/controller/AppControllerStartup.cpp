// Start-up: the one-time settings migrations, the detectors armed, the interrupted recording
// recovered, the running session restored, the inbox and remote-session watches, old captures
// pruned, what a filing cut short left behind removed and the call notification's action
// installed.
#include <QPointer>

#include <algorithm>
#include <map>
#include <set>

#include "app/capture/AudioInputDevices.h"
#include "app/controller/AppController.h"
#include "app/controller/SpeakerSeparation.h"
#include "app/support/Notifier.h"
#include "core/audio/InputSelection.h"
#include "core/config/Locations.h"
#include "core/config/ObsidianVault.h"
#include "core/config/RoutingStore.h"
#include "core/stages/PersistStage.h"
#include "platform/foundation/CountText.h"
#include "platform/foundation/ProcessStart.h"

namespace mirelo {

namespace fs = std::filesystem;

namespace {

// Compared whole with the stored setting in migrateOpenCommand: a command that differs in a single
// character is left as it is.
constexpr const char* oldOpenCommand = R"(open -a "Obsidian" "{path}")";
constexpr const char* vaultOpenCommand = R"(xdg-open "obsidian://open?path={path_encoded}")";

// A folder path as compared for equality: normalised, without a trailing separator.
fs::path comparable(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    // `lexically_normal` keeps a trailing separator, which leaves the filename empty:
    // "/notes/vault/" has none, so its parent "/notes/vault" is taken. The root "/" has no
    // filename either and must stay as it is.
    if (!normal.has_filename() && normal.has_parent_path() && normal != normal.root_path()) normal = normal.parent_path();
    return normal;
}

}  // namespace

// The order matters in places. The input migration comes before the name backfill, which can then
// name a migrated favourite that was not connected.
void AppController::startUp() {
    migrateInputPrefs();
    backfillFavoriteInputNames();
    migrateOpenCommand();
    detectVaultMirror();
    configureWatcher();
    applyArmState();
    refreshRecents();
    refreshVoiceSuggestions();  // the voices still waiting to be named, from an earlier run
    if (const auto status = SpeakerSeparation::status(config_)) log("diarize: " + *status);
    recoverInterrupted();

    // The callbacks below can outlive the controller. A QPointer turns null once the controller is
    // destroyed, and they test it before doing anything.
    const QPointer<AppController> self(this);
    sessions_->setOnComplete([self](ActiveSession session, SessionProfile profile, SessionManager::Done done) {
        if (!self) return;
        // The completion is handed to the main thread, where the controller's state is used. The
        // lambda is `mutable` so that the session, profile and outcome can be moved on out of it.
        MainThread::post(self.data(), [controller = self.data(), session = std::move(session),
                                       profile = std::move(profile), done = std::move(done)]() mutable {
            controller->runSessionCompletion(std::move(session), std::move(profile), std::move(done));
        });
    });
    // Restored only once the completion handler is set, so that a restored session which completes
    // finds it in place.
    sessions_->restore();

    startDeviceWatcher();
    startRemoteSessionWatch();
    pruneBackups();
    removeStaleStaging();
    checkForUpdatesQuietly();

    if (options_.notifier) {
        // Set before `configure()`, so the action has its handler by the time the notifier is set
        // up.
        options_.notifier->onStartRecording = [self] {
            if (!self) return;
            MainThread::post(self.data(), [controller = self.data()] { controller->startPendingCallRecording(); });
        };
        options_.notifier->configure();
    }
}

// The start time of this process separates leftovers from files being written now. Without it the
// two cannot be told apart, so nothing is removed.
void AppController::removeStaleStaging() {
    const auto started = platform::foundation::ProcessStart::time();
    if (!started) return;
    // The folders filing writes to: the fallback, every destination and session folder of the
    // routing settings, and every folder a recording was filed into; and the capture folders,
    // where a call's tracks and mix, a merge and an archive copy are written.
    const fs::path root = knowledgeRoot();
    std::vector<std::string> destinations{std::string(PersistStage::fallbackDestination), routing_.fallback};
    for (const auto& session : routing_.sessions)
        if (session.destination) destinations.push_back(*session.destination);
    std::set<fs::path> folders;
    // The history adds folders that the routing settings may no longer name, such as the one
    // holding a note filed under an earlier destination.
    for (const auto& row : history_.records()) {
        if (row.documentPath) folders.insert(fs::path(*row.documentPath).parent_path());
        if (row.destination) destinations.push_back(*row.destination);
    }
    // Settings and history are read above and passed in as copies, so the worker never touches the
    // controller's members while it goes through the disk.
    workers_.run(
        [root, routing = routing_, destinations, folders, captures = capturesDir(), before = *started,
         log = mixerLog()]() mutable {
            for (const auto& destination : RoutingStore(root).effectiveDestinations(routing))
                destinations.push_back(destination.path);
            // A destination that PersistStage refuses is not searched. The rest are joined to the
            // knowledge root, and the set drops folders that were reached twice.
            for (const auto& destination : destinations)
                if (!PersistStage::destinationRefusal(root, destination)) folders.insert(root / destination);
            std::error_code error;
            // `increment(error)` reports a failure instead of throwing. A captures folder that
            // cannot be read ends the loop, and the folders gathered so far are still cleaned.
            for (fs::directory_iterator capture(captures, error); !error && capture != fs::directory_iterator();
                 capture.increment(error)) {
                std::error_code kind;
                // The link test is needed because `is_directory` follows links: a linked folder
                // would otherwise have files removed outside the captures folder.
                if (!capture->is_symlink(kind) && capture->is_directory(kind)) folders.insert(capture->path());
            }
            for (const auto& folder : folders) PersistStage::removeStaleStaging(folder, before, log);
        },
        [](auto) {});
}

// Runs only while there are no favourites, so it never overrides a list the user has. The docked
// input goes first, then the preferred one; if both settings hold the same UID, it is listed once.
void AppController::migrateInputPrefs() {
    if (!config_.favoriteInputUIDs.empty()) return;
    std::vector<std::string> candidates;
    for (const auto& uid : {config_.dockedInputUID, config_.preferredInputUID})
        if (uid && std::find(candidates.begin(), candidates.end(), *uid) == candidates.end()) candidates.push_back(*uid);
    if (candidates.empty()) return;  // nothing to migrate: the audio server is not asked

    const auto devices = AudioInputDevices::all(*options_.environment);
    std::vector<std::string> favorites;
    std::map<std::string, std::string> names;
    for (const auto& uid : candidates) {
        const auto device =
            std::find_if(devices.begin(), devices.end(), [&](const AudioInputDevice& d) { return d.uid == uid; });
        // Built-in microphones are left out, but only a connected device has a name to judge by.
        // One that is unplugged is therefore kept, without a name, for backfillFavoriteInputNames
        // to look up.
        if (device != devices.end() && InputSelection::isBuiltInName(device->name)) continue;
        favorites.push_back(uid);
        if (device != devices.end()) names[uid] = device->name;
    }
    // With only built-in inputs found, nothing is saved and the next start looks again.
    if (favorites.empty()) return;

    AppConfig changed = config_;
    changed.favoriteInputUIDs = favorites;
    changed.favoriteInputNamesByUID = std::move(names);
    setConfig(std::move(changed));
    saveConfig();
    log("migrated " +
        platform::foundation::countText(static_cast<std::int64_t>(favorites.size()), "input preference", "input preferences") +
        " to favorites");
}

// Keeps a readable name for each favourite. A connected device's current name replaces a stored
// one that differs; for an absent device the stored name stands, and only when there is none is a
// remembered one looked up.
void AppController::backfillFavoriteInputNames() {
    if (config_.favoriteInputUIDs.empty()) return;
    std::map<std::string, std::string> connected;
    for (const auto& device : AudioInputDevices::all(*options_.environment)) connected.emplace(device.uid, device.name);

    auto names = config_.favoriteInputNamesByUID;
    bool changed = false;
    for (const auto& uid : config_.favoriteInputUIDs) {
        const auto device = connected.find(uid);
        const auto stored = names.find(uid);
        if (device != connected.end()) {
            if (stored == names.end() || stored->second != device->second) {
                names[uid] = device->second;
                changed = true;
            }
        } else if (stored == names.end()) {
            if (auto remembered = InputSelection::rememberedName(uid)) {
                names[uid] = std::move(*remembered);
                changed = true;
            }
        }
    }
    // The settings are written only when a name was added or replaced, not at each start.
    if (!changed) return;
    AppConfig updated = config_;
    updated.favoriteInputNamesByUID = std::move(names);
    setConfig(std::move(updated));
    saveConfig();
}

void AppController::migrateOpenCommand() {
    if (config_.openCommand != std::optional<std::string>(oldOpenCommand)) return;
    const std::string root = Locations::expand(config_.destinations.knowledgeRoot, *options_.environment);
    // The vault lookup takes a file path, so a name directly under the knowledge root is made up
    // for it. No such file is created here.
    if (!ObsidianVault::root((fs::path(root) / "probe.md").string())) {
        log("open: '" + root + "' isn't in an Obsidian vault \u2014 keeping `open -a`");
        // The old command stays in the settings, so the check is repeated at the next start and
        // succeeds once the root lies in a vault.
        return;
    }
    AppConfig changed = config_;
    changed.openCommand = vaultOpenCommand;
    setConfig(std::move(changed));
    saveConfig();
    log("migrated Obsidian open command to the obsidian:// URI");
}

// Looks for a vault once only: the flag is set first, and each way out below saves it. A mirror
// the user later turns off is thus not turned on again here.
void AppController::detectVaultMirror() {
    if (config_.destinations.vaultMirrorDetected) return;
    AppConfig changed = config_;
    changed.destinations.vaultMirrorDetected = true;  // saved now, whatever is found below
    // Passed as a copy, since `changed` is used again below if a mirror is set.
    setConfig(changed);

    const auto vault = ObsidianVault::mostRecentlyOpened(*options_.environment);
    if (!vault) {
        log("vault mirror: no Obsidian vault registered \u2014 leaving it off");
        saveConfig();
        return;
    }
    const std::string root = Locations::expand(config_.destinations.knowledgeRoot, *options_.environment);
    const auto holding = ObsidianVault::root((fs::path(root) / "probe.md").string());
    // Only the most recently opened vault counts here. A knowledge root inside a different vault
    // still gets the mirror.
    if (holding && comparable(*holding) == comparable(*vault)) {
        log("vault mirror: knowledge root is already inside '" + comparable(*vault).filename().string() +
            "' \u2014 leaving it off");
        saveConfig();
        return;
    }
    changed.destinations.vaultMirror = vault->string();
    setConfig(std::move(changed));
    log("vault mirror: filing markdown into '" + vault->string() + "'");
    saveConfig();
}

void AppController::startDeviceWatcher() {
    // The watcher is built once and afterwards only pointed at the current inbox, so this can be
    // called again after the setting changes.
    if (!deviceWatcher_) {
        const QPointer<AppController> self(this);
        DeviceInboxWatcher::Options watching;
        watching.interval = options_.deviceInboxInterval;
        watching.emptyPatience = options_.deviceInboxEmptyPatience;
        watching.now = [this] { return now(); };
        watching.refusals = &inboxRefusals_;
        deviceWatcher_ = std::make_unique<DeviceInboxWatcher>(
            [self](std::vector<DeviceInbox::Pending> found, std::vector<DeviceInbox::Refusal> refused) {
                if (self) self->ingest(std::move(found), std::move(refused));
            },
            executor(), timers_, [this](std::string line) { log(line); }, std::move(watching));
    }
    const auto root = config_.destinations.resolvedDeviceInbox();
    // Called without an inbox too, so that a folder watched earlier does not stay the target.
    deviceWatcher_->retarget(root);
    if (root) log("device inbox: watching " + root->string());
}

void AppController::startRemoteSessionWatch() {
    // The first pass is posted at once instead of waiting a whole interval for the timer.
    MainThread::post(this, [this] { reconcileRemoteSessions(); });
    remoteSessionTimer_.reset();
    const QPointer<AppController> self(this);
    remoteSessionTimer_ = timers_.schedule(options_.remoteSessionInterval, [self] {
        if (!self) return;
        MainThread::post(self.data(), [controller = self.data()] { controller->reconcileRemoteSessions(); });
    });
}

void AppController::pruneBackups() {
    // Below 1 turns pruning off. Otherwise days are plain 86400-second spans: 7 puts the cutoff
    // 604800 seconds before now.
    const std::int64_t days = config_.backupRetentionDays;
    if (days < 1) return;
    const double cutoff = now().secondsSince1970() - static_cast<double>(days) * 86400.0;

    // Captures still being recorded or processed, and the pieces held for a meeting or being filed.
    std::set<fs::path> protectedFolders = heldFragmentFolders_;
    for (const auto& row : history_.records())
        if (row.captureDir && (row.status == RecordingRecord::Status::recording ||
                               row.status == RecordingRecord::Status::processing))
            protectedFolders.insert(comparable(*row.captureDir));
    // A held piece is known by its microphone file, so the folder containing that file is what
    // gets protected.
    for (const auto* pieces : {&carriedFragments_, &filing_})
        for (const auto& fragment : *pieces) protectedFolders.insert(comparable(fragment.micAudioURL.path().parent_path()));

    std::error_code error;
    fs::directory_iterator entries(capturesDir(), error);
    if (error) return;
    // Listed in full before anything is removed, because whether a directory iterator notices
    // entries deleted during the walk is unspecified.
    std::vector<fs::path> listed;
    for (const auto& entry : entries) listed.push_back(entry.path());

    int pruned = 0;
    for (const auto& path : listed) {
        if (protectedFolders.count(comparable(path))) continue;
        std::error_code unreadable;
        const auto written = fs::last_write_time(path, unreadable);
        if (unreadable) continue;  // a date that cannot be read counts as now
        // The file clock has an epoch of its own, so the time is converted to the system clock
        // before it is compared with the cutoff. An entry exactly at the cutoff is kept.
        const auto since1970 =
            std::chrono::duration<double>(std::chrono::file_clock::to_sys(written).time_since_epoch());
        if (since1970.count() >= cutoff) continue;
        std::error_code ignored;  // a failed removal still counts
        fs::remove_all(path, ignored);
        ++pruned;
    }
    if (pruned > 0)
        log("backups: pruned " + platform::foundation::countText(pruned, "recording", "recordings") + " older than " +
            platform::foundation::countText(days, "day", "days"));
}

}  // namespace mirelo
