// The files the app reads back as the user's: what a start finds damaged is said once and kept
// aside before it is replaced, and config.json read again while the app runs never replaces the
// settings in force with a change that does not read in full.
#include "app/controller/AppController.h"

#include <algorithm>
#include <set>

#include "app/controller/MainThread.h"
#include "app/controller/detail/KeptAside.h"
#include "core/sessions/CarriedPieces.h"
#include "core/config/detail/DecodeLoss.h"
#include "platform/foundation/CountText.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"

namespace mirelo {

namespace fs = std::filesystem;
using platform::foundation::Date;
using platform::foundation::FileIO;
using platform::foundation::JsonText;

void AppController::tell(std::string notice) {
    // At start every file that did not read in full is said in one notice; later each notice
    // replaces the one before.
    if (startingUp_ && lastError_ && !lastError_->empty()) notice = *lastError_ + " " + notice;
    setLastError(std::move(notice));
    standingNotice_ = lastError_;
}

void AppController::bindVoiceStores() {
    // Shared by the whole process and changed from workers too (the diarizers, the pipeline):
    // the notice is never given from a worker, only posted to the main thread, and dropped
    // there once this controller has gone.
    const QPointer<QObject> guard(this);
    const auto listener = [this, guard] {
        StoreBinding::Listener listener;
        listener.log = [this](std::string line) { log(line); };
        listener.keptAside = [this, guard](const fs::path& file, const fs::path& copy, const std::string& reason) {
            MainThread::post(guard, [this, file, copy, reason] { keptAsideWhileRunning(file, copy, reason); });
        };
        return listener;
    };
    speakerStore_ = SpeakerProfileStore::shared(supportDir_ / "speakers.json");
    speakerBinding_ = speakerStore_->bind(listener());
    attributionStore_ = AttributionStore::shared(supportDir_ / "attributions.json");
    attributionBinding_ = attributionStore_->bind(listener());
}

void AppController::keptAsideWhileRunning(const fs::path& file, const fs::path& copy, const std::string& reason) {
    tell(file.filename().string() + " could not be read in full (" + reason +
         "); what Mirelo holds now was saved over it." + detail::keptAside(copy));
}

std::vector<RelaunchState::Fragment> AppController::heldPiecesAtStart() {
    // Each capture folder a history row accounts for is no held piece of a lost list.
    std::set<fs::path> taken;
    for (const auto& row : history_.records()) {
        if (row.captureDir) taken.insert(*row.captureDir);
        if (row.audioPath) taken.insert(fs::path(*row.audioPath).parent_path());
    }
    auto held = CarriedPieces::heldAtStart(relaunch_, capturesDir(), std::move(taken), now(), relaunch_.loadMarker());
    if (!held.damage) return std::move(held.pieces);
    const auto& pieces = held.pieces;
    const auto& copy = held.copy;
    const std::string name = relaunch_.fragmentsURL().filename().string();
    const std::string count = platform::foundation::countText(static_cast<std::int64_t>(pieces.size()), "piece", "pieces");
    log("relaunch: " + name + " could not be read (" + *held.damage + ") \u2014 " + count +
        " held before found again on disk");
    const std::string found = pieces.empty()        ? "no piece of the recording cut off then was found in the captures folder"
                              : pieces.size() == 1 ? "1 piece of the recording cut off then was found again in the "
                                                     "captures folder and is filed with it"
                                                   : count + " of the recording cut off then were found again in the "
                                                             "captures folder and are filed with it";
    tell("The list of held pieces " + name + " could not be read (" + *held.damage + "); " + found + "." +
         detail::keptAside(copy));
    return std::move(held.pieces);
}

void AppController::setDamagedMarkerAside() {
    const auto damage = relaunch_.markerDamage();
    if (!damage) return;
    const auto copy = relaunch_.setAside(relaunch_.markerURL(), *damage, now());
    const std::string name = relaunch_.markerURL().filename().string();
    log("relaunch: " + name + " could not be read (" + *damage + ") \u2014 its recording is filed, not resumed");
    tell("The relaunch marker " + name + " could not be read (" + *damage +
         "), so the recording cut off then is not resumed; what was recorded of it is filed as it is." +
         detail::keptAside(copy));
}

void AppController::replaceLossyFiles(const std::optional<std::string>& configLoss) {
    // Without a word the settings would reset, or recordings vanish from the list.
    if (configLoss) {
        std::optional<fs::path> copy;
        try {
            copy = configStore_.save(config_);
        } catch (const std::exception&) {
            // Not replaced: the next save tries again, and keeps the original first.
        }
        tell("The settings file " + configStore_.url().filename().string() + " could not be read in full (" +
             *configLoss + "); what could not be read is back to its defaults." + detail::keptAside(copy));
    }
    if (const auto historyLoss = history_.lossReason()) {
        const auto copy = history_.replaceLossyFile();
        tell("The recordings list " + history_.url().filename().string() + " could not be read (" + *historyLoss +
             "), so it starts empty." + detail::keptAside(copy));
    }
    // The voices and who was heard are read by their stores, which keep the original aside
    // before they save over it (and say so then); what they leave out is said now.
    struct VoiceFile {
        const char* what;
        fs::path file;
        std::optional<std::string> (*lossOf)(const std::string&);
    };
    for (const VoiceFile& voices : {VoiceFile{"The remembered voices", supportDir_ / "speakers.json", &SpeakerProfileStore::lossOf},
                                    VoiceFile{"The list of who was heard in each recording",
                                              supportDir_ / "attributions.json", &AttributionStore::lossOf}}) {
        std::optional<std::string> loss;
        try {
            if (const auto bytes = FileIO::readIfExists(voices.file)) loss = voices.lossOf(*bytes);
        } catch (const std::exception& error) {
            loss = error.what();
        }
        if (!loss) continue;
        const std::string name = voices.file.filename().string();
        log("voices: " + name + " does not read in full (" + *loss + ") \u2014 what could not be read is left out");
        tell(std::string(voices.what) + " " + name + " could not be read in full (" + *loss +
             "); what could not be read is left out, and the original is kept beside it before anything is saved "
             "over it.");
    }
}

void AppController::saveConfig() {
    std::optional<fs::path> copy;
    try {
        copy = configStore_.save(config_);
    } catch (const std::exception&) {
        // The new settings stay in memory; nothing is reported.
    }
    noteSettingsOnDisk();
    if (!copy) return;
    // Changed behind the app's back and damaged: the settings in force went over it, and what
    // it held is in the copy.
    std::string reason = "it changed on disk";
    try {
        reason = detail::decodeLoss<AppConfig>(FileIO::read(*copy)).value_or(reason);
    } catch (const std::exception&) {
    }
    tell("The settings file " + configStore_.url().filename().string() + " could not be read in full (" + reason +
         "); the settings in force were saved over it." + detail::keptAside(copy));
}

void AppController::noteSettingsOnDisk() {
    settingsOnDisk_ = config_;
    try {
        settingsReadBack_.wrote(FileIO::readIfExists(configStore_.url()));
    } catch (const std::exception&) {
        settingsReadBack_.forget();
    }
}

AppConfig AppController::settingsOnDisk() {
    // config.json as it is now, as far as it reads in full; otherwise the settings last read in
    // full (or saved) stay. A file gone since is not news: the next save writes it again.
    const std::string name = configStore_.url().filename().string();
    ReadBack::Outcome outcome;
    std::optional<AppConfig> read;
    try {
        const auto bytes = FileIO::readIfExists(configStore_.url());
        if (!bytes || !settingsReadBack_.changed(bytes)) return settingsOnDisk_;
        const auto loss = detail::decodeLoss<AppConfig>(*bytes);
        outcome = settingsReadBack_.see(bytes, loss);
        if (outcome.take && !loss) read = AppConfig::fromJson(JsonText::parse(*bytes));
    } catch (const std::exception& error) {
        outcome = settingsReadBack_.seeUnreadable(error.what());
    }
    if (outcome.notice) {
        log("config: " + name + " does not read in full (" + *outcome.notice + ") \u2014 the settings in force stay");
        tell("The settings file " + name + " could not be read in full (" + *outcome.notice +
             "); the settings in force stay, and nothing is written over the file until it reads again or a setting "
             "is changed.");
    }
    if (read) settingsOnDisk_ = std::move(*read);
    return settingsOnDisk_;
}

}  // namespace mirelo
