#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/avfoundation/detail/AudioReadBackend.h"

struct AVFormatContext;
struct AVCodecContext;
struct SwrContext;
struct AVPacket;
struct AVFrame;

namespace platform::avfoundation::detail {

// Reads the first audio stream of anything FFmpeg can open (MPEG-4/AAC, CAF with an unknown
// or cut-off data size, MP3, Ogg, ...), decoding to the requested PCM format at the file's
// own rate and channel count. The length comes from the container; when the container gives
// none, the file is decoded once at open to count its frames. Reads never go past that length.
class FFmpegReader final : public AudioReadBackend {
public:
    // Throws AVFoundationError (fileFormatNotRecognized) when there is no decodable audio, and
    // (implausibleSampleRate) for a rate no recording has (RecordingRate), before any decoding.
    FFmpegReader(const std::filesystem::path& path, AVAudioCommonFormat commonFormat, bool interleaved);
    ~FFmpegReader() override;

    const AVAudioFormat& fileFormat() const override { return *fileFormat_; }
    const AVAudioFormat& deliveredFormat() const override { return *delivered_; }
    AVAudioFramePosition length() const override { return length_; }
    AVAudioFrameCount read(AVAudioPCMBuffer& buffer, AVAudioFrameCount frames) override;
    void seek(AVAudioFramePosition frame) override;

private:
    void open();
    void closeStreams();
    // Decodes the next frame into pending_; false at the end of the stream.
    bool decodeMore();
    void discardUntil(AVAudioFramePosition frame);
    AVAudioFramePosition countFrames();

    std::filesystem::path path_;
    AVAudioCommonFormat commonFormat_;
    bool interleaved_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* decoder_ = nullptr;
    SwrContext* resampler_ = nullptr;
    int resamplerFormat_ = -1;  // what resampler_ was made for
    int resamplerRate_ = 0;
    int resamplerChannels_ = 0;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int stream_ = -1;
    std::optional<AVAudioFormat> fileFormat_;
    std::optional<AVAudioFormat> delivered_;
    AVAudioFramePosition length_ = 0;

    AVAudioFramePosition position_ = 0;  // next frame a read returns
    std::optional<AVAudioPCMBuffer> pending_;
    AVAudioFrameCount pendingOffset_ = 0;
    AVAudioFrameCount pendingCount_ = 0;
    bool positionKnown_ = true;  // false right after a seek, until a frame with a time stamp arrives
    bool draining_ = false;
    bool ended_ = false;
    bool anyDecoded_ = false;
    int lastError_ = 0;
};

}  // namespace platform::avfoundation::detail
