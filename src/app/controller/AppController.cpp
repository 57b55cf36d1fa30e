#include "app/controller/AppController.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

#include "app/controller/SpeakerSeparation.h"
#include "app/support/Notifier.h"
#include "app/support/StandardDefaults.h"
#include "core/config/ConfigStoreError.h"
#include "core/config/Locations.h"
#include "core/config/RoutingStore.h"
#include "core/config/detail/DecodeLoss.h"
#include "engine/support/Log.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"

namespace mirelo {

using platform::foundation::Date;
using platform::foundation::Uuid;

namespace {

std::filesystem::path knowledgeRootOf(const AppConfig& config, const platform::foundation::Environment& env) {
    return Locations::expand(config.destinations.knowledgeRoot, env);
}

}  // namespace

AppController& AppController::shared() {
    static AppController* controller = new AppController();  // kept for the whole process
    return *controller;
}

namespace {

AppController::Options appOptions() {
    AppController::Options options;
    options.notifier = &Notifier::shared();
    return options;
}

}  // namespace

AppController::AppController() : AppController(appOptions()) {}

AppController::AppController(Options options, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      supportDir_(options_.supportDir ? *options_.supportDir : HistoryStore::dir()),
      defaults_(options_.defaultsFile ? platform::foundation::UserDefaults(*options_.defaultsFile)
                                      : StandardDefaults::make(*options_.environment)),
      configStore_(options_.configFile, *options_.environment,
                   [this](std::string line) { log(line); }),
      history_(supportDir_ / "history.json", [this](std::string line) { log(line); }),
      relaunch_(supportDir_) {
    std::error_code ignored;  // as the app's own support folder, made when first used
    std::filesystem::create_directories(supportDir_, ignored);
    watcher_ = std::make_unique<MicActivityWatcher>(
        options_.micWatcherDebounce, options_.ownProgram
                                         ? OwnProcesses(*options_.ownProgram, static_cast<int>(::getpid()))
                                         : OwnProcesses::ofThisProgram());
    callDetector_ = std::make_unique<CallDetector>(options_.callDetectorInterval, executor(), timers_);

    // The settings: the defaults when the file cannot be read. An undecodable file named by
    // MIRELO_CONFIG is the program entry's to report, so it goes on to the caller.
    const auto configLoss = configStore_.lossReason();
    try {
        config_ = configStore_.load();
    } catch (const ConfigStoreError&) {
        throw;
    } catch (const std::exception&) {
        config_ = AppConfig::defaultConfig();
    }
    replaceLossyFiles(configLoss);
    routing_ = RoutingStore(knowledgeRootOf(config_, *options_.environment), [this](std::string line) { log(line); })
                   .loadOrSeed();
    noteRoutingOnDisk();

    // The manager asks for the profiles afresh each time, from the settings and routing files
    // on disk (the settings loaded now when the file cannot be read then).
    SessionManager::Services services{executor(), timers_, defaults_, [this](std::string line) { log(line); }};
    if (options_.clock) services.clock = options_.clock;
    services.tickInterval = options_.sessionTickInterval;
    sessions_ = std::make_unique<SessionManager>(
        supportDir_,
        [this, loaded = config_] {
            const ConfigStore store(configStore_);
            AppConfig config = loaded;
            try {
                config = store.load();
            } catch (const std::exception&) {
            }
            return RoutingStore(knowledgeRootOf(config, *options_.environment), [this](std::string line) { log(line); })
                .loadOrSeed()
                .sessions;
        },
        std::move(services));

    startUp();
}

AppController::~AppController() {
    remoteSessionTimer_.reset();
    deviceWatcher_.reset();
    levelTimer_.reset();
    callDetector_.reset();
}

Date AppController::now() const { return options_.clock ? options_.clock() : Date::now(); }

void AppController::log(const std::string& message) const {
    if (options_.log)
        options_.log(message);
    else
        Log::write(message);
}

platform::foundation::Executor AppController::executor() { return MainThread::executor(this); }

void AppController::setSelectedRecordIDs(std::set<Uuid> ids) { publish(selectedRecordIDs_, std::move(ids)); }

std::optional<Uuid> AppController::selectedRecordID() const {
    if (selectedRecordIDs_.size() != 1) return std::nullopt;
    return *selectedRecordIDs_.begin();
}

void AppController::setSelectedRecordID(const std::optional<Uuid>& id) {
    setSelectedRecordIDs(id ? std::set<Uuid>{*id} : std::set<Uuid>{});
}

void AppController::setConfig(AppConfig config) {
    const AppConfig previous = std::exchange(config_, std::move(config));
    emit changed();
    saveConfig();
    followKnowledgeRoot(previous);
    refreshRecents();
    // A switch takes effect at once wherever it is flipped (the popover, the settings): the
    // voices waiting to be named show or go, the detectors start or stop.
    if (config_.rememberVoices != previous.rememberVoices) refreshVoiceSuggestions();
    if (config_.autoRecordOnMicActivation != previous.autoRecordOnMicActivation) applyArmState();
    // Said once when the settings come to ask for speaker separation; the popover keeps
    // showing it while they do.
    if (!SpeakerSeparation::asked(previous))
        if (const auto status = SpeakerSeparation::status(config_)) log("diarize: " + *status);
}

void AppController::saveConfig() {
    try {
        configStore_.save(config_);
    } catch (const std::exception&) {
        // The new settings stay in memory; nothing is reported.
    }
}

namespace {

// What became of a file that did not read in full, once its replacement was asked for: the
// copy actually written, or that there is none.
std::string keptAside(const std::optional<std::filesystem::path>& copy) {
    return copy ? " The original is kept beside it as " + copy->filename().string() + "."
                : std::string(" The file is left as it is.");
}

}  // namespace

void AppController::replaceLossyFiles(const std::optional<std::string>& configLoss) {
    // Without a word the settings would reset, or recordings vanish from the list.
    std::string notice;
    if (configLoss) {
        std::optional<std::filesystem::path> copy;
        try {
            copy = configStore_.save(config_);
        } catch (const std::exception&) {
            // Not replaced: the next save tries again, and keeps the original first.
        }
        notice = "The settings file " + configStore_.url().filename().string() + " could not be read in full (" +
                 *configLoss + "); what could not be read is back to its defaults." + keptAside(copy);
    }
    if (const auto historyLoss = history_.lossReason()) {
        const auto copy = history_.replaceLossyFile();
        if (!notice.empty()) notice += " ";
        notice += "The recordings list " + history_.url().filename().string() + " could not be read (" + *historyLoss +
                  "), so it starts empty." + keptAside(copy);
    }
    if (!notice.empty()) setLastError(notice);
}

void AppController::setRouting(RoutingConfig routing) {
    // routing.json is the user's to edit while the app runs: the members this change touches
    // go on top of the file as it is now, so what was added there by hand stays.
    const RoutingStore store(knowledgeRootOf(config_, *options_.environment));
    std::optional<std::string> onDisk;
    try {
        onDisk = platform::foundation::FileIO::readIfExists(store.fileURL());
    } catch (const std::exception& error) {
        setLastError("routing.json could not be read (" + std::string(error.what()) + "); it was not changed.");
        return;
    }
    std::optional<std::string> loss;
    if (onDisk) {
        loss = detail::decodeLoss<RoutingConfig>(*onDisk);
        try {
            platform::foundation::Json merged = platform::foundation::JsonText::parse(*onDisk);
            if (merged.is_object()) {
                const platform::foundation::Json before = routing_.toJson();
                const platform::foundation::Json after = routing.toJson();
                for (const auto& member : after.items())
                    if (!before.contains(member.key()) || before.at(member.key()) != member.value())
                        merged[member.key()] = member.value();
                routing = RoutingConfig::fromJson(merged);
            }
        } catch (const std::exception&) {
            // Not JSON: the change is made on the settings as the app knows them.
        }
    }
    publish(routing_, std::move(routing));
    // The save keeps the original aside before it writes; the notice names the copy it made.
    std::optional<std::filesystem::path> copy;
    std::optional<std::string> failure;
    try {
        copy = saveRouting();
    } catch (...) {
        failure = shortError(std::current_exception());
    }
    if (!loss) return;
    std::string notice = "routing.json could not be read in full (" + *loss + ").";
    if (failure)
        notice += " It could not be saved (" + *failure + "), so it is left as it is.";
    else
        notice += keptAside(copy);
    setLastError(notice);
}

std::optional<std::filesystem::path> AppController::saveRouting() {
    const RoutingStore store(knowledgeRootOf(config_, *options_.environment), [this](std::string line) { log(line); },
                             [this] { return now(); });
    try {
        const auto copy = store.save(routing_);
        noteRoutingOnDisk();
        return copy;
    } catch (...) {
        // Kept in memory until a later save.
        noteRoutingOnDisk();
        throw;
    }
}

void AppController::setCarriedFragments(std::vector<CarriedFragment> fragments) {
    carriedFragments_ = std::move(fragments);
    std::vector<RelaunchState::Fragment> rows;
    rows.reserve(carriedFragments_.size());
    for (const auto& fragment : carriedFragments_) rows.push_back(fragment.fragment());
    relaunch_.saveFragments(rows);
}

SpeakerProfileStore& AppController::speakerStore() {
    if (!speakerStore_)
        speakerStore_ = SpeakerProfileStore::shared(supportDir_ / "speakers.json", [this](std::string line) { log(line); });
    return *speakerStore_;
}

AttributionStore& AppController::attributionStore() {
    if (!attributionStore_)
        attributionStore_ =
            AttributionStore::shared(supportDir_ / "attributions.json", [this](std::string line) { log(line); });
    return *attributionStore_;
}

void AppController::refreshRecents() {
    std::vector<RecentItem> all;
    for (const auto& row : history_.records()) all.push_back(RecentItem::from(row));
    const auto limit = static_cast<std::size_t>(std::max<std::int64_t>(1, config_.recentsLimit));
    std::vector<RecentItem> first(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(limit, all.size())));
    publish(allRecents_, std::move(all));
    publish(recents_, std::move(first));
}

void AppController::markRow(const std::optional<Uuid>& recordID, const std::function<void(RecordingRecord&)>& change) {
    if (!recordID) return;
    auto row = history_.record(*recordID);
    if (!row) return;
    change(*row);
    history_.upsert(*row);
}

}  // namespace mirelo
