/*
 * Adds audio tracks under unique ids and takes the latest track end as the composition's length,
 * zero when there are no tracks.
 */
#include "platform/avfoundation/AVMutableComposition.h"

#include <algorithm>

namespace platform::avfoundation {

AVMutableCompositionTrack* AVMutableComposition::addMutableTrack(AVMediaType mediaType, CMPersistentTrackID preferredTrackID) {
    if (mediaType != AVMediaTypeAudio) return nullptr;
    CMPersistentTrackID id = preferredTrackID;
    if (id == kCMPersistentTrackID_Invalid) {
        id = 1;
        // One past the highest id, not the lowest free one: ids 1 and 5 give 6.
        for (const auto& track : tracks_) id = std::max(id, track.trackID() + 1);
    } else if (std::any_of(tracks_.begin(), tracks_.end(), [&](const auto& track) { return track.trackID() == id; })) {
        return nullptr;
    }
    // Growing a deque at its end leaves pointers to existing elements valid.
    return &tracks_.emplace_back(id, mediaType);
}

CMTime AVMutableComposition::duration() const {
    CMTime longest = CMTime::zero();
    for (const auto& track : tracks_) longest = std::max(longest, track.timeRange().end());
    return longest;
}

}  // namespace platform::avfoundation
