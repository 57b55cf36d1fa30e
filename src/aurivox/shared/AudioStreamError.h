#pragma once

#include <stdexcept>

namespace aurivox {

// Settings an AudioStream cannot work with. The cases carry no text of their own; what() is
// the generic platform wording with the case's number.
class AudioStreamError : public std::runtime_error {
public:
    enum class Case {
        bufferTooSmall,        // the capacity is below one chunk
        invalidChunkSkip,      // the skip is below one sample or longer than the chunk
        invalidChunkDuration,  // the chunk is below one sample
    };

    explicit AudioStreamError(Case errorCase);

    Case errorCase() const { return case_; }

private:
    Case case_;
};

}  // namespace aurivox
