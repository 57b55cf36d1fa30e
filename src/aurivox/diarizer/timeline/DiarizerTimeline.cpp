/*
 * Frame predictions, laid out frame by frame with one value per slot, are stored here and turned
 * into speech segments that go to each slot's speaker and into the returned update. A chunk passes
 * through addChunkUnlocked, then updateSegments twice (finalized, then tentative), and each
 * segment leaves through emit. finalizedCursorFrame_ is the absolute frame where the next
 * finalized pass starts, and scratches_ carries unfinished runs from one such pass to the next.
 * Public operations take the lock once and hand over to helpers that expect it held, because the
 * mutex cannot be taken twice by one thread.
 */
#include "aurivox/diarizer/timeline/DiarizerTimeline.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "aurivox/diarizer/timeline/DiarizerTimelineError.h"

namespace aurivox {

namespace {

using Guard = std::lock_guard<std::mutex>;

// Not a number compares unequal even to itself, so a caller has to test for it with std::isnan
// rather than ==.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// Signed, so that offsets computed from it can go below zero and be caught by a range check
// instead of wrapping round.
std::int64_t sizeOf(const std::vector<float>& values) { return static_cast<std::int64_t>(values.size()); }

// The segmenter indexes its state by slot and trimming subtracts the limit, so a negative slot
// count or storage limit would read or erase past the arrays: refused at construction.
void checkConfig(const DiarizerTimelineConfig& config) {
    if (config.numSpeakers < 0) {
        throw std::invalid_argument("A diarizer timeline needs a slot count of 0 or more, not " +
                                    std::to_string(config.numSpeakers));
    }
    // An absent limit keeps every finalized frame; 0 is accepted and keeps none.
    if (config.maxStoredFrames && *config.maxStoredFrames < 0) {
        throw std::invalid_argument("A diarizer timeline cannot keep a negative number of frames (" +
                                    std::to_string(*config.maxStoredFrames) + ")");
    }
}

}  // namespace

DiarizerTimeline::DiarizerTimeline(DiarizerTimelineConfig config) : config_(std::move(config)) {
    // Must come before the resize: a slot count of -1 cast to an unsigned size would ask for an
    // enormous array.
    checkConfig(config_);
    scratches_.resize(static_cast<std::size_t>(config_.numSpeakers));
}

DiarizerTimeline::DiarizerTimeline(std::vector<float> finalizedPredictions, std::vector<float> tentativePredictions,
                                   DiarizerTimelineConfig config, bool isComplete)
    : DiarizerTimeline(std::move(config)) {
    // Runs without the lock, since no other thread can hold a reference to an object still under
    // construction.
    rebuildUnlocked(std::move(finalizedPredictions), std::move(tentativePredictions), false, isComplete);
}

DiarizerTimeline::DiarizerTimeline(std::vector<float> allPredictions, DiarizerTimelineConfig config, bool isComplete)
    : DiarizerTimeline(std::move(allPredictions), {}, std::move(config), isComplete) {}

DiarizerTimeline::DiarizerTimeline(const Snapshot& snapshot, DiarizerTimelineConfig config)
    : config_(std::move(config)),
      finalizedPredictions_(snapshot.finalizedPredictions),
      tentativePredictions_(snapshot.tentativePredictions),
      finalizedCursorFrame_(snapshot.numFinalizedFrames),
      scratches_(snapshot.scratches) {
    checkConfig(config_);
    // Throws when the copied scratches do not match the config's slot count, because
    // updateSegments indexes them by slot.
    checkScratches(snapshot);
    if (!config_.storeSegments) return;
    for (const auto& [slot, entry] : snapshot.speakers) speakers_[slot] = std::make_shared<DiarizerSpeaker>(entry);
}

DiarizerTimeline::DiarizerTimeline(const ConfiguredSnapshot& configured)
    : DiarizerTimeline(configured.snapshot, configured.config) {}

// The copy is complete before the guard releases the lock, so the caller gets the values of one
// moment.
std::vector<float> DiarizerTimeline::finalizedPredictions() const {
    Guard guard(lock_);
    return finalizedPredictions_;
}

std::vector<float> DiarizerTimeline::tentativePredictions() const {
    Guard guard(lock_);
    return tentativePredictions_;
}

std::int64_t DiarizerTimeline::numFinalizedFrames() const {
    Guard guard(lock_);
    return finalizedCursorFrame_;
}

std::int64_t DiarizerTimeline::numTentativeFrames() const {
    Guard guard(lock_);
    return frameCount(tentativePredictions_);
}

std::int64_t DiarizerTimeline::numFrames() const {
    Guard guard(lock_);
    // Adds the fields directly instead of calling the two getters above, which would try to take
    // the lock already held here.
    return finalizedCursorFrame_ + frameCount(tentativePredictions_);
}

// Copies the map but not the speakers: slots filled or emptied later don't show in the result,
// while changes to a speaker already in it do.
DiarizerTimeline::SpeakerMap DiarizerTimeline::speakers() const {
    Guard guard(lock_);
    return speakers_;
}

// A slot can be occupied by a speaker without segments, so each one is asked, under its own lock,
// until one has some.
bool DiarizerTimeline::hasSegments() const {
    Guard guard(lock_);
    for (const auto& [slot, speaker] : speakers_) {
        if (speaker->hasSegments()) return true;
    }
    return false;
}

// Counts the frames finalized since the start of the stream, not those still stored, so trimming
// doesn't shorten it. With 0.5 s frames and the cursor at 100 the result is 50 s, even if only 10
// frames are kept.
float DiarizerTimeline::finalizedDuration() const {
    Guard guard(lock_);
    return config_.frameDurationSeconds * static_cast<float>(finalizedCursorFrame_);
}

float DiarizerTimeline::tentativeDuration() const {
    Guard guard(lock_);
    return config_.frameDurationSeconds * static_cast<float>(frameCount(tentativePredictions_));
}

float DiarizerTimeline::duration() const {
    Guard guard(lock_);
    return config_.frameDurationSeconds * static_cast<float>(finalizedCursorFrame_ + frameCount(tentativePredictions_));
}

DiarizerTimelineUpdate DiarizerTimeline::addChunk(const DiarizerChunkResult& chunk) {
    Guard guard(lock_);
    return addChunkUnlocked(chunk);
}

DiarizerTimelineUpdate DiarizerTimeline::addPredictions(std::vector<float> finalizedPredictions,
                                                        std::vector<float> tentativePredictions) {
    Guard guard(lock_);
    // Checked before counting, because frameCount rounds down: 7 values for 3 slots would
    // otherwise pass as 2 frames.
    verifyPredictionCounts(finalizedPredictions, tentativePredictions);
    // Both counts are taken before the arrays are moved, since C++ doesn't fix the order in which
    // the arguments of the call below are evaluated.
    const std::int64_t finalizedCount = frameCount(finalizedPredictions);
    const std::int64_t tentativeCount = frameCount(tentativePredictions);
    return addChunkUnlocked(DiarizerChunkResult(finalizedCursorFrame_, std::move(finalizedPredictions), finalizedCount,
                                                std::move(tentativePredictions), tentativeCount));
}

void DiarizerTimeline::finalize() {
    Guard guard(lock_);
    finalizeUnlocked();
}

void DiarizerTimeline::reset(bool keepingSpeakers) {
    Guard guard(lock_);
    resetUnlocked(keepingSpeakers);
}

void DiarizerTimeline::reset(const std::function<bool(const DiarizerSpeaker&)>& keepingSpeakersWhere) {
    Guard guard(lock_);
    // The predicate sees each speaker as it was, segments included, before anything is emptied.
    for (auto it = speakers_.begin(); it != speakers_.end();) {
        // erase returns the following element, which keeps the iterator valid. The timeline holds
        // no speaker lock at this point, so the predicate may call the speaker's own methods.
        it = keepingSpeakersWhere(*it->second) ? std::next(it) : speakers_.erase(it);
    }
    resetUnlocked(true);
}

DiarizerTimelineUpdate DiarizerTimeline::rebuild(std::vector<float> finalizedPredictions,
                                                 std::vector<float> tentativePredictions, bool keepingSpeakers,
                                                 bool isComplete) {
    Guard guard(lock_);
    return rebuildUnlocked(std::move(finalizedPredictions), std::move(tentativePredictions), keepingSpeakers,
                           isComplete);
}

void DiarizerTimeline::rollback(const Snapshot& snapshot, bool keepingSpeakers) {
    Guard guard(lock_);
    // Comes before the first assignment, so a snapshot that doesn't fit throws and leaves the
    // timeline as it was.
    checkScratches(snapshot);
    finalizedPredictions_ = snapshot.finalizedPredictions;
    tentativePredictions_ = snapshot.tentativePredictions;
    finalizedCursorFrame_ = snapshot.numFinalizedFrames;
    scratches_ = snapshot.scratches;
    for (const auto& [slot, entry] : snapshot.speakers) {
        // The speaker object in the slot is updated in place, so pointers that callers already
        // hold see the restored segments. It may be a different speaker from the one in the
        // snapshot, as only the slot is matched.
        if (auto it = speakers_.find(slot); it != speakers_.end()) it->second->rollback(entry, keepingSpeakers);
    }
    if (keepingSpeakers) return;
    for (auto it = speakers_.begin(); it != speakers_.end();) {
        it = snapshot.speakers.contains(it->first) ? std::next(it) : speakers_.erase(it);
    }
}

DiarizerTimeline::Snapshot DiarizerTimeline::takeSnapshot() const {
    // One hold of the timeline's lock covers the whole copy, so predictions, cursor and scratches
    // belong to the same chunk. Speakers are copied one after another, each under its own lock.
    Guard guard(lock_);
    Snapshot snapshot;
    for (const auto& [slot, speaker] : speakers_) snapshot.speakers.emplace(slot, speaker->takeSnapshot());
    snapshot.finalizedPredictions = finalizedPredictions_;
    snapshot.tentativePredictions = tentativePredictions_;
    snapshot.numFinalizedFrames = finalizedCursorFrame_;
    snapshot.scratches = scratches_;
    return snapshot;
}

DiarizerTimeline::SpeakerPointer DiarizerTimeline::upsertSpeaker(std::optional<std::string> named,
                                                                 std::optional<std::int64_t> atIndex) {
    Guard guard(lock_);
    const auto slot = resolveSlot(atIndex);
    if (!slot) return nullptr;
    if (auto it = speakers_.find(*slot); it != speakers_.end()) {
        // An occupied slot keeps its speaker object, with its id and segments; only the name
        // changes.
        it->second->rename(std::move(named));
        return it->second;
    }
    // The slot's scratch is left alone, so a run already under way there goes on and its segment
    // goes to the new speaker.
    auto speaker = std::make_shared<DiarizerSpeaker>(*slot, std::move(named));
    speakers_[*slot] = speaker;
    return speaker;
}

DiarizerTimeline::SpeakerPointer DiarizerTimeline::upsertSpeaker(SpeakerPointer speaker,
                                                                 std::optional<std::int64_t> atIndex,
                                                                 bool transferCurrentSegment) {
    Guard guard(lock_);
    const auto slot = resolveSlot(atIndex);
    if (!slot || !speaker) return nullptr;
    SegmentScratch& scratch = scratches_[static_cast<std::size_t>(*slot)];
    if (transferCurrentSegment) {
        auto previous = speakers_.find(*slot);
        if (scratch.speaking && previous != speakers_.end()) {
            // startFrame is the start of the pending or reopened segment, earlier than the current
            // run when a gap was bridged. With startFrame 40, a last segment starting at 40 moves
            // over, while one that started at 10 stays with the previous occupant.
            const std::int64_t runStart = scratch.startFrame;
            // One speaker lock at a time: the previous occupant's, then the new one's.
            auto moved = previous->second->popLastIf(
                [runStart](const DiarizerSegment& segment) { return segment.startFrame >= runStart; });
            // popLastIf has released its lock by now, so this works even when the given speaker is
            // the one already in the slot.
            if (moved) speaker->append(*moved);
        }
    } else {
        // Drops the open run and any closed segment still waiting, so speech begun under the
        // previous occupant isn't credited to the new one.
        scratch = SegmentScratch();
    }
    speakers_[*slot] = speaker;
    speaker->reassign(*slot);
    return speaker;
}

DiarizerTimeline::SpeakerPointer DiarizerTimeline::removeSpeaker(std::int64_t atIndex, bool clearCurrentSegment) {
    Guard guard(lock_);
    if (atIndex < 0 || atIndex >= config_.numSpeakers) return nullptr;
    // Happens even when the slot has no speaker. Without it, an open run survives the removal, and
    // its next segment makes emit create a new speaker in the slot if segments are stored.
    if (clearCurrentSegment) scratches_[static_cast<std::size_t>(atIndex)] = SegmentScratch();
    auto it = speakers_.find(atIndex);
    if (it == speakers_.end()) return nullptr;
    SpeakerPointer removed = std::move(it->second);
    speakers_.erase(it);
    return removed;
}

float DiarizerTimeline::probability(std::int64_t speaker, std::int64_t frame) const {
    Guard guard(lock_);
    const std::int64_t stored = sizeOf(finalizedPredictions_);
    // The stored frames end at the cursor, so the position is counted back from there. With 2
    // slots, cursor 100 and 20 stored values (frames 90 to 99), frame 95 gives -10 + 20 = 10;
    // frame 89 gives -2 and frame 100 gives 20, both out of range.
    const std::int64_t base = (frame - finalizedCursorFrame_) * config_.numSpeakers + stored;
    if (base < 0 || base >= stored || speaker < 0 || speaker >= config_.numSpeakers) return notANumber;
    return finalizedPredictions_[static_cast<std::size_t>(base + speaker)];
}

float DiarizerTimeline::tentativeProbability(std::int64_t speaker, std::int64_t frame) const {
    Guard guard(lock_);
    // Tentative frames start at the cursor: with 2 slots and cursor 100, frame 103 begins at index
    // 6.
    const std::int64_t base = (frame - finalizedCursorFrame_) * config_.numSpeakers;
    if (base < 0 || base >= sizeOf(tentativePredictions_) || speaker < 0 || speaker >= config_.numSpeakers) {
        return notANumber;
    }
    return tentativePredictions_[static_cast<std::size_t>(base + speaker)];
}

DiarizerTimelineUpdate DiarizerTimeline::addChunkUnlocked(const DiarizerChunkResult& chunk) {
    // Throws before any field is touched, which is what leaves the timeline unchanged on a
    // misaligned chunk.
    verifyPredictionCounts(chunk.finalizedPredictions, chunk.tentativePredictions);
    if (!(config_.maxStoredFrames && *config_.maxStoredFrames == 0)) {
        finalizedPredictions_.insert(finalizedPredictions_.end(), chunk.finalizedPredictions.begin(),
                                     chunk.finalizedPredictions.end());
        trimPredictions();
    }
    tentativePredictions_ = chunk.tentativePredictions;
    // The tentative pass below emits the provisional segments anew from the stored scratches, so
    // leaving the old ones would list them twice.
    for (const auto& [slot, speaker] : speakers_) speaker->clearTentative(true);

    Emitted emitted;
    updateSegments(chunk.finalizedPredictions, true, false, emitted);
    // Has to stand between the two passes, because updateSegments numbers its frames from the
    // cursor: the finalized pass needs the old value, the tentative pass the new one.
    finalizedCursorFrame_ += chunk.finalizedFrameCount;
    updateSegments(chunk.tentativePredictions, false, true, emitted);
    return DiarizerTimelineUpdate(std::move(emitted.finalized), std::move(emitted.tentative), chunk);
}

void DiarizerTimeline::finalizeUnlocked() {
    finalizedPredictions_.insert(finalizedPredictions_.end(), tentativePredictions_.begin(),
                                 tentativePredictions_.end());
    // Needs the tentative array still filled, so it precedes the clear. Moving the cursor along
    // with the appended values keeps the stored frames ending at it, as probability() expects.
    finalizedCursorFrame_ += frameCount(tentativePredictions_);
    tentativePredictions_.clear();
    for (const auto& [slot, speaker] : speakers_) speaker->finalize();
    trimPredictions();
}

void DiarizerTimeline::resetUnlocked(bool keepingSpeakers) {
    finalizedPredictions_.clear();
    tentativePredictions_.clear();
    finalizedCursorFrame_ = 0;
    scratches_.assign(static_cast<std::size_t>(config_.numSpeakers), SegmentScratch());
    if (keepingSpeakers) {
        for (const auto& [slot, speaker] : speakers_) speaker->reset();
    } else {
        speakers_.clear();
    }
}

DiarizerTimelineUpdate DiarizerTimeline::rebuildUnlocked(std::vector<float> finalizedPredictions,
                                                         std::vector<float> tentativePredictions,
                                                         bool keepingSpeakers, bool isComplete) {
    // Comes before the reset, so a misaligned array throws while the old contents are still in
    // place.
    verifyPredictionCounts(finalizedPredictions, tentativePredictions);
    resetUnlocked(keepingSpeakers);
    finalizedPredictions_ = finalizedPredictions;
    tentativePredictions_ = tentativePredictions;

    Emitted emitted;
    updateSegments(finalizedPredictions, true, false, emitted);
    const std::int64_t finalizedCount = frameCount(finalizedPredictions);
    const std::int64_t tentativeCount = frameCount(tentativePredictions);
    // The reset put the cursor at 0 for the finalized pass; the tentative frames follow directly
    // after the finalized ones.
    finalizedCursorFrame_ = finalizedCount;
    updateSegments(tentativePredictions, false, true, emitted);
    if (isComplete) {
        finalizeUnlocked();
    } else {
        trimPredictions();
    }
    // Lists segments as the passes emitted them: when isComplete, the tail is still among the
    // tentative ones here, though the speakers have already taken it into their finalized lists.
    return DiarizerTimelineUpdate(std::move(emitted.finalized), std::move(emitted.tentative),
                                  DiarizerChunkResult(0, std::move(finalizedPredictions), finalizedCount,
                                                      std::move(tentativePredictions), tentativeCount));
}

// One walk over frames × slots. A run of speech starts above the onset threshold and ends at
// the first frame below the offset threshold; runs are widened by the pads, runs shorter than
// minFramesOn vanish, and padded gaps of at most minFramesOff frames are bridged. A finalized
// pass emits a segment once no later run could still join it (it ends before the horizon),
// and only finalized passes carry the slot state on; a tentative pass works on a copy.
void DiarizerTimeline::updateSegments(const std::vector<float>& predictions, bool isFinalized,
                                      bool addTrailingTentative, Emitted& emitted) {
    // The tentative pass runs even without frames, because a waiting segment or an open run in the
    // scratches still has to be shown provisionally.
    if (predictions.empty() && !addTrailingTentative) return;
    const std::int64_t numSpeakers = config_.numSpeakers;
    const std::int64_t first = finalizedCursorFrame_;
    const std::int64_t frames = frameCount(predictions);
    const std::int64_t end = first + frames;
    const std::int64_t padOn = config_.onsetPadFrames;
    const std::int64_t padOff = config_.offsetPadFrames;
    // Compared with padded lengths, so the pads are added to the minimum and cancel out: only the
    // unpadded run has to reach minFramesOn.
    const std::int64_t minimumOn = padOn + padOff + config_.minFramesOn;
    const std::int64_t maximumGap = config_.minFramesOff;
    // With end 100, a gap of 4 and pads of 1 and 2, the horizon is 93. A segment ending at 92 is
    // emitted, since a later run starts at 99 at the earliest and 92 + 4 falls short of it; one
    // ending at 93 waits for the next pass.
    const std::int64_t horizon = end - maximumGap - padOn - padOff;
    const auto evaluate = evaluationFunction(config_.activityType);

    for (std::int64_t slot = 0; slot < numSpeakers; ++slot) {
        SegmentScratch state = scratches_[static_cast<std::size_t>(slot)];
        for (std::int64_t i = 0; i < frames; ++i) {
            const std::int64_t frame = first + i;
            const float p = predictions[static_cast<std::size_t>(i * numSpeakers + slot)];
            if (state.speaking) {
                // With onset 0.6 and offset 0.4, the values 0.7, 0.5, 0.45, 0.3 make one run of
                // three frames: 0.5 couldn't start a run but does continue one.
                if (p >= config_.offsetThreshold) {
                    state.unmergedActiveFrameCount += 1;
                    state.unmergedActivitySum += evaluate(p);
                    continue;
                }
                // Below the offset threshold, or not a number: the run ends.
                const std::int64_t runEnd = frame + padOff;
                state.speaking = false;
                // With pads 1 and 2 and minFramesOn 3, minimumOn is 6. Speech from frame 10 that
                // stops at 12 spans 9 to 14, less than 6, and is dropped; stopping at 13 it spans
                // 9 to 15 and stays.
                if (runEnd < state.unmergedStartFrame + minimumOn) {
                    // Too short: dropped, which restores a pending segment the run had reopened.
                    state.hasSegment = state.endFrame >= state.startFrame + minimumOn;
                } else {
                    // The run's own sums are merged only once it is accepted, so a dropped run
                    // leaves no trace in the segment's activity.
                    state.activeFrameCount += state.unmergedActiveFrameCount;
                    state.activitySum += state.unmergedActivitySum;
                    state.endFrame = runEnd;
                    state.hasSegment = true;
                }
            } else if (p > config_.onsetThreshold) {
                const std::int64_t runStart = frame - padOn;
                state.unmergedStartFrame = runStart;
                state.unmergedActiveFrameCount = 1;
                state.unmergedActivitySum = evaluate(p);
                state.speaking = true;
                // With a segment ending at 20 and a gap of 4, a run whose padded start is 24 joins
                // it and keeps its startFrame and sums; one starting at 25 sends the old segment
                // out and begins a new one.
                if (state.hasSegment && state.endFrame + maximumGap < runStart) {
                    emit(slot, state.startFrame, state.endFrame, state.activeFrameCount, state.activitySum,
                         isFinalized, emitted);
                    state.activitySum = 0;
                    state.activeFrameCount = 0;
                    state.startFrame = runStart;
                } else if (!state.hasSegment) {
                    state.startFrame = runStart;
                }
                // A segment that the run has joined is open again, so it must not be emitted at
                // the end of this pass while the run may still extend it.
                state.hasSegment = false;
            }
        }

        // A tentative pass ignores the horizon: its segments are replaced with the next chunk, so
        // a wrong guess about a later join does no lasting harm.
        if (state.hasSegment && (!isFinalized || state.endFrame < horizon)) {
            emit(slot, state.startFrame, state.endFrame, state.activeFrameCount, state.activitySum, isFinalized,
                 emitted);
            state.hasSegment = false;
            state.activitySum = 0;
            state.activeFrameCount = 0;
        }
        // Tentative frames can come again in a later chunk, so saving their state would count them
        // twice.
        if (isFinalized) {
            scratches_[static_cast<std::size_t>(slot)] = state;
        } else if (addTrailingTentative && state.speaking) {
            const std::int64_t trailingEnd = end + padOff;
            // Even counted from the earliest start, the speech is still too short to show.
            if (trailingEnd < state.startFrame + minimumOn) continue;
            if (trailingEnd >= state.unmergedStartFrame + minimumOn) {
                emit(slot, state.startFrame, trailingEnd, state.activeFrameCount + state.unmergedActiveFrameCount,
                     state.activitySum + state.unmergedActivitySum, false, emitted);
            } else {
                // The open run is too short by itself, but it reopened an earlier segment that was
                // long enough. That segment is shown with its former end, as if the run had been
                // dropped.
                emit(slot, state.startFrame, state.endFrame, state.activeFrameCount, state.activitySum, false,
                     emitted);
            }
        }
    }
}

void DiarizerTimeline::emit(std::int64_t slot, std::int64_t startFrame, std::int64_t endFrame, std::int64_t count,
                            float sum, bool finalized, Emitted& emitted) {
    // A mean over active frames only; pads and bridged gaps add nothing. A sum of 2.4 over 3
    // frames gives 0.8, and a count of 0 gives 0 instead of a division by zero.
    const float activity = count < 1 ? 0.0f : sum / static_cast<float>(count);
    DiarizerSegment segment(slot, startFrame, endFrame, finalized, config_.frameDurationSeconds, activity);
    if (config_.storeSegments) {
        // Indexing the map creates an empty pointer for a slot without a speaker, filled in on the
        // next line, so speakers appear with their first segment.
        auto& speaker = speakers_[slot];
        if (!speaker) speaker = std::make_shared<DiarizerSpeaker>(slot);
        speaker->append(segment);
    }
    (finalized ? emitted.finalized : emitted.tentative).push_back(std::move(segment));
}

void DiarizerTimeline::trimPredictions() {
    if (!config_.maxStoredFrames) return;
    // Counted in values, not frames: 24 values with 2 slots and a limit of 10 frames leave an
    // excess of 4, the two oldest frames. The cursor stays, as positions are counted from the end
    // of the array.
    const std::int64_t excess = sizeOf(finalizedPredictions_) - *config_.maxStoredFrames * config_.numSpeakers;
    if (excess > 0) finalizedPredictions_.erase(finalizedPredictions_.begin(), finalizedPredictions_.begin() + excess);
}

void DiarizerTimeline::verifyPredictionCounts(const std::vector<float>& finalized,
                                              const std::vector<float>& tentative) const {
    const auto aligned = [this](const std::vector<float>& values) {
        // Without slots a remainder can't be computed (division by zero), and only an empty array
        // fits.
        if (config_.numSpeakers == 0) return values.empty();
        return sizeOf(values) % config_.numSpeakers == 0;
    };
    if (!aligned(finalized)) {
        throw DiarizerTimelineError::misalignedFinalizedPredictions(sizeOf(finalized), config_.numSpeakers);
    }
    if (!aligned(tentative)) {
        throw DiarizerTimelineError::misalignedTentativePredictions(sizeOf(tentative), config_.numSpeakers);
    }
}

void DiarizerTimeline::checkScratches(const Snapshot& snapshot) const {
    if (static_cast<std::int64_t>(snapshot.scratches.size()) != config_.numSpeakers) {
        throw std::invalid_argument("A timeline snapshot with " + std::to_string(snapshot.scratches.size()) +
                                    " slots does not fit a timeline with " + std::to_string(config_.numSpeakers));
    }
}

std::optional<std::int64_t> DiarizerTimeline::resolveSlot(std::optional<std::int64_t> atIndex) const {
    if (atIndex) {
        if (*atIndex < 0 || *atIndex >= config_.numSpeakers) return std::nullopt;
        return atIndex;
    }
    // Takes the lowest free slot: with 0 and 2 occupied, the result is 1.
    for (std::int64_t slot = 0; slot < config_.numSpeakers; ++slot) {
        if (!speakers_.contains(slot)) return slot;
    }
    return std::nullopt;
}

std::int64_t DiarizerTimeline::frameCount(const std::vector<float>& predictions) const {
    // Rounds down, so callers check the alignment first where it matters; without slots there are
    // no frames to count.
    return config_.numSpeakers > 0 ? sizeOf(predictions) / config_.numSpeakers : 0;
}

}  // namespace aurivox
