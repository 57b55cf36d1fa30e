#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/avfoundation/detail/AudioReadBackend.h"

struct sf_private_tag;

namespace platform::avfoundation::detail {

// Reads WAV (RIFF, RF64, Wave64), CAF with a complete header, AIFF and FLAC through libsndfile,
// delivering interleaved frames of the requested sample type.
class SndfileReader final : public AudioReadBackend {
public:
    // No value when libsndfile cannot open the file; the caller tries another reader. Throws
    // AVFoundationError (implausibleSampleRate) for a rate no recording has (RecordingRate).
    static std::unique_ptr<SndfileReader> open(const std::filesystem::path& path, AVAudioCommonFormat commonFormat);
    ~SndfileReader() override;

    const AVAudioFormat& fileFormat() const override { return *fileFormat_; }
    const AVAudioFormat& deliveredFormat() const override { return *delivered_; }
    AVAudioFramePosition length() const override { return length_; }
    AVAudioFrameCount read(AVAudioPCMBuffer& buffer, AVAudioFrameCount frames) override;
    void seek(AVAudioFramePosition frame) override;

private:
    SndfileReader() = default;

    sf_private_tag* file_ = nullptr;
    std::filesystem::path path_;
    std::optional<AVAudioFormat> fileFormat_;
    std::optional<AVAudioFormat> delivered_;
    AVAudioFramePosition length_ = 0;
    std::string failure_;  // the decoder's last error, reported by the next read that gets nothing
};

}  // namespace platform::avfoundation::detail
