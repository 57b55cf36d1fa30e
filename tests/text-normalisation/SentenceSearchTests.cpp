// The span search through the sentence operations, with fake chains.

#include "ChainNames.h"
#include "RecordingParsers.h"
#include "SentenceProperties.h"

#include "sentence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace veve {
namespace {

using testing::Names;
using testing::RecordingParsers;

// Reads runs of the words one to nine digit by digit ("one two three" is 123), as a stand-in
// for a number reader.
std::optional<std::string> digitWords(std::string_view span) {
    // The transparent comparator lets the lookup take a string_view without building a string.
    // There is no entry for "oh", "ten" or "and", so such a word makes the whole span unreadable.
    static const std::map<std::string, char, std::less<>> digits{
        {"one", '1'}, {"two", '2'}, {"three", '3'}, {"four", '4'}, {"five", '5'},
        {"six", '6'}, {"seven", '7'}, {"eight", '8'}, {"nine", '9'}};
    std::string out;
    size_t start = 0;
    // The bound is inclusive so that an empty span still makes one pass, looks up an empty word
    // and gives no answer rather than an empty string. For "one two" the start goes 0, 4, 8, and 8
    // is past the size of 7, which ends the loop.
    while (start <= span.size()) {
        // After the last space find gives npos, which min brings down to the span's size, so the
        // last word ends where the span does.
        const size_t end = std::min(span.find(' ', start), span.size());
        const auto found = digits.find(span.substr(start, end - start));
        // One unknown word rejects the span, whatever was read before it: "seven one one now"
        // gives nothing, and the search has to come down to "seven one one". Two spaces in a row
        // would fail here too, as an empty word.
        if (found == digits.end()) return std::nullopt;
        out += found->second;
        start = end + 1;
    }
    return out;
}

// Brings sentence operations with different parameter lists to one shape (text, limit, registry),
// so that a single test body can check the span order of them all.
struct LimitCase {
    // Also becomes the end of the generated test's name, so it has to keep to letters, digits and
    // underscores and differ from the other labels.
    const char* label;
    std::function<std::string(std::string_view, size_t, const ParserRegistry&)> run;
    const char* parser;  // a parser that every span asked reaches
};

// GoogleTest prints a parameter through this operator when a case fails; without it the struct
// would be shown as raw bytes.
std::ostream& operator<<(std::ostream& out, const LimitCase& c) { return out << c.label; }

class SpanLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(SpanLimit, EachStartAsksItsSpansLongestFirst) {
    const Names single{"a", "b", "c", "d"};
    // Under a limit of three the first start cannot reach "d", and the later starts run out of
    // tokens before the limit matters: three spans from "a", three from "b", two from "c", one
    // from "d".
    const Names three{"a b c", "a b", "a", "b c d", "b c", "b", "c d", "c", "d"};
    const Names all{"a b c d", "a b c", "a b", "a", "b c d", "b c", "b", "c d", "c", "d"};
    // A limit of 0 gives the same spans as 1, so a start is never left without a span. 16 is more
    // than the four tokens and so bounds nothing.
    const std::pair<size_t, Names> cases[] = {{0, single}, {1, single}, {3, three}, {16, all}};
    for (const auto& [limit, spans] : cases) {
        // A new recording for each limit, since the log is compared whole and spans left from the
        // limit before would be counted too.
        RecordingParsers recording;
        // No answer is scripted, so no token is rewritten, yet the double space and the tab come
        // out as single spaces. The recorded spans are joined with single spaces in the same way.
        EXPECT_EQ(GetParam().run("a  b c\td", limit, recording.parsers), "a b c d");
        EXPECT_EQ(recording.spansAskedOf(GetParam().parser), spans) << limit;
    }
}

// The parser named in a case also shows which chain its language code leads to: "EN" and "xx" are
// no codes of their own here and reach the English parsers. A parser chosen for a new case must be
// one that no shortcut skips, or the list of spans falls short.
INSTANTIATE_TEST_SUITE_P(
    Operations, SpanLimit,
    ::testing::Values(
        LimitCase{"english_inverse",
                  [](auto t, size_t l, auto& r) { return normalize_sentence_inner(t, l, false, false, r); },
                  "itn::en::punctuation"},
        LimitCase{"german_inverse",
                  [](auto t, size_t l, auto& r) { return normalize_sentence_with_max_span_lang(t, "de", l, r); },
                  "itn::de::telephone"},
        LimitCase{"french_inverse",
                  [](auto t, size_t l, auto& r) { return normalize_sentence_with_max_span_lang(t, "fr", l, r); },
                  "itn::fr::word"},
        LimitCase{"other_code_inverse",
                  [](auto t, size_t l, auto& r) { return normalize_sentence_with_max_span_lang(t, "EN", l, r); },
                  "itn::en::punctuation"},
        LimitCase{"english_speech",
                  [](auto t, size_t l, auto& r) { return tn_normalize_sentence_with_max_span(t, l, r); },
                  "tn::en::word"},
        LimitCase{"spanish_speech",
                  [](auto t, size_t l, auto& r) { return tn_normalize_sentence_with_max_span_lang(t, "es", l, r); },
                  "tn::es::cardinal"},
        LimitCase{"other_code_speech",
                  [](auto t, size_t l, auto& r) { return tn_normalize_sentence_with_max_span_lang(t, "xx", l, r); },
                  "tn::en::serial"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SentenceSearch, TheOptionsDefaultToSixteenTokens) {
    RecordingParsers recording;
    // Seventeen tokens, one more than the default limit. Cutting the text at its last space drops
    // "t17" and leaves the sixteen-token span that has to be asked first.
    const std::string text = "t1 t2 t3 t4 t5 t6 t7 t8 t9 t10 t11 t12 t13 t14 t15 t16 t17";
    normalize_sentence_with_options(text, {}, recording.parsers);
    EXPECT_EQ(recording.spansAskedOf("itn::en::money").front(), text.substr(0, text.rfind(' ')));
    recording.clearLog();
    NormalizeOptions one;
    // Zero is read as one here too: "x y" is asked as "x" and "y", never as the pair.
    one.max_span_tokens = 0;
    normalize_sentence_with_options("x y", one, recording.parsers);
    EXPECT_EQ(recording.spansAskedOf("itn::en::money"), (Names{"x", "y"}));
    recording.clearLog();
    normalize_sentence(text, recording.parsers);
    EXPECT_EQ(recording.spansAskedOf("itn::en::money").front(), text.substr(0, text.rfind(' ')));
}

TEST(SentenceSearch, AnUnchangedAnswerFallsThroughToTheNextShorterSpan) {
    RecordingParsers recording;
    recording.answer("itn::en::punctuation", [](std::string_view span) -> std::optional<std::string> {
        if (span == "a b") return " a b\u00A0";  // the span itself once trimmed
        if (span == "a") return " \t ";           // white space only
        if (span == "b") return "B";
        return std::nullopt;
    });
    // "a b" comes back as itself once trimmed, so the search goes on to "a"; that answer is blank,
    // so "a" stays as it was and the search moves to "b", which changes.
    EXPECT_EQ(normalize_sentence("a b", recording.parsers), "a B");
    EXPECT_EQ(recording.spansAskedOf("itn::en::punctuation"), (Names{"a b", "a", "b"}));
    // The chain's first answer ends the chain even when it changes nothing.
    EXPECT_EQ(recording.spansAskedOf("itn::en::money"), Names{});
}

TEST(SentenceSearch, TheLongestChangedSpanWinsOverAWhitelistAtTheSameStart) {
    RecordingParsers recording;
    recording.answer("itn::en::whitelist (whole phrase)", [](std::string_view span) -> std::optional<std::string> {
        if (span == "seven") return "VII";
        return std::nullopt;
    });
    recording.answer("itn::en::cardinal", digitWords);
    // The search goes by length before it goes by class. From "seven", the span "seven one one" is
    // answered by the cardinal before the one-word span is reached, so the whitelist's "VII" has
    // no say.
    EXPECT_EQ(normalize_sentence("call seven one one now", recording.parsers), "call 711 now");
    // Now no longer span reads, and both classes could answer "seven" alone. The whitelist comes
    // earlier in the chain, so the result is "VII" and not "7".
    EXPECT_EQ(normalize_sentence("call seven now", recording.parsers), "call VII now");
}

TEST(SentenceSearch, TheReplacementIsWrittenUntrimmedAfterTheFirstTokensSeparator) {
    RecordingParsers recording;
    recording.answer("tn::en::cardinal", [](std::string_view span) -> std::optional<std::string> {
        if (span == "5") return "  five ";
        if (span == "6 7") return "six seven";
        return std::nullopt;
    });
    // The separators around the token are kept and the answer's own spaces are added to them: one
    // and two make three spaces before "five", one and one make two after it.
    EXPECT_EQ(tn_normalize_sentence("a 5 b", recording.parsers), "a   five  b");
    EXPECT_EQ(tn_normalize_sentence("(5)", recording.parsers), "(  five )");
    // The span is asked as "6 7" although the text has two spaces there. The separator inside a
    // replaced span goes with it, while those before "6" and after "7" stay.
    EXPECT_EQ(tn_normalize_sentence("x 6  7 y", recording.parsers), "x six seven y");
    // After a closing mark with no separator, a replacement that begins with a letter gets a space.
    recording.answer("tn::en::cardinal", [](std::string_view span) -> std::optional<std::string> {
        if (span == "5") return "five";
        return std::nullopt;
    });
    EXPECT_EQ(tn_normalize_sentence("(x)5", recording.parsers), "(x) five");
    // An opening mark is followed directly by the replacement; the added space belongs to the
    // closing mark above.
    EXPECT_EQ(tn_normalize_sentence("(5)", recording.parsers), "(five)");
}

TEST(SentenceSearch, FourNumberWordsUnderALimitOfThree) {
    RecordingParsers recording;
    recording.answer("itn::en::cardinal", digitWords);
    // "one two three" is the longest span allowed from the first start. Once it is replaced the
    // search goes on after it, at "four", and the two results stay apart as "123 4".
    EXPECT_EQ(normalize_sentence_inner("one two three four", 3, false, false, recording.parsers), "123 4");
    // This has to look at the log before the next call, which does ask the four-word span.
    for (const auto& span : recording.spansAskedOf("itn::en::cardinal")) EXPECT_NE(span, "one two three four");
    EXPECT_EQ(normalize_sentence_inner("one two three four", 16, false, false, recording.parsers), "1234");
}

TEST(SentenceSearch, TheCardinalReadsSpansOfAnyLengthUpToTheLimit) {
    RecordingParsers recording;
    recording.answer("itn::en::cardinal", digitWords);
    EXPECT_EQ(normalize_sentence("one two three four five", recording.parsers), "12345");
    EXPECT_EQ(recording.spansAskedOf("itn::en::cardinal").front(), "one two three four five");

    // Sixteen words, exactly the default limit: one to nine, then one to seven.
    const std::string sixteen = "one two three four five six seven eight nine one two three four five six seven";
    // Without this, front() below would still give the first span of the five-word sentence.
    recording.clearLog();
    // A run of single digits is not stretched past the limit as a spoken number is: the
    // seventeenth word starts a span of its own and is written as a separate 8.
    EXPECT_EQ(normalize_sentence(sixteen + " eight", recording.parsers), "1234567891234567 8");
    EXPECT_EQ(recording.spansAskedOf("itn::en::cardinal").front(), sixteen);
}

// A spoken number of more words than the limit is asked whole, with six tokens more for a unit
// after it, where the limit is the default or more; a smaller limit still bounds every span.
TEST(SentenceSearch, ANumberLongerThanTheLimitIsAskedWhole) {
    struct Case {
        const char* lang;
        std::string number;
        const char* parser;  // a parser that every span asked reaches
    };
    const Case cases[] = {
        {"en",
         "one hundred and twenty eight million seven hundred and forty five thousand five hundred and thirty eight",
         "itn::en::punctuation"},
        {"de",
         "neun hundert neun und neunzig millionen neun hundert neun und neunzig tausend neun hundert neun und neunzig",
         "itn::de::telephone"},
    };
    for (const Case& c : cases) {
        // Both numbers are seventeen words, one over the limit. A shorter one would fit anyway,
        // and the check below would no longer show that the limit was passed.
        ASSERT_GT(testing::words_of(c.number).size(), DEFAULT_MAX_SPAN_TOKENS);
        RecordingParsers recording;
        // Eight plain words follow so that the margin of six has an end to show: the first span is
        // 17 + 6 = 23 words, and "g" and "h" stay outside it.
        normalize_sentence_lang(c.number + " a b c d e f g h", c.lang, recording.parsers);
        EXPECT_EQ(recording.spansAskedOf(c.parser).front(), c.number + " a b c d e f") << c.lang;
    }
    RecordingParsers recording;
    normalize_sentence_inner(cases[0].number, 8, false, false, recording.parsers);
    EXPECT_EQ(testing::words_of(recording.spansAskedOf("itn::en::punctuation").front()).size(), 8u);
}

TEST(SentenceSearch, TheEnglishNumberClassesAreNotAskedWhereNoNumberStands) {
    RecordingParsers recording;
    normalize_sentence("two and three", recording.parsers);
    // The punctuation class is asked all six spans, which shows that the search did visit them;
    // the shorter lists of the number classes below come from skipping.
    const Names every{"two and three", "two and", "two", "and three", "and", "three"};
    EXPECT_EQ(recording.spansAskedOf("itn::en::punctuation"), every);
    // Nor does any address: the text holds no word that every address needs.
    EXPECT_TRUE(recording.spansAskedOf("itn::en::electronic").empty());
    // "and" joins no number here, so no span holding it reaches a number class.
    for (const char* number : {"itn::en::money", "itn::en::date", "itn::en::telephone (sentence)",
                               "itn::en::decimal", "itn::en::ordinal", "itn::en::cardinal"})
        EXPECT_EQ(recording.spansAskedOf(number), (Names{"two", "three"})) << number;

    // The words around the span count: "one" before "of" is the pronoun.
    recording.clearLog();
    normalize_sentence("one of two", recording.parsers);
    // The three spans that begin with "one" are missing: "one of two", "one of" and "one". "of
    // two" is still asked, so the word "of" does not rule a span out by itself.
    EXPECT_EQ(recording.spansAskedOf("itn::en::cardinal"), (Names{"of two", "of", "two"}));
}

// Every span text of the words, longest first from each start, each once, as the search asks a
// class that reads every span.
Names sentenceSearchAllSpans(const std::vector<std::string>& words) {
    Names spans;
    for (size_t begin = 0; begin < words.size(); ++begin) {
        for (size_t end = words.size(); end > begin; --end) {
            std::string span = words[begin];
            for (size_t i = begin + 1; i < end; ++i) span += " " + words[i];
            // A repeated text keeps the place of its first asking. For "go to w w w" the third
            // word adds "w w w", "w w" and "w", and the last two words add nothing new.
            if (std::find(spans.begin(), spans.end(), span) == spans.end()) spans.push_back(span);
        }
    }
    return spans;
}

TEST(SentenceSearch, TheAddressClassIsAskedOnlyOfTextsThatHoldAWordEveryAddressNeeds) {
    // "dot" or a spoken web prefix in any case, in a word or across the white space of any kind
    // between the words; or none of them.
    const std::pair<const char*, bool> cases[] = {
        {"two and three", false}, {"the doctor has it", false}, {"w w see", false}, {"h t t", false},
        {"jo dot lee", true},     {"a dotted line", true},      {"go to w w w", true}, {"W\tW  w now", true},
        {"say h t t p", true},    {"HTTP colon", true},         {"one dOt two", true},
    };
    // The false cases are near misses: "doctor" has "do" but no "dot", "w w see" stops at two
    // letters, and "h t t" lacks its "p".
    for (const auto& [text, asked] : cases) {
        RecordingParsers recording;
        normalize_sentence(text, recording.parsers);
        const Names spans = recording.spansAskedOf("itn::en::electronic");
        // The choice is made for the text as a whole: in "jo dot lee" the spans "jo" and "lee" are
        // asked too, though neither holds the word. The expected spans are built from words split
        // at white space, so a text with a mark joined to a word would not suit this comparison.
        if (asked) EXPECT_EQ(spans, sentenceSearchAllSpans(testing::words_of(text))) << text;
        else EXPECT_TRUE(spans.empty()) << text;
    }
}

TEST(SentenceSearch, WithDigitReadingOnlyTheAviationReadingIsAsked) {
    RecordingParsers recording;
    recording.answer("itn::en::cardinal (aviation)", digitWords);
    // The third argument turns digit reading on; the fourth is the one that keeps "second".
    // "runway" stays because the fake rejects a span that holds it, and the five digit words are
    // then read from the next start.
    EXPECT_EQ(normalize_sentence_inner("runway one two three four five", 16, true, false, recording.parsers),
              "runway 12345");
    EXPECT_TRUE(recording.spansAskedOf("itn::en::cardinal").empty());
    EXPECT_EQ(recording.spansAskedOf("itn::en::cardinal (aviation)").front(), "runway one two three four five");

    recording.clearLog();
    // With the flag off the aviation reading is not asked at all, so the two cardinal readings
    // exclude each other.
    normalize_sentence_inner("one", 16, false, false, recording.parsers);
    EXPECT_TRUE(recording.spansAskedOf("itn::en::cardinal (aviation)").empty());
}

TEST(SentenceSearch, KeepSecondSkipsTheOrdinalForTheOneWordSecond) {
    RecordingParsers recording;
    // Only the span that is just "Second" is left out of the ordinal's list, whatever its case.
    // Longer spans that hold the word are still asked, and so is the plural "seconds".
    normalize_sentence_inner("two Second seconds", 16, false, true, recording.parsers);
    EXPECT_EQ(recording.spansAskedOf("itn::en::ordinal"),
              (Names{"two Second seconds", "two Second", "two", "Second seconds", "seconds"}));
    recording.clearLog();
    normalize_sentence_inner("two Second floors", 16, false, false, recording.parsers);
    EXPECT_EQ(recording.spansAskedOf("itn::en::ordinal"),
              (Names{"two Second floors", "two Second", "two", "Second floors", "Second", "floors"}));
}

TEST(SentenceSearch, SpokenHindiJapaneseAndChineseAreRewrittenAsOneText) {
    for (const auto& [lang, first] : {std::pair{"hi", "itn::hi::whitelist"}, std::pair{"ja", "itn::ja::fraction"},
                                      std::pair{"zh", "itn::zh::whitelist"}}) {
        RecordingParsers recording;
        recording.rewrite(first, [](std::string_view text) { return std::string(text) + "!"; });
        // The limit of 1 has no effect on these languages. The pass gets the text with its ends
        // trimmed and the double space inside kept, and the single "!" shows that it ran once over
        // the whole text.
        EXPECT_EQ(normalize_sentence_with_max_span_lang("  a  b ", lang, 1, recording.parsers), "a  b!") << lang;
        EXPECT_EQ(recording.spansAskedOf(first), Names{"a  b"}) << lang;
    }
}

TEST(SentenceSearch, TwoBackquotesBecomeADoubleQuoteForSpeech) {
    RecordingParsers recording;
    recording.answer("tn::en::whitelist", [](std::string_view span) -> std::optional<std::string> {
        if (span == "\"") return "quote";
        return std::nullopt;
    });
    EXPECT_EQ(tn_normalize_sentence("say ``hi", recording.parsers), "say quote hi");
    EXPECT_EQ(tn_normalize_sentence_lang("say ``hi", "", recording.parsers), "say quote hi");
    EXPECT_EQ(tn_normalize_sentence_lang("say ``hi", "xx", recording.parsers), "say quote hi");
    // Pairs are taken from the left, so of three backquotes the first two become the quote and the
    // last one stays as it is.
    EXPECT_EQ(tn_normalize_sentence("```", recording.parsers), "quote`");
    // An empty registry rewrites nothing, so what changes below is the work of the backquote step
    // alone and not of a parser.
    const ParserRegistry nothing;
    EXPECT_EQ(tn_normalize_sentence_lang("``a``", "de", nothing), "\"a\"");
    // Not in the inverse direction.
    EXPECT_EQ(normalize_sentence("``a``", nothing), "``a``");
}

TEST(EdgeInputs, WhiteSpaceOnlyGivesTheEmptyStringInEverySentenceOperation) {
    // Holds the no-break, em and ideographic spaces beside the ASCII ones, so trimming that knew
    // ASCII alone would leave something behind.
    const std::string blank = " \t\n\u00A0\u2003\u3000 ";
    EXPECT_EQ(normalize_sentence(blank), "");
    EXPECT_EQ(normalize_sentence_inner(blank, 3, true, true), "");
    EXPECT_EQ(normalize_sentence_with_options(blank, {}), "");
    EXPECT_EQ(tn_normalize_sentence(blank), "");
    EXPECT_EQ(tn_normalize_sentence_with_max_span(blank, 0), "");
    // Covers the languages searched by spans, those rewritten as one text, an empty code and an
    // unknown one, since they take different paths to the same empty result.
    for (const char* lang : {"en", "de", "es", "fr", "hi", "ja", "zh", "", "xx"}) {
        EXPECT_EQ(normalize_sentence_lang(blank, lang), "") << lang;
        EXPECT_EQ(normalize_sentence_with_max_span_lang(blank, lang, 1), "") << lang;
        EXPECT_EQ(tn_normalize_sentence_lang(blank, lang), "") << lang;
        EXPECT_EQ(tn_normalize_sentence_with_max_span_lang(blank, lang, 0), "") << lang;
    }
}

}  // namespace
}  // namespace veve
