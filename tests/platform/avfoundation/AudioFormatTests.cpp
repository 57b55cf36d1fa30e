/*
 * Checks which audio formats can be built and how PCM buffers lay out samples for them. A
 * parameterized suite feeds rates and channel counts to the format factory, and the other tests
 * pass a format on to the buffer factory and inspect the channel pointers. Both factories report a
 * refusal as an empty result, so the tests check for that before they look inside.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/avfoundation/AVAudioFormat.h"
#include "platform/avfoundation/AVAudioPCMBuffer.h"

using namespace platform::avfoundation;

namespace {

// The sample type and layout stay fixed, so valid depends on the rate and channel count alone.
struct FormatCase {
    double rate;
    AVAudioChannelCount channels;
    bool valid;
};

class AudioFormatMake : public ::testing::TestWithParam<FormatCase> {};

TEST_P(AudioFormatMake, RefusesRatesAndChannelCountsThatCannotExist) {
    const auto& c = GetParam();
    EXPECT_EQ(AVAudioFormat::make(AVAudioCommonFormat::pcmFormatInt16, c.rate, c.channels, true).has_value(), c.valid);
}

// The rows sit on both sides of the limits: 64 channels pass and 65 fail, and a fractional rate
// passes while zero, negative, NaN and infinite ones fail. Cases are named by index because a test
// name cannot hold the dot or minus sign of a rate.
INSTANTIATE_TEST_SUITE_P(Cases, AudioFormatMake,
                         ::testing::Values(FormatCase{48000, 2, true}, FormatCase{44100.5, 1, true}, FormatCase{0, 1, false},
                                           FormatCase{-8000, 1, false}, FormatCase{std::nan(""), 1, false},
                                           FormatCase{std::numeric_limits<double>::infinity(), 1, false},
                                           FormatCase{48000, 0, false}, FormatCase{48000, 64, true},
                                           FormatCase{48000, 65, false}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(AudioFormat, StandardIsDeinterleavedFloat) {
    const auto format = AVAudioFormat::standard(16000, 1);
    ASSERT_TRUE(format);
    EXPECT_TRUE(format->isStandard());
    EXPECT_EQ(format->commonFormat(), AVAudioCommonFormat::pcmFormatFloat32);
    // Only the layout differs here, and with one channel both layouts order the samples alike, yet
    // the formats must still compare unequal.
    EXPECT_FALSE(*format == *AVAudioFormat::make(AVAudioCommonFormat::pcmFormatFloat32, 16000, 1, true));
}

TEST(AudioPCMBuffer, GivesOnePointerPerBlockOfItsOwnSampleType) {
    const auto planar = AVAudioPCMBuffer::make(*AVAudioFormat::standard(48000, 2), 100);
    ASSERT_TRUE(planar);
    ASSERT_NE(planar->floatChannelData(), nullptr);
    EXPECT_EQ(planar->int16ChannelData(), nullptr);
    EXPECT_EQ(planar->blockCount(), 2u);
    // Channel blocks are adjacent, so the second starts one capacity, 100 samples, after the
    // first.
    EXPECT_EQ(planar->floatChannelData()[1] - planar->floatChannelData()[0], 100);

    const auto interleaved = AVAudioPCMBuffer::make(*AVAudioFormat::make(AVAudioCommonFormat::pcmFormatInt16, 48000, 2, true), 100);
    ASSERT_TRUE(interleaved);
    EXPECT_EQ(interleaved->blockCount(), 1u);
    EXPECT_NE(interleaved->int16ChannelData(), nullptr);
    EXPECT_EQ(interleaved->floatChannelData(), nullptr);
}

TEST(AudioPCMBuffer, RefusesNoCapacityOrCompressedFormatsAndClampsTheLength) {
    EXPECT_FALSE(AVAudioPCMBuffer::make(*AVAudioFormat::standard(48000, 1), 0));
    EXPECT_FALSE(AVAudioPCMBuffer::make(*AVAudioFormat::make(AVAudioCommonFormat::otherFormat, 48000, 1, false), 10));
    // 64 channels of 4-byte samples at this capacity come to 256 bytes short of 1 TiB, which must
    // give an empty result.
    EXPECT_FALSE(AVAudioPCMBuffer::make(*AVAudioFormat::standard(48000, 64), 0xFFFFFFFFu));
    auto buffer = AVAudioPCMBuffer::make(*AVAudioFormat::standard(48000, 1), 10);
    buffer->setFrameLength(25);
    EXPECT_EQ(buffer->frameLength(), 10u);
}

TEST(AudioPCMBuffer, CopiesOwnTheirSamples) {
    auto original = AVAudioPCMBuffer::make(*AVAudioFormat::standard(48000, 2), 4);
    original->floatChannelData()[1][3] = 0.5f;
    AVAudioPCMBuffer copy = *original;
    // If the copy had kept the original's channel pointers, this write would show through it.
    original->floatChannelData()[1][3] = -1;
    EXPECT_EQ(copy.floatChannelData()[1][3], 0.5f);
    EXPECT_EQ(copy.floatChannelData()[1] - copy.floatChannelData()[0], 4);
}

}  // namespace
