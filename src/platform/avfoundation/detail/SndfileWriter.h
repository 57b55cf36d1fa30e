#pragma once

#include <filesystem>
#include <optional>

#include "platform/avfoundation/AudioFileSettings.h"
#include "platform/avfoundation/detail/AudioWriteBackend.h"

struct sf_private_tag;

namespace platform::avfoundation::detail {

// Writes linear PCM into a WAV file through libsndfile (the header gets its sizes at close).
class SndfileWriter final : public AudioWriteBackend {
public:
    // Throws AVFoundationError: unsupportedSettings, writeFailed.
    SndfileWriter(const std::filesystem::path& path, const AudioFileSettings& settings, const AVAudioFormat& processingFormat);
    ~SndfileWriter() override;

    const AVAudioFormat& fileFormat() const override { return *fileFormat_; }
    void write(const AVAudioPCMBuffer& buffer) override;
    void close() override;

private:
    std::filesystem::path path_;
    sf_private_tag* file_ = nullptr;
    std::optional<AVAudioFormat> fileFormat_;
    std::optional<AVAudioPCMBuffer> scratch_;
};

}  // namespace platform::avfoundation::detail
