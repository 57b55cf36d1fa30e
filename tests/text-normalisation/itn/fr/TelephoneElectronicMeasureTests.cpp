// French spoken telephone numbers, e-mail addresses, measures, letters and punctuation.

#include "../../en/SpanCase.h"

#include "itn/fr/electronic.h"
#include "itn/fr/measure.h"
#include "itn/fr/punctuation.h"
#include "itn/fr/telephone.h"
#include "itn/fr/word.h"

namespace veve::itn::fr {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// Being a std::string, it lets the rows below join string literals with +, which two bare literals
// do not allow. It must stay above the tables that use it.
const std::string AT = "@";

// First of the fixtures that split this file by reader, each bound to its rows by name.
class FrenchSpokenTelephoneTable : public veve::testing::SpanTable {};

// Checks the digits and the blanks between the pairs together.
TEST_P(FrenchSpokenTelephoneTable, ReadsTheSpan) { EXPECT_EQ(telephone::parse(GetParam().span), GetParam().spoken); }

// Spoken numbers turn into a run of digits, which is then cut into pairs from the left. Nine
// digits get a leading 0, so "six douze ..." becomes "06 12 ...". In the third row double and
// triple expand to 015540999, again nine digits, hence "00 15 54 09 99". Seven digits are kept
// with an odd one last, five are too few, and one unknown word declines the span.
INSTANTIATE_TEST_SUITE_P(French, FrenchSpokenTelephoneTable, ::testing::Values(
    SpanCase{"z\u00e9ro six douze trente-quatre cinquante-six soixante-dix-huit", "06 12 34 56 78"},
    SpanCase{"six douze trente-quatre cinquante-six soixante-dix-huit", "06 12 34 56 78"},
    SpanCase{"z\u00e9ro un double cinq quarante triple neuf", "00 15 54 09 99"},
    SpanCase{"un deux trois quatre cinq six sept", "12 34 56 7"}, SpanCase{"un deux trois quatre cinq", DECLINED},
    SpanCase{"cent deux trois quatre", DECLINED}, SpanCase{"double dix", DECLINED},
    SpanCase{"un deux trois pomme cinq six", DECLINED}, SpanCase{"", DECLINED}));

TEST(FrenchSpokenTelephone, ReadsSingleDigitWords) {
    EXPECT_EQ(telephone::parse_single_digit("z\u00e9ro"), 0);
    // The feminine form counts as a digit too.
    EXPECT_EQ(telephone::parse_single_digit("une"), 1);
    // Ten is no single digit, which is why "double dix" is declined in the table above.
    EXPECT_EQ(telephone::parse_single_digit("dix"), std::nullopt);
}

// Covers whole addresses; the conversion of one side of the sign has its own test below.
class FrenchSpokenElectronicTable : public veve::testing::SpanTable {};

// A sentence that merely contains "at" must come back declined, so the refusing rows matter as
// much as the converting ones.
TEST_P(FrenchSpokenElectronicTable, ReadsTheSpan) {
    EXPECT_EQ(electronic::parse(GetParam().span), GetParam().spoken);
}

// Letters are lowered and number words become digits, so "un deux" is "12". "Tiret du bas" has to
// be recognised as a whole before "tiret", or a hyphen and two stray words would remain. "At" can
// replace "arobase", yet in "a point at point b arobase c" it is ordinary text because "arobase"
// is present.
INSTANTIATE_TEST_SUITE_P(French, FrenchSpokenElectronicTable, ::testing::Values(
    SpanCase{"jean point dupont arobase exemple point ejm", "jean.dupont" + AT + "exemple.ejm"},
    SpanCase{"Jean Point Dupont At Exemple Point Ejm", "jean.dupont" + AT + "exemple.ejm"},
    SpanCase{"marie tiret claire sous-tiret un deux arobase mail point ejm", "marie-claire_12" + AT + "mail.ejm"},
    SpanCase{"a tiret du bas b arobase c point ejm", "a_b" + AT + "c.ejm"},
    SpanCase{"a point at point b arobase c point ejm", "a.at.b" + AT + "c.ejm"}, SpanCase{"arobase exemple point ejm", DECLINED},
    SpanCase{"jean arobase", DECLINED},
    // The domain needs its dot, and two plain words side by side are a sentence.
    SpanCase{"rendez-vous at noon", DECLINED}, SpanCase{"jean arobase exemple", DECLINED},
    SpanCase{"\u00e9cris \u00e0 jean arobase exemple point fr", DECLINED},
    SpanCase{"jean arobase mon exemple point fr", DECLINED}));

TEST(FrenchSpokenElectronic, ConvertsOneSide) {
    EXPECT_EQ(electronic::convert_email_part("jean point douze"), "jean.douze");
    // An empty side converts to empty text without an error; declining an address that lacks a
    // side is left to parse, as the "jean arobase" row shows.
    EXPECT_EQ(electronic::convert_email_part(""), "");
}

// Binds the rows for numbers followed by a unit.
class FrenchSpokenMeasureTable : public veve::testing::SpanTable {};

// Number and unit are compared as one string, including the blank before the symbol.
TEST_P(FrenchSpokenMeasureTable, ReadsTheSpan) { EXPECT_EQ(measure::parse(GetParam().span), GetParam().spoken); }

// Numbers may be negative, decimal or grouped in thousands. "Par" becomes a slash and may open the
// unit, giving "5 /l", while "kilomètres heure" means km/h without it. In "douze pour cent" the
// word "cent" belongs to the unit and is not 100, so the count has to end before "pour". One
// unknown word, as in "cinq habitants par ...", declines everything.
INSTANTIATE_TEST_SUITE_P(French, FrenchSpokenMeasureTable, ::testing::Values(
    SpanCase{"cinquante kilom\u00e8tres par heure", "50 km/h"}, SpanCase{"cent dix kilom\u00e8tres heure", "110 km/h"},
    SpanCase{"trois m\u00e8tres par seconde", "3 m/s"}, SpanCase{"deux virgule cinq kilogrammes", "2,5 kg"},
    SpanCase{"mille deux cents m\u00e8tres", "1 200 m"}, SpanCase{"trois millions de watts", DECLINED},
    SpanCase{"z\u00e9ro degr\u00e9", "0 \u00b0"}, SpanCase{"cinquante pourcent", "50 %"},
    SpanCase{"moins cinq degr\u00e9s celsius", "-5 \u00b0C"},
    SpanCase{"moins deux virgule cinq kilom\u00e8tres par heure", "-2,5 km/h"},
    SpanCase{"cent m\u00e8tres carr\u00e9s", "100 m\u00b2"}, SpanCase{"deux centim\u00e8tres cubes", "2 cm\u00b3"},
    SpanCase{"un kilom\u00e8tre", "1 km"}, SpanCase{"cinq par kilom\u00e8tre carr\u00e9", "5 /km\u00b2"},
    SpanCase{"cinq par litre", "5 /l"}, SpanCase{"cinq microm\u00e8tres", "5 \u00b5m"},
    SpanCase{"cinq habitants par kilom\u00e8tre carr\u00e9", DECLINED}, SpanCase{"cinq miles", DECLINED},
    SpanCase{"kilom\u00e8tres", DECLINED}, SpanCase{"douze pour cent", "12 %"},
    SpanCase{"deux virgule cinq pour cent", "2,5 %"}, SpanCase{"pour cent", DECLINED}));

// Holds the rows for whole inputs made of letter names; running text has stricter rows at the end.
class FrenchSpokenLettersTable : public veve::testing::SpanTable {};

TEST_P(FrenchSpokenLettersTable, ReadsTheSpan) { EXPECT_EQ(word::parse(GetParam().span), GetParam().spoken); }

// At least two letters are needed, so "a" alone stays a word. "Double" counts just as the start of
// "double vé", and an ordinary word among the names declines the whole span.
INSTANTIATE_TEST_SUITE_P(French, FrenchSpokenLettersTable, ::testing::Values(
    SpanCase{"a b\u00e9 c\u00e9", "ABC"}, SpanCase{"Hache Ixe", "HX"},
    SpanCase{"double v\u00e9 i grec z\u00e8de", "WYZ"}, SpanCase{"i j\u00e9", DECLINED}, SpanCase{"i ji", "IJ"},
    SpanCase{"a", DECLINED}, SpanCase{"a b\u00e9 chat", DECLINED}, SpanCase{"double", DECLINED},
    SpanCase{"double a", DECLINED}));

// Runs through the alphabet in order, so a missing or swapped name shows up by position. The
// two-word names have to win over their parts: "i grec" must give Y and not I, and "double vé" W
// and not V.
TEST(FrenchSpokenLetters, KnowsEveryLetter) {
    EXPECT_EQ(word::parse("a b\u00e9 c\u00e9 d\u00e9 e effe g\u00e9 hache i ji ka elle emme enne o p\u00e9 ku erre esse "
                          "t\u00e9 u v\u00e9 double v\u00e9 ixe i grec z\u00e8de"),
              "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

// Binds the rows in which a mark's name is the whole input.
class FrenchSpokenPunctuationTable : public veve::testing::SpanTable {};

TEST_P(FrenchSpokenPunctuationTable, ReadsTheSpan) {
    EXPECT_EQ(punctuation::parse(GetParam().span), GetParam().spoken);
}

// The span must be exactly one name, so "point point" is declined. Case is ignored, and
// "dinterrogation" without its apostrophe is accepted as well.
INSTANTIATE_TEST_SUITE_P(French, FrenchSpokenPunctuationTable, ::testing::Values(
    SpanCase{"point d'interrogation", "?"}, SpanCase{"point dinterrogation", "?"},
    SpanCase{"point d'exclamation", "!"}, SpanCase{"Guillemet Ouvrant", "\u00ab"},
    SpanCase{"guillemet fermant", "\u00bb"}, SpanCase{"trait d'union", "-"}, SpanCase{"tiret", "-"},
    SpanCase{"slash", "/"}, SpanCase{"barre oblique", "/"}, SpanCase{"point", "."},
    SpanCase{"arobase", AT}, SpanCase{"\u00e9gal", "="}, SpanCase{"point point", DECLINED},
    SpanCase{"deux-points", DECLINED}));

// Fixes the size of the table, so adding or removing a mark means changing this count too.
TEST(FrenchSpokenPunctuation, HasTheTwentySixMarks) { EXPECT_EQ(punctuation::PUNCTUATION->size(), 26U); }

// In running text the letters answer only for a spelling, and the names that are everyday words
// stay words; the other names are read as in a whole input.
class FrenchSpokenNamesInSentenceTable : public veve::testing::SpanTable {};

TEST_P(FrenchSpokenNamesInSentenceTable, ReadsTheSpan) {
    // Letters are asked first and punctuation just when they decline, so a DECLINED row proves
    // that both readers refused the span.
    const std::optional<std::string> letters = word::parse_in_sentence(GetParam().span);
    EXPECT_EQ(letters ? letters : punctuation::parse_in_sentence(GetParam().span), GetParam().spoken);
}

// Pairs that are also everyday words, such as "elle a" or "té dé", are refused, whereas "elle i
// grec" and "hache ixe" still spell. "Point" and "égal" give a mark as whole inputs but not here;
// the longer "point virgule" and "point d'interrogation" remain clear enough to convert.
INSTANTIATE_TEST_SUITE_P(French, FrenchSpokenNamesInSentenceTable, ::testing::Values(
    SpanCase{"elle a", DECLINED}, SpanCase{"a elle", DECLINED}, SpanCase{"t\u00e9 d\u00e9", DECLINED},
    SpanCase{"Elle A", DECLINED}, SpanCase{"a b\u00e9 c\u00e9", "ABC"}, SpanCase{"elle i grec", "LY"},
    SpanCase{"hache ixe", "HX"}, SpanCase{"a b\u00e9 chat", DECLINED}, SpanCase{"point", DECLINED},
    SpanCase{"Plus", DECLINED}, SpanCase{"\u00e9gal", DECLINED}, SpanCase{"deux points", DECLINED},
    SpanCase{"virgule", ","}, SpanCase{"point d'interrogation", "?"}, SpanCase{"point virgule", ";"},
    SpanCase{"guillemet ouvrant", "\u00ab"}));

}  // namespace
}  // namespace veve::itn::fr
