/*
 * Runs CanaryManager on a generated model set in which tones stand for tokens, so the expected
 * text follows from where the tones are placed. Audio is split into windows that pass through the
 * preprocessor and the encoder. The encoder output is transposed and masked for a decoder, which
 * continues after the prompt until the end token or its last position. The windows' tokens are
 * merged and turned into text. A probe reaches single steps, and model variants swapped into a
 * copy of the set lead to fallbacks and errors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../OfflineAsrTestSupport.h"
#include "aurivox/asr/canary/CanaryConfig.h"
#include "aurivox/asr/canary/CanaryManager.h"
#include "aurivox/shared/ASRError.h"
#include "platform/coreml/Float16.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLMultiArray.h"
#include "platform/foundation/Url.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

namespace aurivox {

// The tests' view of the recognizer's steps.
struct CanaryManagerProbe {
    using Array = platform::coreml::MLMultiArray;
    static auto preprocess(const CanaryManager& manager, const std::vector<float>& samples) {
        return manager.runPreprocessor(samples.data(), samples.size());
    }
    // The encoder takes the mel length beside the mel, so the preprocessor has to run first. The
    // result pairs the encoder array with its frame count, which are the two inputs of context.
    static auto encode(const CanaryManager& manager, const std::vector<float>& samples) {
        const auto [mel, length] = manager.runPreprocessor(samples.data(), samples.size());
        return manager.runEncoder(mel, length);
    }
    static auto context(const CanaryManager& manager, const Array& encoder, int length) {
        return manager.makeDecoderContext(encoder, length);
    }
    static int capacity(const CanaryManager& manager) { return manager.decoderCapacity(); }
    static int argmax(const Array& array) { return CanaryManager::argmax(array); }
};

}  // namespace aurivox

using namespace aurivox;
using aurivox::testing::placeTones;
using aurivox::testing::toneFrames;
using platform::coreml::Float16;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using Probe = CanaryManagerProbe;

namespace {

// The prompt fills 10 positions, 0 to 9. The token counts in the tests follow from that: 24 - 10 =
// 14 and 128 - 10 = 118.
std::vector<std::int32_t> englishPrompt() {
    const auto& prompt = CanaryConfig::promptEnTranscribePnc;
    return {prompt.begin(), prompt.end()};
}

// The generated set, loaded once: the decoder holds 24 positions, so 14 tokens after the prompt.
class CanaryRecognizer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { models_ = std::make_unique<CanaryModels>(CanaryModels::load(aurivox::testing::canarySet(), CanaryPrecision::int4)); }
    static void TearDownTestSuite() { models_.reset(); }

    static CanaryModels models() { return *models_; }
    // Built at the first call, when SetUpTestSuite has already filled models_, and shared by the
    // tests from then on. A transcription must therefore leave nothing behind that alters the next
    // one.
    static CanaryManager& manager() {
        static CanaryManager instance(*models_, englishPrompt());
        return instance;
    }
    // The encoder is exchanged in a copy, so the shared set keeps its own for the other tests.
    static CanaryModels withEncoder(const std::string& variant) {
        CanaryModels changed = *models_;
        changed.encoder = platform::coreml::MLModel::load(aurivox::testing::canaryVariant(variant));
        return changed;
    }

    // The decoding of a window opens at frame 9: the row at position 9, the last of the prompt.
    static constexpr int firstHeardFrame = 9;

private:
    static inline std::unique_ptr<CanaryModels> models_;
};

TEST_F(CanaryRecognizer, WindowsOfAtMost240000SamplesEvery192000UntilOneReachesTheEnd) {
    // Every window hears the two frames after its prompt: window 1 "Hello world", window 2
    // (from 192000) t100 t125, a window from 384000 t150.
    struct Row {
        long samples;
        std::string text;
    };
    // Windows start at 0, 192000 and 384000, so neighbours overlap by 48000 samples. The first
    // ends at 240000, and one sample more calls for a second. That one reaches 432000, so 432001
    // is the shortest length with a third.
    const Row table[] = {
        {240000, "Hello world"},
        {240001, "Hello world t100 t125"},
        {400000, "Hello world t100 t125"},
        {432001, "Hello world t100 t125 t150"},
    };
    for (const Row& row : table) {
        std::vector<float> audio = toneFrames({{0, firstHeardFrame}, {25, 1}, {50, 1}}, row.samples);
        // These tones begin at 203520, which is also frame 159 of window 1, but that window has
        // already stopped at the silence in frame 11. In the 400000 row, t150 at 395520 goes
        // unheard for the same reason: it is late in window 2, and no window starts at 384000.
        placeTones(audio, 192000 + firstHeardFrame * 1280, {{100, 1}, {125, 1}});
        placeTones(audio, 384000 + firstHeardFrame * 1280, {{150, 1}});
        EXPECT_EQ(manager().transcribe(audio), row.text) << row.samples << " samples";
    }
}

TEST_F(CanaryRecognizer, SpecialTokensAndWordMarksBecomePlainText) {
    // Token 75 sounds between the two words and leaves neither text nor a second space.
    EXPECT_EQ(manager().transcribe(toneFrames({{0, firstHeardFrame}, {25, 1}, {75, 1}, {50, 1}}, 160000)),
              "Hello world");
}

TEST_F(CanaryRecognizer, StopsAtTheEndTokenOrWhenEveryPositionIsFilled) {
    // Three tones, then silence (the end token).
    EXPECT_EQ(manager().transcribe(toneFrames({{0, firstHeardFrame}, {100, 1}, {125, 1}, {100, 1}}, 100000)),
              "t100 t125 t100");
    // Forty tones: 24 positions hold the prompt and 14 tokens.
    const std::string fourteen = "t100 t100 t100 t100 t100 t100 t100 t100 t100 t100 t100 t100 t100 t100";
    // The tones run to frame 48, far beyond the last position, so the position limit ends this
    // decoding and not silence.
    EXPECT_EQ(manager().transcribe(toneFrames({{0, firstHeardFrame}, {100, 40}}, 100000)), fourteen);
}

TEST_F(CanaryRecognizer, ADecoderWithoutADeclaredShapeHolds128Positions) {
    CanaryModels changed = models();
    changed.decoder = platform::coreml::MLModel::load(aurivox::testing::canaryVariant("decoder_undeclared"));
    CanaryManager undeclared(changed, englishPrompt());
    EXPECT_EQ(Probe::capacity(undeclared), 128);
    EXPECT_EQ(Probe::capacity(manager()), 24);
    std::string expected;
    for (int i = 0; i < 118; ++i) expected += i ? " t200" : "t200";
    // The 118 tokens come from frames 9 to 126, and the tone lasts through frame 187, so no
    // silence can end the decoding early.
    EXPECT_EQ(undeclared.transcribe(toneFrames({{0, firstHeardFrame}, {200, 179}}, 240000)), expected);
}

TEST_F(CanaryRecognizer, APromptAsLongAsTheDecoderYieldsNothing) {
    const auto audio = toneFrames({{0, firstHeardFrame}, {25, 20}}, 60000);
    // A prompt of 24 leaves no position for a token, while one of 23 leaves room for exactly one.
    CanaryManager full(models(), std::vector<std::int32_t>(24, 7));
    EXPECT_EQ(full.transcribe(audio), "");
    CanaryManager oneShort(models(), std::vector<std::int32_t>(23, 7));
    // The row at position 22 is frame 22's: still the tone.
    EXPECT_EQ(oneShort.transcribe(audio), "Hello");
}

TEST_F(CanaryRecognizer, AnEmptyBufferRunsOneWindowOfLengthZero) {
    const auto [mel, length] = Probe::preprocess(manager(), {});
    // Even without samples the preprocessor runs and reports a length, here 0.
    EXPECT_EQ(length->value(0), 0.0);
    EXPECT_EQ(manager().transcribe(std::vector<float>{}), "");
}

TEST_F(CanaryRecognizer, TheEncoderLengthMasksFramesAndDefaultsTo188) {
    // 12 frames of audio: the mask opens 12 frames, and the tone at frame 12 is not heard.
    const auto audio = toneFrames({{0, firstHeardFrame}, {25, 3}, {50, 3}}, 12 * 1280);
    // The buffer ends after frame 11, so token 50, due from frame 12, is cut off. Frames 9, 10 and
    // 11 give the three words expected below.
    const auto [encoder, length] = Probe::encode(manager(), audio);
    EXPECT_EQ(length, 12);
    const auto [embeddings, mask] = Probe::context(manager(), *encoder, length);
    EXPECT_EQ(mask->shape(), (std::vector<std::int64_t>{1, 188}));
    EXPECT_EQ(mask->value(11), 1.0);
    EXPECT_EQ(mask->value(12), 0.0);
    EXPECT_EQ(manager().transcribe(audio), "Hello Hello Hello");

    // Without a length output the full 188 frames are assumed, which is what 240000 samples come
    // to: 187.5 frames, rounded up. The mask is then open throughout.
    CanaryManager noLength(withEncoder("encoder_no_length"), englishPrompt());
    const auto [unmeasured, assumed] = Probe::encode(noLength, audio);
    EXPECT_EQ(assumed, 188);
    const auto [_, open] = Probe::context(noLength, *unmeasured, assumed);
    for (int t = 0; t < 188; ++t) ASSERT_EQ(open->value(t), 1.0) << t;
    // A length below 1 still opens the first frame.
    const auto [__, first] = Probe::context(manager(), *encoder, 0);
    EXPECT_EQ(first->value(0), 1.0);
    EXPECT_EQ(first->value(1), 0.0);
}

TEST_F(CanaryRecognizer, TheEncoderIsTransposedThroughItsStrides) {
    // A float16 encoder [1, 1024, 188] whose rows are padded to 200: element (k, t) holds
    // k + t / 1000 (rounded to half precision).
    std::vector<std::uint16_t> storage(1024 * 200, Float16::fromFloat(-99.0f));
    // The 12 padding elements of a row keep the -99, so code that takes the rows as packed picks
    // up wrong values.
    for (int k = 0; k < 1024; ++k)
        for (int t = 0; t < 188; ++t) storage[k * 200 + t] = Float16::fromFloat(k + t / 1000.0f);
    // Strides count elements: the next k lies 200 further on, not 188.
    const auto encoder = MLMultiArray::make(storage.data(), {1, 1024, 188}, MLMultiArrayDataType::float16,
                                            {1024 * 200, 200, 1});
    const auto [embeddings, mask] = Probe::context(manager(), *encoder, 188);
    EXPECT_EQ(embeddings->shape(), (std::vector<std::int64_t>{1, 188, 1024}));
    for (const auto& [t, k] : std::vector<std::pair<int, int>>{{0, 0}, {187, 5}, {3, 1023}, {100, 512}}) {
        // The context puts time first, so frame t and channel k meet at t · 1024 + k. The expected
        // value is rounded as the input was: just above 1023 half precision steps by 0.5, so
        // 1023.003 becomes 1023.
        EXPECT_EQ(embeddings->value(t * 1024 + k), Float16::toFloat(Float16::fromFloat(k + t / 1000.0f)))
            << t << ", " << k;
    }
}

TEST_F(CanaryRecognizer, AnEncoderOfFewerThan188FramesFails) {
    CanaryManager shortEncoder(withEncoder("encoder_short"), englishPrompt());
    // Missing frames are an error and are not padded. The message names the output and gives both
    // counts.
    const auto error = mirelo::testing::thrownBy<ASRError>(
        [&] { shortEncoder.transcribe(toneFrames({{25, 20}})); });
    EXPECT_EQ(error.kind(), ASRError::Kind::processingFailed);
    EXPECT_EQ(error.message(), "Canary encoder output `encoder` has 120 frames, expected 188");
}

TEST_F(CanaryRecognizer, ALengthThatIsNoNumberOrBeyond32BitsFails) {
    // Neither value fits a 32-bit integer, and in C++ converting such a floating-point value is
    // undefined, so it has to be rejected before the conversion.
    const std::pair<const char*, const char*> cases[] = {{"encoder_length_nan", "nan"},
                                                         {"encoder_length_huge", "10000000000.0"}};
    for (const auto& [variant, value] : cases) {
        CanaryManager broken(withEncoder(variant), englishPrompt());
        const auto error = mirelo::testing::thrownBy<ASRError>([&] { broken.transcribe(toneFrames({{25, 20}})); });
        EXPECT_EQ(error.kind(), ASRError::Kind::processingFailed) << variant;
        EXPECT_EQ(error.message(), std::string("Canary encoder output `encoder_length` holds ") + value +
                                       ", which is not a length");
    }
}

TEST_F(CanaryRecognizer, ArgmaxTakesTheFirstLargestAndNeverNaN) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        std::vector<float> values;
        int index;
    };
    // A later value must be strictly larger to win, so the two 3s give index 1. NaN entries are
    // passed over, and 0 is the answer when nothing wins, as with two NaNs.
    const Row table[] = {
        {{1, 3, 3, 2}, 1}, {{nan, 0.5f, nan, 0.7f}, 3}, {{-inf, -inf}, 0}, {{nan, nan}, 0}, {{-5, -1e30f, -2}, 2},
    };
    for (const Row& row : table) {
        const auto array = MLMultiArray::make({1, static_cast<std::int64_t>(row.values.size())},
                                              MLMultiArrayDataType::float32);
        std::memcpy(array->dataPointer(), row.values.data(), row.values.size() * sizeof(float));
        EXPECT_EQ(Probe::argmax(*array), row.index);
    }
    // Half-precision scores in a strided column: the logical order counts, not the storage's.
    std::vector<std::uint16_t> storage{Float16::fromFloat(1), Float16::fromFloat(9), Float16::fromFloat(4),
                                       Float16::fromFloat(9), Float16::fromFloat(7), Float16::fromFloat(9)};
    // The stride of 2 picks 1, 4 and 7 and skips the 9s. Ignoring it would read 1, 9, 4 and give
    // index 1.
    const auto strided = MLMultiArray::make(storage.data(), {3}, MLMultiArrayDataType::float16, {2});
    EXPECT_EQ(Probe::argmax(*strided), 2);
}

TEST_F(CanaryRecognizer, MergesItsWindowsAsTheCohereRecognizerDoes) {
    // The run 1 2 3 4 is common to both streams and kept once. The 8 that follows it in the first
    // gives way to the 7 of the second.
    EXPECT_EQ(CanaryManager::mergeTokenStreams({9, 1, 2, 3, 4, 8}, {1, 2, 3, 4, 7}, 32, 4),
              (std::vector<int>{9, 1, 2, 3, 4, 7}));
}

TEST_F(CanaryRecognizer, TranscribesAFile) {
    mirelo::testing::TempDir temp;
    const auto audio = toneFrames({{0, firstHeardFrame}, {25, 1}, {50, 1}}, 48000);
    const auto raw = temp / "tones.f32";
    {
        std::FILE* out = std::fopen(raw.c_str(), "wb");
        std::fwrite(audio.data(), sizeof(float), audio.size(), out);
        // Closing flushes the buffered samples, which sox has to find on disk.
        std::fclose(out);
    }
    const auto wav = temp / "tones.wav";
    // The raw file has no header, so sox must be told the rate, channel count and sample format.
    mirelo::testing::AudioTools::run("sox -t raw -r 16000 -c 1 -e floating-point -b 32 " +
                                     mirelo::testing::AudioTools::quoted(raw) + " " +
                                     mirelo::testing::AudioTools::quoted(wav));
    EXPECT_EQ(manager().transcribe(platform::foundation::Url::fileURL(wav)), "Hello world");
}

}  // namespace
