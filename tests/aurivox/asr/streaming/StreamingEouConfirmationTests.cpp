#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EouTestSupport.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/download/LogCapture.h"
#include "platform/foundation/FileIO.h"

using namespace aurivox;
using aurivox::testing::EouEngineTest;
using aurivox::testing::LogCapture;
using aurivox::testing::ToneSegment;
using aurivox::testing::eouTone;
using aurivox::testing::occurrences;

namespace {

using EouConfirmation = EouEngineTest;

TEST_F(EouConfirmation, TheDebounceCountsStreamAdvanceFromTheFirstChunksEnd) {
    // The end-of-utterance tone over the first chunk's decoded frames, then silence: with a
    // debounce of 0 the first chunk confirms; with 1280 ms the confirmation waits for
    // 1280 ms of advance after that chunk's end (16 chunks of 80 ms, 4 of 320 ms, 1 of
    // 1280 ms).
    const struct {
        StreamingChunkSize size;
        int debounceMs;
        std::int64_t confirmedMs;
    } cases[] = {
        {StreamingChunkSize::ms160, 0, 80},     {StreamingChunkSize::ms160, 1280, 1360},
        {StreamingChunkSize::ms320, 0, 320},    {StreamingChunkSize::ms320, 1280, 1600},
        {StreamingChunkSize::ms1280, 0, 1280},  {StreamingChunkSize::ms1280, 1280, 2 * 1280},
    };
    for (const auto& c : cases) {
        auto engine = loaded(c.size, c.debounceMs);
        std::vector<std::string> confirmed;
        engine->setEouCallback([&](const std::string& text) { confirmed.push_back(text); });
        const double shiftSeconds = c.size.shiftSamples() / 16000.0;
        feed(*engine, tones({{100, shiftSeconds}}));  // a token first, in a chunk of its own
        feed(*engine, tones({{eouTone, shiftSeconds}, {0, 4.0}}));
        const std::int64_t offsetMs = c.size.shiftSamples() / 16;
        EXPECT_EQ(engine->getEouTimestampsMs(), (std::vector<std::int64_t>{offsetMs + c.confirmedMs}))
            << c.size.durationMs() << " ms, debounce " << c.debounceMs;
        EXPECT_TRUE(engine->eouDetected());
        EXPECT_EQ(confirmed, (std::vector<std::string>{"t100"}));
        EXPECT_EQ(engine->getPartialTranscript(), "t100");
    }
}

TEST_F(EouConfirmation, TokensCancelAPendingSignal) {
    // 1280 ms chunks, debounce 1280 ms.
    auto engine = loaded(StreamingChunkSize::ms1280);
    // A chunk that decodes a token and then the end of utterance starts no signal.
    feed(*engine, tones({{100, 0.4}, {eouTone, 0.88}, {0, 2.56}}));
    EXPECT_TRUE(engine->getEouTimestampsMs().empty());
    EXPECT_FALSE(engine->eouDetected());
    // A signal, then a token in the next chunk: cancelled; the silence after it confirms nothing.
    feed(*engine, tones({{eouTone, 1.28}, {150, 1.28}, {0, 3.84}}));
    EXPECT_TRUE(engine->getEouTimestampsMs().empty());
    EXPECT_EQ(engine->getPartialTranscript(), "t100 t150");
    EXPECT_EQ(engine->processedChunkCount(), 3 + 5);
    // The debounce may change between chunks; it counts from the next chunk on.
    engine->setEouDebounceMs(0);
    EXPECT_EQ(engine->eouDebounceMs(), 0);
    feed(*engine, tones({{eouTone, 1.28}}));
    EXPECT_EQ(engine->getEouTimestampsMs(), (std::vector<std::int64_t>{9 * 1280}));
}

TEST_F(EouConfirmation, OneConfirmationUntilReset) {
    auto engine = loaded(StreamingChunkSize::ms1280, 0);
    int calls = 0;
    engine->setEouCallback([&](const std::string&) { ++calls; });
    const auto audio = tones({{eouTone, 1.28}, {200, 1.28}, {eouTone, 1.28}, {0, 1.28}});
    LogCapture log;
    feed(*engine, audio);
    EXPECT_EQ(engine->getEouTimestampsMs(), (std::vector<std::int64_t>{1280}));
    EXPECT_EQ(calls, 1);
    const std::string logged = log.release();
    EXPECT_EQ(occurrences(logged, "EOU confirmed at chunk 0 (1280ms)"), 1) << logged;
    EXPECT_EQ(occurrences(logged, "EOU confirmed at chunk 2"), 0) << logged;

    // finish() clears the times but not the state: still no second confirmation.
    EXPECT_EQ(engine->finish(), "t200");
    EXPECT_TRUE(engine->getEouTimestampsMs().empty());
    EXPECT_TRUE(engine->eouDetected());
    feed(*engine, tones({{eouTone, 1.28}}));
    EXPECT_TRUE(engine->getEouTimestampsMs().empty());

    engine->reset();
    EXPECT_FALSE(engine->eouDetected());
    feed(*engine, audio);
    EXPECT_EQ(engine->getEouTimestampsMs(), (std::vector<std::int64_t>{1280}));
    EXPECT_EQ(calls, 2);
}

TEST_F(EouConfirmation, ALoadFailingAtTheVocabularyMakesNoDecoder) {
    // A load that fails at the vocabulary keeps the models it loaded but makes no decoder.
    const auto folder = aurivox::testing::assembleFolder(aurivox::testing::eouSet("1280ms"), temp / "broken_vocab");
    platform::foundation::FileIO::write(folder / "vocab.json", "[1, 2]");
    auto engine = make(StreamingChunkSize::ms1280, 0);
    EXPECT_THROW(engine->loadModels(folder), std::exception);
    engine->appendAudio(aurivox::testing::floatBuffer(std::vector<float>(20480, 0.0f)));
    EXPECT_THROW(engine->processBufferedAudio(), ASRError);
}

}  // namespace
