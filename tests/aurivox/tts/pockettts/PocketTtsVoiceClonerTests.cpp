/*
 * Clones voices from computed signals and from recordings, and checks the result against values
 * worked out without the encoder. The generated encoders answer each frame of 1,920 samples with
 * the frame's mean square times a fixed weight per column, so a helper can predict the whole voice
 * from the samples and notice a frame that is shifted, missing or badly padded. Around that, the
 * tests follow a voice along its path: loading audio at 24 kHz, the length check, encoding,
 * reading the output through its strides, the optional speaker projection, and saving and loading.
 * Refusals are checked by their exact text wherever the wording is fixed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/diarizer/clustering/LogLines.h"
#include "aurivox/tts/pockettts/PocketTTSError.h"
#include "aurivox/tts/pockettts/PocketTtsEncoderTestModels.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsVoiceCloner.h"
#include "aurivox/tts/pockettts/pipeline/detail/PocketTtsClonerConditioning.h"
#include "platform/coreml/Float16.h"
#include "platform/coreml/MLMultiArray.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
namespace AudioTools = mirelo::testing::AudioTools;
namespace Conditioning = detail::PocketTtsClonerConditioning;
using Cloner = PocketTtsVoiceCloner;
using platform::coreml::Float16;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::foundation::FileIO;
using mirelo::testing::thrownBy;
using mirelo::testing::TempDir;

constexpr std::size_t frameSize = 1'920;
constexpr std::size_t pocketTtsVoiceClonerWidth = 1'024;

// Frame k holds ±a_k with a_k = 0.05 + 0.01 (k mod 23): its mean square is a_k², and no two
// neighbouring frames share it.
std::vector<float> steppedSignal(std::size_t count) {
    std::vector<float> samples(count);
    for (std::size_t t = 0; t < count; ++t) {
        // The level runs from 0.05 to 0.27 and starts again after 23 frames. Frame 0 has the
        // energy 0.0025 and frame 1 has 0.0036, so output that is off by one frame does not pass.
        const auto level = 0.05F + 0.01F * static_cast<float>((t / frameSize) % 23);
        samples[t] = t % 2 == 0 ? level : -level;
    }
    return samples;
}

// The mean square of each 1,920-sample frame of the first ten seconds, zero padded.
std::vector<double> frameEnergies(const std::vector<float>& samples) {
    // Ten seconds at 24 kHz are 240,000 samples, or 125 frames.
    std::vector<double> energies(125, 0.0);
    const std::size_t used = std::min<std::size_t>(samples.size(), 240'000);
    for (std::size_t t = 0; t < used; ++t) energies[t / frameSize] += double(samples[t]) * samples[t];
    // Divides by the full frame length even where the samples ran out, which is what zero padding
    // does to a mean square. One second fills 12.5 frames, so the last one carries half the energy
    // of its level: 0.17 squared is 0.0289, and 0.01445 remains.
    for (auto& energy : energies) energy /= frameSize;
    return energies;
}

// Every value of the voice is its frame's energy times the encoder's weight for its column.
void expectFollowsEnergy(const PocketTtsVoiceData& voice, const std::vector<float>& samples, double tolerance,
                         std::size_t columns = pocketTtsVoiceClonerWidth) {
    // The energies cover 125 frames, so the voice's prompt length must not exceed that.
    const auto energies = frameEnergies(samples);
    const auto& weights = testing::encoderWeights();
    ASSERT_EQ(voice.audioPrompt.size(), static_cast<std::size_t>(voice.promptLength) * columns);
    std::size_t misses = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(voice.promptLength); ++i) {
        for (std::size_t j = 0; j < columns; ++j) {
            const double expected = energies[i] * weights[j];
            // The tolerance is relative, with a small absolute part for values near zero. All
            // misses are counted but only the first three are printed, since one wrong frame can
            // miss in every one of its columns.
            if (std::abs(voice.audioPrompt[i * columns + j] - expected) > tolerance * expected + 1e-7 && misses++ < 3)
                ADD_FAILURE() << "frame " << i << " value " << j << ": " << voice.audioPrompt[i * columns + j]
                              << ", expected " << expected;
        }
    }
    EXPECT_EQ(misses, 0U);
}

Cloner::SpeakerProjection generatedProjection() {
    // The order matters: both members hold the same number of floats, so swapped files would still
    // compile and pass the size check.
    return {testing::cloningFloats("encoder_recover_pinv.bin"), testing::cloningFloats("speaker_proj_weight.bin")};
}

void expectProcessingFailed(const PocketTTSError& error, const std::string& text) {
    EXPECT_EQ(error.errorCase(), PocketTTSError::Case::processingFailed);
    EXPECT_EQ(error.text(), text);
    // text() is the bare reason, and what() puts the name of the error case before it. A reason
    // that quotes another error's what() therefore contains "Processing failed: " itself.
    EXPECT_EQ(std::string(error.what()), "Processing failed: " + text);
}

// One recording and encoder, with the voice and the log lines that cloning must give.
struct CloneCase {
    const char* label;
    std::size_t samples;
    const char* encoder;
    // The samples divided by 1,920 and rounded up, but no more than the encoder returns.
    std::int64_t frames;
    // All messages of the call, in order. When a recording is cut, the sample count is the one
    // after the cut while the seconds are those of the whole recording.
    std::vector<std::string> log;
    // Relative to the expected value; wider for the encoder with half-precision output, which
    // rounds each value more coarsely.
    double tolerance;
};

TEST(PocketTtsVoiceCloner, ClonesTheFramesThatCoverRealAudio) {
    // 24,960 samples fill exactly 13 frames, so 24,961 need a fourteenth for a single sample.
    // Three seconds are 37.5 frames and give 38, but the encoder that returns ten frames limits
    // the voice to 10.
    const std::vector<CloneCase> cases = {
        {"one second", 24'000, "mimi_encoderv2", 13,
         {"Encoding 24000 samples (1.0s) padded/truncated to 240000", "Encoded 125 frames, using 13"}, 1e-5},
        {"a sample into frame 14", 24'961, "mimi_encoderv2", 14,
         {"Encoding 24961 samples (1.0s) padded/truncated to 240000", "Encoded 125 frames, using 14"}, 1e-5},
        {"three seconds", 72'000, "mimi_encoderv2", 38,
         {"Encoding 72000 samples (3.0s) padded/truncated to 240000", "Encoded 125 frames, using 38"}, 1e-5},
        {"fifteen seconds, cut to ten", 360'000, "mimi_encoderv2", 125,
         {"Encoding 240000 samples (15.0s) padded/truncated to 240000", "Encoded 125 frames, using 125"}, 1e-5},
        {"three seconds, half-precision output", 72'000, "mimi_encoderv3", 38,
         {"Encoding 72000 samples (3.0s) padded/truncated to 240000", "Encoded 125 frames, using 38"}, 1e-3},
        {"an encoder of ten frames", 72'000, "variants/short", 10,
         {"Encoding 72000 samples (3.0s) padded/truncated to 240000", "Encoded 10 frames, using 10"}, 1e-5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto encoder = testing::loadPocketTtsEncoder(c.encoder);
        const auto samples = steppedSignal(c.samples);
        // Optional, so that the call can run inside the lambda whose log messages are collected
        // and the voice can still be read afterwards.
        std::optional<PocketTtsVoiceData> voice;
        const auto messages = testing::systemLogMessages(
            "PocketTtsVoiceCloner", [&] { voice = Cloner::cloneVoice(samples, *encoder, std::nullopt); });
        ASSERT_TRUE(voice.has_value());
        EXPECT_EQ(voice->promptLength, c.frames);
        EXPECT_FALSE(voice->cacheSnapshot.has_value());
        expectFollowsEnergy(*voice, samples, c.tolerance);
        EXPECT_EQ(messages, c.log);
    }
}

TEST(PocketTtsVoiceCloner, RefusesRecordingsShorterThanOneSecond) {
    const auto encoder = testing::loadPocketTtsEncoder("mimi_encoderv2");
    // The check counts samples, not rounded seconds: 23,999 is one short of the minimum and is
    // refused, although the message shows it as 1.0s.
    const std::vector<std::pair<std::size_t, std::string>> cases = {
        {23'999, "Audio too short for voice cloning: 1.0s (minimum 1.0s required)"},
        {12'000, "Audio too short for voice cloning: 0.5s (minimum 1.0s required)"},
        {0, "Audio too short for voice cloning: 0.0s (minimum 1.0s required)"},
    };
    for (const auto& [count, text] : cases) {
        SCOPED_TRACE(count);
        const auto samples = steppedSignal(count);
        expectProcessingFailed(
            thrownBy<PocketTTSError>([&] { Cloner::cloneVoice(samples, *encoder, std::nullopt); }), text);
    }
}

TEST(PocketTtsVoiceCloner, ReprojectsThroughTheSpeakerProjectionAsNumpyDoes) {
    const auto encoder = testing::loadPocketTtsEncoder("mimi_encoderv2");
    const auto recording = testing::cloningFloats("recording.f32");
    // The same recording is cloned with and without the projection, so a failure shows whether the
    // encoder's output or the matrix step is off.
    const auto own = Cloner::cloneVoice(recording, *encoder, std::nullopt);
    const auto projected = Cloner::cloneVoice(recording, *encoder, generatedProjection());

    const auto conditioning = testing::cloningFloats("conditioning.f32");
    const auto reprojected = testing::cloningFloats("reprojected.f32");
    ASSERT_EQ(own.promptLength, 38);
    ASSERT_EQ(projected.promptLength, 38);
    ASSERT_EQ(own.audioPrompt.size(), conditioning.size());
    ASSERT_EQ(projected.audioPrompt.size(), reprojected.size());
    for (std::size_t k = 0; k < conditioning.size(); ++k)
        ASSERT_NEAR(own.audioPrompt[k], conditioning[k], 1e-5 * std::abs(conditioning[k]) + 1e-8) << k;
    // An absolute tolerance, because a projected value is a sum of products that can nearly
    // cancel, and a share of a tiny result would be too strict for single precision.
    for (std::size_t k = 0; k < reprojected.size(); ++k)
        ASSERT_NEAR(projected.audioPrompt[k], reprojected[k], 2e-4) << k;
}

TEST(PocketTtsVoiceCloner, RefusesOutputsAndProjectionsItCannotUse) {
    // Long enough to pass the length check, so each case reaches the refusal it is about.
    const auto samples = steppedSignal(72'000);
    // One value too few in the first matrix here and one too many in the second below: the message
    // gives both sizes, so the cases also fix which one comes first.
    auto shortPinv = generatedProjection();
    shortPinv.encoderRecoverPinv.pop_back();
    auto longTarget = generatedProjection();
    longTarget.targetProj.push_back(0.0F);
    struct Case {
        const char* encoder;
        std::optional<Cloner::SpeakerProjection> projection;
        std::string text;
    };
    // The narrow encoder is refused only because a projection is given, as its matrices fit frames
    // of 1,024 values.
    const std::vector<Case> cases = {
        {"variants/unnamed", std::nullopt, "Failed to get conditioning output from encoder"},
        {"variants/rank2", std::nullopt, "Conditioning output has rank 2, expected 3"},
        {"variants/narrow", generatedProjection(),
         "Speaker projection needs conditioning frames of 1024 values, got 512"},
        {"mimi_encoderv2", shortPinv, "Speaker projection matrices must hold 32768 values each, got 32767 and 32768"},
        {"mimi_encoderv2", longTarget, "Speaker projection matrices must hold 32768 values each, got 32768 and 32769"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto encoder = testing::loadPocketTtsEncoder(c.encoder);
        expectProcessingFailed(thrownBy<PocketTTSError>([&] { Cloner::cloneVoice(samples, *encoder, c.projection); }),
                               c.text);
    }

    // Without a projection, vectors of another width are the voice as the encoder gave them.
    const auto narrow = Cloner::cloneVoice(samples, *testing::loadPocketTtsEncoder("variants/narrow"), std::nullopt);
    // The width of 512 does not change the frame count, which comes from the samples alone.
    EXPECT_EQ(narrow.promptLength, 38);
    expectFollowsEnergy(narrow, samples, 1e-5, 512);
}

// A [1, 125, 1024] array of the element type over storage laid out by the strides, value (i, j)
// = ((i × 1024 + j) mod 2048) / 2048 - 0.5, which half precision holds exactly.
struct StridedOutput {
    MLMultiArrayDataType type;
    // Counted in elements, not bytes. The first stride has no effect on an element's place,
    // because the leading dimension is 1.
    std::vector<std::int64_t> strides;
    // Elements to set aside, gaps between frames included: 125 frames at a stride of 1,048 take
    // 131,000.
    std::int64_t storage;
};

float patternValue(std::int64_t i, std::int64_t j) {
    // Each value is a multiple of 1/2048 no larger than 0.5 in size, so a half-precision round
    // trip is exact and the test can compare for equality. Value (1, 512) is 1536 / 2048 - 0.5 =
    // 0.25.
    return static_cast<float>((i * 1024 + j) % 2048) / 2048.0F - 0.5F;
}

// The caller passes in the storage and must keep it alive as long as the array, which is built on
// its raw pointer.
std::shared_ptr<MLMultiArray> stridedArray(const StridedOutput& layout, std::vector<std::uint32_t>& storage) {
    storage.assign(static_cast<std::size_t>(layout.storage), 0xFFFFFFFFU);  // NaN padding: read it and it shows
    for (std::int64_t i = 0; i < 125; ++i) {
        for (std::int64_t j = 0; j < 1024; ++j) {
            // With strides 1,024 and 1, value (2, 3) sits at 2,051; with 1 and 125 it sits at 377,
            // since the frames are then interleaved; with padded frames of 1,048 it sits at 2,099.
            const auto offset = static_cast<std::size_t>(i * layout.strides[1] + j * layout.strides[2]);
            if (layout.type == MLMultiArrayDataType::float16) {
                // Half-precision values use two bytes each, so they fill only the first half of
                // storage that is sized for four-byte elements.
                reinterpret_cast<std::uint16_t*>(storage.data())[offset] = Float16::fromFloat(patternValue(i, j));
            } else {
                const float value = patternValue(i, j);
                // Copies the bits of the float into the integer slot, with no conversion of its
                // value.
                std::memcpy(&storage[offset], &value, sizeof value);
            }
        }
    }
    return MLMultiArray::make(storage.data(), {1, 125, 1024}, layout.type, layout.strides);
}

TEST(PocketTtsVoiceCloner, ExtractsConditioningThroughAnyStrides) {
    // A stride of 1 in the last place keeps a frame's values side by side. With 1 and 125 the
    // neighbours in memory belong to different frames, so a plain copy would give wrong values.
    const std::vector<StridedOutput> layouts = {
        {MLMultiArrayDataType::float16, {128'000, 1'024, 1}, 128'000},  // one pass
        {MLMultiArrayDataType::float16, {128'000, 1, 125}, 128'000},    // gathered
        {MLMultiArrayDataType::float32, {128'000, 1'024, 1}, 128'000},
        {MLMultiArrayDataType::float32, {128'000, 1, 125}, 128'000},
        {MLMultiArrayDataType::float32, {131'000, 1'048, 1}, 131'000},  // padded frames
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(::testing::Message() << layout.strides[1] << ", " << layout.strides[2]);
        std::vector<std::uint32_t> storage;
        const auto array = stridedArray(layout, storage);
        // Takes fewer frames than the array's 125, as cloning does for a short recording.
        const auto values = Conditioning::extractConditioning(*array, 38, 1024);
        ASSERT_EQ(values.size(), 38U * 1024U);
        for (std::int64_t i = 0; i < 38; ++i)
            for (std::int64_t j = 0; j < 1024; ++j)
                ASSERT_EQ(values[static_cast<std::size_t>(i * 1024 + j)], patternValue(i, j)) << i << ", " << j;
    }

    std::vector<std::uint32_t> storage;
    const auto array = stridedArray(layouts[1], storage);
    // More frames than the output holds must be refused, or the extraction would read past the end
    // of the storage.
    expectProcessingFailed(
        thrownBy<PocketTTSError>([&] { Conditioning::extractConditioning(*array, 126, 1024); }),
        "Conditioning extraction of 126 x 1024 values does not fit an output of 125 x 1024");
    const auto flat = MLMultiArray::make({125, 1024}, MLMultiArrayDataType::float32);
    expectProcessingFailed(thrownBy<PocketTTSError>([&] { Conditioning::extractConditioning(*flat, 38, 1024); }),
                           "Conditioning output has rank 2, expected 3");
}

TEST(PocketTtsVoiceCloner, SavedVoicesReadBackIdentical) {
    TempDir temp;
    const auto samples = steppedSignal(72'000);
    const auto voice = Cloner::cloneVoice(samples, *testing::loadPocketTtsEncoder("mimi_encoderv2"), std::nullopt);
    ASSERT_EQ(voice.promptLength, 38);
    const auto file = temp / "voice.bin";
    // Saving must replace a file that is already there; the size check below would notice if old
    // bytes were left behind.
    FileIO::write(file, "an older voice");

    std::optional<PocketTtsVoiceData> loaded;
    const auto messages = testing::systemLogMessages("PocketTtsVoiceCloner", [&] {
        Cloner::saveVoice(voice, file);
        loaded = Cloner::loadVoice(file);
    });
    const auto bytes = FileIO::read(file);
    // 38 frames of 1,024 floats at four bytes each, with no header. Loading therefore has only the
    // file size to tell the frame count from, and the log's 152 KB is this size divided by 1,024.
    ASSERT_EQ(bytes.size(), 155'648U);
    EXPECT_EQ(std::memcmp(bytes.data(), voice.audioPrompt.data(), bytes.size()), 0);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->audioPrompt, voice.audioPrompt);
    EXPECT_EQ(loaded->promptLength, 38);
    EXPECT_FALSE(loaded->cacheSnapshot.has_value());
    EXPECT_EQ(messages, (std::vector<std::string>{"Saved voice to voice.bin (152 KB)",
                                                  "Loaded voice from voice.bin: 38 frames (152 KB)"}));

    // Saving does not create a missing folder. File problems come through as FileError, not as the
    // engine's own error.
    EXPECT_THROW(Cloner::saveVoice(voice, temp / "missing" / "voice.bin"), platform::foundation::FileError);
    EXPECT_FALSE(fs::exists(temp / "missing"));
    EXPECT_THROW(Cloner::loadVoice(temp / "absent.bin"), platform::foundation::FileError);
}

TEST(PocketTtsVoiceCloner, LoadsVoiceFilesOfOneTo125Frames) {
    TempDir temp;
    struct Case {
        std::size_t bytes;
        std::int64_t frames;  // 0: refused with the text
        std::string text;
    };
    // A frame takes 4,096 bytes. The size is first cut down to whole floats, so 4,097 and 4,099
    // bytes still make 1,024 floats and load, while 4,100 bytes make 1,025 and are refused. A size
    // that holds no whole float is refused too, and 516,096 bytes are 126 frames, one over the
    // limit.
    const std::vector<Case> cases = {
        {4'096, 1, ""},
        {4'097, 1, ""},
        {4'099, 1, ""},
        {512'000, 125, ""},
        {0, 0, "Invalid voice file size: 0 bytes (not divisible by embedding dim 1024)"},
        {3, 0, "Invalid voice file size: 3 bytes (not divisible by embedding dim 1024)"},
        {4'100, 0, "Invalid voice file size: 4100 bytes (not divisible by embedding dim 1024)"},
        {8'188, 0, "Invalid voice file size: 8188 bytes (not divisible by embedding dim 1024)"},
        {516'096, 0, "Voice file too large: 126 frames (max 125)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::vector<float> values(c.bytes / sizeof(float));
        for (std::size_t k = 0; k < values.size(); ++k) values[k] = static_cast<float>(k) * 0.25F - 3.0F;
        // Bytes after the last whole float keep this filler, so a loader that used them would give
        // a different voice.
        std::string bytes(c.bytes, '\x7f');
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!values.empty()) std::memcpy(bytes.data(), values.data(), values.size() * sizeof(float));
        const auto file = temp / "voice.bin";
        FileIO::write(file, bytes);
        if (c.frames == 0) {
            expectProcessingFailed(thrownBy<PocketTTSError>([&] { Cloner::loadVoice(file); }), c.text);
            continue;
        }
        const auto voice = Cloner::loadVoice(file);
        EXPECT_EQ(voice.promptLength, c.frames);
        values.resize(static_cast<std::size_t>(c.frames) * pocketTtsVoiceClonerWidth);  // trailing bytes are ignored
        EXPECT_EQ(voice.audioPrompt, values);
    }
}

// Recordings as a user would hand them in: 44.1 kHz stereo files, made with espeak-ng and sox.
class PocketTtsVoiceClonerRecordings : public ::testing::Test {
protected:
    fs::path stereoSpeech(const std::string& name, const std::string& text) const {
        const auto mono = temp_ / (name + "-mono.wav");
        const auto stereo = temp_ / (name + ".wav");
        AudioTools::speak(mono, text, "en", 44'100);
        // Going from one channel to two, sox repeats the channel, so the first channel and a mix
        // of both carry the same signal, and the comparison holds for either way of reading the
        // file.
        AudioTools::run("sox " + AudioTools::quoted(mono) + " -c 2 " + AudioTools::quoted(stereo));
        return stereo;
    }

    TempDir temp_;
};

TEST_F(PocketTtsVoiceClonerRecordings, ClonesASpokenStereoRecordingAt24kHz) {
    const auto file = stereoSpeech("speech", "The quick brown fox jumps over the lazy dog, twice a day.");
    // Makes sure the file really needs both channel and rate conversion before its loading is
    // judged.
    ASSERT_EQ(AudioTools::probeChannels(file), 2);
    ASSERT_EQ(AudioTools::probeSampleRate(file), 44'100);

    const auto samples = Cloner::loadAudio(file);
    const double seconds = AudioTools::probeDuration(file);
    ASSERT_GT(seconds, 1.5);
    // 48 samples are 2 ms at 24 kHz, which leaves room for rounding in the resampler and in the
    // probed duration.
    EXPECT_NEAR(static_cast<double>(samples.size()), seconds * 24'000, 48.0);
    const auto reference = AudioTools::decodeFirstChannel(file, 24'000);
    // The two decoders may differ by a few samples, so the loudness is compared over the length
    // that both have.
    const double end = static_cast<double>(std::min(samples.size(), reference.size())) / 24'000;
    EXPECT_NEAR(AudioTools::rms(samples, 24'000, 0, end), AudioTools::rms(reference, 24'000, 0, end),
                0.03 * AudioTools::rms(reference, 24'000, 0, end));

    const auto voice = Cloner::cloneVoice(file, *testing::loadPocketTtsEncoder("mimi_encoderv2"), std::nullopt);
    const auto used = std::min<std::size_t>(samples.size(), 240'000);
    // Division rounded up: 72,000 samples give 38, and an exact 71,040 give 37 and not one more.
    EXPECT_EQ(voice.promptLength, static_cast<std::int64_t>((used + 1919) / 1920));
    // The prediction uses the samples from loadAudio, so this also shows that cloning from a file
    // decodes it in the same way.
    expectFollowsEnergy(voice, samples, 1e-4);
}

TEST_F(PocketTtsVoiceClonerRecordings, UsesTheFirstTenSecondsOfALongRecording) {
    const auto file = temp_ / "tone.wav";
    AudioTools::synth(file, 44'100, 2, 12.0, "sine 300 vol 0.5");
    const auto samples = Cloner::loadAudio(file);
    // Twelve seconds at 24 kHz, within 1 ms. Loading keeps the whole recording; the cut to ten
    // seconds happens in cloning, as the log shows with 240000 samples beside 12.0s.
    EXPECT_NEAR(static_cast<double>(samples.size()), 288'000.0, 24.0);

    std::optional<PocketTtsVoiceData> voice;
    const auto messages = testing::systemLogMessages("PocketTtsVoiceCloner", [&] {
        voice = Cloner::cloneVoice(file, *testing::loadPocketTtsEncoder("mimi_encoderv3"), std::nullopt);
    });
    ASSERT_TRUE(voice.has_value());
    EXPECT_EQ(voice->promptLength, 125);
    expectFollowsEnergy(*voice, samples, 1e-3);
    EXPECT_EQ(messages, (std::vector<std::string>{"Encoding 240000 samples (12.0s) padded/truncated to 240000",
                                                  "Encoded 125 frames, using 125"}));
}

TEST_F(PocketTtsVoiceClonerRecordings, ReportsRecordingsItCannotUse) {
    const auto encoder = testing::loadPocketTtsEncoder("mimi_encoderv2");
    const auto brief = temp_ / "brief.wav";
    // A readable file that is too short: it loads, and then fails the same length check as samples
    // passed in directly.
    AudioTools::synth(brief, 44'100, 2, 0.5, "sine 300 vol 0.5");
    expectProcessingFailed(thrownBy<PocketTTSError>([&] { Cloner::cloneVoice(brief, *encoder, std::nullopt); }),
                           "Audio too short for voice cloning: 0.5s (minimum 1.0s required)");

    const auto empty = temp_ / "empty.wav";
    // Writes a valid WAV header with no audio after it, so the refusal is about the missing
    // samples and not about the format.
    AudioTools::run("sox -n -r 44100 -c 2 -b 16 " + AudioTools::quoted(empty) + " trim 0 0");
    expectProcessingFailed(thrownBy<PocketTTSError>([&] { Cloner::loadAudio(empty); }),
                           "Failed to load audio file: Processing failed: Audio file contains no samples");

    // One file exists but is not audio, the other is never written. Both must give the engine's
    // error and not one from the decoder or the file system.
    for (const auto& name : {"notes.wav", "absent.wav"}) {
        SCOPED_TRACE(name);
        if (std::string(name) == "notes.wav") FileIO::write(temp_ / name, "not a recording at all");
        const auto error = thrownBy<PocketTTSError>([&] { Cloner::cloneVoice(temp_ / name, *encoder, std::nullopt); });
        EXPECT_EQ(error.errorCase(), PocketTTSError::Case::processingFailed);
        // Searching backwards from position 0 can only match at the start, so this tests for the
        // prefix. The rest depends on the decoder, so the next check asks only that some reason
        // follows.
        EXPECT_EQ(error.text().rfind("Failed to load audio file: ", 0), 0U) << error.text();
        EXPECT_GT(error.text().size(), std::string("Failed to load audio file: ").size());
    }
}

}  // namespace
}  // namespace aurivox
