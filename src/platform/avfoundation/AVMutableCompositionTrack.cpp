/*
 * Edits a track's timeline by inserting ranges of source tracks. insertTimeRange() checks its
 * arguments before touching anything, then either appends at the end or rebuilds the segment list
 * around the insertion point. Segments stay in time order and touch each other from zero on, which
 * is why the last one's end gives the track's length.
 */
#include "platform/avfoundation/AVMutableCompositionTrack.h"

#include <cstdio>

#include "platform/avfoundation/AVFoundationError.h"

namespace platform::avfoundation {

namespace {

using Code = AVFoundationError::Code;

std::string describe(const CMTime& time) {
    char text[64];
    std::snprintf(text, sizeof text, "%g s", time.seconds());
    return text;
}

}  // namespace

CMTimeRange AVMutableCompositionTrack::timeRange() const {
    if (segments_.empty()) return {};
    return {CMTime::zero(), segments_.back().target.end()};
}

void AVMutableCompositionTrack::insertTimeRange(const CMTimeRange& timeRange, const AVAssetTrack& track, const CMTime& startTime) {
    if (track.mediaType != mediaType_)
        throw AVFoundationError(Code::fileFormatNotRecognized, "The source track's media type does not match the composition track");
    if (!startTime.isNumeric() || startTime < CMTime::zero())
        throw AVFoundationError(Code::invalidTime, "The insertion time " + describe(startTime) + " is not a time on the track");
    // Only the start must lie inside the source: with a source of 0 to 10 s, 5 s taken from 8 s
    // passes, while a start at 10 s is refused.
    if (!timeRange.isNumeric() || timeRange.start < CMTime::zero() || timeRange.duration <= CMTime::zero() ||
        timeRange.start >= track.timeRange.end() || !timeRange.end().isNumeric())
        throw AVFoundationError(Code::invalidTimeRange, "The time range from " + describe(timeRange.start) + " for " +
                                                            describe(timeRange.duration) + " is not within the source track of " +
                                                            describe(track.timeRange.duration));
    AVCompositionTrackSegment inserted;
    inserted.sourceURL = track.assetURL;
    inserted.sourceTrackID = track.trackID;
    inserted.source = timeRange;
    inserted.target = {startTime, timeRange.duration};

    const CMTime trackEnd = segments_.empty() ? CMTime::zero() : segments_.back().target.end();
    if (startTime >= trackEnd) {
        if (startTime > trackEnd) {
            AVCompositionTrackSegment gap;
            gap.isEmpty = true;
            gap.target = {trackEnd, startTime - trackEnd};
            segments_.push_back(gap);
        }
        segments_.push_back(inserted);
        return;
    }

    std::vector<AVCompositionTrackSegment> result;
    // At most two more segments than before: the inserted one and the second half of a split one.
    result.reserve(segments_.size() + 2);
    bool placed = false;
    for (const auto& segment : segments_) {
        if (placed) {
            AVCompositionTrackSegment moved = segment;
            moved.target.start = moved.target.start + timeRange.duration;
            result.push_back(moved);
            continue;
        }
        const CMTime segmentEnd = segment.target.end();
        // The append case has returned, so startTime is before the track's end and some segment
        // fails this test; the insert is therefore placed. A time on a boundary goes to the later
        // segment.
        if (startTime >= segmentEnd) {
            result.push_back(segment);
            continue;
        }
        // startTime falls inside (or at the start of) this segment: split it around the insert.
        const CMTime head = startTime - segment.target.start;
        // An insert exactly at a segment's start has no head, and this avoids a segment of zero
        // length.
        if (head > CMTime::zero()) {
            AVCompositionTrackSegment first = segment;
            first.target.duration = head;
            if (!first.isEmpty) first.source.duration = head;
            result.push_back(first);
        }
        result.push_back(inserted);
        // Inserting 2 s at 4 s into a segment that plays source 5 to 15 s at 0 to 10 s: the first
        // piece plays 5 to 9 s at 0 to 4 s, the insert takes 4 to 6 s, and the rest plays 9 to 15
        // s at 6 to 12 s.
        AVCompositionTrackSegment rest = segment;
        rest.target = {startTime + timeRange.duration, segment.target.duration - head};
        if (!rest.isEmpty) rest.source = {segment.source.start + head, segment.source.duration - head};
        result.push_back(rest);
        placed = true;
    }
    segments_ = std::move(result);
}

}  // namespace platform::avfoundation
