/*
 * Nearly all rate changes here end in convertBuffer, which picks the platform converter or, from
 * three channels up, linearResample. Files are reduced block by block to mono at their own rate by
 * extractMonoFloat32, then go with sample arrays through resampleWithAVAudio, which wraps the
 * floats in a buffer without copying them. PCM buffers enter convertBuffer directly, and media
 * sample buffers after extractAVAudioPCMBuffer has copied their frames out. A conversion hands its
 * input to the converter once through OneShotInput and then has to drain it, because a rate
 * converter can hold back frames until it is told that the stream has ended.
 */
#include "aurivox/shared/AudioConverter.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "aurivox/shared/AudioConverterError.h"
#include "aurivox/shared/LogCategory.h"
#include "platform/accelerate/vDSP.h"
#include "platform/avfoundation/AVAudioConverter.h"
#include "platform/avfoundation/AVAudioFile.h"
#include "platform/avfoundation/RecordingRate.h"
#include "platform/foundation/DecimalText.h"
#include "platform/foundation/HugePages.h"
#include "platform/foundation/LocalizedDescription.h"

namespace aurivox {

using platform::avfoundation::AVAudioCommonFormat;
using platform::avfoundation::AVAudioConverter;
using platform::avfoundation::AVAudioConverterInputStatus;
using platform::avfoundation::AVAudioConverterOutputStatus;
using platform::avfoundation::AVAudioFile;
using platform::avfoundation::AVAudioFormat;
using platform::avfoundation::AVAudioFrameCount;
using platform::avfoundation::AVAudioFramePosition;
using platform::avfoundation::AVAudioPCMBuffer;
using platform::avfoundation::AVAudioQuality;
using platform::avfoundation::AVFoundationError;
using platform::avfoundation::AVSampleRateConverterAlgorithm;
using platform::avfoundation::CMSampleBuffer;
using platform::foundation::decimalText;
using platform::foundation::Url;
namespace vDSP = platform::accelerate::vDSP;

namespace {

// Frame counts handed to the platform are 32-bit.
constexpr double frameCountLimit = 4294967296.0;
// 2^31 frames, half of frameCountLimit, so a count below it also passes the upper check in
// makeBuffer.
constexpr std::int64_t sampleBufferFrameLimit = std::int64_t{1} << 31;

// The output of a rate conversion is sized from the ratio of the rates, so a rate no real
// recording has is refused (the same span every reader of outside audio keeps).
void requireRecordingRate(double sampleRate) {
    if (!platform::avfoundation::RecordingRate::isPlausible(sampleRate))
        throw AudioConverterError::failedToCreateSourceFormat();
}

// The common format for mono work: one deinterleaved float channel. The intermediate and default
// formats are built here, so a rate the platform rejects surfaces as failedToCreateSourceFormat.
AVAudioFormat monoFloat(double sampleRate) {
    auto format = AVAudioFormat::make(AVAudioCommonFormat::pcmFormatFloat32, sampleRate, 1, false);
    if (!format) throw AudioConverterError::failedToCreateSourceFormat();
    return *format;
}

AVAudioPCMBuffer makeBuffer(const AVAudioFormat& format, double frames) {
    // Written as a negation so that NaN is refused too, since comparisons with NaN are false. The
    // check has to come before the cast, because converting an out-of-range double to a 32-bit
    // count is undefined.
    if (!(frames >= 0) || frames >= frameCountLimit) throw AudioConverterError::failedToCreateBuffer();
    auto buffer = AVAudioPCMBuffer::make(format, static_cast<AVAudioFrameCount>(frames));
    if (!buffer) throw AudioConverterError::failedToCreateBuffer();
    return std::move(*buffer);
}

// The first frameLength values of the first channel (nothing without float data).
void appendFirstChannel(const AVAudioPCMBuffer& buffer, std::vector<float>& out) {
    const auto* channels = buffer.floatChannelData();
    // Only frameLength frames are valid; the rest of the capacity may hold leftovers of an earlier
    // block.
    if (channels == nullptr || buffer.frameLength() == 0) return;
    out.insert(out.end(), channels[0], channels[0] + buffer.frameLength());
}

// An input block that hands over `buffer` once and then reports the end of the stream. The
// flag sits behind a lock so the converter may call the block from any thread.
class OneShotInput {
public:
    // Keeps a reference, not a copy, so the buffer has to outlive this object and the conversions
    // that use it.
    explicit OneShotInput(const AVAudioPCMBuffer& buffer) : buffer_(buffer) {}
    const AVAudioPCMBuffer* operator()(platform::avfoundation::AVAudioPacketCount, AVAudioConverterInputStatus& status) {
        std::lock_guard guard(lock_);
        // The flag outlives a single convert call: convertBuffer passes the same object to its
        // drain calls, which then get the end of the stream instead of the same audio a second
        // time.
        if (!given_) {
            given_ = true;
            status = AVAudioConverterInputStatus::haveData;
            return &buffer_;
        }
        status = AVAudioConverterInputStatus::endOfStream;
        return nullptr;
    }

private:
    const AVAudioPCMBuffer& buffer_;
    std::mutex lock_;
    bool given_ = false;
};

// Runs one convert call and turns an error status into an exception, so callers only see the other
// statuses. One call need not empty the converter; convertBuffer loops on the returned status for
// that reason.
AVAudioConverterOutputStatus convertOnce(AVAudioConverter& converter, AVAudioPCMBuffer& output, OneShotInput& input) {
    std::optional<AVFoundationError> error;
    // The lambda refers to the caller's object because the mutex makes OneShotInput impossible to
    // copy, and because the flag has to carry over to the next call.
    const auto status = converter.convert(output, error, [&input](auto packets, auto& inputStatus) {
        return input(packets, inputStatus);
    });
    if (status == AVAudioConverterOutputStatus::error)
        throw AudioConverterError::conversionFailed(
            error ? std::make_exception_ptr(*error)
                  : std::make_exception_ptr(AVFoundationError(AVFoundationError::Code::unknown, "Unknown error")));
    return status;
}

}  // namespace

AudioConverter::AudioConverter(std::optional<AVAudioFormat> targetFormat, bool debug)
    : logger_(LogCategory::audioConverter), targetFormat_(targetFormat ? *targetFormat : monoFloat(16000)), debug_(debug) {}

AudioConverter::AudioConverter(double sampleRate, bool debug)
    : logger_(LogCategory::audioConverter), targetFormat_(monoFloat(sampleRate)), debug_(debug) {}

// Rates are compared exactly. If any of these properties differs, resampleBuffer goes through
// convertBuffer rather than copying the samples straight out.
bool AudioConverter::isTargetFormat(const AVAudioFormat& format) const {
    return format.sampleRate() == targetFormat_.sampleRate() && format.channelCount() == targetFormat_.channelCount() &&
           format.commonFormat() == targetFormat_.commonFormat() && format.isInterleaved() == targetFormat_.isInterleaved();
}

std::vector<float> AudioConverter::resampleAudioFile(const std::string& path) const {
    return resampleAudioFile(Url::fileURL(std::filesystem::absolute(path)));
}

std::vector<float> AudioConverter::resampleAudioFile(const Url& fileURL) const {
    AVAudioFile file = AVAudioFile::forReading(fileURL);
    const AVAudioFormat format = file.processingFormat();
    const double sampleRate = format.sampleRate();
    const AVAudioFramePosition length = file.length();
    // The floor of 4096 frames keeps blocks from getting tiny at low rates: 44,100 Hz gives blocks
    // of 44,100 frames, 2,000 Hz gives 4096.
    const auto blockSize = std::max<std::int64_t>(static_cast<std::int64_t>(sampleRate), 4096);

    std::vector<float> samples;
    // A negative length would become a huge unsigned size, so it counts as 0. Reserving up front
    // keeps the appended blocks from reallocating a long signal.
    samples.reserve(static_cast<std::size_t>(std::max<AVAudioFramePosition>(length, 0)));
    platform::foundation::adviseHugePages(samples.data(), samples.capacity() * sizeof(float));
    // One block buffer and one mono reduction serve every block (a block is at most the
    // block size, and the last one what remains).
    std::optional<AVAudioPCMBuffer> block;
    MonoReduction reduction;
    while (file.framePosition() < length) {
        // Taken before the read, which advances the file position, so that the warning below names
        // the start of the block that failed.
        const AVAudioFramePosition position = file.framePosition();
        const auto frames = static_cast<AVAudioFrameCount>(std::min<std::int64_t>(length - position, blockSize));
        // The first block is the largest one, so a buffer made for it has room for those that
        // follow.
        if (!block) block = makeBuffer(format, static_cast<double>(frames));
        try {
            file.read(*block, frames);
        } catch (...) {
            if (samples.empty()) throw;
            // What was read stays; the reason is kept in the log.
            logger_.warning("Reading audio stopped at frame " + std::to_string(position) + " of " +
                            std::to_string(length) + " (" +
                            platform::foundation::localizedDescription(std::current_exception()) +
                            "); keeping the " + std::to_string(samples.size()) + " samples read so far");
            break;
        }
        // A read that delivers no frames may not advance the position, and the loop would then
        // never end.
        if (block->frameLength() == 0) break;
        extractMonoFloat32(*block, reduction, samples);
    }
    // resampleWithAVAudio throws on empty input, so an empty file has to leave here.
    if (samples.empty()) return {};
    if (sampleRate == targetFormat_.sampleRate()) return samples;
    return resampleWithAVAudio(samples, sampleRate, targetFormat_.sampleRate());
}

// Changes the channel count and sample type but keeps the rate; resampling waits until the whole
// signal is together, so no rate filter has to be carried across block borders.
void AudioConverter::extractMonoFloat32(const AVAudioPCMBuffer& block, MonoReduction& reduction, std::vector<float>& out) const {
    if (block.frameLength() == 0) return;
    const AVAudioFormat& format = block.format();
    // Already in the wanted layout, so the samples are appended without a converter.
    if (format.channelCount() == 1 && format.commonFormat() == AVAudioCommonFormat::pcmFormatFloat32 &&
        !format.isInterleaved()) {
        appendFirstChannel(block, out);
        return;
    }
    const AVAudioFormat mono = monoFloat(format.sampleRate());
    if (reduction.converter && reduction.converter->inputFormat() == format && reduction.converter->outputFormat() == mono) {
        // The converter may have been told that the stream ended after the previous block; the
        // reset lets it accept this block as a new stream.
        reduction.converter->reset();
    } else {
        reduction.converter = AVAudioConverter::make(format, mono);
        if (!reduction.converter) throw AudioConverterError::failedToCreateConverter();
        // The old output buffer belongs to the previous mono format and must not be reused with
        // the new converter.
        reduction.output.reset();
    }
    // Input and output share one rate, so the block's capacity is enough. Comparing capacities
    // rather than lengths means a short last block does not cause a new allocation.
    if (!reduction.output || reduction.output->frameCapacity() < block.frameCapacity())
        reduction.output = makeBuffer(mono, block.frameCapacity());
    OneShotInput input(block);
    convertOnce(*reduction.converter, *reduction.output, input);
    appendFirstChannel(*reduction.output, out);
}

std::vector<float> AudioConverter::resample(std::span<const float> samples, double sampleRate) const {
    if (samples.empty()) return {};
    if (sampleRate == targetFormat_.sampleRate()) return std::vector<float>(samples.begin(), samples.end());
    return resampleWithAVAudio(samples, sampleRate, targetFormat_.sampleRate());
}

std::vector<float> AudioConverter::resampleWithAVAudio(std::span<const float> samples, double fromRate, double toRate) const {
    // Both ends are checked because the output size grows with toRate / fromRate: a tiny source
    // rate would ask for an enormous buffer.
    requireRecordingRate(fromRate);
    requireRecordingRate(toRate);
    const AVAudioFormat source = monoFloat(fromRate);
    if (static_cast<double>(samples.size()) >= frameCountLimit || samples.empty()) throw AudioConverterError::failedToCreateBuffer();
    // The buffer reads the samples where they are (a file's mono signal can be hundreds of
    // megabytes; a copy would double that).
    auto buffer = AVAudioPCMBuffer::makeNoCopy(source, {reinterpret_cast<std::byte*>(const_cast<float*>(samples.data()))},
                                               static_cast<AVAudioFrameCount>(samples.size()));
    if (!buffer) throw AudioConverterError::failedToCreateBuffer();
    const AVAudioFormat destination = monoFloat(toRate);
    return convertBuffer(*buffer, destination);
}

std::vector<float> AudioConverter::resampleBuffer(const AVAudioPCMBuffer& buffer) const {
    if (isTargetFormat(buffer.format())) {
        std::vector<float> out;
        appendFirstChannel(buffer, out);
        return out;
    }
    return convertBuffer(buffer, targetFormat_);
}

// Converts a whole buffer in one go: a first call into an output sized from the rate ratio, then
// drain calls for the remainder. The input is complete, so no converter state is kept for a later
// call.
std::vector<float> AudioConverter::convertBuffer(const AVAudioPCMBuffer& buffer, const AVAudioFormat& format) const {
    if (buffer.format().channelCount() >= 3) return linearResample(buffer, format);
    // Nothing to convert gives nothing (a platform buffer cannot be made with no room).
    if (buffer.frameLength() == 0) return {};

    auto converter = AVAudioConverter::make(buffer.format(), format);
    if (!converter) throw AudioConverterError::failedToCreateConverter();
    converter->setSampleRateConverterAlgorithm(AVSampleRateConverterAlgorithm::mastering);
    converter->setSampleRateConverterQuality(AVAudioQuality::max);

    // Rounded up so that a partial frame still has room: 1000 frames from 48,000 to 16,000 Hz give
    // 333.33, so 334. It is an estimate; frames that do not fit arrive through the drain loop.
    const double capacity = std::ceil(format.sampleRate() / buffer.format().sampleRate() * buffer.frameLength());
    // The negated comparison also refuses NaN, before the value is cast to a size.
    if (!(capacity >= 1) || capacity >= frameCountLimit) throw AudioConverterError::failedToCreateBuffer();
    std::vector<float> result;
    OneShotInput input(buffer);
    if (format.channelCount() == 1 && format.isStandard()) {
        // Mono float out: the first output buffer is the result's own storage, so nothing is
        // copied afterwards.
        result.reserve(static_cast<std::size_t>(capacity));
        platform::foundation::adviseHugePages(result.data(), result.capacity() * sizeof(float));
        // The storage must have its final size before its address is handed to the output buffer,
        // and must not be reallocated while that buffer is in use.
        result.resize(static_cast<std::size_t>(capacity));
        auto output = AVAudioPCMBuffer::makeNoCopy(format, {reinterpret_cast<std::byte*>(result.data())},
                                                   static_cast<AVAudioFrameCount>(capacity));
        if (!output) throw AudioConverterError::failedToCreateBuffer();
        convertOnce(*converter, *output, input);
        // Cuts the result to the frames actually produced, so the drained frames follow without a
        // gap of zeros.
        result.resize(output->frameLength());
    } else {
        AVAudioPCMBuffer output = makeBuffer(format, capacity);
        result.reserve(static_cast<std::size_t>(capacity));
        convertOnce(*converter, output, input);
        appendFirstChannel(output, result);
    }

    // Drain what the converter still holds until it reports the end of the stream.
    AVAudioPCMBuffer drain = makeBuffer(format, 4096);
    AVAudioConverterOutputStatus status;
    // Runs at least once, because the status of the first conversion is not looked at. If the
    // first call left part of the input unread, these calls pick that up as well.
    do {
        status = convertOnce(*converter, drain, input);
        appendFirstChannel(drain, result);
    } while (status != AVAudioConverterOutputStatus::endOfStream);

    if (debug_) {
        logger_.debug("Audio conversion: " + std::to_string(buffer.frameLength()) + " samples → " +
                      std::to_string(result.size()) + " samples, ratio: " +
                      decimalText(static_cast<double>(result.size()) / static_cast<double>(buffer.frameLength())));
    }
    return result;
}

// Averages the channels to mono, then reads the result at evenly spaced fractional positions. Of
// the target format only the rate matters here; the result is mono whatever its channel count.
std::vector<float> AudioConverter::linearResample(const AVAudioPCMBuffer& buffer, const AVAudioFormat& format) const {
    const auto* channels = buffer.floatChannelData();
    if (channels == nullptr) throw AudioConverterError::failedToCreateBuffer();
    const unsigned channelCount = buffer.format().channelCount();
    const std::size_t n = buffer.frameLength();

    // Down-mix: the channels summed in order, times the reciprocal of their count.
    std::vector<float> mono(n, 0.0f);
    if (buffer.format().isInterleaved()) {
        // Interleaved data sits behind a single pointer, with channel c of frame i at i ×
        // channelCount + c: for 3 channels, channel 1 of frame 2 is value 7. Summing in the same
        // order as the other branch keeps the float rounding the same for both layouts.
        const float* frames = channels[0];
        for (std::size_t i = 0; i < n; ++i) {
            float sum = 0;
            for (unsigned c = 0; c < channelCount; ++c) sum += frames[i * channelCount + c];
            mono[i] = sum;
        }
    } else {
        for (unsigned c = 0; c < channelCount; ++c) vDSP::vadd(mono.data(), channels[c], mono.data(), n);
    }
    vDSP::vsmul(mono.data(), 1.0f / static_cast<float>(channelCount), mono.data(), n);

    const double inputRate = buffer.format().sampleRate();
    const double outputRate = format.sampleRate();
    if (inputRate == outputRate) return mono;

    const double ratio = inputRate / outputRate;
    // Only whole output frames count: 10 frames from 44,100 to 16,000 Hz have a ratio of 2.75625,
    // and 10 / 2.75625 = 3.63 gives 3.
    const double count = std::trunc(static_cast<double>(n) / ratio);
    if (count >= frameCountLimit) throw AudioConverterError::failedToCreateBuffer();
    std::vector<float> out(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double p = ratio * static_cast<double>(i);
        // With no input frames, n − 1 would wrap around, but then the output is empty and the loop
        // does not run.
        const auto k = std::min(static_cast<std::size_t>(p), n - 1);
        const auto f = static_cast<float>(p - static_cast<double>(k));
        // Blends the two neighbours by distance and holds the last sample where there is no right
        // neighbour. From 8,000 to 16,000 Hz with 4 frames the ratio is 0.5: output 5 lies at 2.5,
        // halfway between samples 2 and 3, and output 7 lies at 3.5 and repeats sample 3.
        out[i] = k < n - 1 ? (1 - f) * mono[k] + mono[k + 1] * f : mono[k];
    }
    if (debug_) {
        logger_.debug("Manual resampling: " + std::to_string(channelCount) + " channels → mono, " +
                      decimalText(inputRate) + "Hz → " + decimalText(outputRate) + "Hz");
    }
    return out;
}

AVAudioPCMBuffer AudioConverter::extractAVAudioPCMBuffer(const CMSampleBuffer& sampleBuffer) const {
    const auto* description = sampleBuffer.formatDescription();
    // A missing description and a description without stream details both end in the same error.
    const auto* stream = description ? description->streamBasicDescription() : nullptr;
    if (stream == nullptr) throw AudioConverterError::sampleBufferFormatMissing();
    const auto format = AVAudioFormat::make(*stream);
    if (!format) throw AudioConverterError::failedToCreateSourceFormat();
    const std::int64_t frames = sampleBuffer.numSamples();
    if (frames >= sampleBufferFrameLimit) throw AudioConverterError::failedToCreateBuffer();
    // A platform buffer needs room for at least one frame; an empty sample buffer gives an
    // empty buffer all the same.
    AVAudioPCMBuffer buffer = makeBuffer(*format, static_cast<double>(std::max<std::int64_t>(frames, 1)));
    // Set before the copy, and needed for the empty case, where the buffer has room for one frame
    // but must report none.
    buffer.setFrameLength(static_cast<AVAudioFrameCount>(frames));
    if (frames > 0) {
        const auto status = sampleBuffer.copyPCMData(0, frames, buffer);
        if (status != 0) throw AudioConverterError::sampleBufferCopyFailed(status);
    }
    return buffer;
}

std::vector<float> AudioConverter::resampleSampleBuffer(const CMSampleBuffer& sampleBuffer) const {
    const AVAudioPCMBuffer buffer = extractAVAudioPCMBuffer(sampleBuffer);
    // Goes straight to convertBuffer without the isTargetFormat shortcut of resampleBuffer.
    return convertBuffer(buffer, targetFormat_);
}

}  // namespace aurivox
