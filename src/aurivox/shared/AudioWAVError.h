#pragma once

#include <stdexcept>
#include <string>

namespace aurivox {

// A WAV file that cannot be written: what() names the value that does not fit the header.
class AudioWAVError : public std::runtime_error {
public:
    enum class Kind {
        sampleRateOutOfRange,  // the rate or its byte rate does not fit in 32 bits
        tooManySamples,        // the data size plus the header does not fit in 32 bits
    };

    AudioWAVError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

}  // namespace aurivox
