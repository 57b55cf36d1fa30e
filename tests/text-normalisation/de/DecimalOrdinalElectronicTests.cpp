// German written decimals, ordinals with a point, and e-mail and web addresses for speech.

#include "../en/SpanCase.h"

#include "sentence.h"
#include "tn/de/decimal.h"
#include "tn/de/electronic.h"
#include "tn/de/ordinal.h"

#include <string>

namespace veve::tn::de {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// A fixture of its own keeps these rows to the decimal test. GoogleTest runs each TEST_P of a
// fixture over all the rows instantiated for it, so sharing one fixture would send ordinal and
// address rows to decimal::parse.
class GermanWrittenDecimalTable : public veve::testing::SpanTable {};

// The span goes straight to the class, without the sentence search, so a DECLINED row shows that
// decimal::parse itself turns the text down.
TEST_P(GermanWrittenDecimalTable, ReadsTheSpan) { EXPECT_EQ(decimal::parse(GetParam().span), GetParam().spoken); }

// The integer part is read as a number and the fraction digit by digit, zeros included: " 21,05 "
// gives "einundzwanzig", "komma", "null fuenf". A point works like the comma in "1.5" and
// "12.3456", but "2.500", with exactly three digits after it, is declined. A scale word must be in
// lower case and is repeated as written, so "billiarde" stays singular after 1,5.
INSTANTIATE_TEST_SUITE_P(German, GermanWrittenDecimalTable, ::testing::Values(
    SpanCase{"3,14", "drei komma eins vier"}, SpanCase{"1,50", "eins komma fuenf null"},
    SpanCase{",5", "null komma fuenf"}, SpanCase{"-0,5", "minus null komma fuenf"},
    SpanCase{"-,5", "minus null komma fuenf"}, SpanCase{" 21,05 ", "einundzwanzig komma null fuenf"},
    SpanCase{"1,5 millionen", "eins komma fuenf millionen"}, SpanCase{"2,5milliarden", "zwei komma fuenf milliarden"},
    SpanCase{"1,5 billiarde", "eins komma fuenf billiarde"}, SpanCase{"3,2 tausend", "drei komma zwei tausend"},
    SpanCase{"1.5", "eins komma fuenf"}, SpanCase{"12.3456", "zwoelf komma drei vier fuenf sechs"},
    SpanCase{"2.500", DECLINED}, SpanCase{"1,5 Millionen", DECLINED}, SpanCase{"1,2,3", DECLINED},
    SpanCase{"5,", DECLINED}, SpanCase{"tausend", DECLINED}, SpanCase{"", DECLINED}, SpanCase{"1.000,5", DECLINED},
    SpanCase{"+1,5", DECLINED}, SpanCase{"1,5a", DECLINED},
    // An integer part without words, or beyond 64 bits, stays as written.
    SpanCase{"999999999999999,5", "neunhundertneunundneunzig billionen neunhundertneunundneunzig milliarden "
                                  "neunhundertneunundneunzig millionen neunhundertneunundneunzigtausend "
                                  "neunhundertneunundneunzig komma fuenf"},
    SpanCase{"1000000000000000,5", DECLINED}, SpanCase{"9223372036854775808,5", DECLINED}));

class GermanWrittenOrdinalTable : public veve::testing::SpanTable {};

TEST_P(GermanWrittenOrdinalTable, ReadsTheSpan) { EXPECT_EQ(ordinal::parse(GetParam().span), GetParam().spoken); }

// The last two digits choose the ending: "119." ends on neunzehn and takes "te", "120." ends on
// zwanzig and takes "ste", and "101." takes the irregular "erste". The largest value read is
// 4294967295, the top of 32 unsigned bits; one more is declined. Blanks at the edges are allowed,
// a blank between digits is not.
INSTANTIATE_TEST_SUITE_P(German, GermanWrittenOrdinalTable, ::testing::Values(
    SpanCase{"1.", "erste"}, SpanCase{"3.", "dritte"}, SpanCase{"7.", "siebte"}, SpanCase{"8.", "achte"},
    SpanCase{"9.", "neunte"}, SpanCase{"12.", "zwoelfte"}, SpanCase{"19.", "neunzehnte"},
    SpanCase{"20.", "zwanzigste"}, SpanCase{"21.", "einundzwanzigste"}, SpanCase{"100.", "einhundertste"},
    // The ending follows the number's last word.
    SpanCase{"101.", "einhunderterste"}, SpanCase{"102.", "einhundertzweite"}, SpanCase{"103.", "einhundertdritte"},
    SpanCase{"107.", "einhundertsiebte"}, SpanCase{"108.", "einhundertachte"}, SpanCase{"110.", "einhundertzehnte"},
    SpanCase{"119.", "einhundertneunzehnte"}, SpanCase{"120.", "einhundertzwanzigste"},
    SpanCase{"1001.", "eintausenderste"}, SpanCase{"1101.", "eintausend einhunderterste"},
    SpanCase{"1000.", "eintausendste"}, SpanCase{" 2. ", "zweite"},
    SpanCase{"4294967295.", "vier milliarden zweihundertvierundneunzig millionen "
                            "neunhundertsiebenundsechzigtausend zweihundertfuenfundneunzigste"},
    SpanCase{"4294967296.", DECLINED}, SpanCase{"0.", DECLINED}, SpanCase{".", DECLINED}, SpanCase{"1..", DECLINED},
    SpanCase{"+1.", DECLINED}, SpanCase{"-1.", DECLINED}, SpanCase{"1 2.", DECLINED}, SpanCase{"1", DECLINED}));

class GermanWrittenElectronicTable : public veve::testing::SpanTable {};

TEST_P(GermanWrittenElectronicTable, ReadsTheSpan) {
    EXPECT_EQ(electronic::parse(GetParam().span), GetParam().spoken);
}

INSTANTIATE_TEST_SUITE_P(German, GermanWrittenElectronicTable, ::testing::Values(
    SpanCase{"x_y@ab.de", "x unterstrich y at a b punkt d e"},
    SpanCase{"https://ab-c.de/d",
             "h t t p s doppelpunkt schraegstrich schraegstrich a b bindestrich c punkt d e schraegstrich d"},
    SpanCase{"WWW.Ab.COM", "w w w punkt a b punkt c o m"},
    SpanCase{"http://", "h t t p doppelpunkt schraegstrich schraegstrich"},
    SpanCase{"HTTP://a1.de", "h t t p doppelpunkt schraegstrich schraegstrich a eins punkt d e"},
    SpanCase{"a@b@c.de", "a at b c punkt d e"}, SpanCase{"a~b@c.de", "a tilde b at c punkt d e"},
    SpanCase{"m\u00FCller@x.de", "m l l e r at x punkt d e"}, SpanCase{"www.ab.", "w w w punkt a b punkt "},
    SpanCase{"ftp://ab.de", DECLINED}, SpanCase{"@ab.de", DECLINED}, SpanCase{"ab@", DECLINED},
    SpanCase{"ww", DECLINED}, SpanCase{"", DECLINED}, SpanCase{"ab.de", DECLINED}, SpanCase{"an x@ab.de", DECLINED}));

TEST(GermanWrittenElectronic, SpellsPiecesAndDomains) {
    // The question mark and the equals sign have no word here, and they leave no blank at the end
    // either.
    EXPECT_EQ(electronic::spell_electronic("a-1/:_~?="), "a bindestrich eins schraegstrich doppelpunkt unterstrich tilde");
    // The empty label between the two points still gets its separators, so the two blanks in the
    // expected text are meant and must not be tidied into one.
    EXPECT_EQ(electronic::spell_domain("a..b"), "a punkt  punkt b");
}

// Unlike a SpanCase, the text here is a whole sentence, and the spoken form includes the words
// around the span.
struct DecimalOrdinalElectronicSentenceCase {
    std::string text;
    std::string spoken;
};

class GermanDecimalOrdinalElectronicSentences : public ::testing::TestWithParam<DecimalOrdinalElectronicSentenceCase> {};

TEST_P(GermanDecimalOrdinalElectronicSentences, SpeaksTheSpans) {
    // This goes through the sentence search with the language code "de", so the right class has to
    // be found for the right stretch of text.
    EXPECT_EQ(tn_normalize_sentence_lang(GetParam().text, "de"), GetParam().spoken);
}

INSTANTIATE_TEST_SUITE_P(German, GermanDecimalOrdinalElectronicSentences, ::testing::Values(
    DecimalOrdinalElectronicSentenceCase{"pi ist 3,14 etwa", "pi ist drei komma eins vier etwa"},
    DecimalOrdinalElectronicSentenceCase{"schreib an x_y@ab.de bitte", "schreib an x unterstrich y at a b punkt d e bitte"}));

}  // namespace
}  // namespace veve::tn::de
