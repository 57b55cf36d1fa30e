/*
 * Queues audio samples in one vector behind a moving read position and cuts them into chunks that
 * may overlap. Samples before the position are already dropped, and their space is reclaimed when
 * more are appended.
 */
#include "aurivox/asr/parakeet/streaming/detail/PendingSamples.h"

#include <algorithm>
#include <stdexcept>

namespace aurivox::detail {

void PendingSamples::append(std::span<const float> samples) {
    compact();
    samples_.insert(samples_.end(), samples.begin(), samples.end());
}

void PendingSamples::appendZeros(std::size_t count) {
    compact();
    samples_.resize(samples_.size() + count, 0.0f);
}

std::span<const float> PendingSamples::front(std::size_t count) const {
    return std::span<const float>(samples_).subspan(head_, std::min(count, size()));
}

void PendingSamples::dropFront(std::size_t count) {
    head_ += std::min(count, size());
    // Once all is consumed, resetting the position costs no move and keeps the vector's capacity.
    if (head_ == samples_.size()) clear();
}

void PendingSamples::clear() {
    samples_.clear();
    head_ = 0;
}

std::vector<float> PendingSamples::take() {
    samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
    std::vector<float> taken;
    taken.swap(samples_);
    return taken;
}

void PendingSamples::runWholeChunks(std::size_t chunkSamples, std::size_t shiftSamples, const ChunkRunner& run) {
    if (chunkSamples == 0 || shiftSamples == 0) throw std::invalid_argument("chunk and shift must be at least 1 sample");
    while (size() >= chunkSamples) {
        // The chunk points into the queue's own storage, so the runner must not change this object
        // while using it. Dropping comes after the run, which keeps the chunk held if the run
        // throws.
        run(front(chunkSamples));
        dropFront(shiftSamples);
    }
}

bool PendingSamples::flush(std::size_t chunkSamples, std::size_t shiftSamples, const ChunkRunner& run) {
    if (empty()) return false;
    runWholeChunks(chunkSamples, shiftSamples, run);
    if (!empty()) {
        // Fewer than chunkSamples remain here, so the subtraction cannot wrap. With 3000 samples,
        // a chunk of 2560 and a shift of 1280, one whole chunk runs, 1720 samples remain and 840
        // zeros complete the last.
        appendZeros(chunkSamples - size());
        run(front(chunkSamples));
    }
    clear();
    return true;
}

void PendingSamples::compact() {
    // Moving the held samples down costs as much as appending them did, and happens only
    // when the dropped front outweighs them.
    if (head_ > 0 && head_ >= size()) {
        samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
    }
}

}  // namespace aurivox::detail
