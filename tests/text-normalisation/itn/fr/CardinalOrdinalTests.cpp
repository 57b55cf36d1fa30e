// The French spoken-number reader, the cardinal class and the ordinal class.

#include "../../en/SpanCase.h"

#include "int128.h"
#include "itn/fr/cardinal.h"
#include "itn/fr/ordinal.h"

#include <string>

namespace veve::itn::fr {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// A separate, empty fixture keeps the cardinal rows apart from the ordinal rows further down,
// since both suites are instantiated under the same prefix, French.
class FrenchCardinalTable : public veve::testing::SpanTable {};

// Goes through parse, which is stricter than words_to_number: it decides which spellings count as
// a cardinal in text and returns digits as a string.
TEST_P(FrenchCardinalTable, ReadsTheSpan) { EXPECT_EQ(cardinal::parse(GetParam().span), GetParam().spoken); }

// Units standing alone, such as "deux" or "une", stay words, yet "moins un" gives -1 and "dix"
// gives 10. The hyphen matters: "vingt-deux" is 22 and "vingt deux" is declined. A smaller scale
// before a larger one adds, so "mille million" is 1000 + 1000000 = 1001000. "Zero" answers with
// the lower-case word and not with a digit.
INSTANTIATE_TEST_SUITE_P(French, FrenchCardinalTable, ::testing::Values(
    SpanCase{"vingt-et-un", "21"}, SpanCase{"vingt et un", "21"}, SpanCase{"vingt et une", "21"},
    SpanCase{"soixante et onze", "71"}, SpanCase{"quatre-vingt-onze", "91"}, SpanCase{"quatre-vingts", "80"},
    SpanCase{"quatre-vingt", "80"}, SpanCase{"quatre-vingt-dix-neuf", "99"}, SpanCase{"septante-cinq", "75"},
    SpanCase{"huitante", "80"}, SpanCase{"octante", "80"}, SpanCase{"nonante-neuf", "99"},
    SpanCase{"deux cents", "200"}, SpanCase{"deux cent trois", "203"}, SpanCase{"cent", "100"},
    SpanCase{"mille", "1000"}, SpanCase{"million", "1000000"},
    SpanCase{"mille neuf cent quatre-vingt-quatre", "1984"}, SpanCase{"deux mille vingt-quatre", "2024"},
    SpanCase{"trois millions deux cent mille", "3200000"}, SpanCase{"un milliard", "1000000000"},
    SpanCase{"deux mille cent", "2100"}, SpanCase{"mille deux cents", "1200"}, SpanCase{"mille million", "1001000"},
    SpanCase{"moins vingt", "-20"}, SpanCase{"moins cinq cents", "-500"}, SpanCase{"moins un", "-1"},
    SpanCase{"moins quatre vingt", DECLINED}, SpanCase{"deux", DECLINED}, SpanCase{"Neuf", DECLINED},
    SpanCase{"une", DECLINED}, SpanCase{"dix", "10"}, SpanCase{"Zero", "zero"}, SpanCase{"z\u00e9ro", DECLINED},
    SpanCase{"zero zero", DECLINED}, SpanCase{"  Vingt-Deux  ", "22"}, SpanCase{"vingt deux", DECLINED},
    SpanCase{"quatre vingts", DECLINED}, SpanCase{"", DECLINED},
    // "et" joins only a tens word from vingt to soixante and un, une or onze.
    SpanCase{"deux mille et un", DECLINED}, SpanCase{"vingt et trente", DECLINED}, SpanCase{"cent et un", DECLINED},
    SpanCase{"soixante-et-onze", "71"}, SpanCase{"cinquante et une", "51"},
    SpanCase{"vingt pommes", DECLINED}));

TEST(FrenchNumberReader, ReadsWordsAsTheyCome) {
    // The reader takes "vingts" as a factor after any small count, here 3 x 20 = 60, whereas parse
    // declines the similar "quatre vingts" written with a blank.
    EXPECT_EQ(cardinal::words_to_number("trois vingts"), int128{60});
    // Zero has no value at this level, so a caller that wants to accept it has to handle the word
    // itself, as the money reader's "0" for " Zero " shows.
    EXPECT_EQ(cardinal::words_to_number("zero"), std::nullopt);
    EXPECT_EQ(cardinal::words_to_number("un virgule cinq"), std::nullopt);
    EXPECT_EQ(cardinal::words_to_number("   "), std::nullopt);
    // French "trillion" is 10^18, so this is 9 x 10^18, just inside the signed 64-bit limit of
    // about 9.22 x 10^18.
    EXPECT_EQ(to_decimal(*cardinal::words_to_number("neuf trillions")), "9000000000000000000");
}

TEST(FrenchNumberReader, AnOverflowIsNoNumber) {
    std::string hundreds = "deux";
    // Repeated "cent" multiplies, so forty of them after "deux" stand for 2 x 10^80, far past the
    // roughly 1.7 x 10^38 a signed 128-bit value can hold.
    for (int i = 0; i < 40; ++i) hundreds += " cent";
    EXPECT_EQ(cardinal::words_to_number(hundreds), std::nullopt);
    // The missing value has to travel up through parse as a declined span, not as wrapped digits.
    EXPECT_EQ(cardinal::parse(hundreds), std::nullopt);
    std::string scaled = "cent";
    // Eleven "cent" in total make 10^22, which still fits in 128 bits.
    for (int i = 0; i < 10; ++i) scaled += " cent";
    EXPECT_NE(cardinal::words_to_number(scaled), std::nullopt);
    // Moves the overflow from the hundreds to the scale word: 10^22 x 10^18 = 10^40 no longer
    // fits, so the multiplication by a scale needs its own range check.
    EXPECT_EQ(cardinal::words_to_number(scaled + " trillions"), std::nullopt);
}

// Holds the ordinal rows, whose expected text mixes digits or Roman numerals with superscript
// letters written as Unicode escapes.
class FrenchOrdinalTable : public veve::testing::SpanTable {};

TEST_P(FrenchOrdinalTable, ReadsTheSpan) { EXPECT_EQ(ordinal::parse(GetParam().span), GetParam().spoken); }

// The superscript follows gender and number: "premier" takes er, "première" re, and a plural adds
// s. Before "siècle" the count becomes a Roman numeral, 21 giving XXI, but "premier siècle" is
// declined. A suffix with no stem is declined too, and so is "septantième", although the cardinal
// table reads "septante-cinq".
INSTANTIATE_TEST_SUITE_P(French, FrenchOrdinalTable, ::testing::Values(
    SpanCase{"Premier", "1\u1d49\u02b3"}, SpanCase{"premiers", "1\u1d49\u02b3\u02e2"},
    SpanCase{"premi\u00e8re", "1\u02b3\u1d49"}, SpanCase{"premi\u00e8res", "1\u02b3\u1d49\u02e2"},
    SpanCase{"second", "2\u1d48"}, SpanCase{"seconds", "2\u1d48\u02e2"}, SpanCase{"seconde", "2\u1d48\u1d49"},
    SpanCase{"secondes", "2\u1d48\u1d49\u02e2"}, SpanCase{"deuxi\u00e8me", "2\u1d49"},
    SpanCase{"troisi\u00e8mes", "3\u1d49\u02e2"}, SpanCase{"quatri\u00e8me", "4\u1d49"},
    SpanCase{"cinqui\u00e8me", "5\u1d49"}, SpanCase{"neuvi\u00e8me", "9\u1d49"}, SpanCase{"onzi\u00e8me", "11\u1d49"},
    SpanCase{"vingti\u00e8me", "20\u1d49"}, SpanCase{"cinquanti\u00e8me", "50\u1d49"},
    SpanCase{"centi\u00e8me", "100\u1d49"}, SpanCase{"milli\u00e8me", "1000\u1d49"},
    SpanCase{"millioni\u00e8me", "1000000\u1d49"}, SpanCase{"vingt et uni\u00e8me", "21\u1d49"},
    SpanCase{"vingt-et-uni\u00e8me", "21\u1d49"}, SpanCase{"soixante-dixi\u00e8me", "70\u1d49"},
    SpanCase{"quatre-vingt-neuvi\u00e8me", "89\u1d49"}, SpanCase{"cinquante-deuxi\u00e8me", "52\u1d49"},
    SpanCase{"deux-millioni\u00e8me", "2000000\u1d49"},
    SpanCase{"vingt-et-uni\u00e8me si\u00e8cle", "XXI\u1d49 si\u00e8cle"},
    SpanCase{"dix-neuvi\u00e8me si\u00e8cle", "XIX\u1d49 si\u00e8cle"}, SpanCase{"premier si\u00e8cle", DECLINED},
    SpanCase{"si\u00e8cle", DECLINED}, SpanCase{"i\u00e8me", DECLINED}, SpanCase{"septanti\u00e8me", DECLINED},
    SpanCase{"-second", "2\u1d48"}, SpanCase{"-premier", "1\u1d49\u02b3"},
    // After number words, "premier" and "second" are no ordinals of theirs.
    SpanCase{"vingt premier", DECLINED}, SpanCase{"vingt et premier", DECLINED}, SpanCase{"deux", DECLINED},
    // A count no numeral writes is no century.
    SpanCase{"millioni\u00e8me si\u00e8cle", DECLINED}));

TEST(FrenchOrdinal, RebuildsTheCardinalOfAStem) {
    // Hyphens in the stem turn into blanks, which gives one form for both spellings.
    EXPECT_EQ(ordinal::reconstruct_cardinal("soixante-dix"), "soixante dix");
    // Dropping the ordinal ending also loses the final "e" of "quatre"; it has to come back before
    // the number reader can know the word.
    EXPECT_EQ(ordinal::reconstruct_cardinal("quatr"), "quatre");
    // Stems that are already full cardinals pass through unchanged, including the inner "et".
    EXPECT_EQ(ordinal::reconstruct_cardinal("vingt et un"), "vingt et un");
    EXPECT_EQ(ordinal::reconstruct_cardinal("deux"), "deux");
    // An empty stem has no cardinal to rebuild, which agrees with the bare suffix being declined
    // in the table above.
    EXPECT_EQ(ordinal::reconstruct_cardinal(""), std::nullopt);
}

}  // namespace
}  // namespace veve::itn::fr
