/*
 * Works out masks, activity sums and timed segments by walking the frames of one chunk, with no
 * state kept between calls. The three functions size their work by the first frame and read values
 * through one helper, so uneven rows cause no out-of-range access. The segment builder doesn't sum
 * activities itself: the caller passes them in, and they must be indexed by the same local speaker
 * as the frame columns, the ids and the embeddings.
 */
#include "aurivox/diarizer/detail/ChunkSegments.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace aurivox::detail {

namespace {

constexpr float overlapLimit = 2.0f;
constexpr float activeThreshold = 0.3f;
constexpr float loweredThreshold = 0.15f;
constexpr float qualityNormDivisor = 10.0f;

using Frames = std::vector<std::vector<float>>;

std::size_t speakersOf(const Frames& frames) { return frames.empty() ? 0 : frames[0].size(); }

float value(const std::vector<float>& frame, std::size_t speaker) {
    return speaker < frame.size() ? frame[speaker] : 0.0f;
}

}  // namespace

std::vector<std::vector<float>> overlapFreeMasks(const Frames& frames) {
    const std::size_t speakers = speakersOf(frames);
    std::vector<std::vector<float>> masks(speakers, std::vector<float>(frames.size(), 0.0f));
    for (std::size_t f = 0; f < frames.size(); ++f) {
        // The sum takes in the whole row. Values 0.9, 0.8 and 0.4 give 2.1, so this frame stays 0
        // in each mask, while 0.9 and 0.8 give 1.7 and are copied as they are, not rounded to 0 or
        // 1.
        if (std::accumulate(frames[f].begin(), frames[f].end(), 0.0f) >= overlapLimit) continue;
        for (std::size_t s = 0; s < speakers; ++s) masks[s][f] = value(frames[f], s);
    }
    return masks;
}

std::vector<float> speakerActivities(const Frames& frames) {
    const std::size_t speakers = speakersOf(frames);
    std::vector<float> activities(speakers, 0.0f);
    for (const auto& frame : frames) {
        for (std::size_t s = 0; s < speakers; ++s) activities[s] += value(frame, s);
    }
    return activities;
}

std::vector<TimedSpeakerSegment> timedSegments(const Frames& frames, const SlidingWindow& window,
                                               const std::vector<std::vector<float>>& embeddings,
                                               const std::vector<std::string>& speakerIds,
                                               const std::vector<float>& activities, float minActiveFrames,
                                               float minSpeechDuration) {
    std::vector<TimedSpeakerSegment> segments;
    const std::size_t speakers = speakersOf(frames);
    const auto frameCount = static_cast<std::int64_t>(frames.size());

    for (std::size_t i = 0; i < speakers && i < activities.size(); ++i) {
        if (activities[i] < minActiveFrames) continue;
        const bool assigned = i < speakerIds.size() && !speakerIds[i].empty() && i < embeddings.size();
        // Takes a half-open run, so `end` is the first frame after it: with start 10, step 0.02
        // and run [50, 100) the segment lasts from 11.0 to 12.0 seconds. Runs of a speaker without
        // an id or embedding are dropped here.
        const auto close = [&](std::int64_t begin, std::int64_t end) {
            if (!assigned) return;
            const double startTime = window.start + static_cast<double>(begin) * window.step;
            const double endTime = window.start + static_cast<double>(end) * window.step;
            if (static_cast<float>(endTime - startTime) < minSpeechDuration) return;
            const auto& embedding = embeddings[i];
            const float norm = std::sqrt(std::inner_product(embedding.begin(), embedding.end(), embedding.begin(), 0.0f));
            // The activity is the sum over the whole chunk, not over this run. An activity of 40,
            // a run of 50 frames and a norm of 5 give 40 / 50 x 0.5 = 0.4. The division is defined
            // because a run holds at least one frame.
            const float quality =
                activities[i] / static_cast<float>(end - begin) * std::min(norm / qualityNormDivisor, 1.0f);
            segments.emplace_back(speakerIds[i], embedding, static_cast<float>(startTime), static_cast<float>(endTime),
                                  quality);
        };

        bool inSegment = false;
        std::int64_t begin = 0;
        for (std::int64_t f = 0; f < frameCount; ++f) {
            const auto& frame = frames[f];
            bool otherActive = false;
            for (std::size_t k = 0; k < speakers; ++k) {
                if (k != i && value(frame, k) > activeThreshold) otherActive = true;
            }
            const float own = value(frame, i);
            // A value of 0.2 counts as active beside another speaker at 0.5, but not when the
            // others are at 0.3 or below.
            const bool active = otherActive ? own > loweredThreshold : own > activeThreshold;
            if (active && !inSegment) {
                begin = f;
                inSegment = true;
            } else if (!active && inSegment) {
                close(begin, f);
                inSegment = false;
            }
        }
        // A run that reaches the last frame meets no inactive frame to end it; without this call,
        // speech lasting to the end of the chunk would be lost.
        if (inSegment) close(begin, frameCount);
    }
    // Equal starts keep local-speaker order.
    std::stable_sort(segments.begin(), segments.end(),
                     [](const auto& a, const auto& b) { return a.startTimeSeconds() < b.startTimeSeconds(); });
    return segments;
}

}  // namespace aurivox::detail
