/*
 * Checks the conversion between audio formats and stream descriptions, and the copying of frames
 * from a sample buffer into a PCM buffer. A description taken from a format must lead back to an
 * equal format, while one that no PCM buffer can hold gives an empty result. Copying reports
 * through a status code, zero for success, so one good copy is followed by requests that each
 * break a single condition.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/avfoundation/AVAudioFormat.h"
#include "platform/avfoundation/CMSampleBuffer.h"

using namespace platform::avfoundation;

namespace {

TEST(AudioStreamDescription, RoundTripsEveryBufferFormat) {
    for (const auto common : {AVAudioCommonFormat::pcmFormatFloat32, AVAudioCommonFormat::pcmFormatFloat64,
                              AVAudioCommonFormat::pcmFormatInt16, AVAudioCommonFormat::pcmFormatInt32})
        for (const bool interleaved : {true, false}) {
            const auto format = *AVAudioFormat::make(common, 44100, 2, interleaved);
            EXPECT_EQ(AVAudioFormat::make(format.streamDescription()), format) << format.description();
        }
    const auto d = AVAudioFormat::make(AVAudioCommonFormat::pcmFormatInt16, 48000, 2, true)->streamDescription();
    // Two interleaved channels of 16 bits make 4 bytes per frame.
    EXPECT_EQ(d.mBytesPerFrame, 4u);
    EXPECT_EQ(d.mBitsPerChannel, 16u);
    EXPECT_EQ(d.mFormatFlags, kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked);
    EXPECT_EQ(AVAudioFormat::standard(48000, 2)->description(), "2 ch, 48000 Hz, Float32, deinterleaved");
}

TEST(AudioStreamDescription, RefusesWhatNoBufferCanHold) {
    AudioStreamBasicDescription d = AVAudioFormat::standard(16000, 1)->streamDescription();
    // Each case edits a fresh copy, so changes never add up and a refusal comes from that one
    // field.
    auto changed = [&](auto change) {
        AudioStreamBasicDescription copy = d;
        change(copy);
        return AVAudioFormat::make(copy).has_value();
    };
    EXPECT_TRUE(changed([](auto&) {}));
    EXPECT_FALSE(changed([](auto& x) { x.mFormatID = AudioFormatID::mpeg4AAC; }));
    EXPECT_FALSE(changed([](auto& x) { x.mFormatFlags |= kAudioFormatFlagIsBigEndian; }));
    EXPECT_FALSE(changed([](auto& x) { x.mBitsPerChannel = 24; }));
    // One 32-bit channel takes 4 bytes per frame, so 8 contradicts the other fields.
    EXPECT_FALSE(changed([](auto& x) { x.mBytesPerFrame = 8; }));
    EXPECT_FALSE(changed([](auto& x) { x.mChannelsPerFrame = 0; }));
    EXPECT_FALSE(changed([](auto& x) { x.mSampleRate = 0; }));
}

TEST(SampleBuffer, CopiesItsFramesIntoABufferOfItsFormat) {
    const auto format = *AVAudioFormat::make(AVAudioCommonFormat::pcmFormatInt16, 16000, 2, true);
    auto source = *AVAudioPCMBuffer::make(format, 8);
    // Only 3 of the 8 frames are in use, and the sample must count those, not the capacity.
    source.setFrameLength(3);
    const std::int16_t frames[] = {1, 2, 3, 4, 5, 6};
    std::memcpy(source.block(0), frames, sizeof frames);
    const CMSampleBuffer sample = CMSampleBuffer::make(source);
    EXPECT_EQ(sample.numSamples(), 3);
    ASSERT_NE(sample.formatDescription(), nullptr);
    ASSERT_NE(sample.formatDescription()->streamBasicDescription(), nullptr);

    auto into = *AVAudioPCMBuffer::make(format, 3);
    // Skips frame 0 and copies (3, 4) and (5, 6) to the start of the target, so its first value is
    // 3 and its fourth is 6.
    EXPECT_EQ(sample.copyPCMData(1, 2, into), 0);
    EXPECT_EQ(into.int16ChannelData()[0][0], 3);
    EXPECT_EQ(into.int16ChannelData()[0][3], 6);

    // Frames 2 and 3 are asked for, but the last one is frame 2.
    EXPECT_EQ(sample.copyPCMData(2, 2, into), kCMSampleBufferError_SampleIndexOutOfRange);
    auto small = *AVAudioPCMBuffer::make(format, 1);
    EXPECT_EQ(sample.copyPCMData(0, 2, small), kCMSampleBufferError_ArrayTooSmall);
    // Rate and channel count match, but copying does not convert between sample types or layouts.
    auto other = *AVAudioPCMBuffer::make(*AVAudioFormat::standard(16000, 2), 3);
    EXPECT_EQ(sample.copyPCMData(0, 1, other), kCMSampleBufferError_InvalidMediaFormat);

    // 12 bytes are enough for three 4-byte frames, so the absent format is the only reason to
    // refuse.
    const CMSampleBuffer noFormat(std::nullopt, 3, std::vector<std::byte>(12));
    EXPECT_EQ(noFormat.formatDescription(), nullptr);
    EXPECT_EQ(noFormat.copyPCMData(0, 1, into), kCMSampleBufferError_InvalidMediaFormat);
    // The 4 bytes would cover the one frame requested, yet the copy fails because the data is too
    // short for the 3 frames declared.
    const CMSampleBuffer shortData(CMAudioFormatDescription(format.streamDescription()), 3, std::vector<std::byte>(4));
    EXPECT_EQ(shortData.copyPCMData(0, 1, into), kCMSampleBufferError_InvalidSampleData);
}

}  // namespace
