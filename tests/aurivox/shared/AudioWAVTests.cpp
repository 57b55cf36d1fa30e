/*
 * Encodes float samples as 16-bit mono WAV data and checks the bytes. Small helpers read
 * little-endian fields from the result, so the header and the samples are tested without a second
 * WAV reader. One test writes a tone to disk and has external audio tools decode it, which checks
 * the format independently. The others cover clipping, truncation, normalisation and the sample
 * rates that the header can hold.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "aurivox/shared/AudioWAV.h"
#include "aurivox/shared/AudioWAVError.h"
#include "platform/foundation/FileIO.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

using aurivox::AudioWAV;
using aurivox::AudioWAVError;
using mirelo::testing::TempDir;
namespace AudioTools = mirelo::testing::AudioTools;

namespace {

std::uint32_t u32(const std::vector<std::uint8_t>& d, std::size_t at) {
    // The bytes are promoted to int before they are shifted. The top one is made unsigned first,
    // since a value of 128 or more would otherwise reach the sign bit.
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}
std::uint16_t u16(const std::vector<std::uint8_t>& d, std::size_t at) { return static_cast<std::uint16_t>(d[at] | d[at + 1] << 8); }
// Samples start after the 44-byte header and take two bytes each.
std::int16_t sample(const std::vector<std::uint8_t>& d, std::size_t i) { return static_cast<std::int16_t>(u16(d, 44 + 2 * i)); }

TEST(AudioWAV, AnEmptySignalIsExactlyTheCanonicalHeader) {
    const auto d = AudioWAV::data({}, 16000, false);
    ASSERT_EQ(d.size(), 44u);
    EXPECT_EQ(std::string(d.begin(), d.begin() + 4), "RIFF");
    // The RIFF size leaves out the first eight bytes: 44 - 8 = 36.
    EXPECT_EQ(u32(d, 4), 36u);
    EXPECT_EQ(std::string(d.begin() + 8, d.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u32(d, 16), 16u);
    EXPECT_EQ(u16(d, 20), 1);
    EXPECT_EQ(u16(d, 22), 1);
    EXPECT_EQ(u32(d, 24), 16000u);
    // Bytes per second for one channel of two-byte samples: 16,000 × 2.
    EXPECT_EQ(u32(d, 28), 32000u);
    EXPECT_EQ(u16(d, 32), 2);
    EXPECT_EQ(u16(d, 34), 16);
    EXPECT_EQ(std::string(d.begin() + 36, d.begin() + 40), "data");
    EXPECT_EQ(u32(d, 40), 0u);
}

// Samples are clipped to -1 … 1, scaled by 32,767 and cut towards zero: 0.5 gives 16,383.5 and so
// 16,383. The lowest result is -32,767, not -32,768, and a NaN comes out as full positive scale.
TEST(AudioWAV, MapsSamplesTo16BitsWithClippingAndTruncation) {
    const struct {
        float in;
        std::int16_t out;
    } cases[] = {{1.5f, 32767},  {1.0f, 32767},  {-1.5f, -32767}, {-1.0f, -32767}, {0.5f, 16383},
                 {-0.5f, -16383}, {0.0f, 0},     {0.99999994f, 32766},
                 {std::numeric_limits<float>::quiet_NaN(), 32767}, {-std::numeric_limits<float>::infinity(), -32767}};
    std::vector<float> in;
    for (const auto& c : cases) in.push_back(c.in);
    const auto d = AudioWAV::data(in, 22050.9, false);
    EXPECT_EQ(u32(d, 24), 22050u);  // truncated
    // The byte rate comes from the rate before it is truncated: 2 × 22,050.9 = 44,101.8, where
    // doubling the stored rate would give 44,100.
    EXPECT_EQ(u32(d, 28), 44101u);  // 2 × rate in double, truncated
    EXPECT_EQ(u32(d, 40), 2 * in.size());
    EXPECT_EQ(u32(d, 4), 36 + 2 * in.size());
    for (std::size_t i = 0; i < in.size(); ++i) EXPECT_EQ(sample(d, i), cases[i].out) << cases[i].in;
}

TEST(AudioWAV, NormalisesToThePeakButLeavesSilenceAlone) {
    // The peak is 0.5 by magnitude, so all samples are doubled: 0.1 becomes 0.2, and 0.2 × 32,767
    // = 6,553.4 is cut to 6,553.
    const auto d = AudioWAV::data(std::vector<float>{0.25f, -0.5f, 0.1f}, 16000, true);
    EXPECT_EQ(sample(d, 0), 16383);
    EXPECT_EQ(sample(d, 1), -32767);
    EXPECT_EQ(sample(d, 2), 6553);
    // Silence has a peak of zero, and dividing by it would turn the samples into NaN, so it must
    // pass through unscaled.
    const auto silent = AudioWAV::data(std::vector<float>(3, 0.0f), 16000, true);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(sample(silent, i), 0);
}

TEST(AudioWAV, WritesAFileThatSoxReadsBack) {
    TempDir dir;
    std::vector<float> tone(16000);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * 440 * i / 16000.0));
    const auto d = AudioWAV::data(tone, 16000, false);
    // The length is passed explicitly because the data contains zero bytes, which would end a
    // plain C string.
    platform::foundation::FileIO::write(dir / "out.wav", std::string_view(reinterpret_cast<const char*>(d.data()), d.size()));
    EXPECT_EQ(AudioTools::probeSampleRate(dir / "out.wav"), 16000);
    EXPECT_EQ(AudioTools::probeChannels(dir / "out.wav"), 1);
    EXPECT_EQ(AudioTools::probeCodec(dir / "out.wav"), "pcm_s16le");
    const auto back = AudioTools::decodeFirstChannel(dir / "out.wav", 16000);
    ASSERT_EQ(back.size(), tone.size());
    // Truncation costs up to one step of 1/32,768, and scaling by 32,767 but reading back by
    // 32,768 costs up to half a step more at this amplitude, so two steps are enough.
    for (std::size_t i = 0; i < tone.size(); ++i) ASSERT_NEAR(back[i], tone[i], 2.0 / 32768) << i;
}

TEST(AudioWAV, RefusesRatesAndSizesItsHeaderCannotCarry) {
    // 3e9 would fit an unsigned 32-bit field itself, but the byte rate of 6e9 would not.
    for (const double rate : {-1.0, std::nan(""), 3e9, std::numeric_limits<double>::infinity()}) {
        try {
            AudioWAV::data({}, rate, false);
            // Reached when no error was thrown, which has to count as a failure.
            ADD_FAILURE() << rate;
        } catch (const AudioWAVError& error) {
            EXPECT_EQ(error.kind(), AudioWAVError::Kind::sampleRateOutOfRange);
        }
    }
    // The largest whole rate that is accepted here: doubled it is 4,294,967,294, which still fits
    // in 32 bits.
    EXPECT_NO_THROW(AudioWAV::data({}, 2147483647.0, false));
}

}  // namespace
