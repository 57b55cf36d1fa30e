// Spanish spoken e-mail and web addresses to one written token.

#include "../../en/SpanCase.h"

#include "itn/es/electronic.h"
#include "normalize.h"

namespace veve::itn::es {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// Turns dictated e-mail and web addresses into one written token and compares it exactly, with
// DECLINED for a span that is no address. The table calls the address reader directly, and the
// last test sends one address through normalize_with_lang to check the Spanish route as a whole.
class SpanishSpokenElectronicTable : public veve::testing::SpanTable {};

TEST_P(SpanishSpokenElectronicTable, WritesTheSpan) {
    EXPECT_EQ(electronic::parse(GetParam().span), GetParam().spoken);
}

// Letter names and digit words join without spaces: "hache te te pe" gives "http" and "uno dos
// tres" gives "123". One dot between two digits is not enough, so "uno punto dos" declines while
// "uno punto dos punto tres" is "1.2.3". A "5" or "_" already written in the span is dropped.
INSTANTIATE_TEST_SUITE_P(Spanish, SpanishSpokenElectronicTable, ::testing::Values(
    SpanCase{"info arroba ejemplo punto com", "info@ejemplo.com"}, SpanCase{"equis punto ye punto zeta", "x.y.z"},
    SpanCase{"uno punto dos", DECLINED}, SpanCase{"uno punto dos punto tres", "1.2.3"},
    SpanCase{"uno dos tres punto cuatro barra cinco", "123.4/5"},
    SpanCase{"hache te te pe dos puntos barra barra ejemplo punto es", "http://ejemplo.es"},
    SpanCase{"doble ve punto sitio punto es", "w.sitio.es"}, SpanCase{"sitio punto es punto doble", "sitio.es.doble"},
    SpanCase{"a be ce punto de punto es", "abec.d.es"}, SpanCase{"signo de punto uno punto dos", "signod.1.2"},
    SpanCase{"info 5 arroba ejemplo punto es", "info@ejemplo.es"}, SpanCase{"info _ arroba ejemplo punto es", "info@ejemplo.es"},
    SpanCase{"Info Arroba Ejemplo Punto Es", "info@ejemplo.es"},
    SpanCase{"a signo igual b signo de interrogación c punto es punto mx", "a=b?c.es.mx"},
    SpanCase{"i griega guion ka arroba x punto es", "y-k@x.es"}, SpanCase{"arroba", DECLINED},
    SpanCase{"info arroba", DECLINED}, SpanCase{"info ejemplo com", DECLINED}, SpanCase{"", DECLINED},
    // Two words copied side by side are the sentence around an address, not part of it.
    SpanCase{"tu pregunta a info arroba ejemplo punto es", DECLINED},
    SpanCase{"info arroba ejemplo punto es por favor", DECLINED}));

// The route must give the same token as the table's first row; another class answering first with
// different text would fail here.
TEST(SpanishSpokenElectronic, ThroughTheDispatch) {
    EXPECT_EQ(normalize_with_lang("info arroba ejemplo punto com", "es"), "info@ejemplo.com");
}

}  // namespace
}  // namespace veve::itn::es
