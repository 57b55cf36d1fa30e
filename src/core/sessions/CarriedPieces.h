#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/sessions/RelaunchState.h"
#include "platform/foundation/Date.h"

namespace mirelo {

// The pieces of a recording taken back after a quit, crash or relaunch, as every start asks for
// them: which capture files are worth taking back, the piece a capture folder cut off while
// recording holds, and the pieces held before, found again on disk when fragments.json can no
// longer say which they are. One rule for a usable capture file serves each of them (a resume,
// the pieces found again, an interrupted row processed again), so a folder is taken back the
// same way whichever path finds it.
//
// Blocking file work on the calling thread; no state.
class CarriedPieces {
public:
    // Bytes; a capture file holding more than this is worth taking back.
    static constexpr std::uintmax_t smallestUsableAudio = 1000;

    // A regular file (a link is not followed) of more than smallestUsableAudio bytes.
    static bool usable(const std::filesystem::path& file);

    // The piece a capture folder holds, started at `startedAt`: its microphone capture file
    // when usable, with its system capture file when that is usable too (at the offset kept
    // beside it, SystemTrackOffset, else from the piece's start). None without a usable
    // microphone file.
    static std::optional<RelaunchState::Fragment> inCapture(const std::filesystem::path& folder,
                                                            platform::foundation::Date startedAt);

    // The capture pieces found again on disk when fragments.json could not say which they are:
    // folders directly inside `captures` (links not followed) that hold a piece (inCapture) and
    // are not one of `taken` (the folders something else accounts for). A piece ends when its
    // microphone file was last written and starts where its audio's length says (at its end
    // when the length cannot be read).
    //
    // Only the pieces of the meeting the list held count, as a resume would have joined them:
    // the last one ended at most RelaunchState::resumeWindow before `heldUntil` (and not after
    // it), and each earlier one at most that long before the next one started. Anything older
    // is some other recording's and is left where it is. Sorted by start.
    static std::vector<RelaunchState::Fragment> foundAgain(const std::filesystem::path& captures,
                                                           const std::set<std::filesystem::path>& taken,
                                                           platform::foundation::Date heldUntil);

    // What a start takes back from fragments.json in `state`'s folder.
    struct Held {
        // Sorted by start: as listed, or, when the list did not read, what it still names
        // inside `captures` and the pieces found again beside it.
        std::vector<RelaunchState::Fragment> pieces;
        // Why the list did not read (it is kept aside then); none when it read or is missing.
        std::optional<std::string> damage;
        // Its copy, when it did not read; none when no copy could be made.
        std::optional<std::filesystem::path> copy;
    };
    // The pieces held by an earlier run. A list that does not read loses no piece: it is kept
    // aside at `now` and removed, and each capture folder holding a piece that neither `taken`
    // (the folders the history accounts for) nor an entry still read accounts for is one of them.
    // A piece found so is of the recording `cutOff` (the marker, when it reads) names: its
    // title, call and app, as far as it tells them.
    static Held heldAtStart(const RelaunchState& state, const std::filesystem::path& captures,
                            std::set<std::filesystem::path> taken, platform::foundation::Date now,
                            const std::optional<RelaunchState::Marker>& cutOff);
};

}  // namespace mirelo
