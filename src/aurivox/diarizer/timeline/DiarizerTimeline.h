#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/diarizer/timeline/DiarizerChunkResult.h"
#include "aurivox/diarizer/timeline/DiarizerSpeaker.h"
#include "aurivox/diarizer/timeline/DiarizerTimelineConfig.h"
#include "aurivox/diarizer/timeline/DiarizerTimelineUpdate.h"

namespace aurivox {

// Where a streaming diarizer's frame predictions become speaker segments. Each chunk brings
// finalized frames (never revised) and tentative frames (replaced by the next chunk); a
// per-slot segmenter with hysteresis thresholds, pads and minimum durations turns them into
// finalized segments and a recomputed provisional tail. The timeline keeps the predictions
// (the most recent maxStoredFrames when limited) and one DiarizerSpeaker per occupied slot.
//
// Threads: one non-recursive lock per timeline, held for the whole of every public operation
// except config() and speakerCapacity(). While holding it the timeline takes speakers' locks,
// never the other way round. Speakers returned by speakers() and the placement operations are
// shared with the timeline.
//
// Callers keep numSpeakers at least 1 for any update. A negative slot count or storage limit
// is refused at construction, and a snapshot whose slot count differs from the timeline's by
// rollback and the snapshot constructor, with std::invalid_argument.
class DiarizerTimeline {
public:
    using SpeakerPointer = std::shared_ptr<DiarizerSpeaker>;
    using SpeakerMap = std::map<std::int64_t, SpeakerPointer>;

    // The segmenter state of one slot, carried from one finalized pass to the next.
    struct SegmentScratch {
        static constexpr std::int64_t noFrame = std::numeric_limits<std::int64_t>::min();

        bool speaking = false;    // inside a run of speech
        bool hasSegment = false;  // a closed segment waits to be emitted
        std::int64_t startFrame = noFrame;  // the pending or reopened segment
        std::int64_t endFrame = noFrame;
        float activitySum = 0;
        std::int64_t activeFrameCount = 0;
        std::int64_t unmergedStartFrame = noFrame;  // padded start of the current run
        float unmergedActivitySum = 0;
        std::int64_t unmergedActiveFrameCount = 0;

        bool operator==(const SegmentScratch&) const = default;
    };

    // Everything a rollback restores.
    struct Snapshot {
        std::map<std::int64_t, DiarizerSpeaker::Snapshot> speakers;
        std::vector<float> finalizedPredictions;
        std::vector<float> tentativePredictions;
        std::int64_t numFinalizedFrames = 0;
        std::vector<SegmentScratch> scratches;
    };

    // Enough to re-create a whole timeline elsewhere.
    struct ConfiguredSnapshot {
        DiarizerTimelineConfig config;
        Snapshot snapshot;
    };

    // Names what a caller's reset keeps; the timeline's own resets take a flag or a predicate.
    enum class KeptOnReset {
        nothing,
        namedSpeakers,
        allSpeakers,
        speakersWithoutSegments,
        speakersWithSegments,
    };

    explicit DiarizerTimeline(DiarizerTimelineConfig config);
    // Replays the predictions as rebuild() does (no speakers kept), finalizing at the end when
    // isComplete. Throws DiarizerTimelineError for a misaligned array.
    DiarizerTimeline(std::vector<float> finalizedPredictions, std::vector<float> tentativePredictions,
                     DiarizerTimelineConfig config, bool isComplete);
    DiarizerTimeline(std::vector<float> allPredictions, DiarizerTimelineConfig config, bool isComplete);
    // Predictions, frame count and segmenter state from the snapshot; speakers are re-created
    // (new ids) only when the config stores segments.
    DiarizerTimeline(const Snapshot& snapshot, DiarizerTimelineConfig config);
    explicit DiarizerTimeline(const ConfiguredSnapshot& configured);
    virtual ~DiarizerTimeline() = default;
    DiarizerTimeline(const DiarizerTimeline&) = delete;
    DiarizerTimeline& operator=(const DiarizerTimeline&) = delete;

    const DiarizerTimelineConfig& config() const { return config_; }
    std::int64_t speakerCapacity() const { return config_.numSpeakers; }

    virtual std::vector<float> finalizedPredictions() const;
    virtual std::vector<float> tentativePredictions() const;
    virtual std::int64_t numFinalizedFrames() const;
    virtual std::int64_t numTentativeFrames() const;
    virtual std::int64_t numFrames() const;
    virtual SpeakerMap speakers() const;
    virtual bool hasSegments() const;
    virtual float finalizedDuration() const;
    virtual float tentativeDuration() const;
    virtual float duration() const;

