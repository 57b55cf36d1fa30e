// Rebuilding a recording from its history row, for a retry or a recovery.
#include <cmath>
#include <filesystem>

#include "app/controller/AppController.h"
#include "core/audio/CallTracks.h"
#include "core/audio/SystemTrackOffset.h"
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
    recording.deviceCaptureID = row.deviceCaptureID;
    const auto folder = captureFolder(row, "recovery");
    if (!folder) return recording;

    // The tracks as the capture folder holds them: a copy only when it is whole (a copy cut
    // short by an older version, or by a full disk, gives way to its capture file).
    const CallTracks::Found tracks = CallTracks::inFolder(*folder);
    if (!tracks.mic) return recording;
    recording.micAudioURL = Url::fileURL(*tracks.mic);
    std::string line = "recovery: reprocessing from " + tracks.mic->filename().string();
    if (tracks.system) {
        recording.systemAudioURL = Url::fileURL(*tracks.system);
        // A copy begins where the microphone does; a capture file where it was measured to.
        const bool copy = tracks.system->filename() == CallTracks::systemTrackName;
        recording.systemAudioStartOffset = copy ? 0.0 : SystemTrackOffset::load(*folder).value_or(0.0);
        line += " + " + tracks.system->filename().string();
        // A call is mixed again from the tracks found, whatever of its own files the row names
        // (its capture, a copy or the mix, which the cut-off run may not have finished).
        const auto folderOf = [](const fs::path& path) { return (path / "").lexically_normal(); };
        if (folderOf(audio.path().parent_path()) == folderOf(*row.captureDir)) recording.audioURL = *recording.micAudioURL;
    }
    log(line);
    return recording;
}

}  // namespace mirelo
