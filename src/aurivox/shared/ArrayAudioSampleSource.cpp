/*
 * Reads a float array in place as a sample source, leaving the copying to a helper that works on
 * bytes.
 */
#include "aurivox/shared/ArrayAudioSampleSource.h"

#include "aurivox/shared/detail/SampleCopy.h"

namespace aurivox {

std::shared_ptr<const ArrayAudioSampleSource> ArrayAudioSampleSource::borrowing(std::span<const float> samples) {
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<const ArrayAudioSampleSource>(new ArrayAudioSampleSource(Borrowed{}, samples));
}

void ArrayAudioSampleSource::copySamples(float* destination, std::int64_t offset, std::int64_t count) const {
    detail::copySamples(reinterpret_cast<const std::byte*>(samples_.data()), sampleCount(), destination, offset, count);
}

}  // namespace aurivox
