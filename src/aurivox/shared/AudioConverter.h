#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "aurivox/shared/AppLogger.h"
#include "platform/avfoundation/AVAudioConverter.h"
#include "platform/avfoundation/AVAudioFormat.h"
#include "platform/avfoundation/AVAudioPCMBuffer.h"
#include "platform/avfoundation/CMSampleBuffer.h"
#include "platform/foundation/Url.h"

namespace aurivox {

// Turns audio files, PCM buffers, media sample buffers and sample arrays into mono 32-bit
// float samples at one target rate (16,000 Hz unless the caller picks another): the first
// step in front of every model of the speech package.
//
// Files and arrays use only the target's rate; buffers are converted to the whole target
// format and its first channel is returned. Two channels go through the platform converter
// (averaged to mono, best-quality rate conversion); three or more channels are averaged and
// resampled linearly. The converter keeps no state between calls, so one instance may serve
// several threads at once. Failures are AudioConverterError, or the platform's own error
// (platform::avfoundation::AVFoundationError) for a file that cannot be opened or whose first
// block cannot be read.
class AudioConverter {
public:
    // No target means mono, 32-bit float, deinterleaved, 16,000 Hz. With `debug` the two
    // conversion paths log a debug line per conversion.
    explicit AudioConverter(std::optional<platform::avfoundation::AVAudioFormat> targetFormat = std::nullopt,
                            bool debug = false);
    // Mono 32-bit float deinterleaved at `sampleRate`; AudioConverterError
    // (failedToCreateSourceFormat) when no format has that rate.
    explicit AudioConverter(double sampleRate, bool debug = false);

    const platform::avfoundation::AVAudioFormat& targetFormat() const { return targetFormat_; }
    bool debug() const { return debug_; }

    // The whole file, mono at the target rate. The file is read in blocks of about a second
    // and reduced to mono block by block, then resampled at once. A read that fails after
    // the first block keeps what was read (and logs a warning naming the frame position); a
    // file of 0 frames gives an empty array. A file whose declared rate lies outside 1 kHz to
    // 768 kHz (no real recording has it) is refused before anything is read, with
    // failedToCreateSourceFormat.
    std::vector<float> resampleAudioFile(const platform::foundation::Url& fileURL) const;
    // The same for a path (relative paths start at the current folder).
    std::vector<float> resampleAudioFile(const std::string& path) const;

    // The buffer's frameLength frames in the target format; its first channel.
    std::vector<float> resampleBuffer(const platform::avfoundation::AVAudioPCMBuffer& buffer) const;
    // A media sample buffer in the target format (always converted, even when it matches).
    std::vector<float> resampleSampleBuffer(const platform::avfoundation::CMSampleBuffer& sampleBuffer) const;
    // The sample buffer's frames as a PCM buffer in the sample buffer's own format.
    platform::avfoundation::AVAudioPCMBuffer extractAVAudioPCMBuffer(
        const platform::avfoundation::CMSampleBuffer& sampleBuffer) const;

    // Mono samples at `sampleRate` resampled to the target rate; returned unchanged when the
    // rates are equal or the input is empty. A conversion from or to a rate outside 1 kHz to
    // 768 kHz is refused (failedToCreateSourceFormat).
    std::vector<float> resample(std::span<const float> samples, double sampleRate) const;

private:
    friend class AudioStream;  // converts sample buffers with convertBuffer, as resampleSampleBuffer does

    // The converter and output buffer of one file's mono reduction, reused block after block.
    struct MonoReduction {
        std::optional<platform::avfoundation::AVAudioConverter> converter;
        std::optional<platform::avfoundation::AVAudioPCMBuffer> output;
    };
    // Appends the block reduced to mono to `out`.
    void extractMonoFloat32(const platform::avfoundation::AVAudioPCMBuffer& block, MonoReduction& reduction,
                            std::vector<float>& out) const;
    std::vector<float> resampleWithAVAudio(std::span<const float> samples, double fromRate, double toRate) const;
    std::vector<float> convertBuffer(const platform::avfoundation::AVAudioPCMBuffer& buffer,
                                     const platform::avfoundation::AVAudioFormat& format) const;
    std::vector<float> linearResample(const platform::avfoundation::AVAudioPCMBuffer& buffer,
                                      const platform::avfoundation::AVAudioFormat& format) const;
    bool isTargetFormat(const platform::avfoundation::AVAudioFormat& format) const;

    AppLogger logger_;
    platform::avfoundation::AVAudioFormat targetFormat_;
    bool debug_;
};

}  // namespace aurivox
