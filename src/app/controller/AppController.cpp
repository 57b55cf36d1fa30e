#include "app/controller/AppController.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "app/controller/SpeakerSeparation.h"
#include "app/support/Notifier.h"
#include "app/support/StandardDefaults.h"
#include "core/config/ConfigStoreError.h"
#include "core/config/Locations.h"
#include "core/config/RoutingStore.h"
#include "engine/support/Log.h"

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

std::optional<std::chrono::duration<double>> AppController::detectorInterval(const platform::foundation::Environment& env) {
    const auto value = env.nonEmpty("MIRELO_DETECTOR_INTERVAL");
    if (!value) return std::nullopt;
    // Read whole and in the C locale whatever the user's, so that "0.05" means the same in a
    // locale that writes a decimal comma.
    double seconds = 0;
    const char* end = value->data() + value->size();
    const auto [at, error] = std::from_chars(value->data(), end, seconds);
    if (error != std::errc() || at != end || !(seconds >= shortestDetectorInterval && seconds <= longestDetectorInterval))
        return std::nullopt;
    return std::chrono::duration<double>(seconds);
}

namespace {

AppController::Options appOptions() {
    AppController::Options options;
    options.notifier = &Notifier::shared();
    if (const auto interval = AppController::detectorInterval(*options.environment)) {
        options.callDetectorInterval = *interval;
        options.micWatcherDebounce = *interval;
    }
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
    relaunch_.log = [this](std::string line) { log(line); };
    relaunch_.onKeptAside = [this](const std::filesystem::path& file, const std::filesystem::path& copy,
                                   const std::string& reason) { keptAsideWhileRunning(file, copy, reason); };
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
    bindVoiceStores();
    history_.setOnKeptAside([this](const std::filesystem::path& copy, const std::string& reason) {
        keptAsideWhileRunning(history_.url(), copy, reason);
    });
    noteSettingsOnDisk();
    readRouting(RoutingStore(knowledgeRootOf(config_, *options_.environment), [this](std::string line) { log(line); }),
                true);

    // The manager asks for the profiles afresh each time, from the settings and routing files
    // on disk as the app reads them back.
    SessionManager::Services services{executor(), timers_, defaults_, [this](std::string line) { log(line); }};
    if (options_.clock) services.clock = options_.clock;
    services.tickInterval = options_.sessionTickInterval;
    services.liveRecording = [this] { return recorder_ ? currentRecordID_ : std::nullopt; };
    sessions_ = std::make_unique<SessionManager>(supportDir_, [this] { return sessionKinds(); }, std::move(services));
    sessions_->setOnEnded([this](const ActiveSession& ended) { sessionEnded(ended); });

    startUp();
    startingUp_ = false;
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

void AppController::setCarriedFragments(std::vector<CarriedFragment> fragments) {
    carriedFragments_ = std::move(fragments);
    saveHeldPieces();
}

SpeakerProfileStore& AppController::speakerStore() { return *speakerStore_; }

AttributionStore& AppController::attributionStore() { return *attributionStore_; }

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
