// Spanish words written without their accents, as the accented words of the Spanish classes.

#include "../../en/SpanCase.h"

#include "itn/es/accents.h"

#include <string>

namespace veve::itn::es::accents {
namespace {

struct AccentCase {
    std::string text;
    std::string restored;
};

class SpanishAccentTable : public ::testing::TestWithParam<AccentCase> {};

TEST_P(SpanishAccentTable, RestoresTheAccents) { EXPECT_EQ(restore(GetParam().text), GetParam().restored); }

INSTANTIATE_TEST_SUITE_P(Spanish, SpanishAccentTable, ::testing::Values(
    AccentCase{"dieciseis", "diecis\u00e9is"}, AccentCase{"veintidos dolares", "veintid\u00f3s d\u00f3lares"},
    AccentCase{"un Millon de personas", "un mill\u00f3n de personas"}, AccentCase{"tres kilometros", "tres kil\u00f3metros"},
    AccentCase{"mas cinco extension doce", "m\u00e1s cinco extensi\u00f3n doce"},
    AccentCase{"el sabado (septimo)", "el s\u00e1bado (s\u00e9ptimo)"},
    // Words that already carry their accents, words of their own and other words stay as written.
    AccentCase{"diecis\u00e9is kil\u00f3metros", "diecis\u00e9is kil\u00f3metros"}, AccentCase{"colon", "colon"},
    AccentCase{"guion", "guion"}, AccentCase{"Casa  grande", "Casa  grande"}, AccentCase{"millones", "millones"},
    AccentCase{"millonario", "millonario"}, AccentCase{"12dolares", "12d\u00f3lares"}, AccentCase{"", ""}));

}  // namespace
}  // namespace veve::itn::es::accents
