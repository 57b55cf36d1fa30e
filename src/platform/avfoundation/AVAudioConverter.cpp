/*
 * Pulls PCM buffers from the caller's input block and converts sample type, then channels, then
 * rate, then sample type again for the output. takeInput() leaves each buffer as pending float
 * pointers in the output's channel count; convert() drains them, through a resampler when the
 * rates differ, and asks for more only when none are left. Pending frames, filter state and end
 * flags last across calls, so a converter serves one continuous stream until reset(). Pending
 * pointers may lead straight into the caller's buffer, which must stay alive and unchanged until
 * its frames are used.
 */
#include "platform/avfoundation/AVAudioConverter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include "platform/avfoundation/SampleRateConverter.h"
#include "platform/avfoundation/detail/SampleConversion.h"

namespace platform::avfoundation {

namespace {

using Code = AVFoundationError::Code;

// The most frames given to the filter in one round, 65,536, so 200,000 pending frames take at
// least four rounds.
constexpr std::size_t resamplerPieceFrames = 1 << 16;

// A float, deinterleaved buffer of at least `frames` frames in `slot`, reused when big enough.
float* const* floatScratch(std::optional<AVAudioPCMBuffer>& slot, double rate, AVAudioChannelCount channels,
                           AVAudioFrameCount frames) {
    // Only the capacity is compared, so a slot must be used with the same rate and channel count
    // every time, as each caller here does.
    if (!slot || slot->frameCapacity() < frames) {
        slot.reset();
        const auto format = AVAudioFormat::standard(rate, channels);
        if (format) slot = AVAudioPCMBuffer::make(*format, std::max<AVAudioFrameCount>(frames, 1));
        if (!slot) throw AVFoundationError(Code::unknown, "Out of memory for the conversion's scratch buffer");
    }
    return slot->floatChannelData();
}

// Maps `from` channels onto `to` channels (see the class comment).
void mixChannels(const float* const* in, unsigned from, float* const* out, unsigned to, AVAudioFrameCount frames) {
    // Averaging keeps the result within the range of the inputs: samples of 0.6 and 0.2 sum to 0.8
    // and are halved to 0.4.
    if (to == 1 && from > 1) {
        // Sum in channel order, then scale once by the reciprocal.
        float* mono = out[0];
        std::memcpy(mono, in[0], std::size_t{frames} * sizeof(float));
        for (unsigned c = 1; c < from; ++c) {
            const float* channel = in[c];
            for (AVAudioFrameCount i = 0; i < frames; ++i) mono[i] += channel[i];
        }
        const float scale = 1.0f / static_cast<float>(from);
        for (AVAudioFrameCount i = 0; i < frames; ++i) mono[i] *= scale;
        return;
    }
    for (unsigned c = 0; c < to; ++c) {
        // Mono is copied to every output. Otherwise channels map by index: 6 into 2 keeps the
        // first two, and 2 into 4 leaves the last two silent. The silence has to be written, since
        // a reused scratch buffer still holds old samples.
        if (from == 1 || c < from)
            std::memcpy(out[c], in[from == 1 ? 0 : c], std::size_t{frames} * sizeof(float));
        else
            std::memset(out[c], 0, std::size_t{frames} * sizeof(float));
    }
}

// Every algorithm at medium quality or above gets the 20-bit filter. A 28-bit design takes about
// 0.6 ms to build against 15 µs to run over a 4,096-frame buffer, and the speech package makes a
// converter per live buffer: thousands an hour, for a precision far below any microphone's noise.
SampleRateConverter::Quality qualityFor(int quality) {
    return quality < AVAudioQuality::medium ? SampleRateConverter::Quality::quick : SampleRateConverter::Quality::high;
}

}  // namespace

std::optional<AVAudioConverter> AVAudioConverter::make(const AVAudioFormat& inputFormat, const AVAudioFormat& outputFormat) {
    if (!inputFormat.isPCM() || !outputFormat.isPCM()) return std::nullopt;
    return AVAudioConverter(inputFormat, outputFormat);
}

// Pending pointers are counted by output channels because mixing happens before frames become
// pending.
AVAudioConverter::AVAudioConverter(const AVAudioFormat& input, const AVAudioFormat& output)
    : input_(input), output_(output), pending_(output.channelCount(), nullptr) {}

AVAudioConverter::AVAudioConverter(AVAudioConverter&&) noexcept = default;
AVAudioConverter& AVAudioConverter::operator=(AVAudioConverter&&) noexcept = default;
AVAudioConverter::~AVAudioConverter() = default;

// Call only when no frames are pending: this replaces the pointers and may overwrite the scratch
// buffers they lead into.
void AVAudioConverter::takeInput(const AVAudioPCMBuffer& buffer) {
    const AVAudioFrameCount frames = buffer.frameLength();
    const unsigned from = input_.channelCount();
    const unsigned to = output_.channelCount();
    const float* const* source = nullptr;
    if (input_.isStandard()) {
        // No copy is made here; without mixing, the pending pointers lead into the caller's own
        // buffer.
        source = buffer.floatChannelData();
    } else {
        float* const* converted = floatScratch(floatInput_, input_.sampleRate(), from, frames);
        detail::convertFrames(buffer, 0, *floatInput_, 0, frames);
        source = converted;
    }
    // Mixing comes before the rate change, so the resampler runs on the output's channel count.
    if (from != to) {
        float* const* mixed = floatScratch(mixedInput_, input_.sampleRate(), to, frames);
        mixChannels(source, from, mixed, to, frames);
        source = mixed;
    }
    for (unsigned c = 0; c < to; ++c) pending_[c] = source[c];
    pendingFrames_ = frames;
    pendingOffset_ = 0;
}

// Drops pending frames and the filter with whatever it holds, and makes a converter that has
// reached its end usable again. The scratch buffers are kept.
void AVAudioConverter::reset() {
    resampler_.reset();
    std::fill(pending_.begin(), pending_.end(), nullptr);
    pendingFrames_ = 0;
    pendingOffset_ = 0;
    inputEnded_ = false;
    finished_ = false;
}

AVAudioConverterOutputStatus AVAudioConverter::convert(AVAudioPCMBuffer& outputBuffer,
                                                       std::optional<AVFoundationError>& outError,
                                                       const AVAudioConverterInputBlock& inputBlock) {
    outError.reset();
    if (outputBuffer.format() != output_) {
        outError.emplace(Code::invalidFormat, "The output buffer's format is not the converter's output format");
        return AVAudioConverterOutputStatus::error;
    }
    // The length is set to its real value only at the very end, so a failure below leaves an empty
    // output buffer.
    outputBuffer.setFrameLength(0);
    // Once the stream has ended, each further call gives an empty buffer and endOfStream until
    // reset().
    if (finished_) return AVAudioConverterOutputStatus::endOfStream;

    const unsigned channels = output_.channelCount();
    const AVAudioFrameCount capacity = outputBuffer.frameCapacity();
    const bool rateChange = input_.sampleRate() != output_.sampleRate();
    AVAudioFrameCount written = 0;
    bool ranDry = false;
    std::exception_ptr blockFailure;  // the input block's own failure passes through unchanged
    try {
        float* const* out = output_.isStandard() ? outputBuffer.floatChannelData()
                                                 : floatScratch(floatOutput_, output_.sampleRate(), channels, capacity);
        // Built on first need and then kept between calls, because it holds frames that join one
        // buffer to the next.
        if (rateChange && !resampler_)
            resampler_ = std::make_unique<SampleRateConverter>(input_.sampleRate(), output_.sampleRate(), channels,
                                                               qualityFor(quality_));
        std::vector<float*> outAt(channels);
        std::vector<const float*> inAt(channels);
        while (written < capacity) {
            if (pendingFrames_ == 0 && !inputEnded_) {
                // The number of input frames that would fill the remaining room: 4,800 frames at
                // 48,000 Hz ask for 4,410 at 44,100 Hz. It is only a hint; a larger buffer stays
                // pending for the next call, and a smaller one leads to another request.
                const double wanted = std::ceil((capacity - written) * input_.sampleRate() / output_.sampleRate());
                AVAudioConverterInputStatus status = AVAudioConverterInputStatus::endOfStream;
                const AVAudioPCMBuffer* in = nullptr;
                try {
                    in = inputBlock(static_cast<AVAudioPacketCount>(std::clamp(wanted, 1.0, 4294967295.0)), status);
                } catch (...) {
                    // Caught separately, or an AVFoundationError thrown by the block would be
                    // taken by the outer handler and turned into outError.
                    blockFailure = std::current_exception();
                    break;
                }
                if (status == AVAudioConverterInputStatus::noDataNow) {
                    ranDry = true;
                    break;
                }
                if (status == AVAudioConverterInputStatus::endOfStream) {
                    // Going round again with nothing pending and the input ended leads to the
                    // flush at the bottom of the loop.
                    inputEnded_ = true;
                    continue;
                }
                if (in == nullptr) throw AVFoundationError(Code::unknown, "The input block reported data but handed over no buffer");
                if (in->format() != input_)
                    throw AVFoundationError(Code::invalidFormat, "The input buffer's format is not the converter's input format");
                if (in->frameLength() == 0) {
                    // Treated as running dry rather than asked again, since a block that kept
                    // returning empty buffers would hold the loop forever.
                    ranDry = true;
                    break;
                }
                takeInput(*in);
                continue;
            }
            for (unsigned c = 0; c < channels; ++c) outAt[c] = out[c] + written;
            const AVAudioFrameCount room = capacity - written;
            if (pendingFrames_ > 0) {
                for (unsigned c = 0; c < channels; ++c) inAt[c] = pending_[c] + pendingOffset_;
                if (!resampler_) {
                    // With 1,000 frames pending and room for 600, 600 are copied and the other 400
                    // wait at offset 600 for the next call.
                    const AVAudioFrameCount n = std::min(pendingFrames_, room);
                    for (unsigned c = 0; c < channels; ++c) std::memcpy(outAt[c], inAt[c], std::size_t{n} * sizeof(float));
                    pendingOffset_ += n;
                    pendingFrames_ -= n;
                    written += n;
                } else {
                    // In pieces: handed a whole file at once, the filter would buffer all of it.
                    std::size_t used = 0;
                    // Input used and output produced are counted separately, as the filter may
                    // take frames without giving any back yet.
                    const std::size_t produced = resampler_->process(
                        inAt.data(), std::min<std::size_t>(pendingFrames_, resamplerPieceFrames), used, outAt.data(), room);
                    pendingOffset_ += static_cast<AVAudioFrameCount>(used);
                    pendingFrames_ -= static_cast<AVAudioFrameCount>(used);
                    written += static_cast<AVAudioFrameCount>(produced);
                    if (used == 0 && produced == 0) break;  // nothing moves; let the caller come back
                }
                continue;
            }
            // The input has ended and nothing is pending: flush what the filter still holds.
            if (!resampler_) {
                finished_ = true;
                break;
            }
            std::size_t used = 0;
            // No input means flush. Only a round that produces nothing marks the end, so if the
            // last frames exactly fill the output, this call returns haveData and the next one
            // returns endOfStream.
            const std::size_t produced = resampler_->process(nullptr, 0, used, outAt.data(), room);
            written += static_cast<AVAudioFrameCount>(produced);
            if (produced == 0) {
                finished_ = true;
                break;
            }
        }
        if (!blockFailure && !output_.isStandard() && written > 0) detail::convertFrames(*floatOutput_, 0, outputBuffer, 0, written);
    } catch (const AVFoundationError& failure) {
        outError.emplace(failure);
        return AVAudioConverterOutputStatus::error;
    }
    if (blockFailure) std::rethrow_exception(blockFailure);
    outputBuffer.setFrameLength(written);
    // Both endOfStream and inputRanDry can come with frames in the buffer, so callers must take
    // those before acting on the status.
    if (finished_) return AVAudioConverterOutputStatus::endOfStream;
    return ranDry ? AVAudioConverterOutputStatus::inputRanDry : AVAudioConverterOutputStatus::haveData;
}

}  // namespace platform::avfoundation
