#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/tts/pockettts/PocketTTSError.h"
#include "aurivox/tts/pockettts/PocketTtsConstants.h"
#include "aurivox/tts/pockettts/PocketTtsStreamCases.h"
#include "aurivox/tts/pockettts/PocketTtsStreamTestPack.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSession.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerContext.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerSession.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

using PocketTtsSynthesizer::AudioFrame;
using mirelo::testing::thrownBy;
using testing::Drained;
using testing::drain;
using testing::exhausted;
using testing::neverEnds;
using testing::sixWords;
using testing::tenWords;
using testing::threeWords;
using Model = PocketTtsModelStore::Model;
using Pack = testing::PocketTtsStreamTestPack;

std::vector<int> utterancesOf(const Drained& out) {
    std::vector<int> indices;
    for (const auto& frame : out.frames) indices.push_back(frame.utteranceIndex.value_or(-1));
    return indices;
}

std::vector<int> repeated(int value, std::size_t times, std::vector<int> before = {}) {
    before.insert(before.end(), times, value);
    return before;
}

// A cloned voice of `frames` prompt frames.
PocketTtsVoiceData clonedVoice(std::int64_t frames, std::size_t values) {
    PocketTtsVoiceData voice;
    voice.promptLength = frames;
    voice.audioPrompt.assign(values, 0.25F);
    return voice;
}

// Both kinds of session, on the pack of their placement.
class PocketTtsSessionTest : public ::testing::TestWithParam<PocketTtsModelPlacement> {
protected:
    PocketTtsSessionTest() : pack(Pack::Options{.placement = GetParam()}) {}

    bool stateful() const { return GetParam() == PocketTtsModelPlacement::aneState; }

    // A voice whose conditioning ends at `position` after `text`, with EOS first recorded at
    // step offset - 3 (never with neverEnds).
    PocketTtsVoiceData voice(const std::string& text, std::int64_t position, float offset) const {
        if (stateful()) return pack.stateVoiceEndingAt(text, position, offset);
        return pack.voiceEndingAt(text, position, offset >= neverEnds ? neverEnds : static_cast<float>(position) + offset);
    }

    std::shared_ptr<PocketTtsSession> session(const PocketTtsVoiceData& voice, std::optional<std::uint64_t> seed = 5,
                                              float temperature = 0.7F) {
        return PocketTtsSynthesizer::withModelStore(*pack.store, [&] {
            return PocketTtsSynthesizer::makeSession(voice, temperature, seed, PocketTtsLanguage::english);
        });
    }

    // The model run once per generation step, and the one run once per conditioning.
    Model stepModel() const { return stateful() ? pack.store->stateModels().generate : pack.store->flowlmStep(); }
    Model conditioningModel() const {
        return stateful() ? pack.store->stateModels().prefill : pack.store->condPrefill();
    }

    Pack pack;
};

TEST_P(PocketTtsSessionTest, EndOfSpeechTailAndBudget) {
    for (const auto& c : testing::eosCases()) {
        // The stateful model's logit carries a half-precision value: only whole offsets are exact.
        if (stateful() && !c.whole) continue;
        SCOPED_TRACE(c.name);
        const auto speaking = session(voice(c.text, c.position, c.offset));
        speaking->enqueue(c.text);
        speaking->finish();
        const auto out = drain(*speaking->frames());
        ASSERT_EQ(out.frames.size(), static_cast<std::size_t>(c.frames));
        for (std::size_t i = 0; i < out.frames.size(); ++i) {
            EXPECT_EQ(out.frames[i].frameIndex, static_cast<int>(i));
            EXPECT_EQ(out.frames[i].chunkIndex, 0);
            EXPECT_EQ(out.frames[i].chunkCount, 1);
            EXPECT_EQ(out.frames[i].utteranceIndex, 0);
            EXPECT_EQ(out.frames[i].samples.size(), 1920U);
        }
        EXPECT_EQ(out.error, c.exhaustedAt ? std::optional(exhausted(*c.exhaustedAt)) : std::nullopt);
    }
}

