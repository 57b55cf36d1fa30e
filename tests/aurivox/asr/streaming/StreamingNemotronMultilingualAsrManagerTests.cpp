/*
 * Checks the multilingual Nemotron recognizer through its public calls and through a probe that
 * reads and sets its private state. One group of tests covers prompts, language tags and the
 * seeded prefix; another covers buffering, look-ahead, finish, reset and cleanup; the last covers
 * two switches read from the environment. Generated networks answer tones with token ids, and some
 * echo an internal value so that hidden state becomes visible as a token. Audio moves in chunks of
 * 17920 samples, which is 1.12 s or 14 frames of 80 ms.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "MultilingualTestSupport.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/AudioConverterError.h"
#include "aurivox/shared/download/LogCapture.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/ScopedEnv.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using aurivox::testing::Tokens;
using aurivox::testing::expectTokens;
using namespace aurivox::testing;
using mirelo::testing::thrownBy;
using Manager = StreamingNemotronMultilingualAsrManager;
using Probe = StreamingNemotronMultilingualAsrManagerProbe;

// Compares the private fields of a new recognizer with their expected start values. A field added
// to the recognizer needs a line here, or its start value goes unchecked.
void StreamingNemotronMultilingualAsrManagerProbe::expectInitialFields(const Manager& m) {
    // Holds the recognizer's own mutex while its fields are read directly.
    const std::lock_guard lock(m.mutex_);
    const NemotronMultilingualStreamingConfig defaults;
    EXPECT_EQ(m.logger_.category(), "NemotronMultilingualStreaming");
    EXPECT_FALSE(m.melExtractor_);
    EXPECT_FALSE(m.prefetchMelExtractor_);
    // Pointers to the members are collected so that one loop can test them without copying the
    // handles.
    for (const auto* model : {&m.encoder_, &m.decoder_, &m.joint_, &m.decoderJoint_, &m.decoderJointArgmax_,
                              &m.decoderJointNoEncProj_, &m.jointNoEncProjBatched_})
        EXPECT_EQ(*model, nullptr);
    EXPECT_EQ(m.jointNoEncProjBatchedK_, 8);
    EXPECT_EQ(m.audioConverter_.targetFormat().sampleRate(), 16000);
    EXPECT_EQ(m.audioConverter_.targetFormat().channelCount(), 1u);
    EXPECT_EQ(m.tokenizer_, nullptr);
    EXPECT_EQ(m.config_, defaults);
    EXPECT_FALSE(m.appendTerminalPunctuation_);
    EXPECT_TRUE(m.audioBuffer_.empty());
    EXPECT_EQ(m.audioBufferOffset_, 0u);
    EXPECT_TRUE(m.accumulatedTokenIds_.empty());
    EXPECT_TRUE(m.vocabularyTerms_.empty());
    EXPECT_FALSE(m.vocabularyBias_);
    EXPECT_FALSE(m.modelDirectory_);
    EXPECT_TRUE(m.accumulatedTokenTimings_.empty());
    EXPECT_EQ(m.absoluteFrameBase_, 0);
    EXPECT_TRUE(m.lastFinishTokenTimings_.empty());
    EXPECT_FALSE(m.firstDetectedLanguage_);
    for (const auto* array :
         {&m.cacheChannel_, &m.cacheTime_, &m.cacheLen_, &m.melCache_, &m.prefetchedMel_, &m.encoderStepBuf_,
          &m.encoderProjStepBuf_, &m.encProjReusable_, &m.encProjBatchReusable_, &m.tokenInputBuf_, &m.tokenLenBuf_,
          &m.prefetchedEncoded_, &m.prefetchedEncoderProj_, &m.prefetchedCacheChannel_, &m.prefetchedCacheTime_,
          &m.prefetchedCacheLen_, &m.hState_, &m.cState_})
        EXPECT_EQ(*array, nullptr);
    EXPECT_EQ(m.encoderState_, nullptr);
    for (const auto* options :
         {&m.encoderPredictionOptions_, &m.decoderPredictionOptions_, &m.jointPredictionOptions_,
          &m.decoderJointPredictionOptions_, &m.decoderJointArgmaxPredictionOptions_,
          &m.decoderJointNoEncProjPredictionOptions_, &m.jointNoEncProjBatchedPredictionOptions_})
        EXPECT_FALSE(*options);
    for (const auto nanos : {m.prepNanos_, m.encNanos_, m.decNanos_}) EXPECT_EQ(nanos, 0u);
    // Every counter here starts at 0. The rescue cursor and spans count in frames, the others in
    // chunks, windows, spans or tokens.
    for (const auto count : {m.chunkCount_, m.vadSkipCount_, m.speculativeWindowsTotal_, m.speculativeWindowsAllBlank_,
                             m.speculativeWindowsHitNonBlank_, m.vadConsecutiveLowChunks_, m.rescueFrameCursor_,
                             m.rescueSpanStartFrame_, m.rescueSpanLastSpeechFrame_, m.rescueSpanSpeechWindows_,
                             m.rescueSpanPreRollFrames_, m.rescueSilentWindowRun_, m.detectedBlankSpanCount_,
                             m.blankRescueCount_, m.processedChunks_, m.lastFinishTokenCount_,
                             m.lastFinishProcessedChunks_})
        EXPECT_EQ(count, 0);
    for (const bool flag : {m.rescueSpanOpen_, m.rescueSpanOverflowed_, m.inBlankRescue_, m.useForcedPrefix_})
        EXPECT_FALSE(flag);
    EXPECT_TRUE(m.rescueSpanAudio_.empty());
    EXPECT_TRUE(m.rescuePreRollTail_.empty());
    // The start value before a load. A recognizer with the test models holds 1024 here, the blank
    // index of their configuration.
    EXPECT_EQ(m.lastToken_, 13087);
    EXPECT_EQ(m.currentPromptId_, 101);
    EXPECT_FALSE(m.currentLanguageCode_);
    EXPECT_FALSE(m.partialCallback_);
    EXPECT_FALSE(m.lastFinishDetectedLanguage_);
    EXPECT_EQ(m.mlConfiguration_.computeUnits, platform::coreml::MLComputeUnits::cpuAndNeuralEngine);
    EXPECT_TRUE(m.mlConfiguration_.allowLowPrecisionAccumulationOnGPU);
}

namespace {

// Compares with exact equality, which suits the small whole numbers the test networks write. An
// array without elements counts as equal.
bool allEqual(const platform::coreml::MLMultiArray& array, double value) {
    for (std::int64_t i = 0; i < array.count(); ++i)
        if (array.value(i) != value) return false;
    return true;
}

// The rescue frame cursor moves only while blank-span rescue is on in this process.
std::int64_t rescueFrames(std::int64_t frames) {
    // With rescue switched off, or a threshold of zero or less, the cursor is expected to stay at
    // 0, so the tests pass under either setting of the process environment.
    return Manager::blankRescueEnabled() && Manager::rescueRmsThreshold() > 0 ? frames : 0;
}

using MultilingualState = MultilingualTest;
using MultilingualLifecycle = MultilingualTest;

TEST_F(MultilingualState, ANewRecognizerHoldsTheInitialValues) {
    // Default construction, without a folder: the public getters below must agree with the fields
    // the probe has just checked.
    Manager recognizer;
    Probe::expectInitialFields(recognizer);
    EXPECT_EQ(recognizer.promptId(), 101);
    EXPECT_EQ(recognizer.currentPromptIdValue(), 101);
    EXPECT_EQ(recognizer.detectedLanguage(), std::nullopt);
    EXPECT_FALSE(recognizer.forcedPrefixEnabled());
    EXPECT_EQ(recognizer.lastDecodeStats(), (Manager::DecodeStats{0, std::nullopt, 0}));
    EXPECT_EQ(recognizer.getPartialTranscript(), "");
    EXPECT_TRUE(recognizer.getTokenTimings().empty());

    // Const on purpose: the configuration can be read back without a mutable recognizer.
    const Manager configured(platform::coreml::MLModelConfiguration{platform::coreml::MLComputeUnits::cpuOnly, false});
    EXPECT_EQ(configured.mlConfiguration().computeUnits, platform::coreml::MLComputeUnits::cpuOnly);
    EXPECT_FALSE(configured.mlConfiguration().allowLowPrecisionAccumulationOnGPU);
}

TEST_F(MultilingualState, LanguageSettersWithoutModelsLogAndSeedNothing) {
    Manager recognizer;
    LogCapture log;
    // No language means "auto", which is logged with the default prompt 101.
    recognizer.setLanguage(std::nullopt);
    recognizer.setLanguage("de");  // not in the default dictionary: the default prompt, the code kept
    EXPECT_EQ(recognizer.promptId(), 101);
    EXPECT_EQ(Probe::currentLanguageCode(recognizer), "de");
    // An explicit prompt id overrides the one chosen by language but leaves the language code,
    // which the forced prefix looks up later.
    recognizer.setPromptId(42);
    EXPECT_EQ(recognizer.promptId(), 42);
    EXPECT_EQ(Probe::currentLanguageCode(recognizer), "de") << "only the prompt changes";
    recognizer.setForcedPrefix(true);
    EXPECT_TRUE(recognizer.forcedPrefixEnabled());
    recognizer.setForcedPrefix(false);
    const std::string logged = log.release();
    // Enabling the prefix had no tokenizer or decoder to work with, so the last token keeps its
    // start value and no error is logged.
    EXPECT_EQ(Probe::lastToken(recognizer), 13087) << "nothing to seed";
    EXPECT_EQ(recognizer.detectedLanguage(), std::nullopt);
    EXPECT_EQ(logged.find("ERROR"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Prompt id set to 101 for language auto"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Prompt id set to 101 for language de"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Forced prefix enabled"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Forced prefix disabled"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("Prompt id set to 42"), std::string::npos) << "setPromptId logs nothing";
}

TEST_F(MultilingualState, TheForcedPrefixSeedsThePredictionNetworkWithTheTag) {
    auto recognizer = loaded();
    // Selects prompt 2 through the loaded dictionary. The decoder is untouched until the prefix is
    // switched on.
    recognizer->setLanguage("de");
    EXPECT_EQ(recognizer->promptId(), 2);
    EXPECT_EQ(Probe::lastToken(*recognizer), 1024) << "no seed while the prefix is off";
    LogCapture log;
    recognizer->setForcedPrefix(true);
    EXPECT_EQ(Probe::lastToken(*recognizer), germanTag);
    // Each run of this decoder adds 1 to its hidden state, so the value counts the runs since the
    // last reset: 1 after the first seed, 2 after the second.
    EXPECT_TRUE(allEqual(*Probe::hState(*recognizer), 1)) << "the decoder ran once";
    EXPECT_EQ(recognizer->detectedLanguage(), "de") << "before any audio";
    recognizer->setForcedPrefix(true);
    EXPECT_TRUE(allEqual(*Probe::hState(*recognizer), 2)) << "every call feeds the tag again";
    const std::string logged = log.release();
    EXPECT_NE(logged.find("Forced prefix: seeded decoder with lang-tag token id 700 for de"), std::string::npos)
        << logged;

    // The seeded state decodes on: the carried tag is not emitted for its own tone.
    const auto audio = tones({{germanTag, 0.32}, {200, 0.32}, {0, 0.48}});
    recognizer->process(audio);
    EXPECT_EQ(recognizer->getPartialTranscript(), "t200");
    // The seed itself is not stored among the accumulated ids either, so it affects neither text
    // nor token counts.
    EXPECT_EQ(Probe::accumulatedTokenIds(*recognizer), (std::vector<int>{200}));

    // A reset seeds again.
    recognizer->reset();
    EXPECT_EQ(Probe::lastToken(*recognizer), germanTag);
    EXPECT_TRUE(allEqual(*Probe::hState(*recognizer), 1));
    EXPECT_EQ(recognizer->detectedLanguage(), "de");

    // A code without a tag: logged, the blank stays; the prompt follows the dictionary.
    auto other = loaded();
    LogCapture missing;
    // This code is in the prompt dictionary but has no tag token, so the prompt changes to 7 while
    // the decoder stays at the blank 1024.
    other->setLanguage("pt_br");
    other->setForcedPrefix(true);
    const std::string lines = missing.release();
    EXPECT_EQ(other->promptId(), 7);
    EXPECT_EQ(Probe::lastToken(*other), 1024);
    EXPECT_EQ(other->detectedLanguage(), std::nullopt);
    EXPECT_NE(lines.find("Forced prefix: no lang-tag token for pt_br; skipping seed"), std::string::npos) << lines;
}

TEST_F(MultilingualState, ThePromptReachesTheEncoderFromTheNextChunk) {
    // This encoder lights the channel 100 + its prompt on every frame.
    auto recognizer = loaded({.encoder = multilingualVariant("encoder_prompt_echo")});
    // Each call delivers one whole chunk, so a change made between two calls takes effect at a
    // known boundary.
    recognizer->process(silence(multilingualChunk));
    recognizer->setLanguage("fr");
    recognizer->process(silence(multilingualChunk));
    recognizer->setPromptId(7);
    recognizer->process(silence(multilingualChunk));
    // 100 + 101 for the default prompt, 100 + 3 for French, 100 + 7 for the explicit id. A channel
    // lit through all 14 frames of a chunk still gives one token, because repeats are not emitted.
    EXPECT_EQ(ids(recognizer->getTokenTimings()), (std::vector<int>{201, 103, 107}));
}

TEST_F(MultilingualState, TagsNameTheLanguageAndAreNeitherTextNorTimed) {
    auto recognizer = loaded();
    std::vector<std::string> partials;
    recognizer->setPartialCallback([&](const std::string& text) { partials.push_back(text); });
    // The French tag at 0.32 s, words before and after, then the German tag in chunk 2.
    recognizer->process(tones({{200, 0.32}, {frenchTag, 0.32}, {300, 0.48},
                               {0, 0.24}, {germanTag, 0.24}, {400, 0.32}, {0, 0.32}}));
    EXPECT_EQ(recognizer->detectedLanguage(), "fr") << "the first tag wins";
    // Tags stay in the raw id list. They are filtered out when text and timings are made, so the
    // list is longer than the timings: five ids against three.
    EXPECT_EQ(Probe::accumulatedTokenIds(*recognizer), (std::vector<int>{200, frenchTag, 300, germanTag, 400}));
    expectTokens(recognizer->getTokenTimings(), {{200, 0.0}, {300, 0.64}, {400, 1.12 + 0.48}});
    // One call per chunk that added words, with the whole transcript so far.
    EXPECT_EQ(partials, (std::vector<std::string>{"t200 t300", "t200 t300 t400"}));

    // A tag id without a piece names nothing.
    auto missing = loaded();
    // The tone fills the first three frames of a single chunk. Its id is recorded, but without a
    // piece it can be neither a word nor a language.
    missing->process(tones({{missingToneId, 0.24}, {0, 0.88}}));
    EXPECT_EQ(missing->detectedLanguage(), std::nullopt);
    EXPECT_TRUE(missing->getTokenTimings().empty());
    EXPECT_EQ(Probe::accumulatedTokenIds(*missing), (std::vector<int>{missingToneId}));
    EXPECT_EQ(missing->getPartialTranscript(), "");

    // Decoding the ids names the language when no emission did.
    Probe::setAccumulated(*missing, {englishTag, 200});
    EXPECT_EQ(missing->getPartialTranscript(), "t200");
    // Must follow getPartialTranscript(): that call decodes the list and records the language as
    // it goes.
    EXPECT_EQ(missing->detectedLanguage(), "en");
}

TEST_F(MultilingualLifecycle, NothingIsDecodedOrKeptBeforeTheModelsAreThere) {
    // Records the chunk and the look-ahead of each decoding call, so an empty list proves that no
    // chunk was started.
    ChunkRecordingRecognizer recognizer;
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { recognizer.process(silence(multilingualChunk)); },
             [&] { recognizer.process(floatBuffer(silence(100))); }, [&] { recognizer.finish(); }}) {
        EXPECT_EQ(thrownBy<ASRError>(call).kind(), ASRError::Kind::notInitialized);
    }
    // The refusal comes before buffering, so a caller may load the models and pass the same audio
    // again without doubling it.
    EXPECT_EQ(Probe::audioBufferSize(recognizer), 0u);
    // appendAudio() has no such condition: audio may be collected before the models are there.
    recognizer.appendAudio(floatBuffer(silence(1000)));
    EXPECT_EQ(Probe::audioBufferSize(recognizer), 1000u);
    EXPECT_THROW(recognizer.appendAudio(unconvertibleBuffer()), AudioConverterError);
    EXPECT_THROW(recognizer.process(unconvertibleBuffer()), AudioConverterError);
    EXPECT_EQ(Probe::audioBufferSize(recognizer), 1000u);
    EXPECT_TRUE(recognizer.calls.empty());
    EXPECT_EQ(recognizer.chunkCount(), 0);

    // A decoder without a joint is no decode path; a fused-argmax model alone passes the
    // readiness check.
    auto bare = loaded({.fused = false});
    Probe::dropModels(*bare, false, false, true);
    EXPECT_EQ(thrownBy<ASRError>([&] { bare->process(silence(multilingualChunk)); }).kind(),
              ASRError::Kind::notInitialized);
    // Calls the chunk step directly, past the readiness check in process(), to reach the second
    // check that names the usable decoding paths.
    const auto error = thrownBy<ASRError>([&] { Probe::processChunk(*bare, silence(multilingualChunk)); });
    EXPECT_EQ(std::string(error.what()),
              "ASR processing failed: No decode path: need a fused decoder_joint (B1/B3/B2) or bare decoder+joint");
}

TEST_F(MultilingualLifecycle, EachWholeChunkIsDecodedOnceWithACopiedLookAhead) {
    // 0.24 + 1.04 + 0.32 + 0.64 s is 2.24 s, two chunks. The second tone starts at 1.28 s, two
    // frames into chunk 2.
    const auto audio = tones({{150, 0.24}, {0, 1.04}, {500, 0.32}, {0, 0.64}});
    ASSERT_EQ(audio.size(), 2u * multilingualChunk);

    auto recognizer = loaded();
    // One sample short of a chunk: nothing may be decoded yet. The next call supplies that sample.
    EXPECT_EQ(recognizer->process(std::span(audio).first(17919)), "");
    EXPECT_TRUE(recognizer->calls.empty());
    recognizer->process(std::span(audio).subspan(17919, 1));
    ASSERT_EQ(recognizer->calls.size(), 1u);
    EXPECT_FALSE(recognizer->calls[0].next) << "the next chunk is not whole yet";
    // Consumed samples are skipped by moving an offset; they are not erased from the buffer after
    // each chunk.
    EXPECT_EQ(Probe::audioBufferOffset(*recognizer), static_cast<std::size_t>(multilingualChunk));
    // One chunk is 1.12 s / 0.08 s = 14 frames.
    EXPECT_EQ(Probe::rescueFrameCursor(*recognizer), rescueFrames(14));

    auto atOnce = loaded();
    atOnce->process(audio);
    ASSERT_EQ(atOnce->calls.size(), 2u);
    const std::vector<float> first(audio.begin(), audio.begin() + multilingualChunk);
    const std::vector<float> second(audio.begin() + multilingualChunk, audio.end());
    EXPECT_EQ(atOnce->calls[0].chunk, first);
    // With both chunks in the buffer, the first call also receives the second as look-ahead. It is
    // a copy and consumes nothing: the same samples arrive again as the next chunk.
    ASSERT_TRUE(atOnce->calls[0].next);
    EXPECT_EQ(*atOnce->calls[0].next, second);
    EXPECT_EQ(atOnce->calls[1].chunk, second);
    EXPECT_FALSE(atOnce->calls[1].next);
    // 500 is timed 14 + 2 = 16 frames into the stream, or 1.28 s. The base comes from chunks
    // already decoded, not from the buffer offset.
    expectTokens(atOnce->getTokenTimings(), {{150, 0.0}, {500, 1.28}});
    EXPECT_EQ(Probe::processedChunks(*atOnce), 2);
    EXPECT_EQ(Probe::absoluteFrameBase(*atOnce), 28);
    EXPECT_EQ(Probe::rescueFrameCursor(*atOnce), rescueFrames(28));
    EXPECT_EQ(atOnce->chunkCount(), 2);
    EXPECT_GT(atOnce->encNanos(), 0u);
    EXPECT_GT(atOnce->decNanos(), 0u);

    // 100 samples at a time: the same chunks, tokens and times.
    auto sliced = loaded();
    // 35840 samples are 358 slices of 100 and one of 40, which is why the last length is clamped.
    // Chunk borders fall inside slices, so the leftover has to carry over correctly.
    for (std::size_t at = 0; at < audio.size(); at += 100)
        sliced->process(std::span(audio).subspan(at, std::min<std::size_t>(100, audio.size() - at)));
    ASSERT_EQ(sliced->calls.size(), 2u);
    EXPECT_EQ(sliced->calls[0].chunk, first);
    EXPECT_EQ(sliced->calls[1].chunk, second);
    EXPECT_EQ(sliced->getTokenTimings(), atOnce->getTokenTimings());
}

TEST_F(MultilingualLifecycle, TheConsumedHeadIsCutOffAfterSixteenChunks) {
    auto recognizer = loaded({.bare = false, .stepBuffers = true});
    recognizer->process(silence(16 * multilingualChunk + 5000));
    // 16 × 17920 = 286720 consumed samples are still in front of the 5000 waiting ones; the cut
    // has not happened yet.
    EXPECT_EQ(Probe::audioBufferOffset(*recognizer), static_cast<std::size_t>(16 * multilingualChunk));
    recognizer->process(silence(multilingualChunk));
    EXPECT_EQ(recognizer->calls.size(), 17u);
    // The seventeenth chunk triggers the cut. The offset returns to 0 and the 5000 waiting samples
    // survive it.
    EXPECT_EQ(Probe::audioBufferOffset(*recognizer), 0u);
    EXPECT_EQ(Probe::audioBufferSize(*recognizer), 5000u);
    // Frame times do not depend on the buffer: the base has reached 238 although the offset is
    // back at 0.
    EXPECT_EQ(Probe::absoluteFrameBase(*recognizer), 17 * 14);
}

TEST_F(MultilingualLifecycle, FinishPadsTheRestAndRecordsTheUtterance) {
    auto recognizer = loaded();
    // 5000 samples waiting: 12920 zeros make the last chunk.
    std::vector<float> waiting = tones({{250, 0.16}});
    // The tone is 2560 samples long; silence fills it up to 5000. That is less than a chunk, so
    // process() only stores it.
    waiting.resize(5000, 0.0f);
    recognizer->process(waiting);
    const auto [text, timings] = recognizer->finishWithTokenTimings();
    EXPECT_EQ(text, "t250");
    ASSERT_EQ(recognizer->calls.size(), 1u);
    EXPECT_EQ(recognizer->calls[0].chunk.size(), static_cast<std::size_t>(multilingualChunk));
    // The waiting samples must come first and the zeros after them; padding in front would shift
    // the token times.
    EXPECT_EQ(std::vector<float>(recognizer->calls[0].chunk.begin(), recognizer->calls[0].chunk.begin() + 5000), waiting);
    EXPECT_EQ(recognizer->calls[0].chunk.back(), 0.0f);
    EXPECT_FALSE(recognizer->calls[0].next);
    EXPECT_EQ(Probe::audioBufferSize(*recognizer), 0u);
    expectTokens(timings, {{250, 0.0}});
    // The fields are the token count, the language and the number of chunks processed.
    EXPECT_EQ(recognizer->lastDecodeStats(), (Manager::DecodeStats{1, std::nullopt, 1}));
    // The timings were moved into the returned result, so the next utterance starts with an empty
    // list.
    EXPECT_TRUE(recognizer->getTokenTimings().empty());

    // Twice: nothing decoded, an empty text (no mark even when tidying), the same language
    // and chunk count.
    recognizer->setAppendTerminalPunctuation(true);
    EXPECT_EQ(recognizer->finish(), "");
    EXPECT_EQ(recognizer->calls.size(), 1u);
    EXPECT_EQ(recognizer->lastDecodeStats(), (Manager::DecodeStats{0, std::nullopt, 1}));

    // The stream goes on after finish(): times keep counting, the language stays.
    recognizer->process(tones({{germanTag, 0.16}, {300, 0.24}, {0, 0.72}}));
    EXPECT_EQ(recognizer->getPartialTranscript(), "t300") << "no mark while streaming";
    expectTokens(recognizer->getTokenTimings(), {{300, 1.12 + 0.16}});
    // Tidying changes the final text alone: a capital at the start and a full stop at the end.
    EXPECT_EQ(recognizer->finish(), "T300.");
    // Two tokens because the language tag counts as well as the word; two chunks because that
    // count runs on across finish().
    EXPECT_EQ(recognizer->lastDecodeStats(), (Manager::DecodeStats{2, "de", 2}));
    EXPECT_EQ(recognizer->detectedLanguage(), "de");

    // reset() keeps the statistics, not the timings.
    recognizer->reset();
    EXPECT_EQ(recognizer->lastDecodeStats(), (Manager::DecodeStats{2, "de", 2}));
    EXPECT_TRUE(Probe::lastFinishTokenTimings(*recognizer).empty());
    EXPECT_EQ(recognizer->detectedLanguage(), std::nullopt);
    // The punctuation choice is a setting, not stream state, and so outlives the reset.
    EXPECT_TRUE(recognizer->appendTerminalPunctuation());
}

TEST_F(MultilingualLifecycle, FinishDecodesEveryWholeChunkWaitingBeforeTheRest) {
    // Appended, never processed: two whole chunks and 5000 samples.
    auto recognizer = loaded();
    auto audio = tones({{200, 0.24}, {0, 0.88}, {300, 0.24}, {0, 0.88}, {400, 0.16}});
    // Cuts or fills the audio to 35840 + 5000 = 40840 samples, so the last tone lies wholly in the
    // incomplete third chunk.
    audio.resize(2 * multilingualChunk + 5000, 0.0f);
    recognizer->appendAudio(floatBuffer(audio));
    EXPECT_EQ(recognizer->finish(), "t200 t300 t400");
    ASSERT_EQ(recognizer->calls.size(), 3u);
    EXPECT_TRUE(recognizer->calls[0].next);
    // Only whole chunks serve as look-ahead. The 5000 samples left behind the second chunk do not
    // qualify, even though finish() pads them later.
    EXPECT_FALSE(recognizer->calls[1].next);
    EXPECT_FALSE(recognizer->calls[2].next);
    EXPECT_EQ(recognizer->lastDecodeStats().processedChunks, 3);
    EXPECT_EQ(Probe::audioBufferSize(*recognizer), 0u);

    // Nothing waiting: no chunk, the text of what was decoded.
    auto partial = loaded();
    partial->process(tones({{350, 0.24}, {0, 0.88}}));
    EXPECT_EQ(partial->finish(), "t350");
    EXPECT_EQ(partial->calls.size(), 1u);
}

TEST_F(MultilingualLifecycle, AFailingChunkStaysWaiting) {
    // The fused model lacks its logits and no separate pair is installed, so the failure comes
    // while decoding, after the encoder has run.
    auto recognizer = loaded({.bare = false, .fusedBundle = nemotronVariant("decoder_joint_no_logits")});
    const auto audio = tones({{200, 0.24}, {0, 0.88}});
    const auto error = thrownBy<ASRError>([&] { recognizer->process(audio); });
    EXPECT_EQ(std::string(error.what()), "ASR processing failed: Fused decoder_joint failed");
    // The offset is advanced after a chunk succeeds. The audio therefore stays complete and a
    // later call meets the same chunk again, as finish() does below.
    EXPECT_EQ(Probe::audioBufferOffset(*recognizer), 0u);
    EXPECT_EQ(Probe::audioBufferSize(*recognizer), audio.size());
    EXPECT_EQ(Probe::processedChunks(*recognizer), 0);
    EXPECT_THROW(recognizer->finish(), ASRError);
    // The failing finish() stops before it records an utterance, so the statistics are still those
    // of a new recognizer.
    EXPECT_EQ(recognizer->lastDecodeStats(), (Manager::DecodeStats{}));
}

TEST_F(MultilingualLifecycle, TheFusedAndTheBarePathAndBothEncoderFormsAgree) {
    // Two chunks, with a tag between the first two words: 300 starts at 0.32 + 0.24 = 0.56 s and
    // 600 at 0.32 s into chunk 2.
    const auto audio = tones({{200, 0.32}, {englishTag, 0.24}, {300, 0.4}, {0, 0.16},
                              {0, 0.32}, {600, 0.16}, {0, 0.64}});
    const struct {
        const char* name;
        Probe::Models models;
    } cases[] = {
        {"fused, caches", {.bare = false}},
        {"bare, caches", {.fused = false}},
        {"fused, state", {.encoder = multilingualVariant("encoder_stateful"), .bare = false}},
        {"bare, state, step buffers", {.encoder = multilingualVariant("encoder_stateful"), .fused = false, .stepBuffers = true}},
    };
    // Each combination must give the same text, statistics and times, so a difference points at
    // the path named in the message.
    for (const auto& c : cases) {
        auto recognizer = loaded(c.models);
        recognizer->process(audio);
        EXPECT_EQ(recognizer->finish(), "t200 t300 t600") << c.name;
        // Four tokens: three words and the English tag.
        EXPECT_EQ(recognizer->lastDecodeStats(), (Manager::DecodeStats{4, "en", 2})) << c.name;
        expectTokens(Probe::lastFinishTokenTimings(*recognizer), {{200, 0.0}, {300, 0.56}, {600, 1.12 + 0.32}});
    }
}

TEST_F(MultilingualLifecycle, ResetStatesStartsTheEncoderAfresh) {
    // Explicit caches: the length is 1 after a reset and follows the encoder.
    auto recognizer = loaded();
    EXPECT_EQ(Probe::cacheLen(*recognizer)->value(0), 1);
    EXPECT_FALSE(Probe::hasEncoderState(*recognizer));
    // Each chunk raises the length and the channel cache by 1: the length goes from 1 to 3, the
    // cache from 0 to 2.
    recognizer->process(silence(2 * multilingualChunk));
    EXPECT_EQ(Probe::cacheLen(*recognizer)->value(0), 3);
    EXPECT_TRUE(allEqual(*Probe::cacheChannel(*recognizer), 2));
    // Nine mel columns of the last chunk are kept for the next one. After a reset there is no such
    // array until another chunk has run.
    EXPECT_EQ(Probe::melCache(*recognizer)->shape()[2], 9);
    recognizer->reset();
    EXPECT_EQ(Probe::cacheLen(*recognizer)->value(0), 1);
    EXPECT_TRUE(allEqual(*Probe::cacheChannel(*recognizer), 0));
    EXPECT_EQ(Probe::melCache(*recognizer), nullptr);
    EXPECT_EQ(Probe::rescueFrameCursor(*recognizer), 0);

    // A stateful encoder: its own state carries the chunks (this one lights the channel 100 +
    // the time cache's first value), and a reset makes a fresh one.
    auto stateful = loaded({.encoder = multilingualVariant("encoder_state_echo"), .bare = false});
    EXPECT_TRUE(Probe::hasEncoderState(*stateful));
    stateful->process(silence(3 * multilingualChunk));
    // The echoed value is 0, 1 and 2 for the three chunks. If the state were not carried over, 100
    // would appear once and the other two not at all.
    EXPECT_EQ(ids(stateful->getTokenTimings()), (std::vector<int>{100, 101, 102}));
    // The length starts at 1 and gains one per chunk here too, although this encoder keeps its own
    // state.
    EXPECT_EQ(Probe::cacheLen(*stateful)->value(0), 4);
    stateful->reset();
    // Only 100 after the reset: the echoed value starts at 0 again, so no state of the earlier
    // stream is left.
    stateful->process(silence(multilingualChunk));
    EXPECT_EQ(ids(stateful->getTokenTimings()), (std::vector<int>{100}));
}

TEST_F(MultilingualLifecycle, CleanupLetsTheMainModelsGo) {
    auto recognizer = loaded();
    int calls = 0;
    recognizer->setPartialCallback([&](const std::string&) { ++calls; });
    recognizer->setLanguage("de");
    LogCapture log;
    // Releases the main models and the tokenizer and clears the stream. Prompt, configuration and
    // callback remain, so loading again continues with the same settings.
    recognizer->cleanup();
    const std::string logged = log.release();
    EXPECT_NE(logged.find("StreamingNemotronMultilingualAsrManager resources cleaned up"), std::string::npos);
    EXPECT_EQ(thrownBy<ASRError>([&] { recognizer->finish(); }).kind(), ASRError::Kind::notInitialized);
    EXPECT_EQ(thrownBy<ASRError>([&] { recognizer->process(silence(10)); }).kind(), ASRError::Kind::notInitialized);
    EXPECT_FALSE(Probe::hasTokenizer(*recognizer));
    // Having the fused models is not enough to process audio, as the two refusals above show.
    EXPECT_TRUE(Probe::hasFused(*recognizer)) << "the fused models stay";
    EXPECT_EQ(recognizer->promptId(), 2) << "the language settings stay";
    EXPECT_EQ(recognizer->config().blankIdx, 1024);
    EXPECT_EQ(recognizer->getPartialTranscript(), "");

    // Installs the models again into the same object. One more chunk then reaches the callback
    // that was set before cleanup().
    Probe::install(*recognizer, {.folder = multilingualSet()});
    recognizer->process(tones({{200, 0.24}, {0, 0.88}}));
    EXPECT_EQ(calls, 1) << "the callback stays";
}

TEST_F(MultilingualLifecycle, WithoutTermsThereIsNoVocabularyBias) {
    auto recognizer = loaded();
    // An empty list must not leave a bias object behind, even though a tokenizer is present.
    Probe::setVocabularyTerms(*recognizer, {});
    EXPECT_FALSE(Probe::hasVocabularyBias(*recognizer));
    Manager unloaded;
    // The term has to be turned into token ids first, so without a tokenizer no bias can be built.
    Probe::setVocabularyTerms(unloaded, {CustomVocabularyTerm("Kubernetes")});
    EXPECT_FALSE(Probe::hasVocabularyBias(unloaded)) << "no tokenizer";
}

TEST(MultilingualSwitches, BlankRescueAndItsThresholdComeFromTheEnvironment) {
    using platform::foundation::FixedEnvironment;
    // The variable disables the feature, so the sense is reversed: 0, false and no, in any case,
    // leave rescue on. Other values switch it off, and so does " no", because the text is not
    // trimmed.
    const struct {
        std::optional<std::string> value;
        bool enabled;
    } rescue[] = {{std::nullopt, true}, {"0", true},   {"FALSE", true}, {"No", true},
                  {"1", false},         {"", false},   {"yes", false},  {" no", false}};
    for (const auto& r : rescue) {
        FixedEnvironment environment;
        if (r.value) environment.set("AURIVOX_DISABLE_BLANK_RESCUE", *r.value);
        EXPECT_EQ(Manager::readBlankRescueEnabled(environment), r.enabled) << r.value.value_or("(unset)");
    }
    // The whole text must be a finite decimal number. Anything else falls back to 0.0025,
    // including hexadecimal notation, leading spaces, trailing letters and values out of range.
    // Zero and negative numbers are accepted as they stand.
    const struct {
        std::optional<std::string> value;
        float threshold;
    } thresholds[] = {{std::nullopt, 0.0025f}, {"0.01", 0.01f},    {"0", 0.0f},       {"-1", -1.0f},
                      {"+.5", 0.5f},           {"1e-3", 0.001f},   {"abc", 0.0025f},  {" 0.5", 0.0025f},
                      {"", 0.0025f},           {"inf", 0.0025f},   {"nan", 0.0025f},  {"-Infinity", 0.0025f},
                      {"0x1p-8", 0.0025f},     {"1e999", 0.0025f}, {"0.5x", 0.0025f}};
    for (const auto& t : thresholds) {
        FixedEnvironment environment;
        if (t.value) environment.set("AURIVOX_RESCUE_RMS_THRESHOLD", *t.value);
        EXPECT_EQ(Manager::readRescueRmsThreshold(environment), t.threshold) << t.value.value_or("(unset)");
    }
}

TEST(MultilingualSwitches, TheProcessValuesAreReadOnce) {
    // The values are read once per process, and earlier tests may already have read them. This
    // style starts the test program anew for the child, so the child reads the environment set
    // below.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Reads both values, changes both variables and reads again. "again=1" means the second
    // reading still gave the first values.
    const auto report = [] {
        const bool enabled = Manager::blankRescueEnabled();
        const float threshold = Manager::rescueRmsThreshold();
        setenv("AURIVOX_DISABLE_BLANK_RESCUE", "0", 1);
        setenv("AURIVOX_RESCUE_RMS_THRESHOLD", "0.5", 1);
        std::fprintf(stderr, "enabled=%d threshold=%g again=%d\n", enabled ? 1 : 0, static_cast<double>(threshold),
                     Manager::blankRescueEnabled() == enabled && Manager::rescueRmsThreshold() == threshold ? 1 : 0);
        // EXPECT_EXIT needs the statement to end the process; the printed line is matched against
        // the child's standard error.
        std::exit(0);
    };
    // Set before EXPECT_EXIT so that the child has both variables at its first reading. "true" is
    // not one of the words that keep rescue on, hence enabled=0, and 0.125 is exact in binary, so
    // it prints unchanged.
    mirelo::testing::ScopedEnv disable{"AURIVOX_DISABLE_BLANK_RESCUE", "true"};
    mirelo::testing::ScopedEnv level{"AURIVOX_RESCUE_RMS_THRESHOLD", "0.125"};
    EXPECT_EXIT(report(), ::testing::ExitedWithCode(0), "enabled=0 threshold=0.125 again=1");
}

}  // namespace
