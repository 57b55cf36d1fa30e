#pragma once

#include <memory>

#include "aurivox/shared/AudioSampleSource.h"
#include "platform/foundation/MappedData.h"
#include "platform/foundation/Url.h"

namespace aurivox {

// Samples in a temporary file of raw 32-bit floats (native byte order, one channel, no
// header), read back through a memory map, so windows of a long recording are copied out on
// demand instead of held in memory. Copies share the map. The file stays until the owner
// calls cleanup(); the samples stay readable through the map even after that.
struct DiskBackedAudioSampleSource final : AudioSampleSource {
    static constexpr int floatStride = 4;  // bytes per sample

    DiskBackedAudioSampleSource(std::shared_ptr<const platform::foundation::MappedData> mappedData,
                                platform::foundation::Url fileURL);

    std::int64_t sampleCount() const override { return sampleCount_; }
    void copySamples(float* destination, std::int64_t offset, std::int64_t count) const override;

    // Removes the temporary file; a failure to remove it (already gone, say) is ignored.
    void cleanup() const;

    const std::shared_ptr<const platform::foundation::MappedData>& mappedData() const { return mappedData_; }
    const platform::foundation::Url& fileURL() const { return fileURL_; }

private:
    std::shared_ptr<const platform::foundation::MappedData> mappedData_;
    platform::foundation::Url fileURL_;
    std::int64_t sampleCount_ = 0;  // the mapped bytes ÷ 4, truncated
};

}  // namespace aurivox
