/*
 * Builds an in-memory composition from existing audio files and exports it as a new M4A. The three
 * public operations share one path: load opens a source, its first audio track is inserted into a
 * composition track, and exportComposition writes the result and blocks until that ends. They
 * differ in track layout: assemble and clip use a single track, while mix gives each source its
 * own. In assemble and mix a source that cannot be used is skipped, and the operation gives up
 * only when none could be added.
 */
#include "core/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <future>

#include "core/pipeline/StagedName.h"
#include "platform/avfoundation/AVAssetExportSession.h"
#include "platform/avfoundation/AVFoundationError.h"
#include "platform/avfoundation/AVMutableComposition.h"
#include "platform/avfoundation/AVURLAsset.h"
#include "platform/foundation/CountText.h"
#include "platform/foundation/DecimalText.h"

namespace mirelo {

namespace av = platform::avfoundation;
namespace fs = std::filesystem;
using platform::foundation::Url;

namespace {

// Times handed to the composition are on this timescale (units per second).
constexpr std::int32_t timescale = 600;

// An empty callback is accepted here, because calling an empty std::function would throw
// std::bad_function_call.
void say(const AudioMixer::LogCallback& log, std::string line) {
    if (log) log(std::move(line));
}

// The first audio track of a source and its duration in seconds, when it has audio that
// lasts longer than zero.
struct LoadedSource {
    av::AVAssetTrack track;
    av::CMTime duration;
};

// Failure to open, no audio track and no usable length all come back as the same absent value, so
// callers have one case to test. Further audio tracks of the source are ignored.
std::optional<LoadedSource> load(const Url& url) {
    try {
        const av::AVURLAsset asset(url);
        const auto tracks = asset.loadTracks(av::AVMediaTypeAudio);
        if (tracks.empty()) return std::nullopt;
        const av::CMTime duration = asset.loadDuration();
        // Written as a negated comparison so that a NaN length is rejected along with zero and
        // negative ones; "<= 0" would let NaN through.
        if (!(duration.seconds() > 0)) return std::nullopt;
        return LoadedSource{tracks.front(), duration};
    } catch (const av::AVFoundationError&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<Url> AudioMixer::assemble(const std::vector<Placement>& placements, const Url& output, const LogCallback& log) {
    av::AVMutableComposition composition;
    av::AVMutableCompositionTrack* track = composition.addMutableTrack(av::AVMediaTypeAudio, av::kCMPersistentTrackID_Invalid);
    if (track == nullptr) return std::nullopt;

    // A NaN offset sorts last, so the order stays well defined whatever the input.
    std::vector<Placement> ordered = placements;
    // Offsets NaN, 3, 1 come out as 1, 3, NaN. Two NaN offsets compare as equivalent and keep
    // their input order. Without the isnan tests NaN would seem equivalent to every number, which
    // breaks the strict weak ordering that stable_sort requires.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Placement& a, const Placement& b) {
        return !std::isnan(a.at) && (std::isnan(b.at) || a.at < b.at);
    });
    if (ordered.empty()) {
        say(log, "mixer: nothing to assemble");
        return std::nullopt;
    }

    int placed = 0;
    for (const auto& placement : ordered) {
        const auto source = load(placement.url);
        // One unusable source does not cost the others their place: it is left out and the later
        // clips still go in at their own offsets.
        if (!source) continue;
        try {
            // Inserting pushes whatever lies after the insertion point later, which is why the
            // clips go in by ascending offset. A 10 s clip at 0 followed by a 2 s clip at 4 gives
            // 4 s of the first, the 2 s clip, then the remaining 6 s, 12 s in all.
            track->insertTimeRange({av::CMTime::zero(), source->duration}, source->track,
                                   av::CMTime::withSeconds(std::max(placement.at, 0.0), timescale));
            // Reached only when the insertion did not throw, so the count covers just the clips
            // that are really in the track.
            ++placed;
        } catch (const av::AVFoundationError& error) {
            say(log, "mixer: failed to place " + placement.url.lastPathComponent() + " at " + platform::foundation::decimalText(placement.at) +
                         "s: " + error.fullDescription());
        }
    }
    // Without this check an empty composition would go on to the export when every source was
    // skipped or failed.
    if (placed == 0) {
        say(log, "mixer: nothing to assemble");
        return std::nullopt;
    }
    return exportComposition(composition, output, "assembled " + platform::foundation::countText(static_cast<std::int64_t>(placed), "segment", "segments"), log);
}

std::optional<Url> AudioMixer::clip(const Url& source, double from, double seconds, const Url& output, const LogCallback& log) {
    const std::string name = source.lastPathComponent();
    const auto loaded = load(source);
    if (!loaded) {
        say(log, "mixer: clip source unreadable " + name);
        return std::nullopt;
    }
    av::AVMutableComposition composition;
    av::AVMutableCompositionTrack* track = composition.addMutableTrack(av::AVMediaTypeAudio, av::kCMPersistentTrackID_Invalid);
    if (track == nullptr) return std::nullopt;

    const double total = loaded->duration.seconds();
    // The start is limited first because the length depends on it. For a 10 s source, from 8 with
    // seconds 5 gives start 8 and length 2; from 12 gives start 10 and length 0. A negative from
    // becomes 0 and does not shorten the requested length.
    const double start = std::max(std::min(from, total), 0.0);
    const double length = std::max(std::min(total - start, seconds), 0.0);
    // The negated test also stops a NaN, which a NaN from carries through both limits into the
    // length.
    if (!(length > 0)) {
        say(log, "mixer: clip is empty (" + name + ")");
        return std::nullopt;
    }
    try {
        // The chosen stretch is moved to time zero, so the output begins with sound from the start
        // position and not with a silent gap of that size.
        track->insertTimeRange({av::CMTime::withSeconds(start, timescale), av::CMTime::withSeconds(length, timescale)},
                               loaded->track, av::CMTime::zero());
    } catch (const av::AVFoundationError& error) {
        say(log, "mixer: clip failed (" + name + "): " + error.fullDescription());
        return std::nullopt;
    }
    // The label shows the length after limiting, not the one asked for: a request for 5 s that
    // found only 2 s is reported as 2.0.
    char label[64];
    std::snprintf(label, sizeof label, "clipped %.1fs", length);
    return exportComposition(composition, output, label, log);
}

std::optional<Url> AudioMixer::mix(const std::vector<Url>& sources, const Url& output, const LogCallback& log) {
    av::AVMutableComposition composition;
    if (sources.empty()) {
        say(log, "mixer: nothing to mix (added=0)");
        return std::nullopt;
    }
    int added = 0;
    for (const auto& url : sources) {
        const auto source = load(url);
        if (!source) continue;
        // A separate track per source is what lets them sound together. Inserted at zero on one
        // shared track, each source would push the earlier ones later and they would play in turn.
        av::AVMutableCompositionTrack* track = composition.addMutableTrack(av::AVMediaTypeAudio, av::kCMPersistentTrackID_Invalid);
        if (track == nullptr) continue;
        try {
            track->insertTimeRange({av::CMTime::zero(), source->duration}, source->track, av::CMTime::zero());
            // Counts sources whose audio went in, not tracks created: a track whose insertion
            // threw stays in the composition but adds nothing here.
            ++added;
        } catch (const av::AVFoundationError& error) {
            say(log, "mixer: failed to add track from " + url.lastPathComponent() + ": " + error.fullDescription());
        }
    }
    if (added == 0) {
        say(log, "mixer: nothing to mix (added=" + std::to_string(added) + ")");
        return std::nullopt;
    }
    return exportComposition(composition, output, "mixed " + platform::foundation::countText(static_cast<std::int64_t>(added), "track", "tracks"), log);
}

// Last step of all three operations. The caller must have put some audio into the composition, and
// gets back the output location itself, never the staged one.
std::optional<Url> AudioMixer::exportComposition(const av::AVMutableComposition& composition, const Url& output,
                                                 const std::string& label, const LogCallback& log) {
    // Declared before the session, so the session's thread has ended before it goes away.
    std::promise<void> finished;
    auto session = av::AVAssetExportSession::make(composition, av::AVAssetExportPresetAppleM4A);
    if (!session) {
        say(log, "mixer: could not create an export session");
        return std::nullopt;
    }
    // Written whole under a staged name beside the output and only then renamed over it: an
    // export cut short (a quit, a crash, a full disk) never stands under the output's name,
    // where a later reader would take it for the whole file, and what was there stays until
    // the new file replaces it.
    const std::optional<fs::path> staged =
        output.isFileURL() ? std::optional<fs::path>(StagedName::beside(output.path())) : std::nullopt;
    // Only a file URL can be staged, since the final step is a file system rename. For any other
    // URL the session writes straight to the output.
    session->setOutputURL(staged ? Url::fileURL(*staged) : output);
    session->setOutputFileType(av::AVFileTypeAppleM4A);
    // The handler holds a reference to the local promise, so this function must not return before
    // it has run. Waiting on the future ensures that, and also keeps the later logging on the
    // calling thread.
    session->exportAsynchronously([&finished] { finished.set_value(); });
    finished.get_future().wait();

    const av::AVAssetExportSessionStatus status = session->status();
    if (status == av::AVAssetExportSessionStatus::completed) {
        std::error_code error;
        // The error_code overload reports failure without throwing. With no staged file nothing
        // sets error, so the success branch below is taken directly.
        if (staged) fs::rename(*staged, output.path(), error);
        if (!error) {
            say(log, "mixer: " + label + " \u2192 " + output.lastPathComponent());
            return output;
        }
        // Only the rename can have set error, so staged holds a value here. The result of the
        // removal goes into its own variable, which keeps the rename's message for the log line.
        std::error_code ignored;
        fs::remove(*staged, ignored);
        say(log, "mixer: export failed (" + std::to_string(static_cast<int>(av::AVAssetExportSessionStatus::failed)) +
                     ") The file \"" + output.lastPathComponent() + "\" could not be put in place: " + error.message());
        return std::nullopt;
    }
    if (staged) {
        // The removal is best effort: the export may have ended before it created a file, and that
        // must not hide the export's own reason.
        std::error_code ignored;
        fs::remove(*staged, ignored);
    }
    // The reason names the file as the caller knows it, not the staged name it was written under.
    std::string reason = session->error() ? session->error()->what() : "";
    if (staged) reason = StagedName::shownAs(std::move(reason), *staged, output.path());
    say(log, "mixer: export failed (" + std::to_string(static_cast<int>(status)) + ") " + reason);
    return std::nullopt;
}

}  // namespace mirelo
