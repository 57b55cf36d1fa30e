#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "aurivox/shared/AppLogger.h"
#include "platform/foundation/Date.h"

namespace aurivox {

// A fixed-capacity ring of streamed mono 32-bit float samples: appended at one end, taken
// in chunks at the other, oldest first. Every operation may be called from any thread; they
// run one at a time.
class AudioBuffer {
public:
    // An empty buffer of `capacity` slots (a negative capacity counts as 0).
    explicit AudioBuffer(int capacity);

    // Stores all the samples, or none of them: samples beyond the free slots throw
    // AudioBufferError (and log a warning), leaving the buffer as it was.
    void append(const std::vector<float>& samples);

    // Takes exactly `size` samples; none while fewer are stored or for a size below 1.
    std::optional<std::vector<float>> getChunk(int size);

    // Takes `requestedSize` samples when that many are stored. Otherwise, with allowPartial,
    // takes everything stored (at least one sample); else nothing.
    std::optional<std::vector<float>> getChunkWithPartial(int requestedSize, bool allowPartial);

    // The stored samples, oldest first, without taking them.
    std::vector<float> peekAvailable() const;
    int availableSamples() const;
    // Drops every stored sample and the record of chunks handed out.
    void clear();
    // The filled share of the capacity, 0 to 1 (0 for a buffer without slots).
    float utilization() const;

private:
    // A chunk handed out: its span of samples in the stream taken since the last clear().
    struct ChunkInfo {
        std::int64_t startSample;
        std::int64_t endSample;
        platform::foundation::Date timestamp;
    };
    // The record keeps the latest chunks only, so a long stream does not grow it without end.
    static constexpr size_t maxRecordedChunks = 100;

    std::vector<float> take(int size);  // the caller holds the lock and has checked the count

    AppLogger logger_;
    std::vector<float> buffer_;
    int capacity_;
    int writePosition_ = 0;
    int readPosition_ = 0;
    int count_ = 0;
    std::vector<ChunkInfo> processedChunks_;
    mutable std::mutex mutex_;
};

}  // namespace aurivox
