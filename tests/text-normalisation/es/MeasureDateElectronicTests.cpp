// Spanish measures, dates and electronic addresses for speech.

#include "../en/SpanCase.h"

#include "tn/es/date.h"
#include "tn/es/electronic.h"
#include "tn/es/measure.h"
#include "tn/es/measure_units.h"

namespace veve::tn::es {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// The three parsers for measures, dates and addresses each get a fixture of their own, so that a
// row reaches just the parser it was written for. The rows state the entire spoken text, which
// means that a lost word or an extra blank fails like a wrong number.
class SpanishWrittenMeasureTable : public veve::testing::SpanTable {};

TEST_P(SpanishWrittenMeasureTable, ReadsTheSpan) { EXPECT_EQ(measure::parse(GetParam().span), GetParam().spoken); }

// Unit keys are case sensitive, so "5 km" is read and "5 KM" declines, and a bare "m" needs the
// blank that "mm" can do without. The singular goes with a written whole 1, whatever its sign: "-1
// °C" is "un grado", but "1,0 kg" has a fraction and takes "kilogramos". A number ending in one is
// shortened before the unit, as in "veintiun kilometros". The unit has to follow a complete
// number, so "5, km" declines.
INSTANTIATE_TEST_SUITE_P(Spanish, SpanishWrittenMeasureTable, ::testing::Values(
    SpanCase{"5 km", "cinco kilometros"}, SpanCase{"1 km", "un kilometro"}, SpanCase{"21 km", "veintiun kilometros"},
    SpanCase{"101 km", "ciento un kilometros"}, SpanCase{"-1 °C", "menos un grado celsius"},
    SpanCase{"20°C", "veinte grados celsius"}, SpanCase{"1,5 kg", "uno coma cinco kilogramos"},
    SpanCase{"1.5 kg", "uno coma cinco kilogramos"}, SpanCase{"1,0 kg", "uno coma cero kilogramos"},
    SpanCase{"-2,25 m", "menos dos coma dos cinco metros"}, SpanCase{"100 km/h", "cien kilometros por hora"},
    SpanCase{"10 kHz", "diez kilohercios"}, SpanCase{"3 min", "tres minutos"},
    SpanCase{"50%", "cincuenta por ciento"}, SpanCase{"1%", "un por ciento"}, SpanCase{"5 m", "cinco metros"},
    SpanCase{"5m", DECLINED}, SpanCase{"5mm", "cinco milimetros"}, SpanCase{"5 L", "cinco litros"},
    SpanCase{"5 KM", DECLINED}, SpanCase{"5 kmh", DECLINED}, SpanCase{"1 000 m", "mil metros"},
    SpanCase{"km", DECLINED}, SpanCase{"- km", DECLINED}, SpanCase{"5, km", DECLINED},
    SpanCase{"1000000000 m", "mil millones metros"}, SpanCase{"1000000000000000 m", DECLINED},
    // One before a feminine unit is "una"; full stops before three digits group thousands.
    SpanCase{"1 mi", "una milla"}, SpanCase{"1 milla", "una milla"}, SpanCase{"-1 h", "menos una hora"},
    SpanCase{"1 t", "una tonelada"}, SpanCase{"2 t", "dos toneladas"}, SpanCase{"21 km", "veintiun kilometros"},
    SpanCase{"1.500 m", "mil quinientos metros"}, SpanCase{"1.500,5 m", "mil quinientos coma cinco metros"},
    SpanCase{"1.5 m", "uno coma cinco metros"}, SpanCase{"5 in", DECLINED},
    // A letter or a stray blank in the number part declines: the words before a measure stay.
    SpanCase{"abc 5 km", DECLINED}, SpanCase{"corrí 5 km", DECLINED}, SpanCase{"2020 5 km", DECLINED}));

TEST(SpanishMeasure, HasItsUnitKeysButNotIn) {
    // A key added to or taken out of UNITS fails here until the count is changed with it.
    EXPECT_EQ(measure::UNITS->size(), 50U);
    // With this key present, "12 in situ" could be taken for a length; the sentence tests expect
    // "doce in situ".
    EXPECT_FALSE(measure::UNITS->contains("in"));
    // The stored plural is the complete phrase, "por hora" included, because just its first word
    // changes with the number.
    EXPECT_EQ(measure::UNITS->at("km/h").plural, "kilometros por hora");
}

class SpanishWrittenDateTable : public veve::testing::SpanTable {};

TEST_P(SpanishWrittenDateTable, ReadsTheSpan) { EXPECT_EQ(date::parse(GetParam().span), GetParam().spoken); }

// Dates in figures are day first: "05/03/2024" is the fifth of March, and "1/13/2024" declines
// because there is no month 13. They need exactly three parts, so "5-3" and "1/2/3/4" decline. A
// short year is spoken as written, with no century added: "5/3/24" ends in "veinticuatro". English
// month-first dates come out in Spanish order, and "22nd" loses its suffix. A decade must end in
// zero, which rules out "1995s". The year has the speller's limit, so 10^15 declines.
INSTANTIATE_TEST_SUITE_P(Spanish, SpanishWrittenDateTable, ::testing::Values(
    SpanCase{"1990s", "los anos mil novecientos noventa"}, SpanCase{"2000s", "los anos dos mil"},
    SpanCase{"1995s", DECLINED}, SpanCase{"0990s", DECLINED}, SpanCase{"1990S", DECLINED},
    SpanCase{"5 de mayo", "cinco de mayo"}, SpanCase{"1 de Enero de 2024", "uno de enero de dos mil veinticuatro"},
    SpanCase{"5 de mayo de 2024.", "cinco de mayo de dos mil veinticuatro"},
    SpanCase{"32 de mayo", DECLINED}, SpanCase{"5 de setiembre", DECLINED},
    // Only three words, or five with a four-digit year, so no word after the date is dropped.
    SpanCase{"5 de mayo de 24", DECLINED}, SpanCase{"5 de mayo del 2024", DECLINED},
    SpanCase{"January 5, 2024", "cinco de enero de dos mil veinticuatro"},
    SpanCase{"january 22nd 2024", "veintidos de enero de dos mil veinticuatro"},
    SpanCase{"january 5, 24", "cinco de enero de veinticuatro"}, SpanCase{"may 1st", "uno de mayo"},
    SpanCase{"March", DECLINED}, SpanCase{"march 40", DECLINED},
    SpanCase{"05/03/2024", "cinco de marzo de dos mil veinticuatro"},
    SpanCase{"5-3-2024", "cinco de marzo de dos mil veinticuatro"}, SpanCase{"5/3/24", "cinco de marzo de veinticuatro"},
    SpanCase{"5/3/0", "cinco de marzo de cero"}, SpanCase{"2024-03-05", DECLINED}, SpanCase{"5-3", DECLINED},
    SpanCase{"1/2/3/4", DECLINED}, SpanCase{"31/02/2024", "treinta y uno de febrero de dos mil veinticuatro"},
    SpanCase{"1/13/2024", DECLINED}, SpanCase{"1/1/1000000000000000", DECLINED},
    // Only the date's own words: after an English month and day comes its year or nothing.
    SpanCase{"March 3, 2024 the team", DECLINED}, SpanCase{"March 3, the team", DECLINED},
    SpanCase{"March 3, 2024", "tres de marzo de dos mil veinticuatro"}));

class SpanishWrittenElectronicTable : public veve::testing::SpanTable {};

TEST_P(SpanishWrittenElectronicTable, ReadsTheSpan) { EXPECT_EQ(electronic::parse(GetParam().span), GetParam().spoken); }

INSTANTIATE_TEST_SUITE_P(Spanish, SpanishWrittenElectronicTable, ::testing::Values(
    SpanCase{"ana.gil@correo.ejm", "a n a punto g i l arroba c o r r e o punto e j m"},
    SpanCase{"user_1@x-y.ejm", "u s e r guion bajo uno arroba x guion y punto e j m"},
    SpanCase{"@correo.ejm", DECLINED}, SpanCase{"ana@", DECLINED},
    SpanCase{"https://ejemplo.ejm/a~b",
             "h t t p s dos puntos barra barra e j e m p l o punto e j m barra a tilde b"},
    SpanCase{"HTTP://X.ES", "h t t p dos puntos barra barra x punto e s"},
    SpanCase{"https://", "h t t p s dos puntos barra barra"}, SpanCase{"www.uno.ejm", "w w w punto u n o punto e j m"},
    SpanCase{"a..b@x.ejm", "a punto  punto b arroba x punto e j m"}, SpanCase{"ftp://x.ejm", DECLINED},
    SpanCase{"uno.ejm", DECLINED}, SpanCase{"ñu@x.ejm", "u arroba x punto e j m"},
    // An address holds no white space.
    SpanCase{"escribe a ana@correo.ejm", DECLINED}, SpanCase{"www.uno .ejm", DECLINED}));

}  // namespace
}  // namespace veve::tn::es
