#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/avfoundation/AudioFileSettings.h"
#include "platform/avfoundation/detail/AudioWriteBackend.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVPacket;
struct AVFrame;

namespace platform::avfoundation::detail {

// Encodes AAC (low complexity) into an MPEG-4 audio file (.m4a) with FFmpeg's encoder. The
// encoder's start-up delay is recorded in the file, so decoders give back exactly the frames
// that were written. The file is complete only after close().
class Mpeg4AacWriter final : public AudioWriteBackend {
public:
    // AAC takes these rates; settings with another rate are refused.
    static bool supportsSampleRate(double sampleRate);

    // Throws AVFoundationError: unsupportedSettings, writeFailed, encodeFailed.
    Mpeg4AacWriter(const std::filesystem::path& path, const AudioFileSettings& settings, const AVAudioFormat& processingFormat);
    ~Mpeg4AacWriter() override;

    const AVAudioFormat& fileFormat() const override { return *fileFormat_; }
    void write(const AVAudioPCMBuffer& buffer) override;
    void close() override;

private:
    void encodePending(bool final);
    void drainPackets();
    void release();

    std::filesystem::path path_;
    AVFormatContext* output_ = nullptr;
    AVCodecContext* encoder_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int streamIndex_ = 0;
    bool headerWritten_ = false;
    bool closed_ = false;
    std::optional<AVAudioFormat> fileFormat_;
    std::optional<AVAudioPCMBuffer> pending_;  // one encoder frame, standard format
    std::int64_t samplesSent_ = 0;
};

}  // namespace platform::avfoundation::detail
