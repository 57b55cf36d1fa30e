#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>

#include "aurivox/asr/shared/CommitLayerClock.h"
#include "aurivox/asr/shared/CommitLayerUpdate.h"

namespace aurivox {

// Splits live recognizer text into committed text, which no longer changes, and ghost text,
// the tail that may. A partial text commits everything up to its last punctuation mark; a
// partial text without one becomes the ghost text and starts the debounce time-out, after which
// the ghost text is committed unless newer input came; an end of utterance or a manual commit
// commits it at once. Committed text is only appended to, never compared with new text.
//
// Made as a shared object (make()); the time-out runs on a thread of its own that holds the
// layer only weakly, so a layer let go is not kept alive by it. A serialised object: every
// operation, and the time-out's commit, holds the layer's lock; the callback runs with that
// lock held (on the caller's thread, or on the time-out's) and must not call back into the
// layer. Never fails.
class PunctuationCommitLayer : public std::enable_shared_from_this<PunctuationCommitLayer> {
public:
    using UpdateCallback = std::function<void(const CommitLayerUpdate& update)>;

    // `punctuationMarks` are whole characters. A time-out below zero or not a number counts as
    // zero; one too long for a count of nanoseconds (or infinite) never fires.
    static std::shared_ptr<PunctuationCommitLayer> make(
        double debounceTimeout, std::set<std::string> punctuationMarks, bool commitOnTimeout,
        std::shared_ptr<const CommitLayerClock> clock = CommitLayerClock::system());
    ~PunctuationCommitLayer();
    PunctuationCommitLayer(const PunctuationCommitLayer&) = delete;
    PunctuationCommitLayer& operator=(const PunctuationCommitLayer&) = delete;

    CommitLayerUpdate processPartialText(const std::string& text);
    CommitLayerUpdate processEOU();
    CommitLayerUpdate manualCommit();
    // Clears both texts; the callback hears an update of three empty texts and no reason.
    void reset();
    void setUpdateCallback(UpdateCallback callback);

    // When the last input came (every operation but setUpdateCallback sets it).
    std::chrono::system_clock::time_point lastUpdateTime() const;

private:
    struct Passkey {};

public:
    PunctuationCommitLayer(Passkey, double debounceTimeout, std::set<std::string> punctuationMarks,
                           bool commitOnTimeout, std::shared_ptr<const CommitLayerClock> clock);

private:
    void invalidateTimeout();
    void startTimeout();
    void commitGhost(const CommitReason& reason);
    CommitLayerUpdate commitNow(const CommitReason& reason);
    CommitLayerUpdate update(std::optional<CommitReason> reason) const;
    void report(const CommitLayerUpdate& update) const;
    static void runTimeout(std::weak_ptr<PunctuationCommitLayer> layer, std::shared_ptr<const CommitLayerClock> clock,
                           std::optional<std::chrono::nanoseconds> wait, std::uint64_t generation, std::stop_token stop);

    std::optional<std::chrono::nanoseconds> debounceTimeout_;  // none: never fires
    std::set<std::string> punctuationMarks_;
    bool commitOnTimeout_;
    std::shared_ptr<const CommitLayerClock> clock_;
    std::string committedText_;
    std::string ghostText_;
    std::chrono::system_clock::time_point lastUpdateTime_;
    std::optional<std::stop_source> debounceTask_;
    std::uint64_t debounceGeneration_ = 0;
    UpdateCallback updateCallback_;
    mutable std::mutex mutex_;
};

}  // namespace aurivox
