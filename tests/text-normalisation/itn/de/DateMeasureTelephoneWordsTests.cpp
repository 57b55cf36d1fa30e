// German spoken dates, measures, telephone numbers, fixed phrases and punctuation words.

#include "../../en/SpanCase.h"

#include "itn/de/date.h"
#include "itn/de/measure.h"
#include "itn/de/punctuation.h"
#include "itn/de/telephone.h"
#include "itn/de/whitelist.h"

namespace veve::itn::de {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// Runs spans through the German readers for dates, measures, telephone numbers, fixed phrases and
// punctuation words, and compares the written form or the refusal. Each table calls its reader's
// parse directly, with no dispatcher in between, so a row shows what that reader alone accepts.
// The declined rows matter as much as the others, since they mark where a reader must leave a span
// alone. Plain tests beside the tables cover the day and year helpers of the date reader and the
// whole-phrase form of the phrase reader.
class GermanSpokenDateTable : public veve::testing::SpanTable {};

TEST_P(GermanSpokenDateTable, ReadsTheSpan) { EXPECT_EQ(date::parse(GetParam().span), GetParam().spoken); }

// Two numbers in a row can form a year, the first counting hundreds: "neunzehn achtzig" is 19 *
// 100 + 80 = 1980 and "zwölf drei" is 12 * 100 + 3 = 1203. The glued "neunzehnzwanzig" is read the
// same way. A month needs a day or a year beside it, and day 32 is refused.
INSTANTIATE_TEST_SUITE_P(German, GermanSpokenDateTable, ::testing::Values(
    SpanCase{"erster mai zweitausendzwanzig", "1. Mai 2020"}, SpanCase{"dritter oktober", "3. Okt."},
    SpanCase{"juni zweitausend", "Jun. 2000"}, SpanCase{"neunzehnhundertneunundneunzig", "1999"},
    SpanCase{"neunzehn achtzig", "1980"}, SpanCase{"neunzehnhundert achtziger", "1900 achtziger"},
    SpanCase{"sechster juni", "6. Jun."}, SpanCase{"sechste juni", "6. Jun."}, SpanCase{"erster mai", "1. Mai"},
    SpanCase{"zweiunddreißigster mai", DECLINED}, SpanCase{"mai", DECLINED},
    SpanCase{"mai zweitausendzwanzig", "Mai 2020"}, SpanCase{"am dritten mai", DECLINED},
    SpanCase{"zwölf drei", "1203"}, SpanCase{"zehntausend", DECLINED}, SpanCase{"achtziger", DECLINED},
    SpanCase{"die achtziger", DECLINED}, SpanCase{"dritter märz", "3. Mär."}, SpanCase{"dritter maerz", DECLINED},
    SpanCase{"zwanzig einundzwanzig", "2021"}, SpanCase{"neunzehnzwanzig", "1920"},
    SpanCase{"einundzwanzigster dezember neunzehn neunzig", "21. Dez. 1990"}));

TEST(GermanDateParts, OrdinalDaysAndYears) {
    EXPECT_EQ(date::parse_ordinal_day("erster"), 1);
    EXPECT_EQ(date::parse_ordinal_day("dritten"), 3);
    EXPECT_EQ(date::parse_ordinal_day("einundzwanzigste"), 21);
    // "siebter" lacks the "en" of "sieben", and the t of "achten" already belongs to "acht", so
    // neither yields its number by cutting off a regular ordinal ending.
    EXPECT_EQ(date::parse_ordinal_day("siebter"), 7);
    EXPECT_EQ(date::parse_ordinal_day("achten"), 8);
    EXPECT_EQ(date::parse_ordinal_day("zwanzigstes"), 20);
    // A plain cardinal is not a day, even though its value would be in range.
    EXPECT_EQ(date::parse_ordinal_day("drei"), std::nullopt);
    EXPECT_EQ(date::parse_year("zweitausendzwanzig"), 2020);
    EXPECT_EQ(date::parse_year("neunzehn achtzig"), 1980);
    // The hundreds rule alone would give 3 * 100 + 4 = 304, but a one-digit first number does not
    // open a year.
    EXPECT_EQ(date::parse_year("drei vier"), std::nullopt);
    // A year takes two numbers at most in this form; a third word makes the reader decline instead
    // of dropping it.
    EXPECT_EQ(date::parse_year("neunzehn achtzig eins"), std::nullopt);
}

class GermanSpokenMeasureTable : public veve::testing::SpanTable {};

TEST_P(GermanSpokenMeasureTable, ReadsTheSpan) { EXPECT_EQ(measure::parse(GetParam().span), GetParam().spoken); }

// The amount may be a whole number, a decimal or a fraction, and "pro" turns what follows into a
// divisor, even with no unit before it ("5 /h"). "quadrat" and "kubik" raise the unit after them
// when they stand as separate words; the glued "quadratmeter" declines. A minus goes with a plain
// unit but not with a rate.
INSTANTIATE_TEST_SUITE_P(German, GermanSpokenMeasureTable, ::testing::Values(
    SpanCase{"fünf kilometer", "5 km"}, SpanCase{"minus zwei meter", "-2 m"}, SpanCase{"zwei komma fünf liter", "2,5 l"},
    SpanCase{"drei viertel liter", "3/4 l"}, SpanCase{"fünfzig kilometer pro stunde", "50 km/h"},
    SpanCase{"zehn quadrat meter", "10 m²"}, SpanCase{"fünf pro stunde", "5 /h"}, SpanCase{"kilometer", DECLINED},
    SpanCase{"hundert kilometer pro stunde", DECLINED}, SpanCase{"einhundert kilometer pro stunde", "100 km/h"},
    SpanCase{"ein halber meter", "1/2 m"}, SpanCase{"null meter", "0 m"}, SpanCase{"zwei millionen tonnen", "2 millionen t"},
    SpanCase{"zwei kilowattstunden", "2 kwh"}, SpanCase{"fünf quadratmeter", DECLINED},
    SpanCase{"minus fünf kilometer pro stunde", DECLINED}, SpanCase{"fünfmeter", "5 m"},
    SpanCase{"drei kubik zentimeter", "3 cm³"}, SpanCase{"zehn meter pro sekunde", "10 m/s"},
    SpanCase{"zwei pro quadrat meter", "2 /m²"}, SpanCase{"fünf mikrometer", "5 μm"}, SpanCase{"drei fuß", "3 ft"}));

class GermanSpokenTelephoneTable : public veve::testing::SpanTable {};

TEST_P(GermanSpokenTelephoneTable, ReadsTheSpan) { EXPECT_EQ(telephone::parse(GetParam().span), GetParam().spoken); }

// The number of digits decides the grouping. Seven split 3-4, eight 4-4 and nine 4-5; ten to
// twelve put the first four in brackets and split the rest 3-3, 3-4 or 4-4. Six digits are too
// few. "eine" counts as the digit 1, while "zwo", "plus" and "und" make the span decline.
INSTANTIATE_TEST_SUITE_P(German, GermanSpokenTelephoneTable, ::testing::Values(
    SpanCase{"null drei null eins zwei drei vier fünf sechs sieben", "(0301) 234-567"},
    SpanCase{"null drei null eins zwei drei vier fünf sechs sieben acht", "(0301) 234-5678"},
    SpanCase{"null drei null eins zwei drei vier fünf sechs sieben acht neun", "(0301) 2345-6789"},
    SpanCase{"eins zwei drei vier fünf sechs", DECLINED}, SpanCase{"eins zwei drei vier fünf sechs sieben", "123-4567"},
    SpanCase{"eins zwei drei vier fünf sechs sieben acht", "1234-5678"},
    SpanCase{"eins zwei drei vier fünf sechs sieben acht neun", "1234-56789"},
    SpanCase{"plus eins zwei drei vier fünf sechs sieben", DECLINED},
    SpanCase{"zwo eins zwei drei vier fünf sechs sieben", DECLINED},
    SpanCase{"eins und zwei drei vier fünf sechs sieben", DECLINED},
    SpanCase{"eine eins zwei drei vier fünf sechs", "112-3456"}));

class GermanSpokenWhitelistTable : public veve::testing::SpanTable {};

TEST_P(GermanSpokenWhitelistTable, ReadsTheSpan) { EXPECT_EQ(whitelist::parse(GetParam().span), GetParam().spoken); }

// Phrases are found inside a longer span without regard to case, and the other words keep their
// spelling. Matches must cover whole words, so "doktorand" is not shortened. Once one phrase is
// written the rest stays: "und so weiter" remains in words after "z.B.", although it has the short
// form "usw." by itself.
INSTANTIATE_TEST_SUITE_P(German, GermanSpokenWhitelistTable, ::testing::Values(
    SpanCase{"zum beispiel", "z.B."}, SpanCase{"Zum Beispiel", "z.B."},
    SpanCase{"das ist zum beispiel gut", "das ist z.B. gut"}, SpanCase{"Doktor Müller", "Dr. Müller"},
    SpanCase{"Anruf von Doktor Müller", "Anruf von Dr. Müller"}, SpanCase{"bitte nummer", "bitte Nr."},
    SpanCase{"missesnummer", DECLINED}, SpanCase{"doktorand", DECLINED},
    SpanCase{"zum beispiel und so weiter", "z.B. und so weiter"}, SpanCase{"das heißt", "d.h."},
    SpanCase{"das heisst", "d.h."}, SpanCase{"misses", "Mrs."}));

TEST(GermanSpokenWhitelist, TheSentenceFormTakesWholePhrasesOnly) {
    // Spaces at the edges are ignored, so they do not keep a phrase from counting as the whole
    // text.
    EXPECT_EQ(whitelist::parse_whole_phrase(" Doktor "), "Dr.");
    EXPECT_EQ(whitelist::parse_whole_phrase("und so weiter"), "usw.");
    // Any further word makes this form decline, where parse would write "Dr. Müller".
    EXPECT_EQ(whitelist::parse_whole_phrase("Doktor Müller"), std::nullopt);
}

class GermanSpokenPunctuationTable : public veve::testing::SpanTable {};

TEST_P(GermanSpokenPunctuationTable, ReadsTheSpan) { EXPECT_EQ(punctuation::parse(GetParam().span), GetParam().spoken); }

// The span has to be exactly one mark's name, so a repeated "punkt punkt" declines. "bindestrich"
// and "gedankenstrich" must stay apart: the first is the ASCII hyphen, the second the long dash
// U+2014.
INSTANTIATE_TEST_SUITE_P(German, GermanSpokenPunctuationTable, ::testing::Values(
    SpanCase{"fragezeichen", "?"}, SpanCase{"Punkt", "."}, SpanCase{"punkt punkt", DECLINED},
    SpanCase{"ausrufezeichen", "!"}, SpanCase{"doppelpunkt", ":"}, SpanCase{"semikolon", ";"}, SpanCase{"komma", ","},
    SpanCase{"bindestrich", "-"}, SpanCase{"gedankenstrich", "\u2014"}, SpanCase{"Anführungszeichen", "\""}));

}  // namespace
}  // namespace veve::itn::de
