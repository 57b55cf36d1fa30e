#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace aurivox {

// A growable queue of floats with a read position, handing out overlapping chunks: each chunk
// holds a chunk's worth of time steps plus left and right context, and the read position moves
// on by the chunk alone, so consecutive chunks share their context. `stride` floats make one
// time step (1 for audio samples, nMels for mel frames). The queue starts with the left
// context as zeros.
//
// A value record: copying it copies the buffer. Not locked.
class StreamingChunkQueue {
public:
    // Counts in time steps; reserves room for two padded chunks.
    StreamingChunkQueue(std::int64_t chunkLength, std::int64_t leftContextLength, std::int64_t rightContextLength,
                        std::int64_t stride);

    std::int64_t stride() const { return stride_; }
    std::int64_t contextFloats() const { return contextFloats_; }
    std::int64_t chunkFloats() const { return chunkFloats_; }
    std::int64_t paddedChunkFloats() const { return paddedChunkFloats_; }
    std::int64_t leftContextFloats() const { return leftContextFloats_; }
    std::int64_t head() const { return head_; }
    const std::vector<float>& buffer() const { return buffer_; }

    std::int64_t unreadFloats() const { return static_cast<std::int64_t>(buffer_.size()) - head_; }
    // Whole chunks the unread floats make: max(0, (unread − context) / chunk).
    std::int64_t readyChunks() const;
    bool hasChunk() const { return unreadFloats() >= paddedChunkFloats_; }
    // Nothing at all in the buffer, consumed or not.
    bool isEmpty() const { return buffer_.empty(); }

    // Appends at the end. The consumed floats before the read position are dropped first, only
    // when the buffer would otherwise have to grow.
    void append(std::span<const float> values);
    void append(std::int64_t count, float value);

    // The next padded chunk (the read position moves on by one chunk), or none when fewer than
    // a padded chunk of floats are unread.
    std::optional<std::vector<float>> popNextChunk();
    // Every whole chunk at once, as one run of k chunks plus context (the read position moves on
    // by k chunks), or none when not even one is there.
    std::optional<std::vector<float>> popAllChunks();
    // Back to the left context of zeros alone (capacity kept).
    void reset();

    bool operator==(const StreamingChunkQueue&) const = default;

private:
    void makeRoom(std::int64_t count);
    std::vector<float> take(std::int64_t floats, std::int64_t advance);

    std::int64_t stride_;
    std::int64_t contextFloats_;
    std::int64_t chunkFloats_;
    std::int64_t paddedChunkFloats_;
    std::int64_t leftContextFloats_;
    std::int64_t head_ = 0;
    std::vector<float> buffer_;
};

}  // namespace aurivox
