/*
 * Serves sample windows out of a memory map through the shared copy helper, and deletes the
 * backing file on request. The sample count is fixed at construction.
 */
#include "aurivox/shared/DiskBackedAudioSampleSource.h"

#include <filesystem>
#include <system_error>

#include "aurivox/shared/detail/SampleCopy.h"

namespace aurivox {

// The count reads the member, not the moved-from parameter, so mappedData_ must stay declared
// before sampleCount_. A 10-byte map gives 2 samples, a null map 0.
DiskBackedAudioSampleSource::DiskBackedAudioSampleSource(std::shared_ptr<const platform::foundation::MappedData> mappedData,
                                                         platform::foundation::Url fileURL)
    : mappedData_(std::move(mappedData)),
      fileURL_(std::move(fileURL)),
      sampleCount_(mappedData_ ? static_cast<std::int64_t>(mappedData_->size() / floatStride) : 0) {}

void DiskBackedAudioSampleSource::copySamples(float* destination, std::int64_t offset, std::int64_t count) const {
    if (!mappedData_) return;
    detail::copySamples(mappedData_->data(), sampleCount_, destination, offset, count);
}

void DiskBackedAudioSampleSource::cleanup() const {
    // The error_code overload reports a failed removal here instead of throwing.
    std::error_code ignored;
    std::filesystem::remove(fileURL_.path(), ignored);
}

}  // namespace aurivox
