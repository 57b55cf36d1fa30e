#pragma once

#include <memory>
#include <span>
#include <vector>

#include "aurivox/shared/AudioSampleSource.h"

namespace aurivox {

// Samples held in an array in memory: an array of its own, moved in, or the caller's array,
// read in place. Hours of audio are hundreds of megabytes, so the array is never copied.
// Not copyable (a copy would read the original's array); movable.
struct ArrayAudioSampleSource final : AudioSampleSource {
    explicit ArrayAudioSampleSource(std::vector<float> samples) : owned_(std::move(samples)), samples_(owned_) {}

    // A source reading `samples` where they are, without a copy. The caller keeps them alive
    // and unchanged for as long as the source (and anything holding it) is in use.
    static std::shared_ptr<const ArrayAudioSampleSource> borrowing(std::span<const float> samples);

    ArrayAudioSampleSource(const ArrayAudioSampleSource&) = delete;
    ArrayAudioSampleSource& operator=(const ArrayAudioSampleSource&) = delete;
    ArrayAudioSampleSource(ArrayAudioSampleSource&&) = default;
    ArrayAudioSampleSource& operator=(ArrayAudioSampleSource&&) = default;

    std::int64_t sampleCount() const override { return static_cast<std::int64_t>(samples_.size()); }
    void copySamples(float* destination, std::int64_t offset, std::int64_t count) const override;

    // The samples read: the source's own or the borrowed ones.
    std::span<const float> samples() const { return samples_; }

private:
    struct Borrowed {};
    ArrayAudioSampleSource(Borrowed, std::span<const float> samples) : samples_(samples) {}

    std::vector<float> owned_;
    std::span<const float> samples_;
};

}  // namespace aurivox
