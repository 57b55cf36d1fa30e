#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/avfoundation/AudioFileSettings.h"
#include "platform/avfoundation/detail/AudioWriteBackend.h"

namespace platform::avfoundation::detail {

// Writes linear PCM into a Core Audio Format file that survives its writer's death: the data
// chunk is declared with the size "unknown" (-1, allowed for the last chunk) until close()
// writes the real size, and every buffer goes straight to the file with no user-space
// buffering. A file whose writer died therefore holds every frame written before, and reads
// back as the audio up to its last whole frame.
class CafWriter final : public AudioWriteBackend {
public:
    // Throws AVFoundationError: unsupportedSettings, writeFailed.
    CafWriter(const std::filesystem::path& path, const AudioFileSettings& settings, const AVAudioFormat& processingFormat);
    ~CafWriter() override;

    const AVAudioFormat& fileFormat() const override { return *fileFormat_; }
    void write(const AVAudioPCMBuffer& buffer) override;
    void close() override;

private:
    void writeAll(const void* data, std::size_t bytes);

    std::filesystem::path path_;
    int descriptor_ = -1;
    bool bigEndian_ = false;
    std::optional<AVAudioFormat> fileFormat_;
    std::optional<AVAudioPCMBuffer> scratch_;
    std::uint64_t dataBytes_ = 0;
    std::int64_t sizeFieldOffset_ = 0;
};

}  // namespace platform::avfoundation::detail
