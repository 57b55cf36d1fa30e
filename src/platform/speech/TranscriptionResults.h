#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <stop_token>

#include "platform/speech/TranscriptionResult.h"

namespace platform::speech {

// The results of one transcriber as a sequence that its reader walks with next(): unbounded,
// in the order the analyzer produced them, ended by the analyzer (finalising or cancelling) or
// by a recognition error. Copies are handles on the same sequence. The analyzer delivers from
// its thread; one reader at a time takes results on another.
class TranscriptionResults {
public:
    TranscriptionResults();

    // Blocks for the next result. No value once the sequence has ended; the recognizer's error
    // when it failed (after the results delivered before it); CancellationError when `stop`
    // fires first.
    std::optional<TranscriptionResult> next(std::stop_token stop = {}) const;

    // The producer's side (the analyzer). Deliveries after the end are ignored; so is a second
    // end or failure.
    void deliver(TranscriptionResult result) const;
    void end() const;
    void fail(std::exception_ptr error) const;
    bool hasEnded() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace platform::speech
