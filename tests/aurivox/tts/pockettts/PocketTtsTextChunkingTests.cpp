/*
 * Runs tables of texts through the steps that prepare text for speech: normalising, splitting at
 * sentences, clauses and words, and packing the pieces into chunks. The steps lean on each other:
 * a chunk is measured by the tokens of its normalised form, which depends on whether it starts
 * mid-sentence, and beside a voice also by the frames it is expected to need in a cache of 512
 * positions. Budgets counted by hand use a tokenizer with one token per ASCII character, while the
 * trained tokenizer serves the checks that hold for whatever token counts it gives.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/tts/pockettts/PocketTTSError.h"
#include "aurivox/tts/pockettts/PocketTtsConstants.h"
#include "aurivox/tts/pockettts/PocketTtsLanguage.h"
#include "aurivox/tts/pockettts/SentencePieceTestModels.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizer.h"
#include "aurivox/tts/shared/BrokenTextProperty.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

using namespace aurivox::testing;
namespace synth = PocketTtsSynthesizer;
using synth::TextChunk;
using Texts = std::vector<std::string>;
constexpr auto english = PocketTtsLanguage::english;
constexpr auto french = PocketTtsLanguage::french24L;

TEST(PocketTtsNormalizeText, ShapesSentencesPadsShortOnesAndLeavesMidSentenceTextsAlone) {
    struct Case {
        const char* text;
        // When set, the text continues a sentence: it gets no capital, no closing period and no
        // padding, and it keeps its trailing comma.
        bool isMidSentence;
        PocketTtsLanguage language;
        const char* expected;
        // In these cases 3 goes with texts of fewer than five words, which are also padded with
        // eight spaces, and 1 with longer ones. A mid-sentence text has 1 whatever its length, as
        // "a b" shows.
        std::int64_t framesAfterEos;
    };
    // Trailing commas, semicolons and colons give way to one period, while a closing "?" or "!"
    // stays. Whitespace alone becomes the eight spaces of padding with no period after them. The
    // sharp s shows that a capital can be longer than the letter it replaces.
    const Case cases[] = {
        {"hello, world,", false, english, "        Hello, world.", 3},
        {"", false, english, "        ", 3},
        {" \n\t ", false, english, "        ", 3},
        {"one two three four five,;:", false, english, "One two three four five.", 1},
        {"one two three four", false, english, "        One two three four.", 3},
        {"hello ,", false, english, "        Hello.", 3},
        {"Why not?", false, english, "        Why not?", 3},
        {"stop here now please thanks!", false, english, "Stop here now please thanks!", 1},
        {"  hello,\n\n  world,  ", true, english, "hello, world,", 1},
        {"a b", true, english, "a b", 1},
        {"\u2018quoted\u2019 and \u201Cdouble\u201D words here", false, english,
         "'quoted' and \"double\" words here.", 1},
        {"\u201Cit\u2019s\u201D", false, english, "        \"it's\".", 3},
        {"\u00dfig", false, english, "        SSig.", 3},
        {"\u00e9t\u00e9 chaud", false, french, "        \u00c9t\u00e9 chaud.", 3},
        {"42 apples", false, english, "        42 apples.", 3},
        // Guillemets and no-break spaces are French only; \s folds the spaces everywhere.
        {"\u00ab\u00a0bonjour\u202f\u00bb dit-il \u00e0 Marie ce matin", false, french,
         "\" bonjour \" dit-il \u00e0 Marie ce matin.", 1},
        {"\u00ab\u00a0bonjour\u202f\u00bb dit-il \u00e0 Marie ce matin", false, english,
         "\u00ab bonjour \u00bb dit-il \u00e0 Marie ce matin.", 1},
    };
    for (const auto& c : cases) {
        const auto result = synth::normalizeText(c.text, c.isMidSentence, c.language);
        EXPECT_EQ(result.text, c.expected) << c.text;
        EXPECT_EQ(result.framesAfterEos, c.framesAfterEos) << c.text;
    }
}

// A mark ends a sentence even when no space follows it, so "p.m." falls apart into "p." and "m.":
// a lone lower-case letter is not an initial in English. In French "p." is an abbreviation and
// stays inside, and "Mme." likewise depends on the language. In a row of marks each one closes its
// own piece, which is why "..." gives three, but the period of "Dr." does not, so "Dr.!" is one.
TEST(PocketTtsSplitSentences, KeepsAbbreviationsInitialsAndDecimalPointsInside) {
    struct Case {
        const char* text;
        PocketTtsLanguage language;
        Texts expected;
    };
    const Case cases[] = {
        {"Dr. Smith paid 3.50 dollars. He left.", english, {"Dr. Smith paid 3.50 dollars.", "He left."}},
        {"J. K. Rowling wrote.", english, {"J. K. Rowling wrote."}},
        {"Meet at 5 p.m. today.", english, {"Meet at 5 p.", "m.", "today."}},
        {"Wait! Really? Yes. no", english, {"Wait!", "Really?", "Yes.", "no"}},
        {"Dr.! Mr.?", english, {"Dr.!", "Mr.?"}},
        {"M. Dupont arrive. Il part.", french, {"M. Dupont arrive.", "Il part."}},
        {"Mme. Dupont arrive.", french, {"Mme. Dupont arrive."}},
        {"Mme. Dupont arrive.", english, {"Mme.", "Dupont arrive."}},
        {"Voir p. 12 et cf. fig. 3.", french, {"Voir p. 12 et cf. fig. 3."}},
        {"See the approx. value etc. here.", english, {"See the approx. value etc. here."}},
        {"  Spaced .  out .\t", english, {"Spaced .", "out ."}},
        {"...", english, {".", ".", "."}},
        {"", english, {}},
        {" \t ", english, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(synth::splitSentences(c.text, c.language), c.expected) << c.text;
}

// Only a comma with a digit directly on both sides stays inside. "3, 4" is cut because a space
// follows the comma, and "1;000" because a semicolon never groups digits. Each separator stays
// with the piece before it, so ",, end" gives two pieces that are bare commas.
TEST(PocketTtsSplitAtClauseBoundaries, SplitsAfterSeparatorsButNotInsideDigitGroups) {
    struct Case {
        const char* text;
        Texts expected;
    };
    const Case cases[] = {
        {"1,000 apples, pears", {"1,000 apples,", "pears"}},
        {"a; b: c", {"a;", "b:", "c"}},
        {"3, 4 and 5,x", {"3,", "4 and 5,", "x"}},
        {"12,345,678 left", {"12,345,678 left"}},
        {"1;000", {"1;", "000"}},
        {",, end", {",", ",", "end"}},
        {"no separators here", {"no separators here"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(synth::splitAtClauseBoundaries(c.text), c.expected) << c.text;
}

// Chunking with a tokenizer of one token per ASCII character (plus the leading marker), so every
// budget below can be counted by hand.
TEST(PocketTtsChunkText, CutsAndMergesWithinTheBudgets) {
    struct Case {
        const char* name;
        const char* text;
        PocketTtsLanguage language;
        // The hard limit, counted on the normalised chunk. "1,000 apples, pears" has 19
        // characters, and with eight spaces of padding, a period and the marker it makes 29
        // tokens, over its limit of 25.
        std::int64_t maxTokens;
        // The limit for merging sentences, counted without the padding. At 12, "One. Two." merges
        // with 10 tokens, but "Three. Four." would have 13 and stays apart. Without a value, a
        // text that passes the other budgets is left whole.
        std::optional<std::int64_t> preferred;
        // Cache positions the voice already takes. With a value, a chunk's tokens and its
        // estimated frames must also fit into what is left of 512.
        std::optional<std::int64_t> voicePosition;
        std::vector<TextChunk> expected;
    };
    // With the voice at 400, the twelve Greek words make 69 tokens and need 100 frames, 569
    // positions in all, so they are cut. The first sentence alone makes 37 tokens and needs 63
    // frames, which ends at 500 and fits. "Go." would fit beside "delta epsilon zeta eta." with 28
    // of 30 tokens, yet it stays apart because that piece starts mid-sentence. An empty text still
    // gives one empty chunk, even where its padding alone exceeds the budget.
    const Case cases[] = {
        {"fits whole, cleaned but not normalised", "  hello   there,\n friend.  ", english, 512, std::nullopt,
         std::nullopt, {{"hello there, friend.", false}}},
        {"empty text", "", english, 512, 50, std::nullopt, {{"", false}}},
        {"empty text over the budget", " ", english, 5, std::nullopt, std::nullopt, {{"", false}}},
        {"abbreviation and decimal point", "Dr. Smith paid 3.50 dollars. He left.", english, 512, 20, std::nullopt,
         {{"Dr. Smith paid 3.50 dollars.", false}, {"He left.", false}}},
        {"initials", "J. K. Rowling wrote. It sold.", english, 512, 20, std::nullopt,
         {{"J. K. Rowling wrote.", false}, {"It sold.", false}}},
        {"lower-case p.m. splits, then merges up to the limit", "Meet at 5 p.m. today.", english, 512, 10,
         std::nullopt, {{"Meet at 5 p.", false}, {"m. today.", false}}},
        {"French abbreviation and guillemets", "\u00ab Bonjour \u00bb, dit M. Dupont. Il part.", french, 512, 30,
         std::nullopt, {{"\" Bonjour \", dit M. Dupont.", false}, {"Il part.", false}}},
        {"short sentences merged up to the preferred limit", "One. Two. Three. Four.", english, 512, 12,
         std::nullopt, {{"One. Two.", false}, {"Three.", false}, {"Four.", false}}},
        {"digit-group comma stays, clause comma splits", "1,000 apples, pears", english, 25, std::nullopt,
         std::nullopt, {{"1,000 apples,", false}, {"pears", true}}},
        {"no mid-sentence part merges with a whole sentence", "alpha beta gamma delta epsilon zeta eta. Go.",
         english, 30, std::nullopt, std::nullopt,
         {{"alpha beta gamma", false}, {"delta epsilon zeta eta.", true}, {"Go.", false}}},
        {"the cache budget splits what the token budget allows",
         "Alpha beta gamma delta epsilon zeta. Eta theta iota kappa lambda mu.", english, 512, std::nullopt, 400,
         {{"Alpha beta gamma delta epsilon zeta.", false}, {"Eta theta iota kappa lambda mu.", false}}},
        {"without a voice the same text is one chunk",
         "Alpha beta gamma delta epsilon zeta. Eta theta iota kappa lambda mu.", english, 512, std::nullopt,
         std::nullopt, {{"Alpha beta gamma delta epsilon zeta. Eta theta iota kappa lambda mu.", false}}},
        {"position 510: one token, every word on its own", "Hi there.", english, 1, 1, 510,
         {{"Hi", false}, {"there.", true}}},
    };
    const auto tokenizer = characterTokenizer();
    for (const auto& c : cases) {
        EXPECT_EQ(synth::chunkTextWithMetadata(c.text, tokenizer, c.maxTokens, c.preferred, c.voicePosition, c.language),
                  c.expected)
            << c.name;
    }
}

// Pieces are measured as if each were a text of its own, padding included: "alpha beta gamma" has
// 16 characters, and eight spaces, a period and the marker bring it to 26.
TEST(PocketTtsChunkText, WordPackingRepairsALoneLastWord) {
    const auto tokenizer = characterTokenizer();
    // Packed greedily: "alpha beta gamma" (26 tokens normalised), "delta epsilon zeta" (28),
    // "eta." alone; the repair moves "zeta" over (23 and 18 tokens).
    EXPECT_EQ(synth::splitAtWordBoundaries("alpha beta gamma delta epsilon zeta eta.", tokenizer, 30, std::nullopt,
                                           english),
              (Texts{"alpha beta gamma", "delta epsilon", "zeta eta."}));
    // The repair is undone when the lengthened piece would not pass: "zeta epsilonepsilon." is 29.
    EXPECT_EQ(synth::splitAtWordBoundaries("alpha beta gamma delta epsilon zeta epsilonepsilon.", tokenizer, 28,
                                           std::nullopt, english),
              (Texts{"alpha beta gamma", "delta epsilon zeta", "epsilonepsilon."}));
    // A single word is returned even when it exceeds the budget, with its outer spaces untouched,
    // since there is no word boundary left to cut at.
    EXPECT_EQ(synth::splitAtWordBoundaries(" single ", tokenizer, 1, std::nullopt, english), Texts{" single "});
    // An empty sentence comes back as one empty piece, whereas splitAtClauseBoundaries gives no
    // pieces for an empty text.
    EXPECT_EQ(synth::splitOversizedSentence("", tokenizer, 1, std::nullopt, english), Texts{""});
}

TEST(PocketTtsChunkText, EveryChunkFitsTheCacheBesideTheVoiceWithTheTrainedModel) {
    const auto tokenizer = trainedTokenizer("byte_fallback");
    const std::string text =
        "The weather today is cloudy with a chance of rain in the afternoon, and we walked along the river "
        "until the sun went down behind the hills; she sells sea shells by the sea shore. Hello world.";
    // Leaves 82 positions for a chunk's tokens and its frames together, much tighter than the 80
    // tokens allowed for the text alone. Two words already need 38 frames, so at most 44 tokens
    // remain for them.
    const std::int64_t voicePosition = 430;
    const auto chunks = synth::chunkTextWithMetadata(text, tokenizer, 80, 50, voicePosition, english);
    ASSERT_GE(chunks.size(), 4U);
    std::string joined;
    for (const auto& chunk : chunks) {
        const auto normalized = synth::normalizeText(chunk.text, chunk.isMidSentence, english).text;
        const auto tokens = static_cast<std::int64_t>(tokenizer.encode(normalized).size());
        // A single word may exceed the budget because it cannot be cut further, so only chunks
        // with a space are held to the limit.
        const bool singleWord = chunk.text.find(' ') == std::string::npos;
        EXPECT_TRUE(singleWord || voicePosition + tokens + synth::estimateRequiredCacheFrames(normalized) <= 512)
            << chunk.text;
        joined += joined.empty() ? "" : " ";
        joined += chunk.text;
    }
    // Chunking must neither lose nor repeat a word. The comparison works because the text has
    // single spaces only, and cuts fall at those spaces.
    EXPECT_EQ(joined, text);
    EXPECT_FALSE(chunks.front().isMidSentence);
    // The short last sentence stays whole and separate, because the piece before it comes from the
    // middle of a cut sentence.
    EXPECT_EQ(chunks.back(), (TextChunk{"Hello world.", false}));
    // Without the voice the token budget alone applies, and far fewer cuts are needed.
    EXPECT_LT(synth::chunkTextWithMetadata(text, tokenizer, 80, 50, std::nullopt, english).size(), chunks.size());
}

// The budget is the smaller of the requested tokens and 512 - position - 1, so one position is
// always kept back. At position 500 that leaves 11 and at 510 it leaves 1; at 511 nothing is left
// and the call throws.
TEST(PocketTtsChunkBudget, LeavesRoomAfterTheVoiceAndRefusesWhatCannotFit) {
    struct Case {
        std::int64_t requested;
        std::int64_t position;
        std::int64_t expected;
    };
    for (const auto& c : {Case{50, 0, 50}, Case{512, 0, 511}, Case{50, 126, 50}, Case{50, 500, 11},
                          Case{50, 510, 1}, Case{1, 510, 1}}) {
        EXPECT_EQ(synth::effectiveMaxTokensPerChunk(c.requested, c.position), c.expected) << c.position;
    }
    struct Failure {
        std::int64_t requested;
        std::int64_t position;
        const char* text;
    };
    // The pair -4 and 600 is wrong in both values and fixes the order of the checks: the token
    // count is refused before the position is looked at.
    const Failure failures[] = {
        {50, 511, "PocketTTS voice conditioning uses 511 of 512 cache positions, leaving too little room for generation"},
        {50, 900, "PocketTTS voice conditioning uses 900 of 512 cache positions, leaving too little room for generation"},
        {0, 0, "PocketTTS maxTokensPerChunk must be greater than zero"},
        {-4, 600, "PocketTTS maxTokensPerChunk must be greater than zero"},
        {50, -1, "PocketTTS voice cache position cannot be negative"},
    };
    for (const auto& f : failures) {
        const auto error = mirelo::testing::thrownBy<PocketTTSError>(
            [&] { synth::effectiveMaxTokensPerChunk(f.requested, f.position); });
        EXPECT_EQ(error.errorCase(), PocketTTSError::Case::processingFailed);
        EXPECT_EQ(error.text(), f.text);
    }
}

// A cloned voice takes its prompt length plus one position, so 125 frames end at 126, but an empty
// prompt takes none at all.
TEST(PocketTtsChunkBudget, VoiceCachePositionOfClonedAndSnapshotVoices) {
    PocketTtsVoiceData cloned;
    cloned.promptLength = 125;
    EXPECT_EQ(synth::voiceCachePosition(cloned), 126);
    cloned.promptLength = 0;
    EXPECT_EQ(synth::voiceCachePosition(cloned), 0);

    PocketTtsVoiceData snapshot;
    snapshot.promptLength = 125;  // ignored beside a snapshot
    // The largest layer offset counts, wherever it stands in the list, and the sequence length of
    // 1000 is passed over.
    snapshot.cacheSnapshot = PocketTtsVoiceCacheSnapshot{{{{}, 3}, {{}, 207}, {{}, 5}}, 1000};
    EXPECT_EQ(synth::voiceCachePosition(snapshot), 207);
    // With no layers to ask, the snapshot's sequence length is the position.
    snapshot.cacheSnapshot = PocketTtsVoiceCacheSnapshot{{}, 200};
    EXPECT_EQ(synth::voiceCachePosition(snapshot), 200);
}

// Both estimates start at 25 frames. The cache estimate adds 6.25 a word and rounds up, so one
// word gives 31.25 and then 32; the frame limit adds 12.5 a word and rounds down, so one word
// gives 37.5 and then 37.
TEST(PocketTtsFrameEstimates, CountWordsAtTheirRates) {
    struct Case {
        const char* text;
        std::int64_t requiredCacheFrames;
        std::int64_t maxFrames;
    };
    // The two count words differently. "a\tb\nc" is three words for the cache estimate (43.75,
    // rounded up to 44) but one for the frame limit, which splits at spaces only. Repeated and
    // leading spaces add no words to either.
    const Case cases[] = {
        {"", 25, 25},
        {"one", 32, 37},
        {"a b c d", 50, 75},
        {"one two three four five six seven eight nine ten", 88, 150},
        {"        Padded text.", 38, 50},
        {"a\tb\nc", 44, 37},
        {"a  b", 38, 50},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(synth::estimateRequiredCacheFrames(c.text), c.requiredCacheFrames) << c.text;
        EXPECT_EQ(synth::estimateMaxFrames(c.text), c.maxFrames) << c.text;
    }
}

// The text preparation every synthesis runs (cleaning, sentences, clauses, chunks within the
// budget, in both languages) gives texts or the engine's typed error for any bytes, broken
// UTF-8 included; the manager's own test speaks a few such texts whole.
TEST(PocketTtsTextChunking, TextThatIsNotValidUtf8IsPreparedOrRefusedWithTheEnginesError) {
    const auto tokenizer = trainedTokenizer("byte_fallback");
    for (const auto language : {english, french}) {
        // The results are dropped on purpose: what counts is that each call returns or throws
        // PocketTTSError.
        testing::BrokenTextProperty<PocketTTSError>::check(1000, [&](const std::string& text) {
            synth::normalizeText(text, false, language);
            synth::normalizeText(text, true, language);
            synth::splitSentences(text, language);
            synth::splitAtClauseBoundaries(text);
            // The small token limits and a voice at 400 make longer texts pass through the
            // splitting steps instead of coming back whole.
            synth::chunkTextWithMetadata(text, tokenizer, 20, 10, 400, language);
        });
    }
}

}  // namespace
}  // namespace aurivox
