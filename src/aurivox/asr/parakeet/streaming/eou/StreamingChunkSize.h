#pragma once

#include <cstdint>
#include <string_view>

#include "aurivox/Repo.h"

namespace aurivox {

// The three variants of the end-of-utterance model, by chunk. The two smaller ones overlap
// their chunks: the stream advances by less than a chunk window each time.
//
//   case     window samples  mel frames  window ms  folder    decoded frames  pre-cache  shift
//   ms160         2560           17         160     "160ms"         2            16       1280
//   ms320        10080           64         630     "320ms"         4             9       5120
//   ms1280       20480          129        1280     "1280ms"       16            16      20480
class StreamingChunkSize {
public:
    enum Case : std::uint8_t { ms160, ms320, ms1280 };

    constexpr StreamingChunkSize(Case value) noexcept : value_(value) {}
    constexpr operator Case() const noexcept { return value_; }

    // 16 kHz samples fed to the front end per chunk: the chunk window.
    int chunkSamples() const;
    // Mel frames the front end makes of one window.
    int melFrames() const;
    // The window in milliseconds, chunkSamples / 16 (630 for ms320).
    int durationMs() const;
    std::string_view modelSubdirectory() const;
    // Encoder frames of each chunk's output that are decoded.
    int validOutputLen() const;
    // Mel frames of the encoder's pre-encode cache.
    int preCacheSize() const;
    // How far the stream advances per chunk.
    int shiftSamples() const;
    // Milliseconds between two decoded frames: (shift × 1000) / (decoded frames × 16000) in
    // single precision, rounded half away from zero (40, 80 and 80).
    int frameDurationMs() const;
    // The variant's model-hub entry (parakeetEou160, parakeetEou320, parakeetEou1280).
    Repo repo() const;

private:
    Case value_;
};

}  // namespace aurivox
