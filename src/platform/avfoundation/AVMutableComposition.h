#pragma once

#include <deque>

#include "platform/avfoundation/AVMutableCompositionTrack.h"

namespace platform::avfoundation {

// A timeline of tracks built from pieces of audio files; exported with AVAssetExportSession,
// where the tracks play at once and are summed. A value: copies are independent.
class AVMutableComposition {
public:
    // A new, empty track, or nullptr when the composition refuses: the media type is not
    // audio, or `preferredTrackID` is already taken. kCMPersistentTrackID_Invalid lets the
    // composition pick the id. The track lives as long as the composition.
    AVMutableCompositionTrack* addMutableTrack(AVMediaType mediaType, CMPersistentTrackID preferredTrackID);

    const std::deque<AVMutableCompositionTrack>& tracks() const { return tracks_; }
    // The end of the longest track.
    CMTime duration() const;

private:
    std::deque<AVMutableCompositionTrack> tracks_;
};

}  // namespace platform::avfoundation
