#pragma once

#include <cstdint>
#include <vector>

namespace aurivox {

// An engine that confirms ends of utterance.
class StreamingAsrEouProvider {
public:
    virtual ~StreamingAsrEouProvider() = default;

    // The stream times, in milliseconds, at which an end of utterance was confirmed.
    virtual std::vector<std::int64_t> getEouTimestampsMs() const = 0;
};

}  // namespace aurivox
