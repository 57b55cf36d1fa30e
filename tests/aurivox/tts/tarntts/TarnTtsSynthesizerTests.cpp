/*
 * Compares the whole synthesis with a reference computed by numpy, and checks the limits and the
 * order in which inputs are refused. The suite's setup creates one spoken recording, cuts prompts
 * from it, loads one store and computes the reference cases once, since these steps are too slow
 * to repeat for each test. Tests then pick a case by name, synthesize it with the same inputs and
 * compare the frame counts and samples within a tolerance. The last two tests need none of this
 * and exercise the copying of model output rows on small arrays.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/shared/AudioConverter.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/ModelHub.h"
#include "aurivox/tts/tarntts/TarnTtsConstants.h"
#include "aurivox/tts/tarntts/TarnTtsError.h"
#include "aurivox/tts/tarntts/TarnTtsGaussianNoise.h"
#include "aurivox/tts/tarntts/TarnTtsModelStore.h"
#include "aurivox/tts/tarntts/TarnTtsSolver.h"
#include "aurivox/tts/tarntts/TarnTtsSynthesizer.h"
#include "aurivox/tts/tarntts/TarnTtsTestSupport.h"
#include "platform/accelerate/vDSP.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

using mirelo::testing::thrownBy;
using mirelo::testing::AudioTools::quoted;
using TarnTtsSynthesizerCase = TarnTtsError::Case;
using Ids = std::vector<std::int64_t>;
using Samples = std::vector<float>;

// The seed shared by most cases. The Reference struct has a member of the same name, but in the
// tests the bare name means this one.
constexpr std::uint64_t seed = 42;

// Distinct ids of the generated vocabulary, `count` of them starting at the `from`th.
Ids ids(std::size_t count, std::size_t from = 0) {
    // Multiplying by 7 modulo 37 visits all 37 residues before repeating, as 7 and 37 have no
    // common factor. Values lie between 10 and 46: ids(3) is 10, 17, 24. Beyond 37 entries they
    // repeat, so ids(40) ends with the three it began with.
    Ids out(count);
    for (std::size_t i = 0; i < count; ++i) out[i] = 10 + static_cast<std::int64_t>(((from + i) * 7) % 37);
    return out;
}

// The level is measured once, before the loop changes the samples. The input must not be silent,
// because the gain is a division by that level.
Samples scaledToRms(Samples samples, float rms) {
    const float now = platform::accelerate::vDSP::rmsqv(samples.data(), samples.size());
    for (float& sample : samples) sample *= rms / now;
    return samples;
}

// One spoken recording at 24 kHz (about ten seconds) and the prompts cut from it; the store over
// the generated model folder; and numpy's synthesis of the cases compared against it, computed
// once for the suite.
class TarnTtsSynthesizerTest : public ::testing::Test {
protected:
    // The inputs of one synthesis, handed unchanged to numpy and to the synthesizer. The name is
    // also the key under which the reference results are read back.
    struct Reference {
        const char* name;
        Samples prompt;
        Ids promptIds;
        Ids textIds;
        float speed;
        std::uint64_t seed;
    };

    // The order matters: the recording must exist before prompts can be cut from it, and the
    // reference needs the prompts. Results are plain static state that the tests only read.
    static void SetUpTestSuite() {
        using mirelo::testing::AudioTools::run;
        using mirelo::testing::AudioTools::speak;
        dir = std::make_unique<mirelo::testing::TempDir>();
        speak(*dir / "speech.wav",
              "Every morning the old lighthouse keeper climbed the winding stairs, polished the great brass lamp, "
              "and wrote the weather in his notebook before the fishing boats went out to sea.",
              "en", 24000);
        // The six-second file is a separate cut, used to show that what follows the fifth second
        // has no effect.
        run("sox " + quoted(*dir / "speech.wav") + " " + quoted(*dir / "six.wav") + " trim 0 6");
        const AudioConverter converter(24000.0);
        speech = new Samples(converter.resampleAudioFile((*dir / "speech.wav").string()));
        sixSeconds = new Samples(converter.resampleAudioFile((*dir / "six.wav").string()));
        // 144000 samples are six seconds at 24 kHz. A longer recording guarantees a full
        // six-second cut and keeps the five-second prompt within bounds. A failed ASSERT leaves
        // this function at once, so the steps below do not run.
        ASSERT_GT(speech->size(), 144000u);

        // The generated folder is complete, so nothing reaches the network.
        ModelHub::setOfflineMode(true);
        store = std::make_shared<TarnTtsModelStore>(std::filesystem::path(AURIVOX_TARNTTS_TEST_MODELS), "gpu");
        store->loadIfNeeded();
        // The switch goes back off after the load so that it does not carry over to other suites.
        // Vocoders opened later come from the same folder on disk.
        ModelHub::setOfflineMode(false);

        reference = std::make_unique<testing::TarnTtsReference>(*dir / "reference");
        // 120000 samples make 469 frames, so the cases sit on chosen edges. "G282" and "G283" lie
        // on both sides of the smaller vocoder bucket. "F1024" gives 469 ÷ speed = 554.5, rounded
        // up to 555, and 469 + 555 = 1024; the half frame absorbs the rounding of the speed to
        // single precision. "N255" has 127 + 128 ids, which with the pad slot fill 256 places.
        references = new std::vector<Reference>{
            // The one seed all numerics are followed through: 5 s at the recording's own loudness.
            {"speech", fiveSeconds(), ids(30), ids(20, 30), 1.2F, seed},
            {"seed0", fiveSeconds(), ids(30), ids(20, 30), 1.2F, 0},
            {"rms0.05", scaledToRms(fiveSeconds(), 0.05F), ids(40), ids(20, 40), 1.0F, seed},
            {"rms0.1", scaledToRms(fiveSeconds(), 0.1F), ids(40), ids(20, 40), 1.0F, seed},
            {"rms0.2", scaledToRms(fiveSeconds(), 0.2F), ids(40), ids(20, 40), 1.0F, seed},
            {"G282", withFrames(282), ids(1), ids(1, 1), 1.0F, seed},
            {"G283", withFrames(283), ids(1), ids(1, 1), 1.0F, seed},
            {"F1024", fiveSeconds(), ids(1), ids(1, 1), static_cast<float>(469 / 554.5), seed},
            {"N255", fiveSeconds(), ids(127), ids(128, 127), 1.0F, seed},
        };
        // The cases and the noise request are handed over first, and run() follows once for the
        // whole batch; the tests read the results only after that.
        for (const auto& r : *references) {
            reference->synth(r.name, r.prompt, r.promptIds, r.textIds, r.speed, r.seed);
        }
        reference->noise("seed", seed, 1000);
        reference->run();
    }

    // Goes backwards through the setup. The reference keeps its files below `dir`, so the
    // temporary folder is the last to go.
    static void TearDownTestSuite() {
        delete references;
        reference.reset();
        store.reset();
        delete sixSeconds;
        delete speech;
        dir.reset();
    }

    // Each call returns a new synthesizer over the one shared store, so tests share the loaded
    // models but no synthesizer.
    static TarnTtsSynthesizer synthesizer() { return {AppLogger("TarnTtsSynthesizer"), store}; }

    static Samples fiveSeconds() { return {speech->begin(), speech->begin() + 120000}; }
    // The fewest samples that give `frames` mel frames, from where the speech is already loud.
    static Samples withFrames(std::size_t frames) {
        // Starting at a loud sample keeps very short prompts from being refused as silent. A
        // single frame is only 128 samples, which could otherwise fall into the quiet lead-in.
        const auto loud = std::find_if(speech->begin(), speech->end(), [](float s) { return std::fabs(s) > 0.05F; });
        // The frame count is the length divided by 256 and rounded to the nearest: 128 samples
        // give 1 frame, 384 give 2, and 127 give none.
        const std::size_t count = frames * 256 - 128;
        return {loud, loud + static_cast<std::ptrdiff_t>(count)};
    }
    // The name must be one from the list in the setup, because the result of the search is
    // dereferenced directly.
    static const Reference& referenceCase(const std::string& name) {
        return *std::find_if(references->begin(), references->end(),
                             [&](const Reference& r) { return r.name == name; });
    }
    static TarnTtsSynthesisResult synthesize(const Reference& r) {
        return synthesizer().synthesize(r.promptIds, r.textIds, r.prompt, r.speed, r.seed);
    }

    // Compares the frame counts first, so that a wrong duration is reported as such and not as a
    // long list of differing samples. G frames give (G − 1) × 512 samples at 48 kHz, for example
    // 281 × 512 = 143872 for 282 frames. A failed ASSERT ends this helper but not the test that
    // called it.
    static void expectMatchesNumpy(const TarnTtsSynthesisResult& got, const std::string& name) {
        const auto summary = reference->summary(name);
        EXPECT_EQ(got.sampleRate, 48000) << name;
        EXPECT_EQ(got.promptFrames, summary["P"].get<std::int64_t>()) << name;
        EXPECT_EQ(got.generatedFrames, summary["G"].get<std::int64_t>()) << name;
        EXPECT_EQ(got.featuresLength, summary["F"].get<std::int64_t>()) << name;
        const Samples want = reference->floats(name, "samples");
        ASSERT_EQ(got.samples.size(), want.size()) << name;
        ASSERT_EQ(got.samples.size(), static_cast<std::size_t>((got.generatedFrames - 1) * 512)) << name;
        for (std::size_t i = 0; i < want.size(); ++i) ASSERT_NEAR(got.samples[i], want[i], 2e-4) << name << " @" << i;
    }

    // GoogleTest builds a new fixture object for each test, so what the suite shares has to be
    // static. The raw pointers are owned here and freed in TearDownTestSuite.
    static inline std::unique_ptr<mirelo::testing::TempDir> dir;
    static inline Samples* speech = nullptr;
    static inline Samples* sixSeconds = nullptr;
    static inline std::shared_ptr<TarnTtsModelStore> store;
    static inline std::unique_ptr<testing::TarnTtsReference> reference;
    static inline std::vector<Reference>* references = nullptr;
};

TEST_F(TarnTtsSynthesizerTest, NoiseFollowsNumpyForOneSeed) {
    std::vector<float> noise(1000);
    TarnTtsGaussianNoise(seed).fill(noise);
    const std::vector<float> want = reference->floats("seed", "noise");
    ASSERT_EQ(want.size(), noise.size());
    // The tolerance grows with the size of the value: 1e-6 near zero and 3e-6 for a value of 2.
    for (std::size_t i = 0; i < want.size(); ++i) ASSERT_NEAR(noise[i], want[i], 1e-6F * (1 + std::fabs(want[i])));

    // The whole synthesis starts from the same values, frame by frame.
    const auto summary = reference->summary("speech");
    const auto frames = summary["F"].get<std::size_t>();
    const std::vector<float> states = reference->floats("speech", "x");
    // Five states of `frames` × 100 values: the starting noise and the state after each of the
    // four steps. Only the first of the five is compared here.
    ASSERT_EQ(states.size(), 5 * frames * 100);
    std::vector<float> start(frames * 100);
    // The generator is built anew from the seed, so the sequence begins again at its first value.
    TarnTtsGaussianNoise(seed).fill(start);
    for (std::size_t i = 0; i < start.size(); ++i) ASSERT_NEAR(start[i], states[i], 1e-6F * (1 + std::fabs(start[i])));
}

TEST_F(TarnTtsSynthesizerTest, TheFourStepsFollowNumpy) {
    // Each of numpy's states and velocities, advanced by the solver over the engine's schedule, gives
    // numpy's next state.
    const auto frames = reference->summary("speech")["F"].get<std::size_t>();
    const std::size_t count = frames * 100;
    const std::vector<float> states = reference->floats("speech", "x");
    const std::vector<float> velocities = reference->floats("speech", "v");
    // There is one velocity per step, so four blocks here against five states.
    ASSERT_EQ(velocities.size(), 4 * count);
    const std::vector<double> times = TarnTtsSolver::timeSteps(4, 0.5);
    std::vector<float> scratch(count);
    for (std::size_t k = 0; k < 4; ++k) {
        // Each step starts from numpy's state instead of the result of the step before, so errors
        // do not add up and a failure points to one step. It is a copy because the update
        // overwrites it.
        std::vector<float> x(states.begin() + static_cast<std::ptrdiff_t>(k * count),
                             states.begin() + static_cast<std::ptrdiff_t>((k + 1) * count));
        const std::span<const float> v(velocities.data() + k * count, count);
        // Times k and k + 1 bound the step, and the flag is set for k = 3, whose end is time 1.
        TarnTtsSolver::anchorEulerUpdate(x, v, static_cast<float>(times[k]), static_cast<float>(times[k + 1]), k == 3,
                                         scratch);
        for (std::size_t i = 0; i < count; ++i) ASSERT_NEAR(x[i], states[(k + 1) * count + i], 1e-5) << "step " << k;
    }
}

TEST_F(TarnTtsSynthesizerTest, SamplesFollowNumpy) {
    // The remaining reference cases, for the seed and the loudness, are compared in tests of their
    // own.
    for (const char* name : {"speech", "G282", "G283", "F1024", "N255"}) {
        expectMatchesNumpy(synthesize(referenceCase(name)), name);
    }
    // The followed case clips some of its samples and leaves most alone.
    const auto clipped = reference->summary("speech")["clipped"].get<std::int64_t>();
    // Guards the value of the comparison: with no clipped sample the limiter would go untested,
    // and with too many the samples would say little about the synthesis.
    EXPECT_GT(clipped, 0);
    EXPECT_LT(clipped, static_cast<std::int64_t>(reference->floats("speech", "samples").size() / 4));
}

// The four decoder predictions are the four steps of the schedule. The counters run on over the
// life of the shared store, so only the difference between two readings counts. Reading them also
// opens the 282-frame vocoder if no test has done so, which puts that load before the log capture.
TEST_F(TarnTtsSynthesizerTest, OneEncoderFourDecoderAndOneVocoderPredictionPerSynthesis) {
    const auto counts = [] {
        return std::array<std::uint64_t, 3>{store->textEncoder()->predictionStatistics().count,
                                            store->fmDecoder()->predictionStatistics().count,
                                            store->vocoder(282)->predictionStatistics().count};
    };
    // This case generates exactly 282 frames, so the vocoder asked for in `counts` is the one the
    // synthesis uses.
    const Reference& r = referenceCase("G282");
    const auto before = counts();
    testing::LogCapture log;
    const auto result = synthesize(r);
    const std::string logged = log.release();
    const auto after = counts();
    EXPECT_EQ(after[0] - before[0], 1u);
    EXPECT_EQ(after[1] - before[1], 4u);
    EXPECT_EQ(after[2] - before[2], 1u);
    EXPECT_NE(logged.find("TarnTTS synth: prompt 282 frames, generated 282 frames (bucket 282), " +
                          std::to_string(281 * 512) + " samples @48kHz"),
              std::string::npos)
        << logged;
    EXPECT_EQ(result.samples.size(), 281u * 512);
}

// A seed of 0 is replaced by TarnTtsGaussianNoise::fallbackSeed. Equality is exact, because both
// calls must draw the same noise and do the same arithmetic.
TEST_F(TarnTtsSynthesizerTest, TheFallbackSeedStandsInForZero) {
    const Reference& r = referenceCase("seed0");
    const auto zero = synthesize(r);
    const auto fallback =
        synthesizer().synthesize(r.promptIds, r.textIds, r.prompt, r.speed, TarnTtsGaussianNoise::fallbackSeed);
    EXPECT_EQ(zero.samples, fallback.samples);
    expectMatchesNumpy(zero, "seed0");
    // The same inputs and seed give the same samples; another seed others.
    EXPECT_EQ(synthesize(referenceCase("speech")).samples, synthesize(referenceCase("speech")).samples);
    // "seed0" and "speech" have equal prompts, ids and speed, so the difference can come only from
    // the seed.
    EXPECT_NE(zero.samples, synthesize(referenceCase("speech")).samples);
}

// A prompt quieter than 0.1 is raised to that level and the output is lowered by the same factor.
// At 0.05 the factor is 2, so the result should be half of what the 0.1 prompt gives. A louder
// prompt is left as it is, which is why the 0.2 case differs from the 0.1 case.
TEST_F(TarnTtsSynthesizerTest, QuietPromptsAreRaisedAndTheSpeechLoweredBack) {
    const auto quiet = synthesize(referenceCase("rms0.05"));
    const auto target = synthesize(referenceCase("rms0.1"));
    const auto loud = synthesize(referenceCase("rms0.2"));
    expectMatchesNumpy(quiet, "rms0.05");
    expectMatchesNumpy(loud, "rms0.2");
    EXPECT_TRUE(reference->summary("rms0.05")["raised"].get<bool>());
    EXPECT_FALSE(reference->summary("rms0.2")["raised"].get<bool>());
    // Raised by 2 before the analysis, so the decoder sees the prompt at 0.1, and halved after
    // the clipping.
    ASSERT_EQ(quiet.samples.size(), target.samples.size());
    for (std::size_t i = 0; i < quiet.samples.size(); ++i) {
        ASSERT_NEAR(quiet.samples[i], 0.5F * target.samples[i], 1e-5) << i;
        // Clipping comes before the lowering: samples limited to 1 end at no more than 0.5. The
        // other order would let values up to 1 through.
        ASSERT_LE(std::fabs(quiet.samples[i]), 0.5F + 1e-6F);
    }
    EXPECT_NE(loud.samples, target.samples);
}

TEST_F(TarnTtsSynthesizerTest, OnlyTheFirstFiveSecondsOfAPromptCount) {
    ASSERT_GE(sixSeconds->size(), 144000u);
    const Reference& r = referenceCase("speech");
    const auto six = synthesizer().synthesize(r.promptIds, r.textIds, *sixSeconds, r.speed, r.seed);
    // Six seconds would give 563 frames. 469 is the count for 120000 samples, which shows that the
    // cut is made before the frames are counted.
    EXPECT_EQ(six.promptFrames, 469);
    EXPECT_EQ(six.samples, synthesize(r).samples);
}

// The two runs share the store, and their 261 and 283 generated frames lead to different vocoder
// buckets. std::launch::async puts each on its own thread. The captured references stay valid
// because both results are collected before the test ends.
TEST_F(TarnTtsSynthesizerTest, SynthesesOnOneSynthesizerMayOverlap) {
    const Reference& a = referenceCase("speech");
    const Reference& b = referenceCase("G283");
    auto first = std::async(std::launch::async, [&] { return synthesize(a).samples; });
    auto second = std::async(std::launch::async, [&] { return synthesize(b).samples; });
    const Samples firstSamples = first.get();
    const Samples secondSamples = second.get();
    // The same inputs run alone must give identical samples, so any state shared between
    // overlapping runs would show.
    EXPECT_EQ(firstSamples, synthesize(a).samples);
    EXPECT_EQ(secondSamples, synthesize(b).samples);
}

// One set of inputs with either the expected error or the expected frame counts. For an error, an
// empty `text` means that only the start of the message is checked. The two counts have meaning
// only where `failure` is empty.
struct LimitCase {
    const char* name;
    std::function<Samples()> prompt;
    Ids promptIds;
    Ids textIds;
    float speed;
    // The failure, or none for a call that succeeds with these frame counts.
    std::optional<TarnTtsSynthesizerCase> failure;
    std::string text;
    std::int64_t generated = 0;
    std::int64_t features = 0;
};

// Several rows break two rules at once to fix the order of the checks. With both id lists empty
// the prompt is named; with no samples and a speed of 0 the samples are. At F = 1025 the generated
// part is 556 frames, beyond the largest vocoder bucket as well, yet the total length is reported.
// G = 556 needs only 278 + 556 = 834 frames in total, so there the bucket limit is what stops it.
TEST_F(TarnTtsSynthesizerTest, InputsAndLimitsAreCheckedInOrder) {
    const float inf = std::numeric_limits<float>::infinity();
    const auto five = [] { return fiveSeconds(); };
    // Returns a function instead of samples, so a prompt is cut from the recording only when the
    // loop reaches its row.
    const auto frames = [](std::size_t n) { return [n] { return withFrames(n); }; };
    const std::vector<LimitCase> cases = {
        {"empty ids, prompt first", five, {}, {}, 1, TarnTtsSynthesizerCase::tokenizerFailed, "prompt produced no tokens"},
        {"empty text ids", five, ids(3), {}, 1, TarnTtsSynthesizerCase::tokenizerFailed, "text produced no tokens"},
        {"no samples before a bad speed", [] { return Samples{}; }, ids(3), ids(3), 0, TarnTtsSynthesizerCase::invalidPromptAudio,
         "no samples"},
        {"speed 0", five, ids(3), ids(3), 0, TarnTtsSynthesizerCase::invalidPromptAudio, "speed must be > 0 (got 0.0)"},
        {"negative speed", five, ids(3), ids(3), -1, TarnTtsSynthesizerCase::invalidPromptAudio, "speed must be > 0 (got -1.0)"},
        {"speed NaN", five, ids(3), ids(3), std::numeric_limits<float>::quiet_NaN(), TarnTtsSynthesizerCase::invalidPromptAudio,
         "speed must be > 0 (got nan)"},
        {"silence", [] { return Samples(24000, 0.0F); }, ids(3), ids(3), 1, TarnTtsSynthesizerCase::invalidPromptAudio,
         "prompt audio is silent"},
        {"127 samples: too short for a frame",
         [] {
             Samples prompt = withFrames(1);
             // One sample fewer than the 128 that make a single frame. The samples are loud, so
             // the refusal is for the length and not for silence.
             prompt.resize(127);
             return prompt;
         },
         ids(3), ids(3), 1, TarnTtsSynthesizerCase::invalidPromptAudio, "prompt too short for one mel frame"},
        {"N = 256", five, ids(128), ids(128, 128), 1, TarnTtsSynthesizerCase::inputTooLong, "prompt + text tokens 256 + pad slot > 256"},
        {"speed infinite", five, ids(3), ids(3), inf, TarnTtsSynthesizerCase::tokenizerFailed,
         "estimated only 0 generated frames \u2014 text too short"},
        {"G = 1", frames(1), ids(1), ids(1, 1), 1, TarnTtsSynthesizerCase::tokenizerFailed,
         "estimated only 1 generated frames \u2014 text too short"},
        {"G = 2", frames(2), ids(1), ids(1, 1), 1, std::nullopt, "", 2, 4},
        {"F = 1025", five, ids(1), ids(1, 1), static_cast<float>(469 / 555.5), TarnTtsSynthesizerCase::inputTooLong,
         "features length 1025 > 1024 frames (shorter text or shorter prompt required)"},
        {"estimate beyond 64 bits", five, ids(1), ids(1, 1), std::numeric_limits<float>::denorm_min(),
         TarnTtsSynthesizerCase::inputTooLong, ""},
        {"G = 282", frames(282), ids(1), ids(1, 1), 1, std::nullopt, "", 282, 564},
        {"G = 283", frames(283), ids(1), ids(1, 1), 1, std::nullopt, "", 283, 566},
        {"G = 556", frames(278), ids(1), ids(2, 1), 1, TarnTtsSynthesizerCase::inputTooLong,
         "generated frames 556 exceed the largest vocoder bucket (555)"},
        {"F = 40 with N = 50", frames(20), ids(25), ids(25, 25), 1, TarnTtsSynthesizerCase::degenerateDuration,
         "TarnTTS duration estimate is degenerate: features length 40 < token count 50 yields < 1 frame per token, "
         "which would collapse every frame onto the pad slot (prompt too short or too many tokens)"},
        {"an id beyond 32 bits",
         five,
         {10, 2147483648LL},
         ids(1),
         1,
         TarnTtsSynthesizerCase::tokenizerFailed,
         "token id 2147483648 is outside the signed 32-bit range"},
        {"an id below 32 bits",
         five,
         ids(3),
         {-2147483649LL},
         1,
         TarnTtsSynthesizerCase::tokenizerFailed,
         "token id -2147483649 is outside the signed 32-bit range"},
    };
    for (const auto& c : cases) {
        const Samples prompt = c.prompt();
        if (!c.failure) {
            const auto result = synthesizer().synthesize(c.promptIds, c.textIds, prompt, c.speed, seed);
            EXPECT_EQ(result.generatedFrames, c.generated) << c.name;
            EXPECT_EQ(result.featuresLength, c.features) << c.name;
            EXPECT_EQ(result.samples.size(), static_cast<std::size_t>((c.generated - 1) * 512)) << c.name;
            // A row that succeeds has no error to examine.
            continue;
        }
        const auto error =
            thrownBy<TarnTtsError>([&] { synthesizer().synthesize(c.promptIds, c.textIds, prompt, c.speed, seed); });
        EXPECT_EQ(error.errorCase(), *c.failure) << c.name;
        // This error is described by two counts instead of a text, so its full message is
        // compared. 20 prompt frames and 25 ids on each side give 40 frames for 50 tokens.
        if (*c.failure == TarnTtsSynthesizerCase::degenerateDuration) {
            EXPECT_EQ(std::string(error.what()), c.text) << c.name;
            EXPECT_EQ(error.featuresLength(), 40);
            EXPECT_EQ(error.tokensCount(), 50);
        } else if (!c.text.empty()) {
            EXPECT_EQ(error.text(), c.text) << c.name;
        } else {
            // The number for the smallest possible speed has dozens of digits, so only the start
            // of the message is checked.
            EXPECT_TRUE(error.text().starts_with("features length ")) << error.text();
        }
    }
}

TEST(TarnTtsSynthesizerCopyRows, ReadsRowsThroughStridesAndElementTypes) {
    using platform::coreml::MLMultiArray;
    using platform::coreml::MLMultiArrayDataType;
    // Fills by logical index, row after row, whatever the strides: a 3 × 4 array has rows 0–3, 4–7
    // and 8–11 even if memory holds it by columns. Leaving the strides out gives a densely packed
    // array.
    const auto filled = [](std::vector<std::int64_t> shape, MLMultiArrayDataType type,
                           std::vector<std::int64_t> strides = {}) {
        auto array = strides.empty() ? MLMultiArray::make(std::move(shape), type)
                                     : MLMultiArray::make(std::move(shape), type, std::move(strides));
        for (std::int64_t i = 0; i < array->count(); ++i) array->setValue(i, static_cast<double>(i));
        return array;
    };
    // The target is packed without gaps, exactly rowCount × rowLength floats long.
    const auto copied = [](const MLMultiArray& array, std::int64_t rowCount, std::int64_t rowLength) {
        std::vector<float> rows(static_cast<std::size_t>(rowCount * rowLength));
        TarnTtsSynthesizer::copyRows(array, rows.data(), rowCount, rowLength, "stage");
        return rows;
    };
    // The first three values of the first two rows. Reading fewer columns than a row has must skip
    // the 3; a copy of six consecutive values would give 0 to 5.
    const std::vector<float> twoByThree{0, 1, 2, 4, 5, 6};
    // Three rows of four values stored in rows of six; the same values in half and double
    // precision; the same values stored column after column.
    EXPECT_EQ(copied(*filled({1, 3, 4}, MLMultiArrayDataType::float32, {18, 6, 1}), 2, 3), twoByThree);
    EXPECT_EQ(copied(*filled({3, 4}, MLMultiArrayDataType::float16), 2, 3), twoByThree);
    EXPECT_EQ(copied(*filled({3, 4}, MLMultiArrayDataType::float64), 2, 3), twoByThree);
    EXPECT_EQ(copied(*filled({3, 4}, MLMultiArrayDataType::float32, {1, 3}), 2, 3), twoByThree);
    EXPECT_EQ(copied(*filled({3, 4}, MLMultiArrayDataType::float16, {1, 3}), 2, 3), twoByThree);
}

TEST(TarnTtsSynthesizerCopyRows, RefusesWhatItCannotReadWithoutReadingPastTheEnd) {
    using platform::coreml::MLMultiArray;
    using platform::coreml::MLMultiArrayDataType;
    const auto refusal = [](const MLMultiArray& array, std::int64_t rowCount, std::int64_t rowLength) {
        // Larger than any read requested below, the largest being 4 × 4 = 16 values, so the
        // refusals concern the source array and not the target.
        std::vector<float> into(64);
        return thrownBy<TarnTtsError>(
            [&] { TarnTtsSynthesizer::copyRows(array, into.data(), rowCount, rowLength, "TextEncoder"); });
    };
    const auto padded = MLMultiArray::make({1, 3, 4}, MLMultiArrayDataType::float32, {18, 6, 1});
    // The array has 3 rows and 4 are asked for. The message reports shape, strides, raw type value
    // and the requested size, enough to recognise the layout from a log.
    const auto error = refusal(*padded, 4, 4);
    EXPECT_EQ(error.errorCase(), TarnTtsSynthesizerCase::inferenceFailed);
    EXPECT_EQ(error.text(), "TextEncoder");
    EXPECT_EQ(error.underlying(),
              "unexpected output layout: shape [1, 3, 4] strides [18, 6, 1] dtype 65568 for 4\u00d74 read");
    // Rows lie 6 values apart in memory but hold only 4, so 5 is refused: the shape sets the
    // limit, not the stride.
    EXPECT_EQ(refusal(*padded, 3, 5).underlying(),
              "unexpected output layout: shape [1, 3, 4] strides [18, 6, 1] dtype 65568 for 3\u00d75 read");
    // A one-dimensional array has no row dimension, so it is refused although it holds more than
    // the 4 values asked for.
    EXPECT_EQ(refusal(*MLMultiArray::make({12}, MLMultiArrayDataType::float32), 1, 4).underlying(),
              "unexpected output layout: shape [12] strides [1] dtype 65568 for 1\u00d74 read");
    // The shape would fit; it is the integer element type that is refused.
    EXPECT_EQ(refusal(*MLMultiArray::make({3, 4}, MLMultiArrayDataType::int32), 3, 4).underlying(),
              "unexpected output layout: shape [3, 4] strides [4, 1] dtype 131104 for 3\u00d74 read");
    // A leading dimension of 0 means there are no elements, even though the last two dimensions
    // look large enough.
    EXPECT_EQ(refusal(*MLMultiArray::make({0, 3, 4}, MLMultiArrayDataType::float32), 1, 4).underlying(),
              "unexpected output layout: shape [0, 3, 4] strides [12, 4, 1] dtype 65568 for 1\u00d74 read");
    // Stored by columns, rows hold 3 values and 4 are asked for. The 12 elements would cover 8
    // values in number, so the check has to go by dimension and not by total size.
    EXPECT_EQ(refusal(*MLMultiArray::make({4, 3}, MLMultiArrayDataType::float16, {1, 4}), 2, 4).underlying(),
              "unexpected output layout: shape [4, 3] strides [1, 4] dtype 65552 for 2\u00d74 read");
}

}  // namespace
}  // namespace aurivox
