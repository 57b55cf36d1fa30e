// Spanish written ordinals, clock times and telephone numbers for speech.

#include "../en/SpanCase.h"

#include "sentence.h"
#include "tn/es/ordinal.h"
#include "tn/es/telephone.h"
#include "tn/es/time.h"

#include <string>
#include <vector>

namespace veve::tn::es {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// Ordinals, clock times and telephone numbers are checked as single spans, each through its own
// fixture, and then inside sentences, where the right parser must also be found. The helpers
// format_time and split_phone_groups are called directly as well, so a failure there can be told
// from one in the parsing around them.
class SpanishWrittenOrdinalTable : public veve::testing::SpanTable {};

TEST_P(SpanishWrittenOrdinalTable, ReadsTheSpan) { EXPECT_EQ(ordinal::parse(GetParam().span), GetParam().spoken); }

// The mark after the digits chooses the ending, and a feminine one reaches each part: "21a" is
// "vigesima primera". With "er" just the last part is shortened, as in "vigesimo primer".
// Thousands are glued to "milesimo": 2024 splits into 2 and 24, giving "dosmilesimo" and "vigesimo
// cuarto". Blanks around the span are ignored, but a sign, a zero or a mark such as "2do"
// declines. The last row is 2^63, one more than int64_t can hold.
INSTANTIATE_TEST_SUITE_P(Spanish, SpanishWrittenOrdinalTable, ::testing::Values(
    SpanCase{"1o", "primero"}, SpanCase{"1a", "primera"}, SpanCase{"1.o", "primero"}, SpanCase{"1.as", "primera"},
    SpanCase{"1.a", "primera"}, SpanCase{"1er", "primer"}, SpanCase{"3.er", "tercer"}, SpanCase{"2os", "segundo"},
    SpanCase{"4.os", "cuarto"}, SpanCase{"11a", "undecima"}, SpanCase{"12o", "duodecimo"},
    SpanCase{"18a", "decimoctava"}, SpanCase{"20.o", "vigesimo"}, SpanCase{" 7a ", "septima"},
    SpanCase{"21o", "vigesimo primero"}, SpanCase{"21a", "vigesima primera"}, SpanCase{"100o", "centesimo"},
    SpanCase{"21.er", "vigesimo primer"}, SpanCase{"342.\u00AA", "tricentesima cuadragesima segunda"},
    SpanCase{"2024.\u00BA", "dosmilesimo vigesimo cuarto"}, SpanCase{"21000o", "veintiunmilesimo"},
    SpanCase{"0o", DECLINED}, SpanCase{"2do", DECLINED}, SpanCase{"1ro", DECLINED}, SpanCase{"1O", DECLINED},
    SpanCase{".a", DECLINED}, SpanCase{"o", DECLINED}, SpanCase{"1.\u00BA", "primero"}, SpanCase{"1.\u00AA", "primera"}, SpanCase{"3\u00BA", "tercero"},
    SpanCase{"-1o", DECLINED}, SpanCase{"12", DECLINED},
    // From a million on the cardinal; values without words in the speller stay as written.
    SpanCase{"2000000000000o", "dos billones"},
    SpanCase{"1000000000000000o", DECLINED}, SpanCase{"9223372036854775808o", DECLINED}));

class SpanishWrittenTimeTable : public veve::testing::SpanTable {};

TEST_P(SpanishWrittenTimeTable, ReadsTheSpan) { EXPECT_EQ(time::parse(GetParam().span), GetParam().spoken); }

// Midnight and noon have names on the exact hour alone: "12:00" is "mediodia" but "12:30" is "doce
// treinta". Other full hours end in "en punto". Minutes are spoken as a number, so "1:5" and
// "01:05" sound the same. The hour 4294967296 is 2^32, which would wrap to 0 in 32 bits and pass
// as midnight if the range were checked after narrowing.
INSTANTIATE_TEST_SUITE_P(Spanish, SpanishWrittenTimeTable, ::testing::Values(
    SpanCase{"14:30", "catorce treinta"}, SpanCase{"14 : 45", "catorce cuarenta y cinco"},
    SpanCase{"00:00", "medianoche"}, SpanCase{"0:05", "cero cinco"}, SpanCase{"12:00", "mediodia"},
    SpanCase{"12:30", "doce treinta"}, SpanCase{"9:00", "nueve en punto"}, SpanCase{"1:00", "uno en punto"},
    SpanCase{"14:00", "catorce en punto"}, SpanCase{"23:59", "veintitres cincuenta y nueve"},
    SpanCase{"1:5", "uno cinco"}, SpanCase{"01:05", "uno cinco"}, SpanCase{"24:00", DECLINED},
    SpanCase{"10:60", DECLINED}, SpanCase{"14:30:15", DECLINED}, SpanCase{"1430", DECLINED},
    SpanCase{":30", DECLINED}, SpanCase{"14:", DECLINED}, SpanCase{"a:30", DECLINED},
    SpanCase{"4294967296:00", DECLINED}));

class SpanishWrittenTelephoneTable : public veve::testing::SpanTable {};

TEST_P(SpanishWrittenTelephoneTable, ReadsTheSpan) {
    EXPECT_EQ(telephone::parse(GetParam().span), GetParam().spoken);
}

INSTANTIATE_TEST_SUITE_P(Spanish, SpanishWrittenTelephoneTable, ::testing::Values(
    SpanCase{"+34 612 345 678", "mas tres cuatro, seis uno dos, tres cuatro cinco, seis siete ocho"},
    SpanCase{"(555) 123-4567", "cinco cinco cinco, uno dos tres, cuatro cinco seis siete"},
    SpanCase{"555-1234", "cinco cinco cinco, uno dos tres cuatro"},
    SpanCase{"91.123.45.67", "nueve uno, uno dos tres, cuatro cinco, seis siete"},
    SpanCase{"12+34 567", "uno dos tres cuatro, cinco seis siete"},
    SpanCase{"+12 345 67", "mas uno dos, tres cuatro cinco, seis siete"},
    SpanCase{"+ 12 345 67", "mas uno dos, tres cuatro cinco, seis siete"},
    SpanCase{"6123456789", DECLINED}, SpanCase{"+34612345678", DECLINED}, SpanCase{"555-123", DECLINED},
    SpanCase{"555/1234", DECLINED}, SpanCase{"", DECLINED},
    // Numbers, not telephone numbers: thousands grouped with full stops, and a decimal.
    SpanCase{"1.234.567", DECLINED}, SpanCase{"3.141592", DECLINED}, SpanCase{"-11026998", DECLINED},
    SpanCase{"-1.234.567", DECLINED}));

TEST(SpanishWrittenTelephone, SplitsAtSeparatorsOnly) {
    // Brackets, hyphens and blanks end a group, and a run of them leaves no empty group behind. A
    // plus is dropped without ending one, so "12+3" stays together as "123".
    EXPECT_EQ(telephone::split_phone_groups("(91)--12+3 4"), (std::vector<std::string>{"91", "123", "4"}));
    EXPECT_TRUE(telephone::split_phone_groups("+ -").empty());
}

TEST(SpanishWrittenTime, FormatsEveryHourAndMinute) {
    EXPECT_EQ(time::format_time(0, 0), "medianoche");
    EXPECT_EQ(time::format_time(12, 0), "mediodia");
    EXPECT_EQ(time::format_time(0, 1), "cero uno");
    // No noun follows the hour, so "veintiuno" keeps its full form, unlike the same number before
    // "dolares" or "kilometros".
    EXPECT_EQ(time::format_time(21, 0), "veintiuno en punto");
}

// Unlike a SpanCase, this holds a whole sentence, and the spoken text must repeat the words around
// the span unchanged.
struct OrdinalTimeTelephoneSentenceCase {
    std::string text;
    std::string spoken;
};

class SpanishOrdinalTimeTelephoneSentences : public ::testing::TestWithParam<OrdinalTimeTelephoneSentenceCase> {};

// The call names no parser, so each row also checks that the search finds where the span starts
// and ends and which class answers for it.
TEST_P(SpanishOrdinalTimeTelephoneSentences, SpeaksTheSpans) {
    EXPECT_EQ(tn_normalize_sentence_lang(GetParam().text, "es"), GetParam().spoken);
}

// The last row guards the choice between classes: split at its full stop, "3.141592" gives the
// groups "3" and "141592", seven digits in all, as many as "555-1234". The telephone parser has to
// decline it for the decimal reading to come through.
INSTANTIATE_TEST_SUITE_P(Spanish, SpanishOrdinalTimeTelephoneSentences, ::testing::Values(
    OrdinalTimeTelephoneSentenceCase{"llego a las 14:30", "llego a las catorce treinta"},
    OrdinalTimeTelephoneSentenceCase{"llama al 555-1234 hoy", "llama al cinco cinco cinco, uno dos tres cuatro hoy"},
    OrdinalTimeTelephoneSentenceCase{"quedo en 3.er lugar", "quedo en tercer lugar"},
    OrdinalTimeTelephoneSentenceCase{"pi vale 3.141592", "pi vale tres coma uno cuatro uno cinco nueve dos"}));

}  // namespace
}  // namespace veve::tn::es
