// The one-span operations around their chains: the fallback, keep_second, the punctuation
// retry, the French two-word fallback, the Hindi nukta letters, the pass chains and the
// language codes.

#include "ChainNames.h"
#include "RecordingParsers.h"

#include "normalize.h"

#include <gtest/gtest.h>

namespace veve {
namespace {

using testing::Names;
using testing::RecordingParsers;

// No fake has been given an answer here, so each operation runs to its end and falls back. The
// ends mix ASCII white space with U+00A0 and U+3000, so trimming has to know Unicode white space,
// while the two spaces inside the text must survive.
TEST(OneSpan, WithoutAnAnswerTheTrimmedInputComesBack) {
    RecordingParsers recording;
    const ParserRegistry& r = recording.parsers;
    const std::string text = " \t\u00A0two  words\u3000\n";
    EXPECT_EQ(normalize(text, r), "two  words");
    EXPECT_EQ(normalize_inner(text, true, r), "two  words");
    EXPECT_EQ(normalize_with_options(text, {}, r), "two  words");
    for (const char* lang : {"en", "de", "es", "fr", "xx"}) EXPECT_EQ(normalize_with_lang(text, lang, r), "two  words");
    EXPECT_EQ(tn_normalize(text, r), "two  words");
    // The loop above leaves out hi, ja and zh, whose inverse side is a chain of passes, tested
    // under PassChains. In the spoken direction they share the fallback.
    for (const char* lang : {"en", "de", "es", "fr", "hi", "ja", "zh", "xx"})
        EXPECT_EQ(tn_normalize_lang(text, lang, r), "two  words") << lang;
    EXPECT_EQ(tn_normalize_lang_hi(text, r), "two  words");
    EXPECT_EQ(tn_normalize_lang_ja(text, r), "two  words");
}

// Comparing with a list of one span checks two things for each parser: it got the text without its
// outer spaces, and it was asked exactly once. This needs fakes that all decline, since an answer
// would end the chain before the later parsers.
TEST(OneSpan, TheChainsHandTheTrimmedSpanToEveryParser) {
    RecordingParsers recording;
    normalize("  three  ", recording.parsers);
    for (const auto& name : testing::ITN_EN_SPAN)
        EXPECT_EQ(recording.spansAskedOf(name), Names{"three"}) << name;
}

// Here the caller has already cut the span, so it reaches the parsers byte for byte, unlike in
// normalize above. One parser stands for each chain.
TEST(OneSpan, TheSpanChainsOfTheSentenceSearchDoNotTrim) {
    RecordingParsers recording;
    try_de_taggers(" a ", recording.parsers);
    try_es_taggers(" a ", recording.parsers);
    try_fr_taggers(" a ", recording.parsers);
    tn_parse_span(" a ", recording.parsers);
    EXPECT_EQ(recording.spansAskedOf("itn::de::cardinal"), Names{" a "});
    EXPECT_EQ(recording.spansAskedOf("itn::es::cardinal"), Names{" a "});
    EXPECT_EQ(recording.spansAskedOf("itn::fr::cardinal"), Names{" a "});
    EXPECT_EQ(recording.spansAskedOf("tn::en::word"), Names{" a "});
}

// The word parser is given an answer first, so that nullopt for the empty span can't come from a
// parser declining. The empty log shows that the return comes before the first parser is asked.
TEST(OneSpan, TnParseSpanAsksNothingForTheEmptySpan) {
    RecordingParsers recording;
    recording.answer("tn::en::word", "w");
    EXPECT_EQ(tn_parse_span("", recording.parsers), std::nullopt);
    EXPECT_TRUE(recording.asked().empty());
    EXPECT_EQ(tn_parse_span("ab", recording.parsers), "w");  // only the word parser reads it
}

// The ordinal fake echoes its span, so the result "Erste" is the same text that the fallback would
// give. Only the log tells the two apart: the cardinal, which would have answered "1", must not
// have been asked.
TEST(OneSpan, AnAnswerEqualToTheSpanIsPassedOnAndEndsTheChain) {
    RecordingParsers recording;
    recording.answer("itn::de::ordinal", [](std::string_view span) { return std::string(span); });
    recording.answer("itn::de::cardinal", "1");
    EXPECT_EQ(normalize_with_lang("Erste", "de", recording.parsers), "Erste");
    EXPECT_TRUE(recording.spansAskedOf("itn::de::cardinal").empty());
}

// The word is compared whole, after trimming and without regard to case: " second\t" and "SeCoNd"
// count, "seconds" and "a second" do not. With the flag off, even "second" reaches the ordinal.
TEST(OneSpan, KeepSecondSkipsTheOrdinalForTheWordSecondOnly) {
    struct Case {
        const char* text;
        bool keepSecond;
        bool ordinalAsked;
    };
    const Case cases[] = {
        {"second", true, false},   {"SECOND", true, false},  {"SeCoNd", true, false},
        {" second\t", true, false}, {"seconds", true, true},  {"a second", true, true},
        {"second", false, true},   {"sec\u00F6nd", true, true},
    };
    for (const auto& c : cases) {
        RecordingParsers recording;
        normalize_inner(c.text, c.keepSecond, recording.parsers);
        EXPECT_EQ(!recording.spansAskedOf("itn::en::ordinal").empty(), c.ordinalAsked) << c.text;
        EXPECT_EQ(recording.asked().back(), "itn::en::cardinal") << c.text;  // the chain goes on

        // A recorder of its own keeps the calls of normalize_inner out of this log, so that the
        // option is judged only by what normalize_with_options asks.
        RecordingParsers options;
        NormalizeOptions keep;
        keep.keep_second = c.keepSecond;
        normalize_with_options(c.text, keep, options.parsers);
        EXPECT_EQ(!options.spansAskedOf("itn::en::ordinal").empty(), c.ordinalAsked) << c.text;
    }
    // normalize itself never keeps it.
    RecordingParsers plain;
    normalize("second", plain.parsers);
    EXPECT_EQ(plain.spansAskedOf("itn::en::ordinal"), Names{"second"});
}

// Both cardinals have an answer, and the result tells which was reached first: "123" with the
// option set, "wrong" with the default options, although the aviation fake is still ready to
// answer.
TEST(OneSpan, TheDigitReadingIsAskedBeforeTheOrdinaryChain) {
    RecordingParsers recording;
    recording.answer("itn::en::cardinal (aviation)", "123");
    recording.answer("itn::en::cardinal", "wrong");
    NormalizeOptions options;
    options.digit_reading = true;
    EXPECT_EQ(normalize_with_options("one twenty three", options, recording.parsers), "123");
    EXPECT_EQ(normalize_with_options("one twenty three", {}, recording.parsers), "wrong");
}

// The result is a pair of the remaining text and the mark, or nullopt if there is no mark at the
// end or nothing would remain before it.
TEST(StripTrailingPunctuation, RemovesOneMarkAndTrims) {
    using Stripped = std::optional<std::pair<std::string, std::string>>;
    struct Case {
        const char* text;
        Stripped expected;
    };
    // Trimming happens before and after the cut: " zwei ! " becomes "zwei !", loses the "!" and
    // leaves "zwei " to be trimmed to "zwei". The ellipsis U+2026 takes three bytes in UTF-8, so a
    // mark can't be taken as the last byte.
    const Case cases[] = {
        {"f\u00FCnf?", Stripped{{"f\u00FCnf", "?"}}},
        {" zwei ! ", Stripped{{"zwei", "!"}}},
        {"a?!", Stripped{{"a?", "!"}}},  // only the last mark
        {"?!", Stripped{{"?", "!"}}},
        {"!!", Stripped{{"!", "!"}}},
        {"drei\u2026", Stripped{{"drei", "\u2026"}}},
        {"vier ;", Stripped{{"vier", ";"}}},
        {"f\u00FCnf :", Stripped{{"f\u00FCnf", ":"}}},
        {"x,", Stripped{{"x", ","}}},
        {"x.", Stripped{{"x", "."}}},
        {"!", std::nullopt},  // the rest would be empty
        {"?", std::nullopt},
        {" \u2026 ", std::nullopt},
        {"", std::nullopt},
        {"no mark", std::nullopt},
        {"x-", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(strip_trailing_punctuation(c.text), c.expected) << c.text;
}

// The parameter is the language code, which also forms the names of the fakes to script, such as
// "itn::de::cardinal".
class PunctuationRetry : public ::testing::TestWithParam<const char*> {};

TEST_P(PunctuationRetry, ARetriedSpanGivesTheAnswerASpaceAndTheMark) {
    const std::string lang = GetParam();
    const std::string cardinal = "itn::" + lang + "::cardinal";
    RecordingParsers recording;
    // Only these two spans are read, so each result below shows which form of the text was asked
    // for: with its mark or without.
    recording.answer(cardinal, [](std::string_view span) -> std::optional<std::string> {
        if (span == "f\u00FCnf") return "5";
        if (span == "!") return "(mark)";
        return std::nullopt;
    });
    EXPECT_EQ(normalize_with_lang(" f\u00FCnf? ", lang, recording.parsers), "5 ?");
    // The full span goes first and the stripped one only after it was declined. The mark is then
    // put back after a space, giving "5 ?".
    EXPECT_EQ(recording.spansAskedOf(cardinal), (Names{"f\u00FCnf?", "f\u00FCnf"}));

    // "?!" loses only the "!": the rest still ends in "?", which no parser reads.
    recording.clearLog();
    // A second strip would reach "fünf" and give "5". The log stops after two spans, so there is
    // one retry only, and the fallback returns the text with both marks.
    EXPECT_EQ(normalize_with_lang("f\u00FCnf?!", lang, recording.parsers), "f\u00FCnf?!");
    EXPECT_EQ(recording.spansAskedOf(cardinal), (Names{"f\u00FCnf?!", "f\u00FCnf?"}));

    // "!!" alone is retried as "!"; a single mark is not retried at all.
    recording.clearLog();
    EXPECT_EQ(normalize_with_lang("!!", lang, recording.parsers), "(mark) !");
    recording.clearLog();
    // Stripping "?" would leave nothing, so the cardinal is asked once and the input comes back.
    // The scripted answers are still in force, since clearLog empties only the log.
    EXPECT_EQ(normalize_with_lang("?", lang, recording.parsers), "?");
    EXPECT_EQ(recording.spansAskedOf(cardinal), Names{"?"});
}

// English is left out because its chain does not retry, as the next test shows.
INSTANTIATE_TEST_SUITE_P(Languages, PunctuationRetry, ::testing::Values("de", "es", "fr"));

// The cardinal would read "five", so getting "five?" back proves that the span without its mark
// was never tried.
TEST(OneSpan, EnglishHasNoPunctuationRetry) {
    RecordingParsers recording;
    recording.answer("itn::en::cardinal", [](std::string_view span) -> std::optional<std::string> {
        if (span == "five") return "5";
        return std::nullopt;
    });
    EXPECT_EQ(normalize_with_lang("five?", "en", recording.parsers), "five?");
}

// No parser answers here, so each text gets as far as the fallback. It applies to exactly two
// words whose first reads as 10 or more: "dix" (10) is written in digits, "neuf" (9) is not, and
// one or three words are left as they are.
TEST(FrenchFallback, AFirstWordOfTenOrMoreIsWrittenInDigits) {
    RecordingParsers recording;
    recording.readNumber([](std::string_view words) -> std::optional<int128> {
        if (words == "vingt") return 20;
        if (words == "neuf") return 9;
        if (words == "dix") return 10;
        if (words == "z\u00E9ro") return 0;
        return std::nullopt;
    });
    const ParserRegistry& r = recording.parsers;
    EXPECT_EQ(normalize_with_lang("vingt pommes", "fr", r), "20 pommes");
    // Only the copy handed to the reader is in lower case. The second word keeps its capital, and
    // the white space between the two becomes one space.
    EXPECT_EQ(normalize_with_lang("  VINGT \t Pommes ", "fr", r), "20 Pommes");  // the reader sees "vingt"
    EXPECT_EQ(normalize_with_lang("dix Pommes", "fr", r), "10 Pommes");
    EXPECT_EQ(normalize_with_lang("neuf pommes", "fr", r), "neuf pommes");
    EXPECT_EQ(normalize_with_lang("z\u00C9ro pommes", "fr", r), "z\u00C9ro pommes");
    EXPECT_EQ(normalize_with_lang("vingt", "fr", r), "vingt");
    EXPECT_EQ(normalize_with_lang("vingt pommes rouges", "fr", r), "vingt pommes rouges");
    // The reader knows no "trois", and a first word without a number leaves the text unchanged.
    EXPECT_EQ(normalize_with_lang("trois pommes", "fr", r), "trois pommes");
    // Only French has it.
    EXPECT_EQ(normalize_with_lang("vingt pommes", "de", r), "vingt pommes");

    // The calls above have also asked the reader, so the log is emptied to show that this one call
    // asks it once, and for the first word only.
    recording.clearLog();
    normalize_with_lang("  VINGT \t Pommes ", "fr", r);
    EXPECT_EQ(recording.spansAskedOf("itn::fr::cardinal::words_to_number"), Names{"vingt"});
}

// The reader gives 20 for any word, so "vingt pommes!" would come out with "20" if the fallback
// ran first. The telephone answers only the span without its mark, so "phone !" needs the retry to
// win. "vingt poires" has no mark and no answer, and so reaches the fallback.
TEST(FrenchFallback, ComesAfterThePunctuationRetry) {
    RecordingParsers recording;
    recording.readNumber([](std::string_view) -> std::optional<int128> { return 20; });
    recording.answer("itn::fr::telephone", [](std::string_view span) -> std::optional<std::string> {
        if (span == "vingt pommes") return "phone";
        return std::nullopt;
    });
    EXPECT_EQ(normalize_with_lang("vingt pommes!", "fr", recording.parsers), "phone !");
    EXPECT_EQ(normalize_with_lang("vingt poires", "fr", recording.parsers), "20 poires");
}

TEST(Hindi, NuktaLettersAreDecomposedBeforeThePasses) {
    RecordingParsers recording;
    // U+0958 to U+095F become their base letter and U+093C; U+0929 is left alone.
    normalize_with_lang(" \u0958\u0959\u095A\u095B\u095C\u095D\u095E\u095F \u0929 ", "hi", recording.parsers);
    // Each of the eight letters turns into two code points, U+0958 into U+0915 U+093C for example.
    // The outer spaces are gone as well, so trimming also comes before the passes.
    EXPECT_EQ(recording.spansAskedOf("itn::hi::whitelist"),
              Names{"\u0915\u093C\u0916\u093C\u0917\u093C\u091C\u093C\u0921\u093C\u0922\u093C\u092B\u093C"
                    "\u092F\u093C \u0929"});
}

// Each pass appends its own name to what it receives, so the result spells out the order: "t",
// then "t|first", then "t|first|second". A pass that is skipped, repeated, swapped or given the
// original text changes the string.
TEST(PassChains, EachPassTakesThePreviousOutput) {
    struct Case {
        const char* lang;
        Names order;
    };
    const Case cases[] = {{"hi", testing::ITN_HI}, {"ja", testing::ITN_JA}, {"zh", testing::ITN_ZH}};
    for (const auto& c : cases) {
        RecordingParsers recording;
        std::string expected = "t";
        for (const auto& name : c.order) {
            recording.rewrite(name, [name](std::string_view text) { return std::string(text) + "|" + name; });
            expected += "|" + name;
        }
        EXPECT_EQ(normalize_with_lang("  t ", c.lang, recording.parsers), expected) << c.lang;
        // Custom rules are never asked in these languages.
        EXPECT_EQ(recording.asked(), c.order) << c.lang;
    }
}

// Called directly, these two keep the outer spaces; the trimming seen in the test above belongs to
// normalize_with_lang.
TEST(PassChains, TheJapaneseAndChinesePassesDoNotTrim) {
    RecordingParsers recording;
    normalize_lang_ja(" t ", recording.parsers);
    normalize_lang_zh(" u ", recording.parsers);
    EXPECT_EQ(recording.spansAskedOf("itn::ja::fraction"), Names{" t "});
    EXPECT_EQ(recording.spansAskedOf("itn::zh::whitelist"), Names{" u "});
}

// Codes are matched exactly, so a capital, a trailing space or a region ("DE", "de ", "fr-FR")
// leads to English in both directions. Nothing answers "x", so the log holds the complete chain
// and can be compared whole.
TEST(LanguageCodes, AnyCodeOutsideTheSevenIsEnglish) {
    for (const char* code : {"EN", "En", "", "eng", "e", "DE", "de ", "fr-FR", "xx"}) {
        RecordingParsers recording;
        normalize_with_lang("x", code, recording.parsers);
        EXPECT_EQ(recording.asked(), testing::ITN_EN_SPAN) << code;
        recording.clearLog();
        tn_normalize_lang("x", code, recording.parsers);
        EXPECT_EQ(recording.asked(), testing::TN_EN) << code;
    }
}

// No recorder is used: the calls leave out the registry, so the empty result must hold with the
// parsers the operations take by default.
TEST(EdgeInputs, WhiteSpaceOnlyGivesTheEmptyStringInEveryOneSpanOperation) {
    const std::string blank = " \t\n\u00A0\u2003\u3000 ";
    EXPECT_EQ(normalize(blank), "");
    EXPECT_EQ(normalize_inner(blank, true), "");
    EXPECT_EQ(normalize_with_options(blank, {}), "");
    for (const char* lang : {"en", "de", "es", "fr", "hi", "ja", "zh", "", "xx"}) {
        EXPECT_EQ(normalize_with_lang(blank, lang), "") << lang;
        EXPECT_EQ(tn_normalize_lang(blank, lang), "") << lang;
    }
    EXPECT_EQ(tn_normalize(blank), "");
    EXPECT_EQ(tn_normalize_lang_hi(blank), "");
    EXPECT_EQ(tn_normalize_lang_ja(blank), "");
}

}  // namespace
}  // namespace veve