    // Applies one chunk: stores its finalized frames, replaces the tentative ones, and runs the
    // segmenter over both. Throws DiarizerTimelineError (nothing changed) for a misaligned array.
    virtual DiarizerTimelineUpdate addChunk(const DiarizerChunkResult& chunk);
    // The same for a chunk that starts at the current finalized frame count.
    virtual DiarizerTimelineUpdate addPredictions(std::vector<float> finalizedPredictions,
                                                  std::vector<float> tentativePredictions);
    // Promotes the tentative frames and every speaker's tentative segments (which keep
    // isFinalized false); the segmenter state stays.
    virtual void finalize();
    // Back to the start of a stream. Kept speakers keep id, name and slot but lose their
    // segments. The predicate runs with the timeline's lock held and must not call it.
    virtual void reset(bool keepingSpeakers);
    virtual void reset(const std::function<bool(const DiarizerSpeaker&)>& keepingSpeakersWhere);
    // Recomputes everything from whole prediction arrays, from frame 0.
    virtual DiarizerTimelineUpdate rebuild(std::vector<float> finalizedPredictions,
                                           std::vector<float> tentativePredictions, bool keepingSpeakers,
                                           bool isComplete);
    // Speakers still in their snapshot's slots take back their slot and segments (their names
    // too unless keepingSpeakers); without keepingSpeakers, speakers the snapshot doesn't list
    // are removed. Speakers that have left are not re-created.
    virtual void rollback(const Snapshot& snapshot, bool keepingSpeakers);
    virtual Snapshot takeSnapshot() const;

    // Placement. An absent index means the first free slot; none free, or a slot outside
    // 0 … numSpeakers − 1, gives nullptr and changes nothing.
    // Names the slot's speaker (an absent name clears it), or places a new one there.
    virtual SpeakerPointer upsertSpeaker(std::optional<std::string> named, std::optional<std::int64_t> atIndex);
    // Places the given speaker in the slot (the previous occupant leaves with its segments).
    // With transferCurrentSegment, the segment the slot is speaking in moves over from the
    // previous occupant; without, the slot's segmenter starts afresh.
    virtual SpeakerPointer upsertSpeaker(SpeakerPointer speaker, std::optional<std::int64_t> atIndex,
                                         bool transferCurrentSegment);
    virtual SpeakerPointer removeSpeaker(std::int64_t atIndex, bool clearCurrentSegment);

    // The stored value of a slot in an absolute finalized (tentative) frame; NaN for frames
    // dropped by maxStoredFrames, frames not held, and slots outside the timeline.
    virtual float probability(std::int64_t speaker, std::int64_t frame) const;
    virtual float tentativeProbability(std::int64_t speaker, std::int64_t frame) const;

protected:
    // For subclasses: the lock and the stored fields, to be touched only with the lock held.
    std::mutex& mutex() const { return lock_; }
    SpeakerMap& speakerStorage() { return speakers_; }
    std::vector<float>& finalizedStorage() { return finalizedPredictions_; }
    std::vector<float>& tentativeStorage() { return tentativePredictions_; }
    std::int64_t& finalizedCursorFrame() { return finalizedCursorFrame_; }
    std::vector<SegmentScratch>& scratchStorage() { return scratches_; }

private:
    struct Emitted {
        std::vector<DiarizerSegment> finalized;
        std::vector<DiarizerSegment> tentative;
    };

    DiarizerTimelineUpdate addChunkUnlocked(const DiarizerChunkResult& chunk);
    void finalizeUnlocked();
    void resetUnlocked(bool keepingSpeakers);
    DiarizerTimelineUpdate rebuildUnlocked(std::vector<float> finalizedPredictions,
                                           std::vector<float> tentativePredictions, bool keepingSpeakers,
                                           bool isComplete);
    void updateSegments(const std::vector<float>& predictions, bool isFinalized, bool addTrailingTentative,
                        Emitted& emitted);
    void emit(std::int64_t slot, std::int64_t startFrame, std::int64_t endFrame, std::int64_t count, float sum,
              bool finalized, Emitted& emitted);
    void trimPredictions();
    void verifyPredictionCounts(const std::vector<float>& finalized, const std::vector<float>& tentative) const;
    void checkScratches(const Snapshot& snapshot) const;
    std::optional<std::int64_t> resolveSlot(std::optional<std::int64_t> atIndex) const;
    std::int64_t frameCount(const std::vector<float>& predictions) const;

    mutable std::mutex lock_;
    const DiarizerTimelineConfig config_;
    SpeakerMap speakers_;
    std::vector<float> finalizedPredictions_;
    std::vector<float> tentativePredictions_;
    std::int64_t finalizedCursorFrame_ = 0;
    std::vector<SegmentScratch> scratches_;
};

}  // namespace aurivox
