// The speech package's normaliser over the real library: masking the nine ambiguous words with
// a scripted tagger, the library calls, and the result rewrite; one run on Link Grammar itself.

#include <gtest/gtest.h>

#include "aurivox/itn/TextNormalizer.h"
#include "platform/foundation/Text.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace aurivox {
namespace {

using platform::naturallanguage::NLTag;
using platform::naturallanguage::NLTagger;
using platform::naturallanguage::NLTagScheme;

std::string placeholder(char32_t scalar) {
    std::string out;
    platform::foundation::Text::appendScalar(out, scalar);
    return out;
}

// Answers from its script by byte offset (the word's first byte) and writes down every offset
// asked.
class ScriptedTagger : public NLTagger {
public:
    ScriptedTagger(std::map<size_t, NLTag> script, std::vector<size_t>& asked)
        : NLTagger({NLTagScheme::lexicalClass}), script_(std::move(script)), asked_(asked) {}

    std::optional<NLTag> tag(size_t byteOffset, NLTagScheme) override {
        asked_.push_back(byteOffset);
        const auto found = script_.find(byteOffset);
        if (found == script_.end()) return std::nullopt;
        return found->second;
    }

private:
    std::map<size_t, NLTag> script_;
    std::vector<size_t>& asked_;
};

class TextNormalizerMasking : public ::testing::Test {
protected:
    // A normaliser whose tagger reads the words at the offsets as given, every other word untagged.
    TextNormalizer scripted(std::map<size_t, NLTag> script) {
        return TextNormalizer([this, script](const std::string& text) {
            taggedTexts.push_back(text);
            return std::make_unique<ScriptedTagger>(script, asked);
        });
    }

