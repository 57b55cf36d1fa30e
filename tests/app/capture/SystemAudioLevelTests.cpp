/*
 * Pins down how a sample buffer becomes a level from 0 to 1, and what a capturer that was not
 * started does with buffers. Typed sample vectors are turned into raw bytes, paired with a stream
 * description and handed to signalLevel. Loud values are placed on or off a stride of 16 to show
 * which samples count. Other sample formats, and buffers without a description or data, must read
 * as 0.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "support/LogTail.h"
#include "app/capture/SystemAudioCapturer.h"
#include "platform/avfoundation/AVAudioFormat.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

using platform::avfoundation::AudioStreamBasicDescription;
using platform::avfoundation::AVAudioCommonFormat;
using platform::avfoundation::AVAudioFormat;
using platform::avfoundation::CMAudioFormatDescription;
using platform::avfoundation::CMItemCount;
using platform::avfoundation::CMSampleBuffer;
using platform::avfoundation::CMTime;

template <class T>
std::vector<std::byte> bytesOf(const std::vector<T>& values) {
    std::vector<std::byte> data(values.size() * sizeof(T));
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!data.empty()) std::memcpy(data.data(), values.data(), data.size());
    return data;
}

AudioStreamBasicDescription describe(AVAudioCommonFormat common, unsigned channels = 2) {
    return AVAudioFormat::make(common, 48000, channels, true)->streamDescription();
}

// `count` values, all `fill` except every 16th, which is `strided`.
template <class T>
std::vector<T> strided(std::size_t count, T fill, T strided) {
    std::vector<T> values(count, fill);
    // Starts at index 0, so even a short vector has one strided value. With 256 values these are
    // 0, 16 and so on up to 240, sixteen in all.
    for (std::size_t i = 0; i < count; i += 16) values[i] = strided;
    return values;
}

struct LevelCase {
    const char* name;
    // Absent for a buffer built without a format; the test then passes no description on.
    std::optional<AudioStreamBasicDescription> description;
    std::vector<std::byte> data;
    float level;
};

class SignalLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(SignalLevel, IsTheStridedPeakOfFloatOrInt16Samples) {
    const auto& c = GetParam();
    std::optional<CMAudioFormatDescription> description;
    if (c.description) description = CMAudioFormatDescription(*c.description);
    // The frame count has to agree with the bytes: 256 Int16 values are 512 bytes, and at 4 bytes
    // per stereo frame that is 128 frames. Without a usable frame size there is nothing to divide
    // by, so one frame is claimed.
    const CMItemCount frames = c.description && c.description->mBytesPerFrame > 0
                                   ? static_cast<CMItemCount>(c.data.size() / c.description->mBytesPerFrame)
                                   : 1;
    const CMSampleBuffer buffer(description, frames, c.data);
    EXPECT_FLOAT_EQ(SystemAudioCapturer::signalLevel(buffer), c.level);
}

// Int16 is scaled by 32768, so -32768 gives 1.0 and 16384 gives 0.5; floats count by magnitude and
// are capped at 1. The Float64 and Int32 cases carry loud values on the stride, so their 0 comes
// from the format. Four bytes of full-scale samples still give 0, while six bytes with the same
// first sample give 1. The names become test names, so they must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Buffers, SignalLevel,
    ::testing::Values(
        LevelCase{"int16FullScaleNegative", describe(AVAudioCommonFormat::pcmFormatInt16),
                  bytesOf(strided<std::int16_t>(256, 0, -32768)), 1.0f},
        LevelCase{"int16Half", describe(AVAudioCommonFormat::pcmFormatInt16), bytesOf(strided<std::int16_t>(256, 0, 16384)),
                  0.5f},
        LevelCase{"int16OffStrideIgnored", describe(AVAudioCommonFormat::pcmFormatInt16),
                  bytesOf(strided<std::int16_t>(256, 30000, 0)), 0.0f},
        LevelCase{"floatCappedAtOne", describe(AVAudioCommonFormat::pcmFormatFloat32), bytesOf(strided<float>(256, 0, 2.0f)),
                  1.0f},
        LevelCase{"floatNegative", describe(AVAudioCommonFormat::pcmFormatFloat32),
                  bytesOf(strided<float>(256, 0, -0.25f)), 0.25f},
        LevelCase{"floatOffStrideIgnored", describe(AVAudioCommonFormat::pcmFormatFloat32),
                  bytesOf(strided<float>(256, 0.9f, 0.1f)), 0.1f},
        LevelCase{"float64", describe(AVAudioCommonFormat::pcmFormatFloat64), bytesOf(strided<double>(256, 0.5, 0.5)), 0.0f},
        LevelCase{"int32", describe(AVAudioCommonFormat::pcmFormatInt32), bytesOf(strided<std::int32_t>(256, 0, 1 << 30)),
                  0.0f},
        LevelCase{"fourBytes", describe(AVAudioCommonFormat::pcmFormatInt16), bytesOf(std::vector<std::int16_t>{-32768, -32768}),
                  0.0f},
        LevelCase{"fiveBytesCount", describe(AVAudioCommonFormat::pcmFormatInt16, 1),
                  bytesOf(std::vector<std::int16_t>{-32768, 0, 0}), 1.0f},
        LevelCase{"noDescription", std::nullopt, bytesOf(strided<float>(256, 0, 0.5f)), 0.0f},
        LevelCase{"noData", describe(AVAudioCommonFormat::pcmFormatFloat32), {}, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SignalLevel, ABufferWithoutItsDataYetHasNoLevel) {
    // Built from a frame count and timing instead of bytes: 128 frames are announced, but there
    // are no samples to read.
    const CMSampleBuffer waiting(CMAudioFormatDescription(describe(AVAudioCommonFormat::pcmFormatFloat32)), 128,
                                 CMTime::make(0, 1), CMTime::make(1, 48000));
    EXPECT_EQ(SystemAudioCapturer::signalLevel(waiting), 0.0f);
}

TEST(SystemAudioCapturer, UnstartedItDropsBuffersAndAnswersNoFile) {
    testing::LogTail log;
    testing::TempDir dir;
    const platform::foundation::FixedEnvironment env;
    SystemAudioCapturer::Options options;
    options.environment = &env;
    SystemAudioCapturer capturer(options);
    EXPECT_EQ(capturer.level(), 0.0f);
    EXPECT_FALSE(capturer.firstSampleAt().has_value());
    platform::avfoundation::SCStream stream(platform::avfoundation::SCContentFilter({}),
                                            platform::avfoundation::SCStreamConfiguration{}, nullptr);
    // The 128 floats fill 64 stereo frames at 0.5, well above silence. If firstSampleAt is still
    // empty afterwards, the buffer was dropped because the capturer is not running, not because it
    // was quiet.
    capturer.stream(stream, CMSampleBuffer(CMAudioFormatDescription(describe(AVAudioCommonFormat::pcmFormatFloat32)), 64,
                                           bytesOf(std::vector<float>(128, 0.5f))),
                    platform::avfoundation::SCStreamOutputType::audio);
    EXPECT_FALSE(capturer.firstSampleAt().has_value());
    // Stopping without a start is allowed: it answers no file, and the log line for an empty
    // capture is still written, exactly once.
    EXPECT_FALSE(capturer.stop().has_value());
    EXPECT_EQ(log.count("sysaudio: no system-audio samples captured"), 1);
    EXPECT_EQ(std::string(SystemAudioCapturer::queueLabel), "org.mirelo.sysaudio");
}

}  // namespace
}  // namespace mirelo
