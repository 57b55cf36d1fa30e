/*
 * Tests sample rate, sample type, layout and channel conversion, and the ownership rules of PCM
 * buffers. A converter pulls its input: each convert call fills one output buffer and asks a
 * callback for more, and the callback answers with data, nothing for now, or end of stream. Most
 * tests go through a helper that cuts the input into pieces and collects output until the stream
 * ends. The others call convert directly to check statuses, errors and the number of callbacks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "platform/avfoundation/AVAudioConverter.h"
#include "platform/avfoundation/AVFoundationError.h"

using namespace platform::avfoundation;

namespace {

// Shorthand that dereferences the result of make unchecked, so it is for combinations make
// accepts.
AVAudioFormat format(AVAudioCommonFormat common, double rate, AVAudioChannelCount channels, bool interleaved) {
    return *AVAudioFormat::make(common, rate, channels, interleaved);
}

// A deinterleaved float buffer whose channel c holds sine(2π f_c t) · amplitude_c.
AVAudioPCMBuffer tones(double rate, AVAudioFrameCount frames, const std::vector<double>& frequencies,
                       const std::vector<float>& amplitudes) {
    // One channel is made per frequency, so amplitudes needs at least as many entries as
    // frequencies.
    auto buffer = *AVAudioPCMBuffer::make(*AVAudioFormat::standard(rate, static_cast<AVAudioChannelCount>(frequencies.size())), frames);
    buffer.setFrameLength(frames);
    for (std::size_t c = 0; c < frequencies.size(); ++c)
        for (AVAudioFrameCount i = 0; i < frames; ++i)
            buffer.floatChannelData()[c][i] =
                amplitudes[c] * static_cast<float>(std::sin(2 * std::numbers::pi * frequencies[c] * i / rate));
    return buffer;
}

// Runs a converter to the end with blocks of `outputFrames`, handing `input` over in pieces
// of `pieceFrames` (0: at once). Returns the first output channel.
std::vector<float> runToEnd(AVAudioConverter& converter, const AVAudioPCMBuffer& input, AVAudioFrameCount pieceFrames,
                            AVAudioFrameCount outputFrames) {
    std::vector<AVAudioPCMBuffer> pieces;
    // With pieceFrames 0 the whole input is one piece. An empty input would give a step of 0, but
    // the loop below then never runs.
    const AVAudioFrameCount step = pieceFrames == 0 ? input.frameLength() : pieceFrames;
    for (AVAudioFrameCount at = 0; at < input.frameLength(); at += step) {
        // The last piece takes what is left: 44100 frames in pieces of 1000 give 44 full pieces
        // and one of 100.
        const AVAudioFrameCount n = std::min(step, input.frameLength() - at);
        auto piece = *AVAudioPCMBuffer::make(input.format(), n);
        // Copies block by block, so it serves interleaved audio, with all channels in one block,
        // as well as deinterleaved audio with a block per channel.
        for (unsigned b = 0; b < input.blockCount(); ++b)
            std::memcpy(piece.block(b), input.block(b) + std::size_t{at} * input.format().bytesPerFrame(),
                        std::size_t{n} * input.format().bytesPerFrame());
        piece.setFrameLength(n);
        pieces.push_back(std::move(piece));
    }
    // All pieces exist before the first callback. The vector no longer grows during conversion, so
    // the pointers handed out below stay valid.
    std::size_t next = 0;
    AVAudioConverterInputBlock block = [&](AVAudioPacketCount, AVAudioConverterInputStatus& status) -> const AVAudioPCMBuffer* {
        // Once the pieces are used up, the callback answers end of stream however often it is
        // asked.
        if (next == pieces.size()) {
            status = AVAudioConverterInputStatus::endOfStream;
            return nullptr;
        }
        status = AVAudioConverterInputStatus::haveData;
        return &pieces[next++];
    };
    // The same buffer is refilled by each convert call, so its frames are copied out before the
    // next one. Its format must be float, because the samples are read through floatChannelData.
    auto output = *AVAudioPCMBuffer::make(converter.outputFormat(), outputFrames);
    std::vector<float> result;
    for (;;) {
        std::optional<AVFoundationError> error;
        const auto status = converter.convert(output, error, block);
        // EXPECT is used because an ASSERT cannot return from a function that has a result; the
        // explicit break below keeps an error from looping forever.
        EXPECT_NE(status, AVAudioConverterOutputStatus::error) << (error ? error->what() : "");
        if (status == AVAudioConverterOutputStatus::error) break;
        // Frames are collected before the end is tested, because the call that reports endOfStream
        // can still deliver the last ones.
        result.insert(result.end(), output.floatChannelData()[0], output.floatChannelData()[0] + output.frameLength());
        if (status == AVAudioConverterOutputStatus::endOfStream) break;
    }
    return result;
}

// The frequency of a sine from its zero crossings per second.
double frequencyOf(const std::vector<float>& samples, double rate) {
    // A sine crosses zero twice per cycle: about 2000 crossings in 16000 samples at 16 kHz are
    // 2000 / 2 / 1 s = 1000 Hz. Zero counts as positive, so a sample exactly on the axis is not
    // counted twice.
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
    return crossings / 2.0 / (static_cast<double>(samples.size()) / rate);
}

TEST(AudioConverter, ResamplesAndAveragesStereoToMono) {
    // Left 1 kHz at 0.6, right 1 kHz at 0.2: the mono average is 1 kHz at 0.4.
    const auto input = tones(48000, 48000, {1000, 1000}, {0.6f, 0.2f});
    auto converter = AVAudioConverter::make(input.format(), *AVAudioFormat::standard(16000, 1));
    ASSERT_TRUE(converter);
    converter->setSampleRateConverterAlgorithm(AVSampleRateConverterAlgorithm::mastering);
    converter->setSampleRateConverterQuality(AVAudioQuality::max);
    const auto mono = runToEnd(*converter, input, 0, 16000);
    EXPECT_NEAR(static_cast<double>(mono.size()), 16000, 1);
    EXPECT_NEAR(frequencyOf(mono, 16000), 1000, 2);
    double worst = 0;
    // Skips 200 frames at each end, where the resampling filter reaches past the signal. In
    // between, each sample is compared with the ideal sine at the same index, so even a small
    // delay would show as a large difference.
    for (std::size_t i = 200; i < 15800; ++i)
        worst = std::max(worst, std::fabs(mono[i] - 0.4 * std::sin(2 * std::numbers::pi * 1000 * i / 16000.0)));
    EXPECT_LT(worst, 1e-3);  // aligned with the input, no delay
}

TEST(AudioConverter, GivesTheSameAudioWhateverThePiecesAndOutputBlocks) {
    const auto input = tones(44100, 44100, {440}, {0.5f});
    auto whole = AVAudioConverter::make(input.format(), *AVAudioFormat::standard(16000, 1));
    auto pieces = AVAudioConverter::make(input.format(), *AVAudioFormat::standard(16000, 1));
    // The 20000-frame output holds the whole result of about 16000 frames. The second run uses
    // sizes that divide neither the input nor the output evenly, so the state carried between
    // calls is put to work.
    const auto a = runToEnd(*whole, input, 0, 20000);
    const auto b = runToEnd(*pieces, input, 1000, 777);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a[i], b[i], 1e-6) << i;
}

TEST(AudioConverter, PassesSamplesThroughUnchangedWithoutARateChange) {
    const auto input = tones(16000, 5000, {300}, {0.7f});
    auto converter = AVAudioConverter::make(input.format(), input.format());
    const auto out = runToEnd(*converter, input, 1200, 1000);
    ASSERT_EQ(out.size(), 5000u);
    // Equality is exact: at the same rate and format the samples must not pass through a filter or
    // a rounding step.
    for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], input.floatChannelData()[0][i]);
}

TEST(AudioConverter, ConvertsSampleTypesLayoutsAndChannelCounts) {
    // Interleaved 16-bit stereo in, interleaved 16-bit stereo out from mono in between: the
    // mono average is copied to both output channels.
    const auto from = format(AVAudioCommonFormat::pcmFormatInt16, 8000, 2, true);
    auto input = *AVAudioPCMBuffer::make(from, 4);
    input.setFrameLength(4);
    // Left and right alternate. The pairs average to 2000, -3000, 8192 and 0, and dividing by
    // 32768 gives the float values expected below.
    const std::int16_t frames[] = {1000, 3000, -2000, -4000, 16384, 0, 0, 0};
    std::memcpy(input.block(0), frames, sizeof frames);
    auto toMono = AVAudioConverter::make(from, *AVAudioFormat::standard(8000, 1));
    const auto mono = runToEnd(*toMono, input, 0, 16);
    ASSERT_EQ(mono.size(), 4u);
    EXPECT_FLOAT_EQ(mono[0], 2000.0f / 32768);
    EXPECT_FLOAT_EQ(mono[1], -3000.0f / 32768);
    EXPECT_FLOAT_EQ(mono[2], 0.25f);
    EXPECT_FLOAT_EQ(mono[3], 0);

    auto monoBuffer = *AVAudioPCMBuffer::make(*AVAudioFormat::standard(8000, 1), 4);
    monoBuffer.setFrameLength(4);
    std::copy(mono.begin(), mono.end(), monoBuffer.floatChannelData()[0]);
    auto toStereo = AVAudioConverter::make(monoBuffer.format(), from);
    // Room for 8 frames while only 4 arrive, so a single call can drain the input and reach the
    // end of the stream.
    auto out = *AVAudioPCMBuffer::make(from, 8);
    std::optional<AVFoundationError> error;
    bool given = false;
    const auto status = toStereo->convert(out, error, [&](AVAudioPacketCount, AVAudioConverterInputStatus& s) -> const AVAudioPCMBuffer* {
        // The status must be set before the exchange flips the flag. The first call gives haveData
        // with the buffer, the second endOfStream with null.
        s = given ? AVAudioConverterInputStatus::endOfStream : AVAudioConverterInputStatus::haveData;
        return std::exchange(given, true) ? nullptr : &monoBuffer;
    });
    EXPECT_EQ(status, AVAudioConverterOutputStatus::endOfStream);
    ASSERT_EQ(out.frameLength(), 4u);
    // Each mono value appears twice, once per channel, and scaling by 32768 restores the integers
    // exactly: 0.25 becomes 8192.
    const std::int16_t expected[] = {2000, 2000, -3000, -3000, 8192, 8192, 0, 0};
    EXPECT_EQ(std::memcmp(out.block(0), expected, sizeof expected), 0);
}

TEST(AudioConverter, ReportsRanDryThenEndsAndStaysEnded) {
    const auto input = tones(16000, 100, {300}, {0.5f});
    auto converter = AVAudioConverter::make(input.format(), *AVAudioFormat::standard(8000, 1));
    auto out = *AVAudioPCMBuffer::make(converter->outputFormat(), 1000);
    std::optional<AVFoundationError> error;
    int calls = 0;
    // Answers in three steps: all 100 frames, then nothing for now, then end of stream. The
    // counter shows how often the converter asked.
    const auto block = [&](AVAudioPacketCount, AVAudioConverterInputStatus& s) -> const AVAudioPCMBuffer* {
        ++calls;
        if (calls == 1) {
            s = AVAudioConverterInputStatus::haveData;
            return &input;
        }
        s = calls == 2 ? AVAudioConverterInputStatus::noDataNow : AVAudioConverterInputStatus::endOfStream;
        return nullptr;
    };
    EXPECT_EQ(converter->convert(out, error, block), AVAudioConverterOutputStatus::inputRanDry);
    // Saved now because the next call overwrites the output buffer and its length.
    const AVAudioFrameCount first = out.frameLength();
    EXPECT_EQ(converter->convert(out, error, block), AVAudioConverterOutputStatus::endOfStream);
    // 100 frames at 16 kHz are 50 at 8 kHz. How they divide between the two calls is left open,
    // since the resampler may hold some back until it knows the input has ended.
    EXPECT_EQ(first + out.frameLength(), 50u);
    EXPECT_EQ(converter->convert(out, error, block), AVAudioConverterOutputStatus::endOfStream);
    EXPECT_EQ(out.frameLength(), 0u);
    // The third convert call did not ask again: after endOfStream the converter answers by itself,
    // with an empty buffer.
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(error);
}

TEST(AudioConverter, ReportsBuffersOfTheWrongFormatAndPassesTheBlocksOwnFailureOn) {
    const auto input = tones(16000, 100, {300}, {0.5f});
    auto converter = AVAudioConverter::make(input.format(), *AVAudioFormat::standard(8000, 1));
    std::optional<AVFoundationError> error;
    // Two channels where the converter produces one; the rate is right, so the channel count alone
    // makes the format wrong.
    auto wrongOutput = *AVAudioPCMBuffer::make(*AVAudioFormat::standard(8000, 2), 100);
    const auto never = [](AVAudioPacketCount, AVAudioConverterInputStatus& s) -> const AVAudioPCMBuffer* {
        s = AVAudioConverterInputStatus::endOfStream;
        return nullptr;
    };
    EXPECT_EQ(converter->convert(wrongOutput, error, never), AVAudioConverterOutputStatus::error);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), AVFoundationError::Code::invalidFormat);

    auto out = *AVAudioPCMBuffer::make(*AVAudioFormat::standard(8000, 1), 100);
    // The reverse case: the output fits, but the callback supplies audio at 44.1 kHz to a
    // converter built for 16 kHz.
    const auto wrongInput = tones(44100, 10, {300}, {0.5f});
    EXPECT_EQ(converter->convert(out, error, [&](AVAudioPacketCount, AVAudioConverterInputStatus& s) {
        s = AVAudioConverterInputStatus::haveData;
        return &wrongInput;
    }), AVAudioConverterOutputStatus::error);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), AVFoundationError::Code::invalidFormat);

    // An exception from the callback leaves convert as it is; it is not turned into an error
    // status.
    EXPECT_THROW(converter->convert(out, error, [](AVAudioPacketCount, AVAudioConverterInputStatus&) -> const AVAudioPCMBuffer* {
        throw std::runtime_error("the block's own failure");
    }), std::runtime_error);

    // A format without a known PCM sample type gives no converter at all, so this shows up at make
    // and not at the first convert.
    EXPECT_FALSE(AVAudioConverter::make(format(AVAudioCommonFormat::otherFormat, 44100, 2, false), out.format()));
}

}  // namespace

namespace {

TEST(AudioConverter, ResetStartsANewStream) {
    const auto input = tones(48000, 4800, {1000}, {0.5f});
    auto converter = AVAudioConverter::make(input.format(), *AVAudioFormat::standard(16000, 1));
    const auto first = runToEnd(*converter, input, 0, 4000);
    // The first run took the converter to its end, where it would go on reporting endOfStream. The
    // reset must also clear the filter's history, because the two results are compared for exact
    // equality.
    converter->reset();
    const auto second = runToEnd(*converter, input, 0, 4000);
    EXPECT_EQ(first, second);
}

TEST(AudioPCMBuffer, ABufferOverTheCallersMemoryReadsItInPlaceAndCopiesOwnTheirSamples) {
    std::vector<float> left{1, 2, 3}, right{4, 5, 6};
    const auto format = *AVAudioFormat::standard(16000, 2);
    // The buffer points at the two vectors, so they must outlive it and must not reallocate while
    // it is in use.
    auto buffer = AVAudioPCMBuffer::makeNoCopy(
        format, {reinterpret_cast<std::byte*>(left.data()), reinterpret_cast<std::byte*>(right.data())}, 3);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->frameLength(), 3u);
    EXPECT_EQ(buffer->floatChannelData()[0], left.data());
    buffer->floatChannelData()[1][2] = 60;
    EXPECT_EQ(right[2], 60);

    // A copy gets its own samples, so changing left[0] to 10 leaves the copy at 1. It does include
    // the 60 written through the buffer before copying.
    const AVAudioPCMBuffer copy = *buffer;
    left[0] = 10;
    EXPECT_EQ(copy.floatChannelData()[0][0], 1);
    EXPECT_EQ(copy.floatChannelData()[1][2], 60);
    // A move keeps pointing at the caller's memory and copies nothing; the vectors must therefore
    // outlive the moved buffer too.
    AVAudioPCMBuffer moved = std::move(*buffer);
    EXPECT_EQ(moved.floatChannelData()[0], left.data());

    EXPECT_FALSE(AVAudioPCMBuffer::makeNoCopy(format, {reinterpret_cast<std::byte*>(left.data())}, 3));  // one block short
    EXPECT_FALSE(AVAudioPCMBuffer::makeNoCopy(format, {nullptr, nullptr}, 3));
    EXPECT_FALSE(AVAudioPCMBuffer::makeNoCopy(
        format, {reinterpret_cast<std::byte*>(left.data()), reinterpret_cast<std::byte*>(right.data())}, 0));
}

}  // namespace