    std::vector<std::string> taggedTexts;
    std::vector<size_t> asked;
};

TEST_F(TextNormalizerMasking, AContentWordIsHiddenFromTheLibraryAndComesBack) {
    const TextNormalizer normalizer = scripted({{6, NLTag::noun}});
    const MaskedText masked = normalizer.maskAmbiguousWords("add a dash of salt");
    EXPECT_EQ(masked.masked, "add a " + placeholder(0xE000) + " of salt");
    EXPECT_EQ(masked.restore, (std::map<char32_t, std::string>{{0xE000, "dash"}}));
    EXPECT_EQ(normalizer.normalizeSentence("add a dash of salt"), "add a dash of salt");
    EXPECT_EQ(taggedTexts.back(), "add a dash of salt");
    // Read otherwise, the library writes the punctuation mark where no article makes the word a
    // noun of its own.
    EXPECT_EQ(scripted({{4, NLTag::otherWord}}).normalizeSentence("add dash of salt"), "add - of salt");
    EXPECT_EQ(scripted({}).normalizeSentence("add dash of salt"), "add - of salt");
}

TEST_F(TextNormalizerMasking, EveryContentTagHidesAndTheCapitalsStay) {
    for (const NLTag tag : {NLTag::noun, NLTag::verb, NLTag::adjective, NLTag::adverb}) {
        const TextNormalizer normalizer = scripted({{6, tag}});
        EXPECT_EQ(normalizer.normalizeSentence("add a Dash of salt"), "add a Dash of salt");
        EXPECT_EQ(normalizer.normalizeSentence("add a DASH of salt"), "add a DASH of salt");
    }
}

TEST_F(TextNormalizerMasking, ALoneWordIsLeftToTheLibraryWhateverTheTagger) {
    const TextNormalizer normalizer = scripted({{0, NLTag::noun}});
    EXPECT_EQ(normalizer.maskAmbiguousWords("percent").masked, "percent");
    EXPECT_EQ(normalizer.normalizeSentence("percent"), "%");
    EXPECT_EQ(normalizer.normalizeSentence("  percent "), "%");
    EXPECT_TRUE(asked.empty());
}

TEST_F(TextNormalizerMasking, ARepeatedWordIsJudgedAtEachPosition) {
    const std::string text = "dash home and add a dash of salt";
    const TextNormalizer normalizer = scripted({{0, NLTag::otherWord}, {20, NLTag::noun}});
    const MaskedText masked = normalizer.maskAmbiguousWords(text);
    EXPECT_EQ(masked.masked, "dash home and add a " + placeholder(0xE000) + " of salt");
    EXPECT_EQ(asked, (std::vector<size_t>{0, 20}));
    EXPECT_EQ(normalizer.normalizeSentence(text), "- home and add a dash of salt");
}

TEST_F(TextNormalizerMasking, PlaceholdersCountUpInOrder) {
    const TextNormalizer normalizer = scripted({{0, NLTag::noun}, {9, NLTag::noun}, {20, NLTag::verb}});
    const MaskedText masked = normalizer.maskAmbiguousWords("Period , period and dash");
    EXPECT_EQ(masked.masked, placeholder(0xE000) + " , " + placeholder(0xE001) + " and " + placeholder(0xE002));
    EXPECT_EQ(masked.restore, (std::map<char32_t, std::string>{{0xE000, "Period"}, {0xE001, "period"}, {0xE002, "dash"}}));
}

TEST_F(TextNormalizerMasking, TextsWithoutTheWordsOrWithAPlaceholderGoThroughAsTheyAre) {
    const TextNormalizer normalizer = scripted({{6, NLTag::noun}});
    EXPECT_EQ(normalizer.maskAmbiguousWords("two   cats"), (MaskedText{"two   cats", {}}));
    EXPECT_TRUE(taggedTexts.empty());
    const std::string held = "add a dash of salt " + placeholder(0xE000);
    EXPECT_EQ(normalizer.maskAmbiguousWords(held), (MaskedText{held, {}}));
    EXPECT_EQ(normalizer.maskAmbiguousWords("add a dash " + placeholder(0x1F600)).restore.size(), 0u);
    EXPECT_TRUE(asked.empty());
    // One masked word re-joins the pieces with single spaces.
    EXPECT_EQ(scripted({{7, NLTag::noun}}).maskAmbiguousWords("add  a dash").masked, "add a " + placeholder(0xE000));
}

TEST_F(TextNormalizerMasking, ResultsKeepTheirFiguresOnlyWhenTheTextStays) {
    const TextNormalizer normalizer = scripted({});
    const ASRPerformanceMetrics metrics(0.1, 0.2, 0.3, 0.6, 40, 120);
    const std::vector<TokenTiming> timings{TokenTiming{"▁twenty", 7, 0.0, 0.4, 0.9f}};
    const ASRResult changing("doctor smith has twenty five patients", 0.8f, 3.0, 0.1, timings, metrics,
                             std::vector<std::string>{"smith"}, std::vector<std::string>{});
    const ASRResult written = normalizer.normalize(changing);
    EXPECT_EQ(written.text, "dr. smith has 25 patients");
    EXPECT_EQ(written.performanceMetrics, std::nullopt);
    EXPECT_EQ(written.confidence, changing.confidence);
    EXPECT_EQ(written.duration, changing.duration);
    EXPECT_EQ(written.processingTime, changing.processingTime);
    EXPECT_EQ(written.tokenTimings, changing.tokenTimings);
    EXPECT_EQ(written.ctcDetectedTerms, changing.ctcDetectedTerms);
    EXPECT_EQ(written.ctcAppliedTerms, changing.ctcAppliedTerms);

    const ASRResult staying("hello there", 0.5f, 1.0, 0.1, std::nullopt, metrics);
    EXPECT_EQ(normalizer.normalize(staying), staying);
    // Canonically equivalent text counts as unchanged ("é" composed and decomposed).
    const ASRResult decomposed("caf\x65\xcc\x81", 0.5f, 1.0, 0.1, std::nullopt, metrics);
    EXPECT_EQ(normalizer.normalize(decomposed), decomposed);
}

TEST(TextNormalizer, CallsTheLibrary) {
    TextNormalizer& normalizer = TextNormalizer::shared();
    EXPECT_EQ(&normalizer, &TextNormalizer::shared());
    EXPECT_EQ(normalizer.normalize("twenty one"), "21");
    EXPECT_EQ(normalizer.normalize("  hello "), "hello");
    EXPECT_EQ(normalizer.tnNormalize("21"), "twenty one");
    EXPECT_EQ(normalizer.tnNormalizeSentence("I have 2 cats."), "I have two cats.");
    EXPECT_EQ(normalizer.normalizeSentence("twenty five dollars", 0), "$25");
    EXPECT_EQ(normalizer.normalizeSentence("twenty five dollars", 1), "20 5 dollars");
    EXPECT_EQ(normalizer.normalizeSentence("doctor smith has twenty five patients"), "dr. smith has 25 patients");
    // The library sees the text up to its first NUL character.
    EXPECT_EQ(normalizer.normalize(std::string("twenty one\0 cats", 16)), "21");
    // Bytes that are no UTF-8 get no answer from the library and come back as they were.
    EXPECT_EQ(normalizer.normalize("\xff twenty"), "\xff twenty");
    EXPECT_EQ(normalizer.version(), "0.3.0");
    EXPECT_TRUE(normalizer.isNativeAvailable());
    EXPECT_TRUE(normalizer.isTnAvailable());
}

// Recogniser output read as a sentence: numbers whole, and the words around them kept.
TEST(TextNormalizer, SentencesKeepTheirWordsAndReadTheirNumbersWhole) {
    const TextNormalizer& normalizer = TextNormalizer::shared();
    const std::pair<const char*, const char*> cases[] = {
        {"we counted one hundred and twenty one items", "we counted 121 items"},
        {"we have two cats and three dogs", "we have 2 cats and 3 dogs"},
        {"no one came to the second floor", "no one came to the 2nd floor"},
        {"give me a second", "give me a second"},
        {"from five to fifteen people", "from 5 to 15 people"},
        {"call me at five five five one two three four", "call me at 555-1234"},
    };
    for (const auto& [spoken, written] : cases) EXPECT_EQ(normalizer.normalizeSentence(spoken), written) << spoken;
    const ASRResult result("ten thousand users joined in twenty twenty", 0.9f, 2.0, 0.1);
    EXPECT_EQ(normalizer.normalize(result).text, "10000 users joined in 2020");
}

TEST(TextNormalizer, ManagesTheLibrarysRules) {
    TextNormalizer& normalizer = TextNormalizer::shared();
    normalizer.clearRules();
    EXPECT_EQ(normalizer.ruleCount(), 0);
    normalizer.addRule("Open AI", "OpenAI");
    EXPECT_EQ(normalizer.ruleCount(), 1);
    EXPECT_EQ(normalizer.normalize("open ai"), "OpenAI");
    EXPECT_FALSE(normalizer.removeRule("no such rule"));
    EXPECT_TRUE(normalizer.removeRule("open ai"));
    EXPECT_EQ(normalizer.ruleCount(), 0);
    normalizer.addRule("x", "y");
    normalizer.clearRules();
    EXPECT_EQ(normalizer.ruleCount(), 0);
}

// Link Grammar reads "dot" in a spoken address as a noun too, so the wrapper keeps it a word
// there: addresses are written by the library's own sentence operation.
TEST(TextNormalizer, LinkGrammarKeepsADashOfSaltAWord) {
    TextNormalizer& normalizer = TextNormalizer::shared();
    EXPECT_EQ(normalizer.maskAmbiguousWords("add a dash of salt").restore,
              (std::map<char32_t, std::string>{{0xE000, "dash"}}));
    EXPECT_EQ(normalizer.normalizeSentence("add a dash of salt"), "add a dash of salt");
    EXPECT_EQ(normalizer.normalizeSentence("wait a period of time"), "wait a period of time");
    EXPECT_EQ(normalizer.normalizeSentence("send it to john at gmail dot com"), "send it to john at gmail dot com");
}

// A long, disfluent utterance, as transcripts are, still has its content words tagged and kept:
// each word is tagged from the few words around it, never from a parse of the whole utterance
// (which for such text runs into the parser's time limit and then tags nothing).
TEST(TextNormalizer, ALongDisfluentUtteranceStillKeepsTheContentWordsItTags) {
    const std::string before =
        "so um we we said the the growth was like you know five um five percent and uh the the team was "
        "like really um sure sure that the the budget was was going to be uh okay right and and then they "
        "said um";
    const std::string after =
        "so that was uh that was the the plan for the the next week and um we we were not not sure if if "
        "the the numbers were right right okay";
    const struct {
        std::string phrase;
        std::string word;
    } cases[] = {{"you add a dash of salt", "dash"}, {"we waited a period of time", "period"}};
    TextNormalizer& normalizer = TextNormalizer::shared();
    for (const auto& c : cases) {
        const std::string text = before + " " + c.phrase + " " + after;
        SCOPED_TRACE(text);
        const MaskedText masked = normalizer.maskAmbiguousWords(text);
        bool kept = false;
        for (const auto& [placeholder, word] : masked.restore) kept = kept || word == c.word;
        EXPECT_TRUE(kept);
        EXPECT_NE(normalizer.normalizeSentence(text).find(c.phrase), std::string::npos);
    }
}

}  // namespace
}  // namespace aurivox
