#pragma once

namespace aurivox {

// What the first chunks of an AudioStream look like (S = skip, C = chunk, in samples).
enum class AudioStreamStartupStrategy {
    // After S samples: C − S zeros of lead-in, then those samples.
    startSilent,
    // After S samples: S samples; the length then grows by S per chunk up to C.
    rampUpChunkSize,
    // After C samples: a full chunk.
    waitForFullChunk,
};

}  // namespace aurivox
