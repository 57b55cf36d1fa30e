// After a successful run: the crash-safe CAF captures give way to the run's M4A backup. Only
// files that the captures folder holds ever go, and a capture folder taken from a state file is
// used only when the captures folder holds it.
#include <algorithm>
#include <filesystem>

#include "app/controller/AppController.h"
#include "engine/history/CapturesFolder.h"
#include "platform/foundation/CountText.h"
#include "platform/foundation/Text.h"

namespace mirelo {

namespace fs = std::filesystem;
using platform::foundation::Text;
using platform::foundation::Url;

namespace {

bool hasExtension(const Url& url, std::string_view extension) {
    return Text::lowercased(url.pathExtension()) == extension;
}

bool fileExists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

bool sameFile(const Url& a, const Url& b) {
    std::error_code error;
    return a.path() == b.path() || fs::equivalent(a.path(), b.path(), error);
}

}  // namespace

bool AppController::capturesHold(const fs::path& path, const std::string& area) const {
    if (CapturesFolder(capturesDir()).holds(path)) return true;
    log(area + ": ignored " + path.string() + " \u2014 it lies outside the captures folder");
    return false;
}

std::optional<fs::path> AppController::captureFolder(const RecordingRecord& row, const std::string& area) const {
    if (!row.captureDir || !capturesHold(*row.captureDir, area)) return std::nullopt;
    return fs::path(*row.captureDir);
}

int AppController::removeStitchedPieces(const Recording& recording) {
    const Url track = recording.micAudioURL.value_or(recording.audioURL);
    const auto found = stitchedPieces_.find(track.path().string());
    if (found == stitchedPieces_.end()) return 0;
    const StitchedPieces pieces = found->second;
    stitchedPieces_.erase(found);
    int count = 0;
    // A piece goes only while the stitched track that holds it is still there.
    const auto remove = [&](const std::vector<Url>& files, const std::optional<Url>& holder) {
        if (!holder || !fileExists(holder->path())) return;
        for (const auto& file : files) {
            if (!hasExtension(file, "caf") || !fileExists(file.path()) || !capturesHold(file.path(), "backups")) continue;
            std::error_code ignored;
            fs::remove(file.path(), ignored);
            ++count;
        }
    };
    remove(pieces.mic, track);
    remove(pieces.system, pieces.systemTrack);
    return count;
}

void AppController::cleanupCrashSafeCaptures(const std::optional<platform::foundation::Uuid>& recordID,
                                             const PipelineContext& result) {
    const Recording& recording = result.recording;
    std::vector<Url> candidates;
    if (result.archivedAudioURL) candidates.push_back(*result.archivedAudioURL);
    candidates.push_back(recording.audioURL);
    std::optional<Url> backup;
    for (const auto& candidate : candidates)
        if (hasExtension(candidate, "m4a") && fileExists(candidate.path())) {
            backup = candidate;
            break;
        }
    if (!backup) return;

    // The recording's own M4A audio (a call's mix) holds every track, unless it is one of the
    // tracks itself; the encode stage's archive holds only the CAF it encoded, so a call whose
    // mix failed keeps system.caf.
    const auto isTrack = [&](const std::optional<Url>& track) { return track && sameFile(*track, recording.audioURL); };
    const bool backupHoldsAll = sameFile(*backup, recording.audioURL) && !isTrack(recording.micAudioURL) &&
                                !isTrack(recording.systemAudioURL);
    const auto held = [&](const Url& capture) { return backupHoldsAll || sameFile(capture, recording.audioURL); };

    int count = 0;
    std::vector<Url> captures;
    for (const auto& capture : {std::optional<Url>(recording.audioURL), recording.micAudioURL, recording.systemAudioURL})
        if (capture && std::find(captures.begin(), captures.end(), *capture) == captures.end()) captures.push_back(*capture);
    for (const auto& capture : captures) {
        if (!hasExtension(capture, "caf") || !fileExists(capture.path()) || !held(capture) ||
            !capturesHold(capture.path(), "backups"))
            continue;
        std::error_code ignored;  // a failed deletion still counts, as the file is no longer needed
        fs::remove(capture.path(), ignored);
        ++count;
    }
    count += removeStitchedPieces(recording);
    if (count == 0) return;
    markRow(recordID, [&](RecordingRecord& row) { row.audioPath = backup->path().string(); });
    log("backups: replaced " + platform::foundation::countText(count, "crash-safe CAF", "crash-safe CAFs") + " with " +
        backup->lastPathComponent());
}

}  // namespace mirelo
