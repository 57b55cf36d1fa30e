// Rebuilding a recording from its history row, for a retry or a recovery.
#include <filesystem>

#include "app/controller/AppController.h"

namespace mirelo {

namespace fs = std::filesystem;
using platform::foundation::Url;

Recording AppController::rebuildRecording(const RecordingRecord& row, const Url& audio) const {
    Recording recording;
    recording.id = platform::foundation::Uuid::random();
    recording.audioURL = audio;
    recording.startedAt = row.recordedAt;
    recording.endedAt = row.endedAt ? *row.endedAt : now();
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
