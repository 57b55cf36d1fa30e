/*
 * Works out which recorded pieces a start takes back from an earlier run. A list that reads, or is
 * missing, is taken as it stands; one that is damaged is completed by walking the capture folders
 * and keeping the pieces that lie close enough in time to belong to the same meeting. The search
 * relies on file times and audio lengths, as the folders alone do not say when a piece ran. The
 * damaged list is set aside last, once everything it still tells has been used.
 */
#include "core/sessions/CarriedPieces.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

#include "core/audio/CallTracks.h"
#include "core/audio/SystemTrackOffset.h"
#include "platform/avfoundation/AVURLAsset.h"
#include "platform/foundation/Url.h"

namespace mirelo {

namespace fs = std::filesystem;
using platform::foundation::Date;

namespace {

// The file clock's epoch is left to the implementation, so the time goes through the system clock
// before it is counted in Unix seconds. The double keeps the fraction.
Date carriedPiecesFileTime(fs::file_time_type time) {
    return Date::fromUnixSeconds(
        std::chrono::duration<double>(std::chrono::file_clock::to_sys(time).time_since_epoch()).count());
}

// A folder as compared for equality: normalised, without a trailing separator.
fs::path carriedPiecesComparable(const fs::path& folder) {
    // "/a/x/../b/" normalises to "/a/b/", whose file name is empty, and its parent path is then
    // "/a/b". Without this step the two spellings would count as different folders in a set.
    fs::path normal = folder.lexically_normal();
    if (!normal.has_filename() && normal.has_parent_path()) normal = normal.parent_path();
    return normal;
}

}  // namespace

bool CarriedPieces::usable(const fs::path& file) {
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(file, error))) return false;
    const auto size = fs::file_size(file, error);
    // The error is tested first because a failed file_size returns the largest possible number,
    // which would pass the size test. A file of exactly 1000 bytes is not usable.
    return !error && size > smallestUsableAudio;
}

std::optional<RelaunchState::Fragment> CarriedPieces::inCapture(const fs::path& folder, Date startedAt) {
    const fs::path mic = folder / CallTracks::micCaptureName;
    // The microphone file decides: a folder with only a system capture gives no piece.
    if (!usable(mic)) return std::nullopt;
    RelaunchState::Fragment piece{startedAt, mic.string()};
    if (const fs::path system = folder / CallTracks::systemCaptureName; usable(system)) {
        piece.systemAudioPath = system.string();
        // Where it was measured while recording; from the piece's start when that was lost.
        piece.systemAudioStartOffset = SystemTrackOffset::load(folder).value_or(0.0);
    }
    return piece;
}

std::vector<RelaunchState::Fragment> CarriedPieces::foundAgain(const fs::path& captures, const std::set<fs::path>& taken,
                                                               Date heldUntil) {
    std::set<fs::path> skipped;
    for (const auto& folder : taken) skipped.insert(carriedPiecesComparable(folder));

    struct Found {
        RelaunchState::Fragment piece;
        Date endedAt;
    };
    std::vector<Found> found;
    std::error_code error;
    for (fs::directory_iterator it(captures, error), end; !error && it != end; it.increment(error)) {
        // A separate error code from the loop's own, so that one entry whose kind cannot be read
        // is skipped without ending the walk.
        std::error_code kind;
        if (!it->is_directory(kind) || it->is_symlink(kind)) continue;
        const fs::path folder = carriedPiecesComparable(it->path());
        if (skipped.count(folder)) continue;
        // The empty date only fills the place until the start is worked out below from the end and
        // the length.
        auto piece = inCapture(folder, Date{});
        if (!piece) continue;
        std::error_code unreadable;
        const auto written = fs::last_write_time(piece->micAudioPath, unreadable);
        if (unreadable) continue;  // when it ended is not known, so neither is whose it is
        const Date endedAt = carriedPiecesFileTime(written);
        double seconds = 0;
        try {
            seconds = platform::avfoundation::AVURLAsset(platform::foundation::Url::fileURL(piece->micAudioPath))
                          .loadDuration()
                          .seconds();
        } catch (const std::exception&) {
        }
        // A length that is unreadable, not finite or negative counts as 0, which puts the start at
        // the end of the piece.
        if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
        // Rounded down to a whole second, the form fragments.json keeps: an end at 1000.4 with 90
        // seconds of audio gives 910.
        piece->startedAt = Date::fromUnixSeconds(std::floor(endedAt.secondsSince1970() - seconds));
        found.push_back({std::move(*piece), endedAt});
    }

    // From the newest back, each piece joined to the one after it as a resume would have.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.endedAt > b.endedAt; });
    std::vector<RelaunchState::Fragment> meeting;
    Date next = heldUntil;
    for (const auto& candidate : found) {
        // Still being written when the list was last: not a piece it held (a moment's grace for
        // a file closed as the list was written).
        if (candidate.endedAt > heldUntil.adding(2)) continue;
        // With the list written at 5000, a piece from 4500 to 4700 is 300 s away and joins, and
        // `next` becomes 4500. One that ended at 3950 is 550 s before that and joins too; one that
        // ended at 3800 would be 700 s away and ends the search. Stopping is enough, since the
        // rest ended no later and are at least as far off.
        if (next.secondsSince(candidate.endedAt) > RelaunchState::resumeWindow) break;
        meeting.push_back(candidate.piece);
        // The minimum keeps the limit from moving forward when a piece starts later than the one
        // already joined, or within the grace after `heldUntil`.
        next = std::min(next, candidate.piece.startedAt);
    }
    std::reverse(meeting.begin(), meeting.end());
    return meeting;
}

CarriedPieces::Held CarriedPieces::heldAtStart(const RelaunchState& state, const fs::path& captures,
                                               std::set<fs::path> taken, Date now,
                                               const std::optional<RelaunchState::Marker>& cutOff) {
    auto read = state.readFragments();
    Held held;
    // A missing list carries no damage either, so the disk is searched only when a list is there
    // and does not read.
    if (!read.damage) {
        held.pieces = std::move(read.fragments);
        return held;
    }
    // The list is lost, not the pieces. What a damaged list still names counts only inside the
    // captures folder.
    std::erase_if(read.fragments, [inside = captures.lexically_normal()](const auto& fragment) {
        // A piece's file lies two levels down, so "/s/captures/a/mic" must lead back to
        // "/s/captures" to count.
        return fs::path(fragment.micAudioPath).lexically_normal().parent_path().parent_path() != inside;
    });
    // Folders of entries that still read join `taken`, or the search would find them again and
    // hold the same audio twice.
    for (const auto& fragment : read.fragments) taken.insert(fs::path(fragment.micAudioPath).parent_path());
    held.pieces = std::move(read.fragments);
    for (auto& found : foundAgain(captures, taken, read.writtenAt.value_or(Date::now()))) {
        if (cutOff) {
            found.title = cutOff->title;
            // A marker that names a call app makes the piece a call even when its own flag is
            // false.
            found.isCall = cutOff->isCall || cutOff->callApp.has_value();
            found.activeApp = cutOff->callApp;
        }
        held.pieces.push_back(std::move(found));
    }
    // Listed and found pieces were appended one group after the other, so they are put in order
    // together.
    std::stable_sort(held.pieces.begin(), held.pieces.end(),
                     [](const auto& a, const auto& b) { return a.startedAt < b.startedAt; });
    held.damage = std::move(read.damage);
    // Comes after the list was read and its write time used, because a successful call removes the
    // file. When no copy can be made the list stays, and the next start goes through the same
    // recovery.
    held.copy = state.setAside(state.fragmentsURL(), *held.damage, now);
    return held;
}

}  // namespace mirelo
