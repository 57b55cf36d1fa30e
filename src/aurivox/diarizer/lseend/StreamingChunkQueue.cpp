/*
 * Buffers floats in one vector and serves overlapping windows by moving head_ forward instead of
 * erasing after each read. Both appends go through makeRoom, and both pops check the unread count
 * before take() copies a window out. Sizes are kept in floats, already multiplied by the stride.
 */
#include "aurivox/diarizer/lseend/StreamingChunkQueue.h"

#include <algorithm>

namespace aurivox {

// With a chunk of 10 steps, contexts of 2 and 3 and a stride of 4, contextFloats_ is 20,
// chunkFloats_ 40, paddedChunkFloats_ 60, and the buffer starts with 8 zeros.
StreamingChunkQueue::StreamingChunkQueue(std::int64_t chunkLength, std::int64_t leftContextLength,
                                         std::int64_t rightContextLength, std::int64_t stride)
    : stride_(stride),
      contextFloats_((leftContextLength + rightContextLength) * stride),
      chunkFloats_(chunkLength * stride),
      paddedChunkFloats_(chunkFloats_ + contextFloats_),
      leftContextFloats_(leftContextLength * stride) {
    buffer_.reserve(static_cast<std::size_t>(2 * paddedChunkFloats_));
    buffer_.assign(static_cast<std::size_t>(leftContextFloats_), 0.0f);
}

std::int64_t StreamingChunkQueue::readyChunks() const {
    if (chunkFloats_ <= 0) return 0;
    return std::max<std::int64_t>(0, (unreadFloats() - contextFloats_) / chunkFloats_);
}

void StreamingChunkQueue::makeRoom(std::int64_t count) {
    if (buffer_.capacity() < buffer_.size() + static_cast<std::size_t>(count)) {
        // Erasing shifts the unread floats to the front, so head_ must go back to 0 with it. If
        // room is still short, the caller's insert grows the vector.
        buffer_.erase(buffer_.begin(), buffer_.begin() + head_);
        head_ = 0;
    }
}

void StreamingChunkQueue::append(std::span<const float> values) {
    makeRoom(static_cast<std::int64_t>(values.size()));
    buffer_.insert(buffer_.end(), values.begin(), values.end());
}

void StreamingChunkQueue::append(std::int64_t count, float value) {
    if (count <= 0) return;
    makeRoom(count);
    buffer_.insert(buffer_.end(), static_cast<std::size_t>(count), value);
}

// Checks no bounds: the caller must have made sure that `floats` values are unread.
std::vector<float> StreamingChunkQueue::take(std::int64_t floats, std::int64_t advance) {
    const auto first = buffer_.begin() + head_;
    std::vector<float> chunk(first, first + floats);
    head_ += advance;
    return chunk;
}

std::optional<std::vector<float>> StreamingChunkQueue::popNextChunk() {
    if (unreadFloats() < paddedChunkFloats_) return std::nullopt;
    return take(paddedChunkFloats_, chunkFloats_);
}

std::optional<std::vector<float>> StreamingChunkQueue::popAllChunks() {
    if (unreadFloats() < paddedChunkFloats_ || chunkFloats_ <= 0) return std::nullopt;
    // With 150 unread, a context of 20 and chunks of 40, this gives 3 chunks: 140 floats are
    // returned, head_ moves by 120, and 30 stay unread.
    const std::int64_t chunks = (unreadFloats() - contextFloats_) / chunkFloats_;
    return take(chunks * chunkFloats_ + contextFloats_, chunks * chunkFloats_);
}

void StreamingChunkQueue::reset() {
    head_ = 0;
    buffer_.clear();
    buffer_.assign(static_cast<std::size_t>(leftContextFloats_), 0.0f);
}

}  // namespace aurivox
