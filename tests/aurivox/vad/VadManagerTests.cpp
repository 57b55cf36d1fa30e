/*
 * Drives VadManager with small test models instead of a real detector. The probe model copies
 * parts of its input into its outputs, so exact comparisons reveal which samples, context and
 * state the manager passed in; the silero model derives its probability from loudness and carried
 * state. Tests either call processChunk with a state of their own or let processAudioSamples and
 * process split the input and hand each chunk's output state to the next. Further models lack an
 * output or refuse the input, to pin the errors and log lines.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <future>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/vad/VadError.h"
#include "aurivox/vad/VadManager.h"
#include "aurivox/vad/VadTestModels.h"
#include "platform/avfoundation/AVAudioFormat.h"
#include "platform/avfoundation/AVAudioPCMBuffer.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/coreml/MLModelError.h"
#include "support/AudioTools.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using aurivox::testing::LogCapture;
using aurivox::testing::vadModel;
using mirelo::testing::thrownBy;

namespace {

namespace fs = std::filesystem;

// 1, 2, 3, ... scaled down: every sample tells where it came from.
std::vector<float> ramp(std::size_t count, float from = 1.0f) {
    // With the default start, ramp(4097) ends in 0.4097. ramp(64, 20001) runs from 2.0001 to
    // 2.0064, far above the chunk's values, so context and chunk samples cannot be mistaken for
    // each other.
    std::vector<float> values(count);
    for (std::size_t i = 0; i < count; ++i) values[i] = (from + static_cast<float>(i)) / 10000.0f;
    return values;
}

// The end is exclusive: slice(used, 4032, 4096) gives the last 64 samples.
std::vector<float> slice(const std::vector<float>& values, std::size_t from, std::size_t to) {
    return {values.begin() + static_cast<std::ptrdiff_t>(from), values.begin() + static_cast<std::ptrdiff_t>(to)};
}

std::vector<float> concat(std::vector<float> a, const std::vector<float>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A tone of the given amplitude, one chunk long.
std::vector<float> tone(float amplitude, std::size_t count = VadManager::chunkSize) {
    std::vector<float> values(count);
    for (std::size_t i = 0; i < count; ++i) values[i] = amplitude * std::sin(0.07f * static_cast<float>(i));
    return values;
}

// Loads the model anew on each call, so tests do not share a manager or a model.
VadManager probe(VadConfig config = VadConfig::defaultConfig()) {
    return VadManager(config, vadModel("silero_probe"));
}

// The probe reports the first context sample as its probability, the context and the chunk's
// first 64 samples as its hidden state and the chunk's last 128 samples as its cell state.
struct ChunkCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    std::size_t length;
};

class ChunkNormalisation : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(ChunkNormalisation, TheModelSeesExactly4096SamplesAfterTheContext) {
    VadManager manager = probe();
    const std::vector<float> chunk = ramp(GetParam().length);
    VadState state = VadState::initial();
    state.context = ramp(64, 20001);
    const VadResult result = manager.processChunk(chunk, state);

    // What the model was given: the 4,096 samples cut from the chunk or padded with its last.
    std::vector<float> used(VadManager::chunkSize, chunk.empty() ? 0.0f : chunk.back());
    // For 1,000 samples the first 1,000 places are overwritten and the other 3,096 keep the
    // padding value 0.1. For 4,097 the copy stops at 4,096. For an empty chunk nothing is copied
    // and the zeros stay.
    std::copy_n(chunk.begin(), std::min<std::size_t>(chunk.size(), VadManager::chunkSize), used.begin());
    // Exact equality is right here, since the values are only moved and not calculated with.
    EXPECT_EQ(result.outputState.hiddenState, concat(state.context, slice(used, 0, 64)));
    EXPECT_EQ(result.outputState.cellState, slice(used, 4096 - 128, 4096));
    // The context for the next call comes from the cut or padded chunk, not from the caller's
    // samples: after 1,000 samples it is 64 copies of the last one.
    EXPECT_EQ(result.outputState.context, slice(used, 4096 - 64, 4096));
    // The probability is 2.0001 here, so the manager hands on the model's value without limiting
    // it to 1.
    EXPECT_FLOAT_EQ(result.probability, state.context[0]);
    EXPECT_GE(result.processingTime, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ChunkNormalisation,
                         ::testing::Values(ChunkCase{"longer", 4097}, ChunkCase{"exact", 4096},
                                           ChunkCase{"shorter", 1000}, ChunkCase{"empty", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VadManager, TheExamplesOfPaddingAndCutting) {
    VadManager manager = probe();
    const auto longer = manager.processChunk(ramp(4097));
    EXPECT_FLOAT_EQ(longer.outputState.context.back(), 4096.0f / 10000.0f) << "sample 4,097 is never used";
    const auto shorter = manager.processChunk(ramp(1000));
    // The last 128 places begin at 3,968, well past the 1,000 real samples, so they hold nothing
    // but padding.
    EXPECT_EQ(shorter.outputState.cellState, std::vector<float>(128, 1000.0f / 10000.0f));
    EXPECT_EQ(shorter.outputState.context, std::vector<float>(64, 1000.0f / 10000.0f));
    const auto empty = manager.processChunk({});
    EXPECT_EQ(empty.outputState.context, std::vector<float>(64, 0.0f));
    EXPECT_EQ(empty.outputState.cellState, std::vector<float>(128, 0.0f));
    EXPECT_EQ(empty.probability, 0.0f) << "no state means the initial one";
}

TEST(VadManager, TenThousandSamplesMakeThreeCallsWithTheStateCarried) {
    const std::vector<float> samples = ramp(10000);
    // This model's cell state goes up by one with each call. The values 1, 2, 3 therefore appear
    // only if each chunk receives the state of the one before; starting afresh would give 1 three
    // times.
    VadManager counter(VadConfig::defaultConfig(), vadModel("silero"));
    const auto counted = counter.processAudioSamples(samples);
    // 4,096 + 4,096 + 1,808 samples: the incomplete rest gets a call of its own instead of being
    // dropped.
    ASSERT_EQ(counted.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(counted[k].outputState.cellState, std::vector<float>(128, static_cast<float>(k + 1))) << k;
    }

    VadManager manager = probe();
    // The explicit span picks the overload for samples; process also takes a file URL or a PCM
    // buffer.
    const auto results = manager.process(std::span<const float>(samples));
    ASSERT_EQ(results.size(), 3u);
    // The last piece, 1,808 samples, is padded with its last sample; its context is the end of
    // the chunk before it.
    EXPECT_EQ(results[2].outputState.hiddenState, concat(slice(samples, 8192 - 64, 8192), slice(samples, 8192, 8256)));
    EXPECT_EQ(results[2].outputState.cellState, std::vector<float>(128, samples.back()));
    // The first chunk has no predecessor, so its context is 64 zeros.
    EXPECT_EQ(results[0].outputState.hiddenState, concat(std::vector<float>(64, 0.0f), slice(samples, 0, 64)));
}

TEST(VadManager, AnEmptyInputGivesNothingEvenWithoutAModel) {
    // The typed null pointer selects the constructor that takes a ready model, not the one that
    // takes a directory.
    VadManager manager(VadConfig::defaultConfig(), std::shared_ptr<platform::coreml::MLModel>{});
    EXPECT_FALSE(manager.isAvailable());
    // Empty input returns before the model is looked at, so it does not throw, while ten samples
    // below do.
    EXPECT_TRUE(manager.processAudioSamples({}).empty());
    const auto error = thrownBy<VadError>([&] { manager.processChunk(ramp(10)); });
    EXPECT_EQ(error.errorCase(), VadError::Case::notInitialized);
    EXPECT_STREQ(error.what(), "VAD system not initialized");
    EXPECT_THROW(manager.processAudioSamples(ramp(10)), VadError);
}

struct ThresholdCase {
    const char* name;
    float probability;
    bool active;
};

class Threshold : public ::testing::TestWithParam<ThresholdCase> {};

// The probe returns the first context value as its probability, which lets each case set the
// probability directly; the chunk's samples do not matter.
TEST_P(Threshold, ActiveAtOrAboveTheThresholdAndNeverForNaN) {
    VadManager manager = probe();
    VadState state = VadState::initial();
    state.context[0] = GetParam().probability;
    const auto result = manager.processChunk(ramp(100), state);
    EXPECT_EQ(result.isVoiceActive, GetParam().active);
}

// 0.85 is the default threshold, and nextafter gives the largest float below it, so the pair
// separates "at or above" from "above". A NaN fails every ordered comparison and must come out as
// inactive.
INSTANTIATE_TEST_SUITE_P(
    Probabilities, Threshold,
    ::testing::Values(ThresholdCase{"threshold", 0.85f, true},
                      ThresholdCase{"justBelow", std::nextafter(0.85f, 0.0f), false},
                      ThresholdCase{"above", 0.9f, true}, ThresholdCase{"zero", 0.0f, false},
                      ThresholdCase{"nan", std::numeric_limits<float>::quiet_NaN(), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VadManager, TheConfigurationsThresholdDecides) {
    VadConfig config;
    config.defaultThreshold = 0.3f;
    VadManager manager = probe(config);
    EXPECT_EQ(manager.config(), config);
    EXPECT_EQ(manager.currentConfig(), config);
    VadState state = VadState::initial();
    state.context[0] = 0.3f;
    // 0.3 counts as active here but would not under the default 0.85. The chunk can be empty
    // because the probe takes the probability from the context.
    EXPECT_TRUE(manager.processChunk({}, state).isVoiceActive);
    EXPECT_EQ(VadConfig::defaultConfig().defaultThreshold, 0.85f);
    EXPECT_EQ(VadConfig::defaultConfig().computeUnits, platform::coreml::MLComputeUnits::cpuAndNeuralEngine);
}

TEST(VadManager, ProbabilityFollowsEnergyAndTheCarriedStateLiftsTheNextChunk) {
    VadManager manager(VadConfig::defaultConfig(), vadModel("silero"));
    const std::vector<float> loud = tone(0.2f);
    const std::vector<float> quiet(VadManager::chunkSize, 0.0f);
    // Both parts are exactly one chunk long, so the split falls on the border between loud and
    // quiet.
    const auto carried = manager.processAudioSamples(concat(loud, quiet));
    ASSERT_EQ(carried.size(), 2u);
    EXPECT_GT(carried[0].probability, 0.9f);
    EXPECT_TRUE(carried[0].isVoiceActive);
    // The quiet chunk holds half the loud one's probability through the hidden state...
    EXPECT_NEAR(carried[1].probability, carried[0].probability / 2, 1e-6);
    // ...which a caller that drops the state loses.
    const auto dropped = manager.processChunk(quiet);
    EXPECT_EQ(dropped.probability, 0.0f);
    // Passing the first result's state by hand must match the carrying inside processAudioSamples
    // exactly, so callers can stream chunk by chunk.
    const auto handedOn = manager.processChunk(quiet, carried[0].outputState);
    EXPECT_EQ(handedOn.probability, carried[1].probability);
}

TEST(VadManager, OutputsAreFoundByExactNameFirstThenByLowerCaseSubstring) {
    const std::vector<float> samples = concat(tone(0.05f), tone(0.01f));
    // The plain model's results are the reference. A variant that led the manager to the wrong
    // output would differ in probability or state.
    VadManager plain(VadConfig::defaultConfig(), vadModel("silero"));
    const auto expected = plain.processAudioSamples(samples);
    for (const char* variant : {"silero_substring", "silero_decoy"}) {
        VadManager manager(VadConfig::defaultConfig(), vadModel(variant));
        const auto results = manager.processAudioSamples(samples);
        ASSERT_EQ(results.size(), expected.size()) << variant;
        for (std::size_t k = 0; k < results.size(); ++k) {
            EXPECT_EQ(results[k].probability, expected[k].probability) << variant << " " << k;
            // Comparing the whole state covers the hidden and cell outputs too, which the
            // probability of a single chunk would not reveal.
            EXPECT_EQ(results[k].outputState, expected[k].outputState) << variant << " " << k;
        }
    }
}

struct MissingCase {
    const char* bundle;
    // The manager writes this detail line for the log, while payload is the text carried by the
    // exception; the two are worded differently.
    const char* logged;
    const char* payload;
};

class MissingOutput : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingOutput, IsLoggedAndThrownAsAProcessingFailure) {
    VadManager manager(VadConfig::defaultConfig(), vadModel(GetParam().bundle));
    LogCapture log;
    const auto error = thrownBy<VadError>([&] { manager.processChunk(tone(0.1f)); });
    const std::string logged = log.release();
    // The prefix is already part of the message, because the missing output is first reported as
    // an error of its own and then wrapped.
    const std::string payload = std::string("Model processing failed: ") + GetParam().payload;
    EXPECT_EQ(error.errorCase(), VadError::Case::modelProcessingFailed);
    EXPECT_EQ(error.message(), payload);
    // what() puts the prefix in front once more, giving "Model processing failed: Model processing
    // failed: No VAD output" for the first case.
    EXPECT_EQ(error.what(), "Model processing failed: " + payload);
    // The closing newline pins the end of the line, so extra text after the message would fail the
    // test.
    EXPECT_NE(logged.find(std::string("[ERROR] [Aurivox.VadManager] ") + GetParam().logged + "\n"), std::string::npos)
        << logged;
    EXPECT_NE(logged.find("[ERROR] [Aurivox.VadManager] Model processing failed: " + payload + "\n"),
              std::string::npos)
        << logged;
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, MissingOutput,
    ::testing::Values(MissingCase{"silero_no_output", "No vad output found", "No VAD output"},
                      MissingCase{"silero_no_hidden", "No new hidden state output found", "No new hidden state output"},
                      MissingCase{"silero_no_cell", "No new cell state output found", "No new cell state output"},
                      // 64 hidden values cannot give the 128 the next chunk needs.
                      MissingCase{"silero_short_hidden", "No new hidden state output found",
                                  "No new hidden state output"}),
    [](const auto& info) { return std::string(info.param.bundle); });

TEST(VadManager, APredictionErrorBecomesAProcessingFailureWithItsText) {
    // A model that takes other inputs refuses the prediction.
    VadManager manager(VadConfig::defaultConfig(), vadModel("fsmn_scorer"));
    // The expected text is taken from the model itself, so the test does not depend on its
    // wording.
    std::string modelError;
    try {
        vadModel("fsmn_scorer")->prediction(platform::coreml::MLDictionaryFeatureProvider({}));
    } catch (const platform::coreml::MLModelError& error) {
        modelError = error.what();
    }
    // Guards against a model that accepted the empty input: the text would be empty and the search
    // in the log below would match too easily.
    ASSERT_FALSE(modelError.empty());
    LogCapture log;
    const auto error = thrownBy<VadError>([&] { manager.processChunk(tone(0.1f)); });
    const std::string logged = log.release();
    // Unlike a missing output, a prediction error goes into the message without the prefix; the
    // log line adds it once.
    EXPECT_EQ(error.message(), modelError);
    EXPECT_NE(logged.find("[ERROR] [Aurivox.VadManager] Model processing failed: " + modelError), std::string::npos)
        << logged;
}

TEST(VadManager, AGivenModelTouchesNeitherDiskNorNetwork) {
    mirelo::testing::TempDir temp;
    // Home and data folders point into the temporary folder and are not created here, so anything
    // the manager wrote there would show up.
    mirelo::testing::ScopedEnv home{"HOME", (temp / "home").string()};
    mirelo::testing::ScopedEnv data{"XDG_DATA_HOME", (temp / "data").string()};
    // Points the registry at this machine, so a download attempt could not reach the real hub.
    mirelo::testing::ScopedEnv registry{"REGISTRY_URL", "http://127.0.0.1:9"};
    LogCapture log;
    VadManager manager(VadConfig::defaultConfig(), vadModel("silero"));
    // 9,000 samples take three predictions, so the check covers processing as well as
    // construction.
    manager.processAudioSamples(tone(0.1f, 9000));
    const std::string logged = log.release();
    EXPECT_TRUE(manager.isAvailable());
    // Even an empty cache folder would count as an entry and fail this.
    EXPECT_TRUE(fs::is_empty(temp.path()));
    EXPECT_NE(logged.find(":VadManager] VAD initialized with provided model"), std::string::npos) << logged;
}

TEST(VadManager, FilesAndBuffersAreConvertedTo16kHzMonoFirst) {
    mirelo::testing::TempDir temp;
    VadManager manager(VadConfig::defaultConfig(), vadModel("silero"));
    const fs::path file = temp / "tone.wav";
    // One second at 48 kHz in stereo becomes 16,000 samples: four chunks.
    mirelo::testing::AudioTools::synth(file, 48000, 2, 1.0, "sine 300 vol 0.4");
    const auto fromFile = manager.process(platform::foundation::Url::fileURL(file));
    // 16,000 samples fill three chunks and leave 3,712 for a fourth. Without resampling, 48,000
    // samples would give twelve.
    ASSERT_EQ(fromFile.size(), 4u);
    for (const auto& result : fromFile) EXPECT_TRUE(result.isVoiceActive);
    EXPECT_ANY_THROW(manager.process(platform::foundation::Url::fileURL(temp / "missing.wav")));

    using platform::avfoundation::AVAudioFormat;
    using platform::avfoundation::AVAudioPCMBuffer;
    auto buffer = *AVAudioPCMBuffer::make(*AVAudioFormat::standard(48000, 2), 24000);
    // The 24,000 passed to make is the capacity; the frame length says how many of those frames
    // hold audio.
    buffer.setFrameLength(24000);
    for (unsigned channel = 0; channel < 2; ++channel) {
        // Both channels get the same samples, so mixing them down to mono does not cancel the
        // tone.
        for (int i = 0; i < 24000; ++i) buffer.floatChannelData()[channel][i] = 0.3f * std::sin(0.04f * i);
    }
    const auto fromBuffer = manager.process(buffer);
    // Half a second at 48 kHz shrinks to a third of its samples, which makes one full chunk and a
    // second of 3,904.
    ASSERT_EQ(fromBuffer.size(), 2u) << "8,000 samples at 16 kHz";
    EXPECT_TRUE(fromBuffer[0].isVoiceActive);
}

TEST(VadManager, CallsFromSeveralThreadsAreServedOneAtATime) {
    VadManager manager(VadConfig::defaultConfig(), vadModel("silero"));
    std::vector<float> samples;
    // Quiet and loud chunks alternate, starting with a quiet one. Since a loud chunk raises the
    // probability of the quiet one after it, state leaking between calls would change the results.
    for (int k = 0; k < 6; ++k) samples = concat(samples, tone(k % 2 ? 0.2f : 0.002f));
    const auto expected = manager.processAudioSamples(samples);
    std::vector<std::future<std::vector<VadResult>>> calls;
    for (int t = 0; t < 4; ++t) {
        // The async policy forces a thread of its own for each call; the default policy could run
        // them one after another in get(). The references stay valid because the futures are
        // destroyed before the manager and samples, and their destructors wait for the calls.
        calls.push_back(std::async(std::launch::async, [&] { return manager.processAudioSamples(samples); }));
    }
    for (auto& call : calls) {
        // get() rethrows what the call threw, so a failure in a thread fails the test.
        const auto results = call.get();
        ASSERT_EQ(results.size(), expected.size());
        for (std::size_t k = 0; k < results.size(); ++k) EXPECT_EQ(results[k].probability, expected[k].probability);
    }
}

}  // namespace
