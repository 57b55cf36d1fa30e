// German spoken ordinals to digits with a full stop, and spoken e-mail and web addresses.

#include "../../RecordingParsers.h"
#include "../../en/SpanCase.h"

#include "itn/de/electronic.h"
#include "itn/de/ordinal.h"
#include "normalize.h"

#include <algorithm>
#include <string>
#include <vector>

namespace veve::itn::de {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// Checks two German readers, one writing spoken ordinals as digits with a full stop, the other
// gluing spoken e-mail and web addresses together. The tables call each parse directly. The last
// test goes through normalize_with_lang instead, with parsers that record which of them were
// asked, to show how an ordinal's answer ends the search.
class GermanSpokenOrdinalTable : public veve::testing::SpanTable {};

TEST_P(GermanSpokenOrdinalTable, WritesTheSpan) { EXPECT_EQ(ordinal::parse(GetParam().span), GetParam().spoken); }

// An article before the ordinal is kept, but "der dritte" declines because zero to nine are
// returned as words only when they stand alone. The compound's last word carries the ordinal form,
// so "einhunderterste" is 100 + 1, while "gerste" ends alike without a number in front. Forms in
// -n such as "ersten" or "am zehnten" decline.
INSTANTIATE_TEST_SUITE_P(German, GermanSpokenOrdinalTable, ::testing::Values(
    SpanCase{"zehnte", "10."}, SpanCase{"elfter", "11."}, SpanCase{"Zwanzigste", "20."},
    SpanCase{"einundzwanzigstes", "21."}, SpanCase{"hundertste", "100."}, SpanCase{"tausendster", "1000."}, SpanCase{"der zwanzigste", "der 20."},
    SpanCase{"das elfte", "das 11."}, SpanCase{"beim dreizehnten", DECLINED}, SpanCase{"im zwölften", DECLINED},
    SpanCase{"zum zwölftem", "zum 12."},
    // A larger ordinal ends as its last word does.
    SpanCase{"einhunderterste", "101."}, SpanCase{"der hundertdritte", "der 103."},
    SpanCase{"einhundertsiebter", "107."}, SpanCase{"einhundertachte", "108."}, SpanCase{"gerste", DECLINED},
    // The ordinals zero to nine alone come back as words.
    SpanCase{"erste", "erste"}, SpanCase{" Dritter ", "dritter"}, SpanCase{"neuntes", "neuntes"},
    SpanCase{"fünftem", "fünftem"}, SpanCase{"der dritte", DECLINED}, SpanCase{"am zehnten", DECLINED},
    SpanCase{"zum zwanzigsten", DECLINED}, SpanCase{"ersten", DECLINED}, SpanCase{"zwanzig", DECLINED},
    SpanCase{"zwanzigster mai", DECLINED}, SpanCase{"", DECLINED}, SpanCase{"te", DECLINED}));

class GermanSpokenElectronicTable : public veve::testing::SpanTable {};

TEST_P(GermanSpokenElectronicTable, WritesTheSpan) {
    EXPECT_EQ(electronic::parse(GetParam().span), GetParam().spoken);
}

// An address needs "at" or "punkt" with something after it; "a fragezeichen b" has neither and
// declines. Digit words become digits, yet "zehn" and above stay words. Single letters are joined,
// so "w w w" becomes "www", and the result is in lower case.
INSTANTIATE_TEST_SUITE_P(German, GermanSpokenElectronicTable, ::testing::Values(
    SpanCase{"info at beispiel punkt de", "info@beispiel.de"}, SpanCase{"info at beispiel", "info@beispiel"},
    SpanCase{"w w w punkt beispiel punkt de", "www.beispiel.de"}, SpanCase{"eins zwei drei punkt vier", "123.4"},
    SpanCase{"zehn punkt elf punkt zwölf", "zehn.elf.zwölf"}, SpanCase{"a 5 punkt b", "a5.b"},
    SpanCase{"beispiel punkt de", "beispiel.de"}, SpanCase{"Max Unterstrich Muster AT Web Punkt DE", "max_muster@web.de"},
    SpanCase{"h t t p s doppelpunkt slash slash a punkt de", "https://a.de"},
    SpanCase{"a fragezeichen b gleichheitszeichen c tilde d bindestrich e punkt f", "a?b=c~d-e.f"},
    SpanCase{"a fragezeichen b", DECLINED},
    SpanCase{"punkt", DECLINED}, SpanCase{"beispiel punkt", DECLINED}, SpanCase{"a punkt", DECLINED},
    SpanCase{"info beispiel de", DECLINED}, SpanCase{"", DECLINED},
    // The sentence around an address is not glued into it.
    SpanCase{"x unterstrich y at a b punkt d e", "x_y@ab.de"},
    SpanCase{"die adresse x unterstrich y at a b punkt d e", DECLINED},
    SpanCase{"x unterstrich y at a b punkt d e ist neu", DECLINED}, SpanCase{"auf w w w punkt a punkt de", DECLINED}));

TEST(GermanSpokenOrdinal, TheDispatchHandsBackAWordZeroToNine) {
    veve::testing::RecordingParsers recording;
    // The real ordinal reader takes the slot, so the recording shows what follows from its actual
    // answer.
    recording.parsers.itn_de.ordinal = ordinal::parse;
    // The output equals the input, so this check alone could not tell an accepted ordinal from a
    // span that every reader declined.
    EXPECT_EQ(normalize_with_lang("erste", "de", recording.parsers), "erste");
    const std::vector<std::string> asked = recording.asked();
    // The returned word counts as an answer although nothing changed in the text. Were it treated
    // as a refusal, these later readers would be asked as well and their counts would not be zero.
    for (const char* later : {"itn::de::fraction", "itn::de::decimal", "itn::de::cardinal", "itn::de::telephone"})
        EXPECT_EQ(std::count(asked.begin(), asked.end(), later), 0) << later;
    // The same holds with the default parsers, without the recording.
    EXPECT_EQ(normalize_with_lang("erste", "de"), "erste");
    EXPECT_EQ(normalize_with_lang("der zwanzigste", "de"), "der 20.");
}

}  // namespace
}  // namespace veve::itn::de