// The second text, enqueued while the first is generating, and a third queued before finish()
// are spoken in full, each as an utterance of its own after the one before.
TEST_P(PocketTtsSessionTest, TextsArriveWhileGeneratingAndAreSpokenInOrderAfterFinish) {
    const auto speaking = session(voice(tenWords, 100, 20 + 3));
    const auto frames = speaking->frames();
    speaking->enqueue(tenWords);
    const auto first = frames->next();
    ASSERT_TRUE(first.has_value());
    speaking->enqueue(tenWords);
    speaking->enqueue("  \n\t ");
    speaking->enqueue(tenWords);
    speaking->finish();
    speaking->enqueue(sixWords);  // after finish(): dropped
    auto out = drain(*frames);
    out.frames.insert(out.frames.begin(), *first);

    EXPECT_EQ(out.error, std::nullopt);
    EXPECT_EQ(utterancesOf(out), repeated(2, 23, repeated(1, 23, repeated(0, 23))));
    for (std::size_t i = 0; i < out.frames.size(); ++i) EXPECT_EQ(out.frames[i].frameIndex, static_cast<int>(i % 23));
    // The same text again is other audio: the noise and the decoder state ran on.
    EXPECT_NE(out.frames[0].samples, out.frames[23].samples);
}

TEST_P(PocketTtsSessionTest, BlankTextsTakeNoIndexAndAreNotLogged) {
    testing::LogCapture log;
    const auto speaking = session(voice(sixWords, 100, 5 + 3));
    speaking->enqueue(" \n ");
    speaking->enqueue(sixWords);
    speaking->finish();
    const auto out = drain(*speaking->frames());
    EXPECT_EQ(out.error, std::nullopt);
    EXPECT_EQ(utterancesOf(out), repeated(0, 8));
    const std::string logged = log.release();
    EXPECT_EQ(testing::occurrences(logged, "Session enqueued '"), 1) << logged;
    EXPECT_NE(logged.find("Session enqueued '" + sixWords + "', 1 chunk"), std::string::npos) << logged;
}

TEST_P(PocketTtsSessionTest, FinishWithNothingQueuedEndsTheFramesAtOnce) {
    const auto speaking = session(voice(tenWords, 100, neverEnds));
    speaking->finish();
    const auto out = drain(*speaking->frames());
    EXPECT_TRUE(out.frames.empty());
    EXPECT_EQ(out.error, std::nullopt);
}

// Left alone, the chunk runs its whole budget of 150 steps.
TEST_P(PocketTtsSessionTest, CancelDuringAChunkEndsWithoutErrorAndASecondCancelReturnsAtOnce) {
    const auto speaking = session(voice(tenWords, 100, neverEnds));
    const auto frames = speaking->frames();
    speaking->enqueue(tenWords);
    ASSERT_TRUE(frames->next().has_value());
    speaking->cancel();
    // The generation thread has ended: no step runs any more.
    const auto steps = stepModel()->predictionStatistics().count;
    const auto rest = drain(*frames);
    EXPECT_EQ(rest.error, std::nullopt);
    EXPECT_LT(rest.frames.size() + 1, 150U);
    speaking->cancel();
    speaking->enqueue(tenWords);
    EXPECT_FALSE(frames->next().has_value());
    EXPECT_EQ(stepModel()->predictionStatistics().count, steps);
}

// The first text ends by its estimate, the second runs out of cache: its frames come, then the
// error, and the third text is never spoken.
TEST_P(PocketTtsSessionTest, AFailingChunkEndsTheFramesWithItsErrorAfterTheEarlierOnes) {
    const auto speaking = session(voice(tenWords, 412, neverEnds));
    speaking->enqueue(threeWords);
    speaking->enqueue(tenWords);
    speaking->enqueue(sixWords);
    speaking->finish();
    const auto out = drain(*speaking->frames());
    EXPECT_EQ(utterancesOf(out), repeated(1, 100, repeated(0, 62)));
    EXPECT_EQ(out.error, exhausted(412));
    speaking->enqueue(sixWords);
    EXPECT_FALSE(speaking->frames()->next().has_value());
}

