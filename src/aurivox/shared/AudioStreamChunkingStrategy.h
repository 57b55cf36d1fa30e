#pragma once

namespace aurivox {

// Which samples an AudioStream chunk takes, and what an overflowing buffer drops.
enum class AudioStreamChunkingStrategy {
    // The oldest samples (buffer positions 0 ..< chunk length); on overflow the oldest go so
    // that the newest fit, and the buffer ends full.
    useFixedSkip,
    // The newest samples (the last chunk length before the write position); on overflow the
    // oldest go so that exactly one chunk length of the newest remains.
    useMostRecent,
};

}  // namespace aurivox
