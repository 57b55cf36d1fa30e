#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/diarizer/timeline/DiarizerSegment.h"
#include "platform/foundation/Uuid.h"

namespace aurivox {

// A speaker occupying one slot of a timeline, with its finalized and tentative segments.
// Shared between the timeline and its callers (std::shared_ptr); every operation except the
// direct use of `name` and `index` runs under the speaker's own (non-recursive) lock, so any
// thread may call them. A timeline takes a speaker's lock only while holding its own, never
// the other way round.
class DiarizerSpeaker {
public:
    // Everything of a speaker but its id.
    struct Snapshot {
        std::optional<std::string> name;
        std::int64_t index = 0;
        std::vector<DiarizerSegment> finalizedSegments;
        std::vector<DiarizerSegment> tentativeSegments;
    };

    using SegmentList = std::vector<DiarizerSegment>;

    DiarizerSpeaker(platform::foundation::Uuid id, std::int64_t index, std::optional<std::string> name = std::nullopt);
    // A new random id.
    explicit DiarizerSpeaker(std::int64_t index, std::optional<std::string> name = std::nullopt);
    // A new speaker (new id, new lock) with the snapshot's name, slot and segments.
    explicit DiarizerSpeaker(const Snapshot& snapshot);
    virtual ~DiarizerSpeaker() = default;
    DiarizerSpeaker(const DiarizerSpeaker&) = delete;
    DiarizerSpeaker& operator=(const DiarizerSpeaker&) = delete;

    const platform::foundation::Uuid& id() const { return id_; }

    // Plain fields: direct reads and writes take no lock. rename and reassign write them
    // under the lock.
    std::optional<std::string> name;
    std::int64_t index = 0;

    // Copies of the lists, and whole-list writes, each under the lock.
    virtual SegmentList finalizedSegments() const;
    virtual void setFinalizedSegments(SegmentList segments);
    virtual SegmentList tentativeSegments() const;
    virtual void setTentativeSegments(SegmentList segments);
    // Changes a list in place within one hold of the lock, so a change made meanwhile by
    // another thread is never lost. The change must not call back into this speaker.
    virtual void modifyFinalizedSegments(const std::function<void(SegmentList&)>& change);
    virtual void modifyTentativeSegments(const std::function<void(SegmentList&)>& change);

    // The name, else "Speaker <index>".
    virtual std::string description() const;
    virtual bool hasSegments() const;
    virtual std::int64_t segmentCount() const;
    virtual std::int64_t finalizedSegmentCount() const;
    virtual std::int64_t tentativeSegmentCount() const;
    // The last tentative segment, else the last finalized one.
    virtual std::optional<DiarizerSegment> lastSegment() const;
    // Seconds: the finalized sum plus the tentative sum, each in list order.
    virtual float speechDuration() const;
    virtual float finalizedSpeechDuration() const;
    virtual float tentativeSpeechDuration() const;
    virtual std::int64_t numSpeechFrames() const;
    virtual std::int64_t numFinalizedSpeechFrames() const;
    virtual std::int64_t numTentativeSpeechFrames() const;

    virtual void rename(std::optional<std::string> newName);
    virtual void reassign(std::int64_t toSlot);
    // Appends the tentative segments to the finalized list unchanged (isFinalized stays as it
    // was) and empties the tentative list.
    virtual void finalize();
    // Empties both lists; id, name and index stay.
    virtual void reset();
    // Slot and lists from the snapshot, the name too unless keepingName; the id stays.
    virtual void rollback(const Snapshot& snapshot, bool keepingName);
    virtual Snapshot takeSnapshot() const;
    virtual void clearTentative(bool keepingCapacity);

    // Append to that list, whatever the segment's isFinalized says.
    virtual void appendTentative(const DiarizerSegment& segment);
    virtual void appendFinalized(const DiarizerSegment& segment);
    // Appends to the finalized list when the segment is finalized, else to the tentative list.
    virtual void append(const DiarizerSegment& segment);

    virtual std::optional<DiarizerSegment> popLastTentative();
    virtual std::optional<DiarizerSegment> popLastFinalized();
    virtual std::optional<DiarizerSegment> popLast(bool fromFinalized);
    // The last tentative segment, else the last finalized one.
    virtual std::optional<DiarizerSegment> popLast();
    // The same candidate as popLast(), removed only when the predicate accepts it. The
    // predicate runs under the lock (it must not call this speaker); an exception it throws
    // passes on and nothing is removed.
    virtual std::optional<DiarizerSegment> popLastIf(const std::function<bool(const DiarizerSegment&)>& predicate);

protected:
    // For subclasses: the lock and the two lists, to be touched only with the lock held.
    std::mutex& mutex() const { return lock_; }
    SegmentList& finalizedStorage() { return finalized_; }
    SegmentList& tentativeStorage() { return tentative_; }

private:
    mutable std::mutex lock_;
    platform::foundation::Uuid id_;
    SegmentList finalized_;
    SegmentList tentative_;
};

}  // namespace aurivox
