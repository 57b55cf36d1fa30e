#pragma once

#include <vector>

#include "platform/avfoundation/AVAssetTrack.h"
#include "platform/avfoundation/AVCompositionTrackSegment.h"
#include "platform/avfoundation/CMTimeRange.h"

namespace platform::avfoundation {

// One track of a composition: a timeline of segments that follow each other without gaps.
class AVMutableCompositionTrack {
public:
    AVMutableCompositionTrack(CMPersistentTrackID trackID, AVMediaType mediaType) : trackID_(trackID), mediaType_(mediaType) {}

    CMPersistentTrackID trackID() const { return trackID_; }
    AVMediaType mediaType() const { return mediaType_; }
    const std::vector<AVCompositionTrackSegment>& segments() const { return segments_; }
    // From zero to the end of the last segment.
    CMTimeRange timeRange() const;

    // Inserts `timeRange` of the source track at `startTime`, the way the platform does:
    // past the current end, the gap becomes an empty (silent) segment; inside the timeline,
    // the segment there is split and everything from `startTime` on moves later by the
    // inserted duration. A range that runs past the source's end plays silence there.
    // Throws AVFoundationError: invalidTime (startTime not a finite time ≥ 0),
    // invalidTimeRange (range not numeric, empty, negative, or starting at or after the
    // source's end), fileFormatNotRecognized (a track of another media type).
    void insertTimeRange(const CMTimeRange& timeRange, const AVAssetTrack& track, const CMTime& startTime);

private:
    CMPersistentTrackID trackID_;
    AVMediaType mediaType_;
    std::vector<AVCompositionTrackSegment> segments_;
};

}  // namespace platform::avfoundation
