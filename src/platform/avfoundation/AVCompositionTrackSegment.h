#pragma once

#include "platform/avfoundation/AVMediaType.h"
#include "platform/avfoundation/CMTimeRange.h"
#include "platform/foundation/Url.h"

namespace platform::avfoundation {

// One piece of a composition track: `target` on the track's timeline plays `source` of the
// file at sourceURL at normal speed, or silence when the segment is empty.
struct AVCompositionTrackSegment {
    bool isEmpty = false;
    foundation::Url sourceURL;
    CMPersistentTrackID sourceTrackID = kCMPersistentTrackID_Invalid;
    CMTimeRange source;
    CMTimeRange target;

    bool operator==(const AVCompositionTrackSegment&) const = default;
};

}  // namespace platform::avfoundation
