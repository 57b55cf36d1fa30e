#include "aurivox/shared/ArrayAudioSampleSource.h"

#include "aurivox/shared/detail/SampleCopy.h"

namespace aurivox {

void ArrayAudioSampleSource::copySamples(float* destination, std::int64_t offset, std::int64_t count) const {
    detail::copySamples(reinterpret_cast<const std::byte*>(samples.data()), sampleCount(), destination, offset, count);
}

}  // namespace aurivox
