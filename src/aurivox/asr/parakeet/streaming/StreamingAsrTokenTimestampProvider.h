#pragma once

#include <cstdint>
#include <vector>

namespace aurivox {

// An engine that knows when each decoded token was emitted.
class StreamingAsrTokenTimestampProvider {
public:
    virtual ~StreamingAsrTokenTimestampProvider() = default;

    // One time per decoded token, in decoding order, in milliseconds from the start of the
    // stream (construction or the last reset()).
    virtual std::vector<std::int64_t> getTokenTimestampsMs() const = 0;
};

}  // namespace aurivox
