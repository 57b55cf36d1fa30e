// Rebuilding a recording from its history row, for a retry or a recovery.
#include <cmath>
#include <filesystem>

#include "app/controller/AppController.h"
#include "platform/avfoundation/AVURLAsset.h"

namespace mirelo {

namespace fs = std::filesystem;
using platform::foundation::Url;

std::optional<double> AppController::audioSeconds(const Url& audio) {
    try {
        const double seconds = platform::avfoundation::AVURLAsset(audio).loadDuration().seconds();
        if (std::isfinite(seconds) && seconds >= 0) return seconds;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

Recording AppController::rebuildRecording(const RecordingRecord& row, const Url& audio) const {
    Recording recording;
    recording.id = platform::foundation::Uuid::random();
    recording.audioURL = audio;
    recording.startedAt = row.recordedAt;
    // A row cut off while recording has no end. The audio kept says how long it ran (a
    // relaunch minutes later is no part of it); only audio that cannot be read ends now.
    if (row.endedAt) {
        recording.endedAt = *row.endedAt;
    } else if (const auto seconds = audioSeconds(audio)) {
        recording.endedAt = row.recordedAt.adding(*seconds);
    } else {
        recording.endedAt = now();
    }
    if (row.activeApp) recording.activeApp = ActiveAppContext{row.activeApp, std::nullopt, row.recordedAt};
    if (!row.captureDir) return recording;

    // The stitched tracks of a recording carried across a switch or a relaunch come first.
    const fs::path dir(*row.captureDir);
    const auto pick = [&](const char* stitched, const char* raw) {
        std::error_code error;
        return fs::exists(dir / stitched, error) ? dir / stitched : dir / raw;
    };
    const fs::path mic = pick("meeting-mic.m4a", "audio.caf");
    const fs::path system = pick("meeting-system.m4a", "system.caf");
    std::error_code error;
    if (!fs::exists(mic, error)) return recording;
    recording.micAudioURL = Url::fileURL(mic);
    std::string line = "recovery: reprocessing from " + mic.filename().string();
    if (fs::exists(system, error)) {
        recording.systemAudioURL = Url::fileURL(system);
        recording.systemAudioStartOffset = 0.0;
        line += " + " + system.filename().string();
    }
    log(line);
    return recording;
}

}  // namespace mirelo