// Without the session and without the stream nobody can hear the rest: generation stops within
// a step instead of running the chunk's 150 steps, and the models are let go.
TEST_P(PocketTtsSessionTest, DroppingTheStreamAfterTheSessionStopsGeneration) {
    const Model steps = stepModel();
    const long baseline = steps.use_count();
    const auto before = steps->predictionStatistics().count;
    {
        auto frames = [&] {
            const auto speaking = session(voice(tenWords, 100, neverEnds));
            speaking->enqueue(tenWords);
            return speaking->frames();
        }();
        ASSERT_TRUE(frames->next().has_value());
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (steps.use_count() > baseline && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    EXPECT_EQ(steps.use_count(), baseline);
    EXPECT_LT(steps->predictionStatistics().count - before, 150U);
}

// A session released while its caller still reads the frames speaks what was queued, then ends.
TEST_P(PocketTtsSessionTest, AReleasedSessionStillSpeaksWhatWasQueued) {
    auto speaking = session(voice(sixWords, 100, 5 + 3));
    const auto frames = speaking->frames();
    speaking->enqueue(sixWords);
    speaking.reset();
    const auto out = drain(*frames);
    EXPECT_EQ(out.error, std::nullopt);
    EXPECT_EQ(utterancesOf(out), repeated(0, 8));
}

TEST_P(PocketTtsSessionTest, TheSameSeedAndTextsGiveTheSameFrames) {
    const auto speak = [&](std::uint64_t seed) {
        const auto speaking = session(voice(tenWords, 100, 6 + 3), seed);
        speaking->enqueue(tenWords);
        speaking->enqueue(tenWords);
        speaking->finish();
        return drain(*speaking->frames());
    };
    const auto first = speak(9);
    const auto second = speak(9);
    const auto other = speak(10);
    ASSERT_EQ(first.frames.size(), 18U);
    ASSERT_EQ(second.frames.size(), 18U);
    ASSERT_EQ(other.frames.size(), 18U);
    for (std::size_t i = 0; i < first.frames.size(); ++i)
        EXPECT_EQ(0, std::memcmp(first.frames[i].samples.data(), second.frames[i].samples.data(), 1920 * sizeof(float)));
    EXPECT_NE(first.frames[0].samples, other.frames[0].samples);
}

// The voice is conditioned once per session: two chunks cost one conditioning of the prompt and
// one of each chunk's text.
TEST_P(PocketTtsSessionTest, AClonedVoiceIsConditionedOncePerSession) {
    const Model conditioning = conditioningModel();
    const auto before = conditioning->predictionStatistics().count;
    std::string sentences;
    for (int i = 0; i < 8; ++i) sentences += "One two three four five six seven eight nine ten. ";
    testing::LogCapture log;
    const auto speaking = session(clonedVoice(2, 2048));
    speaking->enqueue(sentences);
    speaking->finish();
    const auto out = drain(*speaking->frames());
    ASSERT_EQ(out.error, std::nullopt);
    ASSERT_FALSE(out.frames.empty());
    const int chunks = out.frames.back().chunkCount;
    EXPECT_GE(chunks, 2);
    EXPECT_EQ(out.frames.back().chunkIndex, chunks - 1);
    EXPECT_EQ(conditioning->predictionStatistics().count - before, static_cast<std::uint64_t>(1 + chunks));
    const std::string logged = log.release();
    if (stateful()) {
        EXPECT_EQ(testing::occurrences(logged, "Session state voice snapshot ready at position 3"), 1) << logged;
    } else {
        EXPECT_EQ(testing::occurrences(logged, "Session voice prefill at position 3"), 1) << logged;
    }
}

// A built-in voice's cache is used as it is, and a voice without frames conditions nothing.
TEST_P(PocketTtsSessionTest, SnapshotAndEmptyVoicesRunNoVoiceConditioning) {
    const Model conditioning = conditioningModel();
    for (const auto& given : {voice(sixWords, 100, 5 + 3), PocketTtsVoiceData{}}) {
        const auto before = conditioning->predictionStatistics().count;
        const auto speaking = session(given);
        speaking->enqueue(sixWords);
        speaking->finish();
        const auto out = drain(*speaking->frames());
        EXPECT_EQ(out.error, std::nullopt);
        EXPECT_FALSE(out.frames.empty());
        EXPECT_EQ(conditioning->predictionStatistics().count - before, 1U);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PocketTtsSessionTest,
                         ::testing::Values(PocketTtsModelPlacement::gpu, PocketTtsModelPlacement::aneState),
                         [](const auto& info) {
                             return info.param == PocketTtsModelPlacement::aneState ? std::string("stateful")
                                                                                    : std::string("cache");
                         });

TEST(PocketTtsSessionFactory, RefusesAMissingStoreABadTemperatureAndAnImpossibleVoice) {
    Pack pack;
    const auto make = [&](const PocketTtsVoiceData& voice, float temperature) {
        return PocketTtsSynthesizer::withModelStore(*pack.store, [&] {
            return PocketTtsSynthesizer::makeSession(voice, temperature, 1, PocketTtsLanguage::english);
        });
    };
    const auto noStore = thrownBy<PocketTTSError>(
        [] { PocketTtsSynthesizer::makeSession(PocketTtsVoiceData{}, 0.7F, 1, PocketTtsLanguage::english); });
    EXPECT_EQ(noStore.text(), "PocketTtsSynthesizer requires a model store context.");
    const auto noStateStore = thrownBy<PocketTTSError>([] {
        PocketTtsSynthesizer::makeStateSession(PocketTtsVoiceData{}, 0.7F, 1, PocketTtsLanguage::english, 512);
    });
    EXPECT_EQ(noStateStore.text(), "PocketTtsSynthesizer requires a model store context.");

    for (const float temperature : {-1.0F, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_EQ(thrownBy<PocketTTSError>([&] { make(PocketTtsVoiceData{}, temperature); }).text(),
                  "PocketTTS temperature must not be negative");
    }
    // A prompt shorter than its frames is refused before any model call.
    EXPECT_EQ(thrownBy<PocketTTSError>([&] { make(clonedVoice(2, 2047), 0.7F); }).text(),
              "audio prompt has 2047 floats, too few for 2 frames of 1024");
    // A voice that leaves no room for text in the cache.
    EXPECT_EQ(thrownBy<PocketTTSError>([&] { make(pack.voiceEndingAt(testing::oneWord, 520, 0.0F), 0.7F); })
                  .errorCase(),
              PocketTTSError::Case::processingFailed);
}

TEST(PocketTtsSessionFactory, AClonedVoiceNeedsTheBosBeforeVoiceVector) {
    const auto cloned = clonedVoice(1, 1024);
    {
        Pack pack({.placement = PocketTtsModelPlacement::gpu, .bosBeforeVoiceValues = std::nullopt});
        const auto error = thrownBy<PocketTTSError>([&] {
            PocketTtsSynthesizer::withModelStore(*pack.store, [&] {
                return PocketTtsSynthesizer::makeSession(cloned, 0.7F, 1, PocketTtsLanguage::english);
            });
        });
        EXPECT_EQ(error.text(),
                  "PocketTTS v1 cloned-voice prefill requires bos_before_voice constant. Re-download the language pack "
                  "to get constants_bin/bos_before_voice.bin.");
    }

    // The stateful session conditions its voice at its first chunk, so the stream ends with it.
    Pack pack({.placement = PocketTtsModelPlacement::aneState, .bosBeforeVoiceValues = std::nullopt});
    const auto speaking = PocketTtsSynthesizer::withModelStore(*pack.store, [&] {
        return PocketTtsSynthesizer::makeSession(cloned, 0.7F, 1, PocketTtsLanguage::english);
    });
    speaking->enqueue(sixWords);
    speaking->finish();
    const auto out = drain(*speaking->frames());
    EXPECT_TRUE(out.frames.empty());
    EXPECT_EQ(out.error,
              "PocketTTS cloned-voice prefill requires bos_before_voice constant. Re-download the language pack.");
}

}  // namespace
}  // namespace aurivox
