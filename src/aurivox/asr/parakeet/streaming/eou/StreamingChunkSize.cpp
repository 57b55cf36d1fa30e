/*
 * Keeps the figures of each chunk variant in one constant table, which the accessors read by enum
 * value; only the frame duration is computed.
 */
#include "aurivox/asr/parakeet/streaming/eou/StreamingChunkSize.h"

#include <cmath>

namespace aurivox {

namespace {

struct Row {
    int chunkSamples;
    int melFrames;
    int durationMs;
    std::string_view folder;
    int validOutputLen;
    int preCacheSize;
    int shiftSamples;
    Repo::Case repo;
};

// The enum value is the row index, so rows must stay in the order ms160, ms320, ms1280, and a new
// case needs its row at the same position. In the middle row the 630 ms describe the window, while
// the folder name matches the shift: 5120 / 16 = 320 ms.
const Row& row(StreamingChunkSize::Case value) {
    static constexpr Row rows[] = {
        {2560, 17, 160, "160ms", 2, 16, 1280, Repo::parakeetEou160},
        {10080, 64, 630, "320ms", 4, 9, 5120, Repo::parakeetEou320},
        {20480, 129, 1280, "1280ms", 16, 16, 20480, Repo::parakeetEou1280},
    };
    return rows[value];
}

}  // namespace

int StreamingChunkSize::chunkSamples() const { return row(value_).chunkSamples; }
int StreamingChunkSize::melFrames() const { return row(value_).melFrames; }
int StreamingChunkSize::durationMs() const { return row(value_).durationMs; }
std::string_view StreamingChunkSize::modelSubdirectory() const { return row(value_).folder; }
int StreamingChunkSize::validOutputLen() const { return row(value_).validOutputLen; }
int StreamingChunkSize::preCacheSize() const { return row(value_).preCacheSize; }
int StreamingChunkSize::shiftSamples() const { return row(value_).shiftSamples; }
Repo StreamingChunkSize::repo() const { return row(value_).repo; }

int StreamingChunkSize::frameDurationMs() const {
    // For ms320: 5120 * 1000 / (4 * 16000) = 80. The shift is used rather than the window, because
    // overlapping samples add no new stream time.
    const float milliseconds = static_cast<float>(shiftSamples()) * 1000.0f /
                               (static_cast<float>(validOutputLen()) * 16000.0f);
    return static_cast<int>(std::lround(milliseconds));
}

}  // namespace aurivox
