/*
 * Keeps one speaker slot's finalized and tentative segments in two lists guarded by one mutex.
 * Segments come in through the append functions, the setters or the modify callbacks; finalize
 * moves the tentative ones behind the finalized ones, and the pop functions take from a list's
 * end. Every method here except the constructors holds lock_ for its whole body, so none of them
 * may call another; shared work sits in free helpers that expect the lock to be held already.
 */
#include "aurivox/diarizer/timeline/DiarizerSpeaker.h"

#include <utility>

namespace aurivox {

namespace {

using Guard = std::lock_guard<std::mutex>;

float durationOf(const DiarizerSpeaker::SegmentList& segments) {
    float sum = 0;
    for (const auto& segment : segments) sum += segment.duration();
    return sum;
}

// Adds up lengths, so frames covered by two overlapping segments count twice.
std::int64_t framesOf(const DiarizerSpeaker::SegmentList& segments) {
    std::int64_t sum = 0;
    for (const auto& segment : segments) sum += segment.length();
    return sum;
}

std::optional<DiarizerSegment> popBack(DiarizerSpeaker::SegmentList& segments) {
    if (segments.empty()) return std::nullopt;
    // The segment is moved out first because pop_back destroys it.
    DiarizerSegment last = std::move(segments.back());
    segments.pop_back();
    return last;
}

}  // namespace

DiarizerSpeaker::DiarizerSpeaker(platform::foundation::Uuid id, std::int64_t index, std::optional<std::string> name)
    : name(std::move(name)), index(index), id_(id) {}

DiarizerSpeaker::DiarizerSpeaker(std::int64_t index, std::optional<std::string> name)
    : DiarizerSpeaker(platform::foundation::Uuid::random(), index, std::move(name)) {}

// The new speaker gets an id of its own, whereas rollback restores a snapshot into an existing
// speaker and leaves its id alone.
DiarizerSpeaker::DiarizerSpeaker(const Snapshot& snapshot)
    : name(snapshot.name),
      index(snapshot.index),
      id_(platform::foundation::Uuid::random()),
      finalized_(snapshot.finalizedSegments),
      tentative_(snapshot.tentativeSegments) {}

// Returns a copy made under the lock, so the caller can walk through it while other threads change
// the speaker; later changes do not show in it.
DiarizerSpeaker::SegmentList DiarizerSpeaker::finalizedSegments() const {
    Guard guard(lock_);
    return finalized_;
}

void DiarizerSpeaker::setFinalizedSegments(SegmentList segments) {
    Guard guard(lock_);
    finalized_ = std::move(segments);
}

DiarizerSpeaker::SegmentList DiarizerSpeaker::tentativeSegments() const {
    Guard guard(lock_);
    return tentative_;
}

void DiarizerSpeaker::setTentativeSegments(SegmentList segments) {
    Guard guard(lock_);
    tentative_ = std::move(segments);
}

// Runs the callback with the lock held, so reading and changing the list is one step for other
// threads. The callback must not call this speaker's locking methods, since std::mutex cannot be
// locked again by the thread that holds it, and must not keep the reference for use after it
// returns.
void DiarizerSpeaker::modifyFinalizedSegments(const std::function<void(SegmentList&)>& change) {
    Guard guard(lock_);
    change(finalized_);
}

void DiarizerSpeaker::modifyTentativeSegments(const std::function<void(SegmentList&)>& change) {
    Guard guard(lock_);
    change(tentative_);
}

std::string DiarizerSpeaker::description() const {
    Guard guard(lock_);
    return name ? *name : "Speaker " + std::to_string(index);
}

bool DiarizerSpeaker::hasSegments() const {
    Guard guard(lock_);
    return !finalized_.empty() || !tentative_.empty();
}

std::int64_t DiarizerSpeaker::segmentCount() const {
    Guard guard(lock_);
    return static_cast<std::int64_t>(finalized_.size() + tentative_.size());
}

std::int64_t DiarizerSpeaker::finalizedSegmentCount() const {
    Guard guard(lock_);
    return static_cast<std::int64_t>(finalized_.size());
}

std::int64_t DiarizerSpeaker::tentativeSegmentCount() const {
    Guard guard(lock_);
    return static_cast<std::int64_t>(tentative_.size());
}

std::optional<DiarizerSegment> DiarizerSpeaker::lastSegment() const {
    Guard guard(lock_);
    // The tentative tail goes first, matching finalize, which places tentative segments after the
    // finalized ones.
    if (!tentative_.empty()) return tentative_.back();
    if (!finalized_.empty()) return finalized_.back();
    return std::nullopt;
}

float DiarizerSpeaker::speechDuration() const {
    Guard guard(lock_);
    // Both sums are taken under one lock. Adding the results of the two separate getters would let
    // a finalize in between make segments count twice or not at all.
    return durationOf(finalized_) + durationOf(tentative_);
}

float DiarizerSpeaker::finalizedSpeechDuration() const {
    Guard guard(lock_);
    return durationOf(finalized_);
}

float DiarizerSpeaker::tentativeSpeechDuration() const {
    Guard guard(lock_);
    return durationOf(tentative_);
}

std::int64_t DiarizerSpeaker::numSpeechFrames() const {
    Guard guard(lock_);
    return framesOf(finalized_) + framesOf(tentative_);
}

std::int64_t DiarizerSpeaker::numFinalizedSpeechFrames() const {
    Guard guard(lock_);
    return framesOf(finalized_);
}

std::int64_t DiarizerSpeaker::numTentativeSpeechFrames() const {
    Guard guard(lock_);
    return framesOf(tentative_);
}

void DiarizerSpeaker::rename(std::optional<std::string> newName) {
    Guard guard(lock_);
    name = std::move(newName);
}

void DiarizerSpeaker::reassign(std::int64_t toSlot) {
    Guard guard(lock_);
    index = toSlot;
}

// Appends the tentative segments in their order and then empties their list, so a second call adds
// nothing.
void DiarizerSpeaker::finalize() {
    Guard guard(lock_);
    finalized_.insert(finalized_.end(), tentative_.begin(), tentative_.end());
    tentative_.clear();
}

// Drops the segments only; name, index and id stay.
void DiarizerSpeaker::reset() {
    Guard guard(lock_);
    finalized_.clear();
    tentative_.clear();
}

// Replaces both lists and the index, so segments added since the snapshot are lost. With
// keepingName, a rename made since then survives.
void DiarizerSpeaker::rollback(const Snapshot& snapshot, bool keepingName) {
    Guard guard(lock_);
    index = snapshot.index;
    finalized_ = snapshot.finalizedSegments;
    tentative_ = snapshot.tentativeSegments;
    if (!keepingName) name = snapshot.name;
}

// One lock covers the whole copy, so name, index and both lists belong to the same moment.
DiarizerSpeaker::Snapshot DiarizerSpeaker::takeSnapshot() const {
    Guard guard(lock_);
    return Snapshot{name, index, finalized_, tentative_};
}

void DiarizerSpeaker::clearTentative(bool keepingCapacity) {
    Guard guard(lock_);
    if (keepingCapacity) {
        tentative_.clear();
    } else {
        // clear() would hold on to the storage; swapping with an empty temporary hands it over to
        // be freed when the temporary is destroyed.
        SegmentList().swap(tentative_);
    }
}

void DiarizerSpeaker::appendTentative(const DiarizerSegment& segment) {
    Guard guard(lock_);
    tentative_.push_back(segment);
}

void DiarizerSpeaker::appendFinalized(const DiarizerSegment& segment) {
    Guard guard(lock_);
    finalized_.push_back(segment);
}

// The segment's own flag picks the list, while appendTentative and appendFinalized do not look at
// it.
void DiarizerSpeaker::append(const DiarizerSegment& segment) {
    Guard guard(lock_);
    (segment.isFinalized ? finalized_ : tentative_).push_back(segment);
}

std::optional<DiarizerSegment> DiarizerSpeaker::popLastTentative() {
    Guard guard(lock_);
    return popBack(tentative_);
}

std::optional<DiarizerSegment> DiarizerSpeaker::popLastFinalized() {
    Guard guard(lock_);
    return popBack(finalized_);
}

// Does not fall back to the other list: when the chosen one is empty the result is nullopt.
std::optional<DiarizerSegment> DiarizerSpeaker::popLast(bool fromFinalized) {
    Guard guard(lock_);
    return popBack(fromFinalized ? finalized_ : tentative_);
}

// Takes a finalized segment only once no tentative ones are left.
std::optional<DiarizerSegment> DiarizerSpeaker::popLast() {
    Guard guard(lock_);
    return popBack(!tentative_.empty() ? tentative_ : finalized_);
}

// Test and removal happen under one lock, so the segment removed is the one the predicate saw. The
// predicate must not call this speaker's locking methods.
std::optional<DiarizerSegment> DiarizerSpeaker::popLastIf(
    const std::function<bool(const DiarizerSegment&)>& predicate) {
    Guard guard(lock_);
    SegmentList& list = !tentative_.empty() ? tentative_ : finalized_;
    // The empty test comes first because back() needs an element. Only one segment is tested: if
    // the tentative tail is refused, the finalized list is not tried.
    if (list.empty() || !predicate(list.back())) return std::nullopt;
    return popBack(list);
}

}  // namespace aurivox
