#include "core/audio/CallTracks.h"

#include <cmath>
#include <string>

#include "platform/avfoundation/AVFoundationError.h"
#include "platform/avfoundation/AVMediaType.h"
#include "platform/avfoundation/AVURLAsset.h"
#include "platform/foundation/Text.h"

namespace mirelo {

namespace fs = std::filesystem;
namespace av = platform::avfoundation;
using platform::foundation::Text;
using platform::foundation::Url;

namespace {

// An M4A copy may end up to one AAC frame or so shorter than the audio it was encoded from.
constexpr double framingSeconds = 0.05;

bool isCapture(const Url& url) { return Text::lowercased(url.pathExtension()) == "caf"; }

bool samePath(const Url& a, const Url& b) { return a.path().lexically_normal() == b.path().lexically_normal(); }

bool present(const fs::path& file) {
    std::error_code error;
    return fs::exists(file, error);
}

// The length of a file's audio in seconds; none when it does not open as audio.
std::optional<double> audioSeconds(const fs::path& file) {
    try {
        const av::AVURLAsset asset(Url::fileURL(file));
        if (asset.loadTracks(av::AVMediaTypeAudio).empty()) return std::nullopt;
        const double seconds = asset.loadDuration().seconds();
        if (std::isfinite(seconds) && seconds >= 0) return seconds;
    } catch (const av::AVFoundationError&) {
    }
    return std::nullopt;
}

}  // namespace

bool CallTracks::needsPreparing(const Recording& recording) {
    if (recording.isNote || !recording.micAudioURL || !recording.systemAudioURL) return false;
    return samePath(recording.audioURL, *recording.micAudioURL) || samePath(recording.audioURL, *recording.systemAudioURL);
}

CallTracks::Prepared CallTracks::prepare(Recording recording, const AudioMixer::LogCallback& log) {
    Prepared result;
    const bool audioIsMic = samePath(recording.audioURL, *recording.micAudioURL);
    Url mic = *recording.micAudioURL;
    Url system = *recording.systemAudioURL;
    double offset = recording.systemAudioStartOffset.value_or(0);
    const Url folder = mic.deletingLastPathComponent();

    // A copy made before (by a run cut off later, or by stitching) holds its capture file too,
    // once it is whole.
    const auto heldBy = [](const Url& track, std::string_view copyName, std::string_view captureName) -> std::optional<Url> {
        if (track.lastPathComponent() != copyName) return std::nullopt;
        const fs::path capture = track.path().parent_path() / captureName;
        if (!present(capture) || !isWhole(track.path(), capture)) return std::nullopt;
        return Url::fileURL(capture);
    };

    if (isCapture(mic)) {
        if (const auto copy = AudioMixer::assemble({{mic, 0}}, folder.appending(std::string(micTrackName)), log)) {
            result.heldMic.push_back(mic);
            mic = *copy;
        }
    } else if (const auto capture = heldBy(mic, micTrackName, micCaptureName)) {
        result.heldMic.push_back(*capture);
    }
    const Url systemCopy = folder.appending(std::string(systemTrackName));
    if ((isCapture(system) || offset != 0) && !samePath(system, systemCopy)) {
        if (const auto copy = AudioMixer::assemble({{system, offset}}, systemCopy, log)) {
            if (isCapture(system)) result.heldSystem.push_back(system);
            result.systemTrack = *copy;
            system = *copy;
            offset = 0;
        }
    } else if (const auto capture = offset == 0 ? heldBy(system, systemTrackName, systemCaptureName) : std::nullopt) {
        result.heldSystem.push_back(*capture);
        result.systemTrack = system;
    }
    recording.micAudioURL = mic;
    recording.systemAudioURL = system;
    recording.systemAudioStartOffset = offset;
    recording.audioURL = audioIsMic ? mic : system;

    // Mixed only when the tracks line up: a mix of tracks that start apart would put the other
    // side out of place (the tracks stay, and the system track is found again by its name).
    if (offset == 0) {
        if (const auto mixed = AudioMixer::mix({mic, system}, folder.appending(std::string(mixName)), log)) {
            recording.audioURL = *mixed;
            result.mixed = true;
        }
    }
    result.recording = std::move(recording);
    return result;
}

CallTracks::Found CallTracks::inFolder(const fs::path& folder) {
    const auto pick = [&](std::string_view track, std::string_view capture) -> std::optional<fs::path> {
        const fs::path copy = folder / track;
        const fs::path raw = folder / capture;
        if (present(copy) && isWhole(copy, raw)) return copy;
        if (present(raw)) return raw;
        return std::nullopt;
    };
    Found found;
    found.mic = pick(micTrackName, micCaptureName);
    if (found.mic) found.system = pick(systemTrackName, systemCaptureName);
    return found;
}

bool CallTracks::isWhole(const fs::path& copy, const fs::path& capture) {
    const auto copied = audioSeconds(copy);
    if (!copied) return false;
    if (!present(capture)) return true;
    // A capture that no longer reads says nothing against the copy.
    const auto captured = audioSeconds(capture);
    return !captured || *copied >= *captured - framingSeconds;
}

}  // namespace mirelo
