/*
 * Checks AudioMelSpectrogram in two ways: against floats computed by a numpy script, and against
 * itself through its other entry points and output layouts. In the numpy comparison one recording,
 * loaded once and shared, is cut to the case's length, run through computeFlatTransposed and
 * written to a file for the script, whose output is then compared value by value. The remaining
 * tests pin down frame counts, padding, the log floor, chunked input, too little input, the window
 * and filter tables, and refused parameters. Sizes are asserted before buffers are indexed, so a
 * wrong count stops a test before it reads out of range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "aurivox/shared/AudioConverter.h"
#include "aurivox/shared/AudioMelSpectrogram.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

using aurivox::AudioMelSpectrogram;
using mirelo::testing::TempDir;
using Mode = AudioMelSpectrogram::LogFloorMode;
using Padding = AudioMelSpectrogram::PaddingMode;
namespace AudioTools = mirelo::testing::AudioTools;

namespace {

constexpr float floor24 = 5.9604645e-8f;  // 2^-24

// The alsa-utils speech recording at 16 kHz.
const std::vector<float>& speech() {
    // Decoded on the first call and then shared by the tests as a const reference, so a test that
    // needs another length has to copy it first.
    static const std::vector<float> samples =
        aurivox::AudioConverter().resampleAudioFile(platform::foundation::Url::fileURL(AudioTools::speech("Front_Center.wav")));
    return samples;
}

struct MelCase {
    // Becomes the suffix of the test's name, so it must be unique in the suite and hold only
    // letters, digits or underscores.
    const char* name;
    int sampleRate, nMels, nFFT, hop, win;
    float preemph;
    int padTo;
    float floor;
    Mode mode;
    bool periodic;
    Padding padding;
    // Frame count asked for by the caller; when empty, the count follows from the audio and the
    // padding mode.
    std::optional<int> expected;
    std::size_t samples;  // how much of the recording (0: all of it)
    // The sample that precedes the audio, used by the pre-emphasis of the first sample; 0 means
    // the audio starts a stream.
    float last;
};

AudioMelSpectrogram make(const MelCase& c) {
    // Padding, expected and last are left out because they belong to a single compute call, not to
    // the object.
    return AudioMelSpectrogram(c.sampleRate, c.nMels, c.nFFT, c.hop, c.win, c.preemph, c.padTo, c.floor, c.mode, c.periodic);
}

// The numpy reference (mel_reference.py beside this file), frame-major.
std::vector<float> reference(const MelCase& c, const std::vector<float>& audio) {
    TempDir dir;
    {
        // The inner block closes the stream, and so flushes it, before the script opens the file.
        std::ofstream in(dir / "in.f32", std::ios::binary);
        // Raw floats in the machine's byte order with no header; the script has to read and write
        // this same layout.
        in.write(reinterpret_cast<const char*>(audio.data()), static_cast<std::streamsize>(audio.size() * sizeof(float)));
    }
    platform::foundation::Json p = {{"sampleRate", c.sampleRate}, {"nMels", c.nMels},   {"nFFT", c.nFFT},
                                    {"hop", c.hop},               {"win", c.win},       {"preemph", c.preemph},
                                    {"padTo", c.padTo},           {"floor", c.floor},   {"periodic", c.periodic},
                                    {"floorMode", c.mode == Mode::clamped ? "clamped" : "additive"},
                                    {"padding", c.padding == Padding::center ? "center" : "prePadded"},
                                    {"last", c.last}};
    // Set apart because both arms of the conditional must have one type: a number, or null when
    // the audio decides the count.
    p["expected"] = c.expected ? platform::foundation::Json(*c.expected) : platform::foundation::Json(nullptr);
    // From the source tree, whatever folder the test runs in (__FILE__ may be relative).
    const auto script = std::filesystem::path(MIRELO_FIXTURES_DIR).parent_path() / "aurivox/shared/mel_reference.py";
    // The JSON holds double quotes and the paths may hold spaces, so each argument is quoted. The
    // script takes its arguments in this order: parameters, input, output.
    AudioTools::run("/usr/bin/python3 " + AudioTools::quoted(script) + " " + AudioTools::quoted(p.dump()) + " " +
                    AudioTools::quoted(dir / "in.f32") + " " + AudioTools::quoted(dir / "out.f32"));
    const std::string bytes = platform::foundation::FileIO::read(dir / "out.f32");
    // The length comes from the file size: 101 frames of 128 bands are 51,712 bytes, which give
    // 12,928 floats.
    std::vector<float> result(bytes.size() / sizeof(float));
    std::memcpy(result.data(), bytes.data(), result.size() * sizeof(float));
    return result;
}

class MelAgainstNumpy : public ::testing::TestWithParam<MelCase> {};

TEST_P(MelAgainstNumpy, MatchesTheReferenceFrameForFrame) {
    const MelCase& c = GetParam();
    std::vector<float> audio = speech();
    // resize cuts the shared recording's copy down, or would fill up with zeros if the recording
    // were shorter than the case asks.
    if (c.samples > 0) audio.resize(c.samples);
    AudioMelSpectrogram mel = make(c);
    const auto got = mel.computeFlatTransposed(audio, c.last, c.padding, c.expected);
    const std::vector<float> want = reference(c, audio);
    ASSERT_EQ(got.mel.size(), want.size());
    // numFrames counts the padding frames too, so it is the stride of the buffer, whereas
    // melLength counts the frames before padding.
    ASSERT_EQ(got.mel.size(), static_cast<std::size_t>(got.numFrames) * c.nMels);
    double worst = 0;
    for (std::size_t i = 0; i < want.size(); ++i) worst = std::max(worst, std::fabs(static_cast<double>(got.mel[i]) - want[i]));
    // 32-bit transforms against 64-bit ones: well inside a thousandth of a neper.
    EXPECT_LT(worst, 1e-3) << c.name;

    // computeFlat is called without a padding mode or a frame count, so it can be compared only
    // where the case uses centre padding and leaves the count open.
    if (c.padding == Padding::center && !c.expected && c.preemph != 0) {
        // The mel-major layout holds the same values.
        const auto flat = mel.computeFlat(audio, c.last);
        ASSERT_EQ(flat.numFrames, got.numFrames);
        ASSERT_EQ(flat.melLength, got.melLength);
        // Band 2 of frame 3, with 101 frames and 128 bands, sits at 2 × 101 + 3 = 205 in the
        // mel-major buffer and at 3 × 128 + 2 = 386 in the frame-major one. The values must be
        // equal to the bit.
        for (int t = 0; t < got.numFrames; ++t)
            for (int b = 0; b < c.nMels; ++b)
                ASSERT_EQ(flat.mel[static_cast<std::size_t>(b * flat.numFrames + t)], got.mel[static_cast<std::size_t>(t * c.nMels + b)]);
    }
}

// The first case is the baseline and the others vary it: a non-zero previous sample, no
// pre-emphasis with padding to 8 frames, clamped floor with a periodic window, and 110 frames
// asked of audio that centres to 101. "otherRate" feeds in the same samples without resampling
// them, which is fair because the script gets them too.
INSTANTIATE_TEST_SUITE_P(
    ModelFamilies, MelAgainstNumpy,
    ::testing::Values(
        MelCase{"common", 16000, 128, 512, 160, 400, 0.97f, 1, floor24, Mode::additive, false, Padding::center, {}, 0, 0},
        MelCase{"continuing", 16000, 80, 512, 160, 400, 0.97f, 1, floor24, Mode::additive, false, Padding::center, {}, 0, 0.25f},
        MelCase{"noPreemphasisPadTo8", 16000, 128, 512, 160, 400, 0, 8, floor24, Mode::additive, false, Padding::center, {}, 0, 0},
        MelCase{"clampedPeriodicPrePadded", 16000, 80, 400, 160, 400, 0, 1, 1e-10f, Mode::clamped, true, Padding::prePadded, {}, 0, 0},
        MelCase{"expectedFramesPastTheEnd", 16000, 128, 512, 160, 400, 0.97f, 1, floor24, Mode::additive, false, Padding::center, 110,
                16000, 0},
        MelCase{"otherRate", 8000, 40, 256, 80, 200, 0.97f, 4, floor24, Mode::additive, false, Padding::center, {}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The baseline parameters of the table above; only the multiple to which the frame count is padded
// can vary.
AudioMelSpectrogram common(int padTo = 1) {
    return AudioMelSpectrogram(16000, 128, 512, 160, 400, AudioMelSpectrogram::defaultPreemph, padTo, floor24, Mode::additive, false);
}

TEST(AudioMelSpectrogram, CountsFramesByPaddingModeAndPadsTheCount) {
    const std::vector<float> audio(speech().begin(), speech().begin() + 16000);
    AudioMelSpectrogram mel = common();
    const auto centred = mel.computeFlatTransposed(audio, 0, Padding::center, std::nullopt);
    // Centring gives one frame per hop plus one: 16000 / 160 + 1 = 101. Without it a frame must
    // fit whole: (16000 − 512) / 160 rounds down to 96, plus one is 97.
    EXPECT_EQ(centred.melLength, 101);
    EXPECT_EQ(centred.numFrames, 101);
    const auto prePadded = mel.computeFlatTransposed(audio, 0, Padding::prePadded, std::nullopt);
    EXPECT_EQ(prePadded.melLength, 97);

    AudioMelSpectrogram padded = common(8);
    const auto eight = padded.computeFlatTransposed(audio, 0);
    EXPECT_EQ(eight.melLength, 101);
    EXPECT_EQ(eight.numFrames, 104);
    // 101 rounded up to a multiple of 8 is 104. The three added frames hold plain zeros, not the
    // log of the floor, and the real frames before them must not change.
    for (std::size_t i = 101 * 128; i < 104 * 128; ++i) ASSERT_EQ(eight.mel[i], 0.0f);
    for (std::size_t i = 0; i < 101 * 128; ++i) ASSERT_EQ(eight.mel[i], centred.mel[i]);
}

TEST(AudioMelSpectrogram, FramesPastTheAudioAreEmptyAtTheFloor) {
    std::vector<float> audio(16000);
    // A sine keeps its level up to the last sample, so the frame that just touches the end has
    // energy to show.
    for (std::size_t i = 0; i < audio.size(); ++i) audio[i] = 0.3f * std::sin(0.2f * static_cast<float>(i));
    AudioMelSpectrogram mel = common();
    const auto r = mel.computeFlatTransposed(audio, 0, Padding::center, 110);
    EXPECT_EQ(r.melLength, 110);
    EXPECT_EQ(r.numFrames, 110);
    // In additive mode an empty band gives log(0 + floor), which is exactly this value, so the
    // silent frames can be compared with ASSERT_EQ.
    const float atFloor = std::log(floor24);
    EXPECT_NEAR(atFloor, -16.635532f, 1e-6);
    // Frame 101 (window from padded sample 16,216) still sees the last 40 samples; frame 102
    // starts inside the right-hand padding, frames 103 … 109 past the padded audio: all zero.
    bool above = false;
    // Centring puts 256 samples in front, so the audio ends at padded sample 16,256. The
    // 400-sample window sits 56 samples into the 512-sample frame: 101 × 160 + 56 = 16,216, which
    // leaves 40 samples of audio.
    for (int b = 0; b < 128; ++b) above |= r.mel[static_cast<std::size_t>(101 * 128 + b)] > atFloor;
    EXPECT_TRUE(above);
    for (std::size_t i = 102 * 128; i < 110 * 128; ++i) ASSERT_EQ(r.mel[i], atFloor) << "frame " << i / 128;
}

TEST(AudioMelSpectrogram, AStreamCutIntoChunksGivesTheFramesOfOneCall) {
    // Chunks of 25 hops, each reaching nFFT − hop samples into the next so that every frame
    // sees its whole window, and each carrying the sample before it for the pre-emphasis.
    const std::vector<float>& audio = speech();
    AudioMelSpectrogram mel = common();
    const auto whole = mel.computeFlatTransposed(audio, 0, Padding::prePadded, std::nullopt);
    // span is 4000 + 352 = 4352 samples, and (4352 − 512) / 160 + 1 is exactly 25 frames. A
    // shorter span would lose the frames at the end of each chunk.
    const int hop = 160, framesPerChunk = 25, span = framesPerChunk * hop + 512 - hop;
    std::vector<float> chunked;
    // Stops when less than one transform is left, since such a tail makes no whole frame in the
    // single call either.
    for (std::size_t start = 0; start + 512 <= audio.size(); start += framesPerChunk * hop) {
        const std::size_t end = std::min(audio.size(), start + static_cast<std::size_t>(span));
        const float last = start == 0 ? 0.0f : audio[start - 1];
        const auto part = mel.computeFlatTransposed(std::span<const float>(audio).subspan(start, end - start), last,
                                                    Padding::prePadded, std::nullopt);
        // The final chunk may hold fewer than 25 frames. The buffer is frame-major, so its first
        // keep × 128 floats are exactly the frames to keep.
        const int keep = std::min(part.melLength, framesPerChunk);
        chunked.insert(chunked.end(), part.mel.begin(), part.mel.begin() + keep * 128);
    }
    ASSERT_EQ(chunked.size(), static_cast<std::size_t>(whole.melLength) * 128);
    // Exact equality holds because a frame depends only on its own samples and the one before
    // them, both of which the chunks supply.
    for (std::size_t i = 0; i < chunked.size(); ++i) ASSERT_EQ(chunked[i], whole.mel[i]) << "frame " << i / 128;
}

TEST(AudioMelSpectrogram, EmptyOrTooShortInputGivesOneZeroFrame) {
    AudioMelSpectrogram mel = common();
    // Three ways to get no frame: no audio in either layout, 100 samples where an uncentred frame
    // needs 512, and a request for 0 frames of audio that is long enough. melLength tells this
    // result from a real frame, as numFrames is still 1.
    for (const auto& r : {mel.computeFlatTransposed({}, 0), mel.computeFlat({}, 0),
                          mel.computeFlatTransposed(std::vector<float>(100, 0.1f), 0, Padding::prePadded, std::nullopt),
                          mel.computeFlatTransposed(std::vector<float>(1000, 0.1f), 0, Padding::center, 0)}) {
        EXPECT_EQ(r.melLength, 0);
        EXPECT_EQ(r.numFrames, 1);
        EXPECT_EQ(r.mel, std::vector<float>(128, 0.0f));
    }
    // The nested form differs from the flat ones here: it returns no rows at all instead of one
    // zero frame.
    EXPECT_TRUE(mel.compute(std::vector<float>(100, 0.1f)).mel.empty());
    EXPECT_EQ(mel.compute({}).melLength, 0);
}

TEST(AudioMelSpectrogram, TheSimpleFormIsTheUncentredUnemphasisedFrames) {
    // With the window as long as the transform both place it at the frame's start.
    AudioMelSpectrogram mel(16000, 64, 400, 160, 400, 0, 1, 1e-10f, Mode::clamped, true);
    const std::vector<float>& audio = speech();
    const auto simple = mel.compute(audio);
    const auto flat = mel.computeFlatTransposed(audio, 0, Padding::prePadded, std::nullopt);
    ASSERT_EQ(simple.melLength, flat.melLength);
    ASSERT_EQ(simple.mel.size(), 1u);
    ASSERT_EQ(simple.mel[0].size(), 64u);
    // The nested result is indexed batch, band, frame, with a single batch; the flat one is
    // frame-major with a stride of 64.
    for (int b = 0; b < 64; ++b)
        for (int t = 0; t < simple.melLength; ++t)
            ASSERT_EQ(simple.mel[0][static_cast<std::size_t>(b)][static_cast<std::size_t>(t)], flat.mel[static_cast<std::size_t>(t * 64 + b)]);
}

TEST(AudioMelSpectrogram, WindowsAndFilterBank) {
    const AudioMelSpectrogram symmetric = common();
    const auto& w = symmetric.getHannWindow();
    ASSERT_EQ(w.size(), 400u);
    EXPECT_EQ(w.front(), 0.0f);
    EXPECT_NEAR(w.back(), 0.0f, 1e-7);
    // A symmetric window of 400 divides by 399, so both ends are zero and the peak falls between
    // samples 199 and 200, just short of 1.
    EXPECT_NEAR(w[200], 0.99998f, 1e-4);
    const AudioMelSpectrogram periodic(16000, 128, 512, 160, 400, 0, 1, floor24, Mode::additive, true);
    EXPECT_EQ(periodic.getHannWindow().front(), 0.0f);
    // A periodic window divides by 400, so its last value is sin²(π × 399 / 400), about 0.00006:
    // small, but not zero.
    EXPECT_GT(periodic.getHannWindow().back(), 0.0f);
    EXPECT_LT(periodic.getHannWindow().back(), 1e-3f);
    // A symmetric window of one sample would divide by zero (1 − 1), so this length needs its own
    // result, a single 1.
    EXPECT_EQ(AudioMelSpectrogram(16000, 8, 16, 4, 1, 0, 1, floor24, Mode::additive, false).getHannWindow(), std::vector<float>{1.0f});

    const auto& bank = symmetric.getFilterbank();
    ASSERT_EQ(bank.size(), 128u);
    for (const auto& row : bank) {
        // A real transform of 512 samples has 512 / 2 + 1 = 257 bins. Each band must weigh at
        // least one of them, or it would stay at the floor whatever the audio.
        ASSERT_EQ(row.size(), 257u);
        EXPECT_TRUE(std::any_of(row.begin(), row.end(), [](float v) { return v > 0; }));
    }
    EXPECT_EQ(bank[0][0], 0.0f);
    EXPECT_EQ(symmetric.nFFT(), 512);
    EXPECT_EQ(symmetric.hopLength(), 160);
    EXPECT_EQ(symmetric.winLength(), 400);
}

TEST(AudioMelSpectrogram, RefusesParametersNoFrameCanBeMadeWith) {
    const auto build = [](int rate, int mels, int fft, int hop, int win) {
        AudioMelSpectrogram(rate, mels, fft, hop, win, 0, 1, floor24, Mode::additive, false);
    };
    EXPECT_THROW(build(16000, 128, 512, 0, 400), std::invalid_argument);
    EXPECT_THROW(build(16000, 128, 512, 160, 600), std::invalid_argument);
    // The window is 0 as well, so that it is not longer than the transform and the zero transform
    // length itself has to be refused.
    EXPECT_THROW(build(16000, 128, 0, 160, 0), std::invalid_argument);
    EXPECT_THROW(build(0, 128, 512, 160, 400), std::invalid_argument);
    EXPECT_THROW(build(16000, -1, 512, 160, 400), std::invalid_argument);
}

}  // namespace
