/*
 * Pins the fixed numbers, capacity choices and error texts of the Chatterbox engines. The capacity
 * cases tie a raw string to its bucket sizes and to the token budget left after a voice prompt.
 * The error cases then check the texts that report an exceeded budget, so a change to a bucket, a
 * language list or a wording shows up here.
 */
#include <gtest/gtest.h>

#include <string>

#include "aurivox/tts/chatterbox/ChatterboxConstants.h"
#include "aurivox/tts/chatterbox/ChatterboxError.h"
#include "aurivox/tts/chatterbox/wisp/ChatterboxWispConstants.h"
#include "aurivox/tts/chatterbox/wisp/ChatterboxWispOutputCapacity.h"

namespace aurivox {
namespace {

using Capacity = ChatterboxWispOutputCapacity;

TEST(ChatterboxWispOutputCapacity, RawValuesRoundTripExactlyAndNothingElseReads) {
    ASSERT_EQ(Capacity::allCases.size(), 2u);
    EXPECT_EQ(Capacity::allCases[0], Capacity::standard);
    EXPECT_EQ(Capacity::allCases[1], Capacity::extended);
    for (const auto value : Capacity::allCases) {
        const Capacity capacity(value);
        // Reading the raw value back must give the same capacity, so a stored string can select it
        // again.
        EXPECT_EQ(Capacity::fromRawValue(capacity.rawValue()), capacity);
    }
    EXPECT_EQ(Capacity(Capacity::standard).rawValue(), "standard");
    EXPECT_EQ(Capacity(Capacity::extended).rawValue(), "extended");
    // Matching is exact: case and a trailing space both count, and an empty string gives no value
    // instead of a default.
    for (const char* text : {"Extended", "", "standard ", "STANDARD"}) EXPECT_FALSE(Capacity::fromRawValue(text)) << text;
    // Each capacity has two mel frames per flow token: 500 gives 1000, and 1000 gives 2000.
    EXPECT_EQ(Capacity(Capacity::standard).flowTokenBucket(), 500);
    EXPECT_EQ(Capacity(Capacity::standard).melFrameBucket(), 1000);
    EXPECT_EQ(Capacity(Capacity::extended).flowTokenBucket(), 1000);
    EXPECT_EQ(Capacity(Capacity::extended).melFrameBucket(), 2000);
}

// The budget is the flow bucket minus 3 minus the prompt, held at 0 from below. Standard with a
// prompt of 20 gives 500 - 3 - 20 = 477, while 600 would give -103 and becomes 0.
TEST(ChatterboxWispOutputCapacity, GenerationBudgetLeavesRoomForPromptAndSilenceAndNeverGoesNegative) {
    struct Case {
        Capacity::Case capacity;
        std::int64_t prompt;
        std::int64_t budget;
    };
    // With INT64_MAX the order of the arithmetic matters: 497 - INT64_MAX still fits, whereas
    // adding 3 to the prompt first would overflow. A negative prompt is not clamped, so -5 raises
    // the budget to 502.
    for (const Case& c : {Case{Capacity::standard, 0, 497}, Case{Capacity::extended, 0, 997},
                          Case{Capacity::standard, 20, 477}, Case{Capacity::standard, 497, 0},
                          Case{Capacity::standard, 600, 0}, Case{Capacity::extended, 497, 500},
                          Case{Capacity::standard, INT64_MAX, 0}, Case{Capacity::standard, -5, 502}}) {
        EXPECT_EQ(Capacity(c.capacity).generationBudget(c.prompt), c.budget) << c.prompt;
    }
}

TEST(ChatterboxConstants, EngineNumbersAndDefaults) {
    namespace W = ChatterboxWispConstants;
    namespace M = ChatterboxConstants;
    EXPECT_EQ(W::prefillLength, 512);
    EXPECT_EQ(W::maxContext, 1536);
    // One layer's cache has the shape 12 x 1536 x 64, which is 1179648 values. It grows with
    // maxContext, so the two have to change together.
    EXPECT_EQ(W::layerCacheElements, 1179648);
    EXPECT_EQ(W::outputVocabSize, 6563);
    // The f suffix is needed: the comparison is exact, and 0.8f is not equal to the double 0.8.
    EXPECT_EQ(W::temperature, 0.8f);
    EXPECT_EQ(W::topP, 0.95f);
    EXPECT_EQ(W::repetitionPenalty, 1.2f);
    EXPECT_EQ(W::topK, 1000);
    EXPECT_EQ(M::outputVocabSize, 8194);
    EXPECT_EQ(M::minP, 0.05f);
    // The message for an unsupported language below lists these same 18 codes, so adding a
    // language changes both tests.
    EXPECT_EQ(M::supportedLanguages().size(), 18u);
    EXPECT_EQ(M::unsupportedLanguages().size(), 5u);
}

TEST(ChatterboxError, EveryCaseHasItsText) {
    struct Case {
        ChatterboxError error;
        ChatterboxError::Case kind;
        std::string text;
    };
    // The seconds follow from 25 speech tokens per second: 450 / 25 = 18.0. They describe the
    // budget and not the generated count, so a budget of 0 reads 0.0 s.
    const Case cases[] = {
        {ChatterboxError::downloadFailed("x"), ChatterboxError::Case::downloadFailed, "Chatterbox download failed: x"},
        {ChatterboxError::modelNotFound("m"), ChatterboxError::Case::modelNotFound, "Chatterbox model not found: m"},
        {ChatterboxError::malformedAsset("bad"), ChatterboxError::Case::malformedAsset,
         "Chatterbox asset is malformed: bad"},
        {ChatterboxError::unsupportedLanguage("ZH-x"), ChatterboxError::Case::unsupportedLanguage,
         "Chatterbox language 'ZH-x' is not supported by the Aurivox frontend yet (needs language-specific text "
         "preprocessing). Supported: ar, da, de, el, en, es, fi, fr, hi, it, ms, nl, no, pl, pt, sv, sw, tr"},
        {ChatterboxError::textTooLong(600, 501), ChatterboxError::Case::textTooLong,
         "Text tokenizes to 600 BPE tokens but the usable budget is 501 (the prefill window minus the voice's "
         "conditioning); split the text"},
        {ChatterboxError::generationTooLong(451, 450), ChatterboxError::Case::generationTooLong,
         "Generated 451 speech tokens but the usable budget is 450 \u2248 18.0 s of audio (the flow bucket minus the "
         "voice's prompt tokens); split the text or load ChatterboxWispOutputCapacity.extended (Wisp only)"},
        {ChatterboxError::generationTooLong(1, 0), ChatterboxError::Case::generationTooLong,
         "Generated 1 speech tokens but the usable budget is 0 \u2248 0.0 s of audio (the flow bucket minus the "
         "voice's prompt tokens); split the text or load ChatterboxWispOutputCapacity.extended (Wisp only)"},
        {ChatterboxError::processingFailed("p"), ChatterboxError::Case::processingFailed,
         "Chatterbox synthesis failed: p"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.errorCase(), c.kind);
        EXPECT_EQ(c.error.errorDescription(), c.text);
        // what() must carry the full text too, for callers that catch the error as a
        // std::exception.
        EXPECT_EQ(std::string(c.error.what()), c.text);
    }
    EXPECT_EQ(ChatterboxError::textTooLong(600, 501).tokens(), 600);
    EXPECT_EQ(ChatterboxError::generationTooLong(498, 497).max(), 497);
    // 997 / 25 = 39.88, which is rounded to one decimal and not cut off.
    EXPECT_NE(ChatterboxError::generationTooLong(0, 997).errorDescription().find("\u2248 39.9 s"), std::string::npos);
}

}  // namespace
}  // namespace aurivox
