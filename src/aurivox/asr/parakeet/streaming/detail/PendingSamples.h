#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

namespace aurivox::detail {

// The 16 kHz samples a streaming engine holds until a whole chunk is there. Dropping samples
// from the front only moves a read position (the storage is compacted now and then), so an
// hour appended at once costs no more per chunk than a second. Not synchronised: its owner
// serialises every call.
class PendingSamples {
public:
    using ChunkRunner = std::function<void(std::span<const float> chunk)>;

    PendingSamples() = default;
    explicit PendingSamples(std::vector<float> samples) : samples_(std::move(samples)) {}

    std::size_t size() const { return samples_.size() - head_; }
    bool empty() const { return size() == 0; }

    void append(std::span<const float> samples);
    void appendZeros(std::size_t count);
    // The first `count` samples (at most size()); valid until the next change.
    std::span<const float> front(std::size_t count) const;
    // Drops the first `count` samples, or all of them when fewer remain.
    void dropFront(std::size_t count);
    void clear();
    // The samples still held, in order; leaves this empty.
    std::vector<float> take();

    // While at least `chunkSamples` are held: runs the first `chunkSamples` of them, then drops
    // `shiftSamples`. A failing run passes its error on and leaves its chunk held.
    void runWholeChunks(std::size_t chunkSamples, std::size_t shiftSamples, const ChunkRunner& run);
    // The end of a stream: the whole chunks as above, then what is left (if anything) padded
    // with zeros to `chunkSamples` and run as one last chunk, then nothing is held. Returns
    // false when nothing was held. A failing run leaves its chunk held, padded when it was
    // the last. `chunkSamples` and `shiftSamples` must be at least 1.
    bool flush(std::size_t chunkSamples, std::size_t shiftSamples, const ChunkRunner& run);

private:
    void compact();

    std::vector<float> samples_;
    std::size_t head_ = 0;
};

}  // namespace aurivox::detail
