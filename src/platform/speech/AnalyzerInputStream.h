#pragma once

#include <memory>
#include <optional>
#include <stop_token>

#include "platform/speech/AnalyzerInput.h"

namespace platform::speech {

// An unbounded stream of analyzer inputs: the owner yields into its writing end (any thread,
// never blocks), the analyzer reads them in order. Nothing is ever dropped for back-pressure.
class AnalyzerInputStream {
public:
    // The writing end. Copies write into the same stream.
    class Continuation {
    public:
        // Ignored once the stream is finished.
        void yield(AnalyzerInput input) const;
        // Ends the stream; the reader still gets everything yielded before.
        void finish() const;

    private:
        friend class AnalyzerInputStream;
        struct State;
        explicit Continuation(std::shared_ptr<State> state) : state_(std::move(state)) {}
        std::shared_ptr<State> state_;
    };

    // A new stream and its writing end.
    static std::pair<AnalyzerInputStream, Continuation> make();

    // Blocks for the next input; no value once the stream is finished and read to its end, or
    // when `stop` fires first.
    std::optional<AnalyzerInput> next(std::stop_token stop = {}) const;

private:
    explicit AnalyzerInputStream(std::shared_ptr<Continuation::State> state) : state_(std::move(state)) {}
    std::shared_ptr<Continuation::State> state_;
};

}  // namespace platform::speech
