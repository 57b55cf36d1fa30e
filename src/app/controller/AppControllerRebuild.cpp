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
    const auto folder = captureFolder(row, "recovery");
    if (!folder) return recording;

    // The stitched tracks of a recording carried across a switch or a relaunch come first.
    const CaptureTracks tracks = captureTracks(*folder);
    if (!tracks.mic) return recording;
    recording.micAudioURL = Url::fileURL(*tracks.mic);
    std::string line = "recovery: reprocessing from " + tracks.mic->filename().string();
    if (tracks.system) {
        recording.systemAudioURL = Url::fileURL(*tracks.system);
        recording.systemAudioStartOffset = 0.0;
        line += " + " + tracks.system->filename().string();
    }
    log(line);
    return recording;
}

AppController::CaptureTracks AppController::captureTracks(const fs::path& folder) {
    const auto pick = [&](const char* stitched, const char* raw) -> std::optional<fs::path> {
        for (const char* name : {stitched, raw}) {
            std::error_code error;
            if (fs::exists(folder / name, error)) return folder / name;
        }
        return std::nullopt;
    };
    CaptureTracks tracks;
    tracks.mic = pick("meeting-mic.m4a", "audio.caf");
    if (tracks.mic) tracks.system = pick("meeting-system.m4a", "system.caf");
    return tracks;
}

}  // namespace mirelo
