/*
 * Keeps committed and ghost text as two strings under one mutex, and moves text from the second to
 * the first on a time-out or an explicit commit, while a partial text with a mark is divided
 * between them. Each input first cancels the pending time-out, then changes the strings, and last
 * reports an update with the lock still held. The time-out sleeps on a detached thread without the
 * lock and takes it only to commit.
 */
#include "aurivox/asr/shared/PunctuationCommitLayer.h"

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "platform/foundation/Text.h"

namespace aurivox {

namespace {

using platform::foundation::Text;

// A character is whitespace when its first scalar is.
bool isWhitespace(const std::string& character) {
    const std::u32string scalars = Text::scalars(character);
    return !scalars.empty() && Text::isWhitespace(scalars.front());
}

bool endsInWhitespace(const std::string& text) {
    if (text.empty()) return false;
    const std::string last = Text::suffix(text, 1);
    return isWhitespace(last);
}

// Converts seconds to nanoseconds, for example 1.5 to 1500000000. NaN needs its own test because
// `seconds < 0` is false for it, and it would otherwise end up as a time-out that never fires.
std::optional<std::chrono::nanoseconds> timeoutOf(double seconds) {
    if (std::isnan(seconds) || seconds < 0) return std::chrono::nanoseconds(0);
    const double nanoseconds = seconds * 1e9;
    // The sleep takes an unsigned 64-bit count; beyond the signed range (about 292 years) the
    // time-out can never come.
    if (!(nanoseconds < static_cast<double>(std::numeric_limits<std::int64_t>::max()))) return std::nullopt;
    // The signed maximum rounds up to 2^63 as a double, so the strict comparison above keeps this
    // cast in range.
    return std::chrono::nanoseconds(static_cast<std::int64_t>(nanoseconds));
}

}  // namespace

std::shared_ptr<PunctuationCommitLayer> PunctuationCommitLayer::make(double debounceTimeout,
                                                                     std::set<std::string> punctuationMarks,
                                                                     bool commitOnTimeout,
                                                                     std::shared_ptr<const CommitLayerClock> clock) {
    return std::make_shared<PunctuationCommitLayer>(Passkey{}, debounceTimeout, std::move(punctuationMarks),
                                                    commitOnTimeout, std::move(clock));
}

// The private Passkey type steers construction through make(), because startTimeout() needs an
// object owned by a shared_ptr. lastUpdateTime_ may read clock_ here only because clock_ is
// declared before it.
PunctuationCommitLayer::PunctuationCommitLayer(Passkey, double debounceTimeout, std::set<std::string> punctuationMarks,
                                               bool commitOnTimeout, std::shared_ptr<const CommitLayerClock> clock)
    : debounceTimeout_(timeoutOf(debounceTimeout)),
      punctuationMarks_(std::move(punctuationMarks)),
      commitOnTimeout_(commitOnTimeout),
      clock_(clock ? std::move(clock) : CommitLayerClock::system()),
      lastUpdateTime_(clock_->now()) {}

PunctuationCommitLayer::~PunctuationCommitLayer() {
    // Without this the detached thread would sleep out its whole time-out before finding the layer
    // gone.
    if (debounceTask_) debounceTask_->request_stop();
}

std::chrono::system_clock::time_point PunctuationCommitLayer::lastUpdateTime() const {
    const std::lock_guard lock(mutex_);
    return lastUpdateTime_;
}

void PunctuationCommitLayer::setUpdateCallback(UpdateCallback callback) {
    const std::lock_guard lock(mutex_);
    updateCallback_ = std::move(callback);
}

// Callers hold mutex_. The stop request covers a thread that is still asleep; the new generation
// covers one that has passed its last stop check and is waiting for the lock.
void PunctuationCommitLayer::invalidateTimeout() {
    if (debounceTask_) debounceTask_->request_stop();
    debounceTask_.reset();
    ++debounceGeneration_;
}

CommitLayerUpdate PunctuationCommitLayer::update(std::optional<CommitReason> reason) const {
    std::string total = ghostText_.empty() ? committedText_ : committedText_.empty() ? ghostText_ : committedText_ + ghostText_;
    return CommitLayerUpdate{committedText_, ghostText_, std::move(total), std::move(reason), clock_->now()};
}

void PunctuationCommitLayer::report(const CommitLayerUpdate& made) const {
    if (updateCallback_) updateCallback_(made);
}

CommitLayerUpdate PunctuationCommitLayer::processPartialText(const std::string& text) {
    const std::lock_guard lock(mutex_);
    invalidateTimeout();
    lastUpdateTime_ = clock_->now();
    const std::vector<std::string> characters = Text::characters(text);
    // The size stands for "no mark found". The search runs backwards to find the last mark, so "A.
    // B. C" commits through "B." in one step.
    std::size_t mark = characters.size();
    for (std::size_t i = characters.size(); i-- > 0;) {
        if (punctuationMarks_.contains(characters[i])) {
            mark = i;
            break;
        }
    }
    if (mark == characters.size()) {
        // A partial text replaces the ghost text rather than extending it; an empty one clears it,
        // and the time-out then has nothing to commit.
        ghostText_ = text;
        startTimeout();
        const CommitLayerUpdate made = update(std::nullopt);
        report(made);
        return made;
    }
    // With "." as a mark, "Hi. How are" gives the head "Hi.", the separator " " and the tail "How
    // are". The committed text grows by "Hi. " and the tail becomes the ghost text, with no
    // time-out started for it.
    std::string head;
    for (std::size_t i = 0; i <= mark; ++i) head += characters[i];
    std::string separator;
    std::size_t rest = mark + 1;
    while (rest < characters.size() && isWhitespace(characters[rest])) separator += characters[rest++];
    // A mark at the very end, or directly followed by text, still gets one space, so "Yes." is
    // committed as "Yes. " and the next commit does not run into it.
    if (separator.empty()) separator.push_back(' ');
    std::string tail;
    for (std::size_t i = rest; i < characters.size(); ++i) tail += characters[i];
    committedText_ += head + separator;
    ghostText_ = std::move(tail);
    const CommitLayerUpdate made = update(CommitReason::punctuation(characters[mark]));
    report(made);
    return made;
}

// Reports an update with the given reason even when there is no ghost text to commit, unlike
// commitGhost().
CommitLayerUpdate PunctuationCommitLayer::commitNow(const CommitReason& reason) {
    const std::lock_guard lock(mutex_);
    invalidateTimeout();
    lastUpdateTime_ = clock_->now();
    if (!ghostText_.empty()) {
        // Committed "Hi" and ghost "How" become "Hi How"; committed "Hi. " already ends in
        // whitespace and gets no second space.
        if (!committedText_.empty() && !endsInWhitespace(committedText_)) committedText_ += ' ';
        committedText_ += ghostText_;
        ghostText_.clear();
    }
    const CommitLayerUpdate made = update(reason);
    report(made);
    return made;
}

CommitLayerUpdate PunctuationCommitLayer::processEOU() { return commitNow(CommitReason::endOfUtterance()); }

CommitLayerUpdate PunctuationCommitLayer::manualCommit() { return commitNow(CommitReason::manualCommit()); }

void PunctuationCommitLayer::reset() {
    const std::lock_guard lock(mutex_);
    invalidateTimeout();
    committedText_.clear();
    ghostText_.clear();
    lastUpdateTime_ = clock_->now();
    report(update(std::nullopt));
}

// Runs with mutex_ held by runTimeout(). It leaves lastUpdateTime_ alone, so that stays the time
// of the last input.
void PunctuationCommitLayer::commitGhost(const CommitReason& reason) {
    if (ghostText_.empty()) return;
    if (!committedText_.empty() && !endsInWhitespace(committedText_)) committedText_ += ' ';
    committedText_ += ghostText_;
    ghostText_.clear();
    report(update(reason));
}

void PunctuationCommitLayer::startTimeout() {
    invalidateTimeout();
    if (!debounceTimeout_) return;  // a time-out that can never come
    debounceTask_.emplace();
    // The thread gets its own copies of the arguments, with the generation taken after the
    // increment above. The caller still holds mutex_, so even a zero time-out cannot commit before
    // the ghost text has been reported.
    std::thread(runTimeout, weak_from_this(), clock_, *debounceTimeout_, debounceGeneration_,
                debounceTask_->get_token())
        .detach();
}

void PunctuationCommitLayer::runTimeout(std::weak_ptr<PunctuationCommitLayer> layer,
                                        std::shared_ptr<const CommitLayerClock> clock,
                                        std::optional<std::chrono::nanoseconds> wait, std::uint64_t generation,
                                        std::stop_token stop) {
    clock->sleepFor(wait.value_or(std::chrono::nanoseconds(0)), stop);
    if (stop.stop_requested()) return;
    // Declared before the lock so that it is released after it: this may be the last reference,
    // and the mutex must be unlocked before the layer is destroyed.
    const std::shared_ptr<PunctuationCommitLayer> self = layer.lock();
    if (!self || !self->commitOnTimeout_) return;
    if (stop.stop_requested()) return;
    const std::lock_guard lock(self->mutex_);
    // A newer input invalidated this time-out after it had woken up.
    if (self->debounceGeneration_ != generation) return;
    self->commitGhost(CommitReason::debounceTimeout());
}

}  // namespace aurivox
