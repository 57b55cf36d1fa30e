// Spanish spoken ordinals to their written abbreviations, and the words one to nine handed back.

#include "../../RecordingParsers.h"
#include "../../en/SpanCase.h"

#include "itn/es/ordinal.h"
#include "normalize.h"

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace veve::itn::es {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// Checks that Spanish ordinal words become a number with the matching raised ending, and that the
// ordinals one to nine come back as words. The table calls the reader directly. Further tests pin
// its lookup tables and prefix helper, call it from several threads at once, and follow a word
// through the dispatch to see which other classes are asked.
class SpanishSpokenOrdinalTable : public veve::testing::SpanTable {};

TEST_P(SpanishSpokenOrdinalTable, WritesTheSpan) { EXPECT_EQ(ordinal::parse(GetParam().span), GetParam().spoken); }

// The values of the words are added, even in odd pairs: "primero segundo" is 1 + 2 = 3. The last
// word picks the ending, so "décimo primera" takes the feminine mark although "décimo" is
// masculine. A letter in brackets is lower-cased and followed by one space, but it does not make a
// lone "primero" convertible.
INSTANTIATE_TEST_SUITE_P(Spanish, SpanishSpokenOrdinalTable, ::testing::Values(
    SpanCase{"vigésimo primero", "21.\u00BA"}, SpanCase{"Vigésima Segunda", "22.\u00AA"},
    SpanCase{"décimo tercer", "13.\u1D49\u02B3"}, SpanCase{"decimoprimer", "11.\u1D49\u02B3"},
    SpanCase{"centésimo", "100.\u00BA"}, SpanCase{"centésima", "100.\u00AA"}, SpanCase{"(a) décima", "(a) 10.\u00AA"},
    SpanCase{"(B)vigésimo segundo", "(b) 22.\u00BA"}, SpanCase{"(a) décimo", "(a) 10.\u00BA"},
    SpanCase{"décimo primero", "11.\u00BA"}, SpanCase{"décimo primera", "11.\u00AA"},
    SpanCase{"primero segundo", "3.\u00BA"}, SpanCase{"vigésimo vigésimo", "40.\u00BA"},
    SpanCase{"vigésimo segundo", "22.\u00BA"}, SpanCase{"vigesimosegundo", "22.\u00BA"},
    SpanCase{"  trigésimo   octavo ", "38.\u00BA"}, SpanCase{"undécima", "11.\u00AA"},
    // The ordinals one to nine alone come back as words, lower-cased and trimmed.
    SpanCase{"Primero", "primero"}, SpanCase{"  tercer  ", "tercer"}, SpanCase{"QUINTA", "quinta"},
    SpanCase{"séptimo", "séptimo"},
    SpanCase{"(a) primero", DECLINED}, SpanCase{"(a)", DECLINED}, SpanCase{"(a)   ", DECLINED},
    SpanCase{"(décimo", DECLINED}, SpanCase{"decimoquinta", DECLINED}, SpanCase{"decimo quinto", DECLINED},
    SpanCase{"vigésimosegundo", DECLINED}, SpanCase{"décimo y primero", DECLINED}, SpanCase{"primeros", DECLINED},
    SpanCase{"décimas", DECLINED}, SpanCase{"", DECLINED}, SpanCase{"   ", DECLINED}));

TEST(SpanishSpokenOrdinal, TablesHoldTheirRows) {
    EXPECT_EQ(ordinal::ORDINALS->size(), 32u);
    EXPECT_EQ(ordinal::ORDINAL_UNITS->size(), 22u);
    EXPECT_EQ(ordinal::PASSTHROUGH->size(), 20u);
    // Keys are lower-case, so text has to be lower-cased before the lookup; "Vigésima Segunda" is
    // still read by parse.
    EXPECT_EQ(ordinal::ORDINALS->count("Décimo"), 0u);
    EXPECT_EQ(ordinal::with_prefix(std::nullopt, "5.\u00BA"), "5.\u00BA");
    EXPECT_EQ(ordinal::with_prefix("(c)", "5.\u00BA"), "(c) 5.\u00BA");
}

TEST(SpanishSpokenOrdinal, FirstUseFromSeveralThreads) {
    // Sized before any thread starts, so each thread writes only its own slot and the vector never
    // reallocates under them; no lock is needed.
    std::vector<std::optional<std::string>> answers(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < answers.size(); ++i)
        threads.emplace_back([&answers, i] { answers[i] = ordinal::parse("vigésimo primero"); });
    // Joining comes before the answers are read, or the reads would race with the writes.
    for (std::thread& thread : threads) thread.join();
    for (const auto& answer : answers) EXPECT_EQ(answer, "21.\u00BA");
}

TEST(SpanishSpokenOrdinal, TheDispatchHandsBackAWordOneToNine) {
    veve::testing::RecordingParsers recording;
    // The real ordinal reader goes into the recording set, so the list of asked classes shows what
    // happens after it answers.
    recording.parsers.itn_es.ordinal = ordinal::parse;
    EXPECT_EQ(normalize_with_lang("cuarto", "es", recording.parsers), "cuarto");
    const std::vector<std::string> asked = recording.asked();
    // "cuarto" equals its input but still counts as an answer, so none of these later classes may
    // be asked.
    for (const char* later : {"itn::es::fraction", "itn::es::decimal", "itn::es::cardinal", "itn::es::telephone"})
        EXPECT_EQ(std::count(asked.begin(), asked.end(), later), 0) << later;
    EXPECT_EQ(normalize_with_lang("cuarto", "es"), "cuarto");
    EXPECT_EQ(normalize_with_lang("vigésimo primero", "es"), "21.\u00BA");
}

}  // namespace
}  // namespace veve::itn::es
