// Every chain asks its parsers in its fixed order, the first answer wins, and later parsers are
// not asked. The registry is made of recording fakes; the operations are the library's own.

#include "ChainNames.h"
#include "RecordingParsers.h"

#include "normalize.h"
#include "sentence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>

namespace veve {
namespace {

using testing::Names;
using testing::RecordingParsers;

// An operation that reads one span ("x") through one chain.
using Run = std::function<std::string(const ParserRegistry&)>;

// One row of the table: an operation and the log it should leave behind. The same row serves every
// ChainOrder test, each of which passes run a registry prepared in its own way, so run must not
// keep state between calls.
struct ChainCase {
    const char* label;
    Run run;
    // Links that the operation skips for this span must be left out, since the log is compared
    // entry by entry and also by length.
    Names order;  // every name asked when nothing answers, in order
    // Those whose answer the operation does not take: the English sentence search reads roman
    // numerals from the words beside them, before its chain, and takes no answer of the roman
    // class for a span on its own.
    Names unused = {};
    // Must be the text that run reads, after trimming: the row that passes " x " to normalize
    // still expects "x" back.
    std::string span = "x";  // the span read, given back where nothing answers
};

// gtest finds this operator when it prints a parameter, so a failure shows the label instead of
// the raw bytes of the row.
std::ostream& operator<<(std::ostream& out, const ChainCase& c) { return out << c.label; }

const std::string SPAN = "x";

// Only digit_reading is changed; the other options keep their defaults, so a difference in the log
// comes from this one switch.
NormalizeOptions digitReading() {
    NormalizeOptions options;
    options.digit_reading = true;
    return options;
}

// Builds the rows. Where an operation asks a link only under some condition, the expected list
// starts from the full chain and without() takes out the links whose condition the span does not
// meet. Adding a parser to a chain therefore means changing the list in ChainNames.h, and these
// exclusions too if the new link is conditional.
std::vector<ChainCase> chainCases() {
    using namespace testing;
    // Turns a function of text and registry into a Run that reads SPAN. The inner lambda copies
    // op, because it outlives this call and a reference would dangle.
    const auto sentence = [](std::function<std::string(std::string_view, const ParserRegistry&)> op) {
        return [op](const ParserRegistry& r) { return op(SPAN, r); };
    };
    // A plain word is no count before a measure, no price and no house number; and no address
    // where the text holds no word that every address needs ("dot" does).
    const Names notForAPlainWord{"itn::en::cardinal (count and measure)", "itn::en::money (without currency)",
                                 "itn::en::cardinal (house number)"};
    // Ordinary reading leaves out the aviation cardinal and keeps the plain one. Electronic stays
    // in this list, which is the one for the span "dot".
    const Names sentenceAddress = without(without(ITN_EN_SENTENCE, {"itn::en::cardinal (aviation)"}), notForAPlainWord);
    // "x" holds no word that an address needs, so electronic goes as well.
    const Names sentenceDefault = without(sentenceAddress, {"itn::en::electronic"});
    // Digit reading turns the choice of cardinals round: the aviation form stays and the plain one
    // goes.
    const Names sentenceDigits =
        without(without(without(ITN_EN_SENTENCE, {"itn::en::cardinal"}), notForAPlainWord), {"itn::en::electronic"});
    // Rows whose operation returns an optional turn a missing value into "-". That keeps "no
    // reading" apart both from the span given back unchanged and from a fake's answer.
    return {
        {"normalize", [](auto& r) { return normalize(" x ", r); }, ITN_EN_SPAN},
        {"normalize_inner", [](auto& r) { return normalize_inner("x", true, r); }, ITN_EN_SPAN},
        {"normalize_with_options, ordinary reading",
         [](auto& r) { return normalize_with_options("x", {}, r); }, ITN_EN_SPAN},
        // The aviation links first, then the whole one-span chain.
        {"normalize_with_options, digit reading",
         [](auto& r) { return normalize_with_options("x", digitReading(), r); },
         joined(ITN_EN_AVIATION, ITN_EN_SPAN)},
        {"normalize_with_lang, code en", [](auto& r) { return normalize_with_lang("x", "en", r); }, ITN_EN_SPAN},
        {"normalize_with_lang, code de", [](auto& r) { return normalize_with_lang("x", "de", r); },
         itn_de_es("itn::de", "whitelist")},
        {"normalize_with_lang, code es", [](auto& r) { return normalize_with_lang("x", "es", r); },
         itn_de_es("itn::es", "whitelist")},
        {"normalize_with_lang, code fr", [](auto& r) { return normalize_with_lang("x", "fr", r); }, ITN_FR},
        {"try_de_taggers", [](auto& r) { return try_de_taggers("x", r).value_or("-"); },
         itn_de_es("itn::de", "whitelist")},
        {"try_es_taggers", [](auto& r) { return try_es_taggers("x", r).value_or("-"); },
         itn_de_es("itn::es", "whitelist")},
        {"try_fr_taggers", [](auto& r) { return try_fr_taggers("x", r).value_or("-"); }, ITN_FR},
        {"tn_normalize", [](auto& r) { return tn_normalize("x", r); }, TN_EN},
        {"tn_parse_span", [](auto& r) { return tn_parse_span("x", r).value_or("-"); }, TN_EN_SPAN},
        {"tn_normalize_lang, code en", [](auto& r) { return tn_normalize_lang("x", "en", r); }, TN_EN},
        {"tn_normalize_lang, code de", [](auto& r) { return tn_normalize_lang("x", "de", r); }, tn_language("tn::de")},
        {"tn_normalize_lang, code es", [](auto& r) { return tn_normalize_lang("x", "es", r); }, tn_language("tn::es")},
        {"tn_normalize_lang, code fr", [](auto& r) { return tn_normalize_lang("x", "fr", r); }, tn_language("tn::fr")},
        {"tn_normalize_lang, code hi", [](auto& r) { return tn_normalize_lang("x", "hi", r); }, tn_language("tn::hi")},
        {"tn_normalize_lang, code ja", [](auto& r) { return tn_normalize_lang("x", "ja", r); }, tn_language("tn::ja")},
        {"tn_normalize_lang, code zh", [](auto& r) { return tn_normalize_lang("x", "zh", r); }, tn_language("tn::zh")},
        {"tn_normalize_lang_hi", [](auto& r) { return tn_normalize_lang_hi("x", r); }, tn_language("tn::hi")},
        {"tn_normalize_lang_ja", [](auto& r) { return tn_normalize_lang_ja("x", r); }, tn_language("tn::ja")},
        {"normalize_sentence", sentence([](auto t, auto& r) { return normalize_sentence(t, r); }), sentenceDefault},
        {"normalize_sentence, a word of addresses", [](auto& r) { return normalize_sentence("dot", r); },
         sentenceAddress, {}, "dot"},
        {"normalize_sentence_with_options, digit reading",
         sentence([](auto t, auto& r) { return normalize_sentence_with_options(t, digitReading(), r); }),
         sentenceDigits},
        {"normalize_sentence_lang, code en", sentence([](auto t, auto& r) { return normalize_sentence_lang(t, "en", r); }),
         sentenceDefault},
        {"normalize_sentence_lang, code de", sentence([](auto t, auto& r) { return normalize_sentence_lang(t, "de", r); }),
         itn_de_es("itn::de", "whitelist (whole phrase)")},
        {"normalize_sentence_lang, code es", sentence([](auto t, auto& r) { return normalize_sentence_lang(t, "es", r); }),
         itn_de_es("itn::es", "whitelist (whole phrase)")},
        {"normalize_sentence_lang, code fr", sentence([](auto t, auto& r) { return normalize_sentence_lang(t, "fr", r); }),
         ITN_FR},
        {"tn_normalize_sentence", sentence([](auto t, auto& r) { return tn_normalize_sentence(t, r); }), TN_EN_SPAN,
         {"tn::en::roman"}},
        {"tn_normalize_sentence_lang, code xx",
         sentence([](auto t, auto& r) { return tn_normalize_sentence_lang(t, "xx", r); }), TN_EN_SPAN, {"tn::en::roman"}},
        {"tn_normalize_sentence_lang, code de",
         sentence([](auto t, auto& r) { return tn_normalize_sentence_lang(t, "de", r); }), tn_language("tn::de")},
        {"tn_normalize_sentence_lang, code es",
         sentence([](auto t, auto& r) { return tn_normalize_sentence_lang(t, "es", r); }), tn_language("tn::es")},
        {"tn_normalize_sentence_lang, code fr",
         sentence([](auto t, auto& r) { return tn_normalize_sentence_lang(t, "fr", r); }), tn_language("tn::fr")},
        {"tn_normalize_sentence_lang, code hi",
         sentence([](auto t, auto& r) { return tn_normalize_sentence_lang(t, "hi", r); }), tn_language("tn::hi")},
        {"tn_normalize_sentence_lang, code ja",
         sentence([](auto t, auto& r) { return tn_normalize_sentence_lang(t, "ja", r); }), tn_language("tn::ja")},
        {"tn_normalize_sentence_lang, code zh",
         sentence([](auto t, auto& r) { return tn_normalize_sentence_lang(t, "zh", r); }), tn_language("tn::zh")},
    };
}

// Each TEST_P below runs once for every row of chainCases().
class ChainOrder : public ::testing::TestWithParam<ChainCase> {};

TEST_P(ChainOrder, AsksEveryParserInOrderWhenNoneAnswers) {
    RecordingParsers recording;
    // No fake has been given an answer, so the chain runs to its end and the log shows each link
    // it asks. The result is of no interest here.
    GetParam().run(recording.parsers);
    EXPECT_EQ(recording.asked(), GetParam().order);
}

// Runs the operation once for each distinct name, with only that name answering. With ITN_EN_SPAN
// at place 2 the answering name is "itn::en::punctuation": the result must be "answer of
// itn::en::punctuation" and the log must be custom_rules, whitelist, punctuation and nothing more.
TEST_P(ChainOrder, TheFirstAnswerWinsAndLaterParsersAreNotAsked) {
    const Names& order = GetParam().order;
    for (size_t place = 0; place < order.size(); ++place) {
        const std::string& name = order[place];
        // A name that occurs twice answers at its first place, so its second place cannot be
        // reached and is skipped. In the digit-reading row custom_rules stands at places 0 and 5,
        // and only place 0 is tried.
        if (std::find(order.begin(), order.begin() + place, name) != order.begin() + place) continue;
        // A new recorder for each round: an answer left from an earlier place would win before the
        // one under test, and the log has to start empty.
        RecordingParsers recording;
        recording.answer(name, "answer of " + name);
        const Names& unused = GetParam().unused;
        // An answer that is not taken still ends the chain. For "tn::en::roman" in the sentence
        // search the span comes back unchanged, yet the log must stop at roman.
        const bool taken = std::find(unused.begin(), unused.end(), name) == unused.end();
        EXPECT_EQ(GetParam().run(recording.parsers), taken ? "answer of " + name : GetParam().span) << name;
        EXPECT_EQ(recording.asked(), Names(order.begin(), order.begin() + place + 1)) << name;
    }
}

// Empties every second entry from the first on, but never the last. For the ten names of
// tn_language that removes whitelist, measure, time, telephone and decimal, so the log must read
// money, date, electronic, ordinal, cardinal.
TEST_P(ChainOrder, AnEmptyEntryIsPassedOver) {
    const Names& order = GetParam().order;
    // Only the last parser answers, so getting its answer shows that the chain went past the
    // emptied entries instead of stopping at one.
    const std::string last = order.back();
    RecordingParsers recording;
    recording.answer(last, "answer of the last");
    Names removed;
    for (size_t place = 0; place + 1 < order.size(); place += 2)
        if (order[place] != last) removed.push_back(order[place]);
    for (const auto& name : removed) recording.remove(name);

    EXPECT_EQ(GetParam().run(recording.parsers), "answer of the last");
    // without() has to drop every occurrence of a removed name, because a chain that asks a parser
    // twice finds its entry empty both times.
    EXPECT_EQ(recording.asked(), testing::without(order, removed));
}

// With no entry filled at all, an operation falls back to the span it was given, or to "-" in the
// rows that wrap an optional.
TEST_P(ChainOrder, AnEmptyRegistryAnswersNothing) {
    const std::string result = GetParam().run(ParserRegistry{});
    EXPECT_TRUE(result == GetParam().span || result == "-") << result;
}

// The sentence search asks each class's sentence form in that class's place; the one-span
// operations never ask them.
TEST(EuropeanChainForms, TheSentenceSearchAsksTheSentenceForms) {
    RecordingParsers recording;
    // From here on the registry offers both forms of the classes, so the log shows which form each
    // operation chose.
    recording.fakeSentenceForms();
    for (const char* module : {"de", "es"}) {
        // The log runs on from call to call and is cleared before each operation, so that the
        // comparison covers that one alone.
        recording.clearLog();
        normalize_sentence_lang(SPAN, module, recording.parsers);
        EXPECT_EQ(recording.asked(), testing::itn_de_es_in_sentence(std::string("itn::") + module)) << module;
        recording.clearLog();
        normalize_with_lang(SPAN, module, recording.parsers);
        EXPECT_EQ(recording.asked(), testing::itn_de_es(std::string("itn::") + module, "whitelist")) << module;
    }
    recording.clearLog();
    normalize_sentence_lang(SPAN, "fr", recording.parsers);
    EXPECT_EQ(recording.asked(), testing::ITN_FR_IN_SENTENCE);
    recording.clearLog();
    try_fr_taggers(SPAN, recording.parsers);
    EXPECT_EQ(recording.asked(), testing::ITN_FR);

    recording.clearLog();
    // Only the sentence form answers, so the sentence search must return it while the one-span
    // operation, which asks the plain form, gives the span back.
    recording.answer("itn::es::cardinal (in sentence)", "answer in sentence");
    EXPECT_EQ(normalize_sentence_lang(SPAN, "es", recording.parsers), "answer in sentence");
    EXPECT_EQ(normalize_with_lang(SPAN, "es", recording.parsers), SPAN);
}

// The chain reads each span as the language spells it; an answer that is that spelling unchanged
// changes nothing.
TEST(EuropeanChainForms, TheChainReadsTheSpanAsTheLanguageSpellsIt) {
    RecordingParsers recording;
    // Replaces the Spanish spelling step with one that leaves a visible mark, so the recorder can
    // tell whether a parser received "x" or "x (spelled)".
    recording.parsers.itn_es.spelling = [](std::string_view span) { return std::string(span) + " (spelled)"; };
    // Respelling alone is no answer: when no parser takes the span, the caller gets no value, not
    // the spelled text.
    EXPECT_EQ(try_es_taggers(SPAN, recording.parsers), std::nullopt);
    EXPECT_EQ(recording.spansAskedOf("itn::es::cardinal"), std::vector<std::string>{"x (spelled)"});

    // This fake echoes what it is given, so its answer equals the spelling "x (spelled)". The
    // operations must then return the original "x", and the spelled text must not leak into the
    // output.
    recording.answer("itn::es::ordinal", [](std::string_view span) { return std::optional<std::string>(span); });
    EXPECT_EQ(try_es_taggers(SPAN, recording.parsers), SPAN);
    EXPECT_EQ(normalize_sentence_lang(SPAN, "es", recording.parsers), SPAN);
    // Replaces the echo with an answer that differs from the spelling, which has to come through
    // as it is.
    recording.answer("itn::es::ordinal", "1");
    EXPECT_EQ(try_es_taggers(SPAN, recording.parsers), "1");
    EXPECT_EQ(normalize_sentence_lang(SPAN, "es", recording.parsers), "1");
    // German has no spelling of its own.
    recording.clearLog();
    try_de_taggers(SPAN, recording.parsers);
    EXPECT_EQ(recording.spansAskedOf("itn::de::cardinal"), std::vector<std::string>{SPAN});
}

// The table is expanded into one named test per row and TEST_P, so a single chain can be picked
// with a gtest filter.
INSTANTIATE_TEST_SUITE_P(Chains, ChainOrder, ::testing::ValuesIn(chainCases()),
                         [](const auto& info) {
                             // gtest takes only letters, digits and underscores in these names, so
                             // "normalize_with_lang, code en" becomes
                             // "normalize_with_lang__code_en". Labels must still differ after this
                             // replacement, because gtest refuses duplicate names.
                             std::string name = info.param.label;
                             // isalnum is undefined for negative values, hence the cast to
                             // unsigned char.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace veve
