/*
 * Keeps samples in a ring described by a read position, a write position and a count. The count is
 * what tells a full ring from an empty one, as both positions are equal in either case. Public
 * methods take the mutex and take() relies on it being held; the mutex is not recursive, so they
 * must not call one another.
 */
#include "aurivox/shared/AudioBuffer.h"

#include <algorithm>
#include <string>

#include "aurivox/shared/AudioBufferError.h"

namespace aurivox {

AudioBuffer::AudioBuffer(int capacity)
    : logger_("AudioBuffer"),
      buffer_(static_cast<size_t>(std::max(capacity, 0))),
      capacity_(std::max(capacity, 0)) {}

void AudioBuffer::append(const std::vector<float>& samples) {
    std::lock_guard lock(mutex_);
    const size_t free = static_cast<size_t>(capacity_ - count_);
    if (samples.size() > free) {
        logger_.warning("Dropping " + std::to_string(samples.size()) + " samples: only " + std::to_string(free) +
                        " of " + std::to_string(capacity_) + " slots are free");
        throw AudioBufferError(samples.size(), free);
    }
    // At most two copies: up to the end of the store, then from its start.
    const size_t first = std::min(samples.size(), static_cast<size_t>(capacity_ - writePosition_));
    // With 10 slots, write position 8 and 5 samples, two go to slots 8 and 9, three to slots 0 to
    // 2, and the position becomes 3.
    std::copy_n(samples.begin(), first, buffer_.begin() + writePosition_);
    std::copy(samples.begin() + static_cast<std::ptrdiff_t>(first), samples.end(), buffer_.begin());
    const int added = static_cast<int>(samples.size());
    // Without slots only an empty append gets this far, and the remainder by zero must be skipped.
    if (capacity_ > 0) writePosition_ = (writePosition_ + added) % capacity_;
    count_ += added;
}

// Callers pass a size from 1 to count_, which also guarantees a capacity above zero for the
// remainder below.
std::vector<float> AudioBuffer::take(int size) {
    std::vector<float> chunk(static_cast<size_t>(size));
    const int first = std::min(size, capacity_ - readPosition_);
    std::copy_n(buffer_.begin() + readPosition_, first, chunk.begin());
    std::copy_n(buffer_.begin(), size - first, chunk.begin() + first);
    readPosition_ = (readPosition_ + size) % capacity_;
    count_ -= size;

    // Each span starts where the last one ended: chunks of 160 and 80 samples give 0 to 160, then
    // 160 to 240.
    const std::int64_t start = processedChunks_.empty() ? 0 : processedChunks_.back().endSample;
    // Removing the oldest entry leaves the newest in place, so the numbering carries on.
    if (processedChunks_.size() == maxRecordedChunks) processedChunks_.erase(processedChunks_.begin());
    processedChunks_.push_back(ChunkInfo{start, start + size, platform::foundation::Date::now()});
    return chunk;
}

std::optional<std::vector<float>> AudioBuffer::getChunk(int size) {
    std::lock_guard lock(mutex_);
    if (size < 1 || count_ < size) return std::nullopt;
    return take(size);
}

std::optional<std::vector<float>> AudioBuffer::getChunkWithPartial(int requestedSize, bool allowPartial) {
    std::lock_guard lock(mutex_);
    if (requestedSize < 1) return std::nullopt;
    if (count_ >= requestedSize) return take(requestedSize);
    if (allowPartial && count_ > 0) return take(count_);
    return std::nullopt;
}

std::vector<float> AudioBuffer::peekAvailable() const {
    std::lock_guard lock(mutex_);
    std::vector<float> samples(static_cast<size_t>(count_));
    if (count_ == 0) return samples;
    const int first = std::min(count_, capacity_ - readPosition_);
    std::copy_n(buffer_.begin() + readPosition_, first, samples.begin());
    std::copy_n(buffer_.begin(), count_ - first, samples.begin() + first);
    return samples;
}

int AudioBuffer::availableSamples() const {
    std::lock_guard lock(mutex_);
    return count_;
}

void AudioBuffer::clear() {
    std::lock_guard lock(mutex_);
    // The old samples stay in the store, but a count of zero puts them out of reach until they are
    // overwritten.
    writePosition_ = 0;
    readPosition_ = 0;
    count_ = 0;
    processedChunks_.clear();
}

float AudioBuffer::utilization() const {
    std::lock_guard lock(mutex_);
    if (capacity_ == 0) return 0;
    return static_cast<float>(count_) / static_cast<float>(capacity_);
}

}  // namespace aurivox
