/*
 * Binds the shared cardinal reader to French: it supplies the separators, the blanks that may
 * group digits, the minus word and the speller, and parse passes every span through them.
 */
#include "tn/fr/cardinal.h"

#include "tn/cardinal_reading.h"
#include "tn/fr/mod.h"

namespace veve::tn::fr::cardinal {
namespace {

constexpr number_blanks::Blanks GROUPING = number_blanks::SPACES_AND_APOSTROPHES;

constexpr cardinal_reading::CardinalWords WORDS{
    .separators = ",.",
    .grouping = &GROUPING,
    .minus = "moins ",
    .words = number_to_words,
    .has_words = nullptr,
    .decimal_mark = ',',
};

}  // namespace

std::optional<std::string> parse(std::string_view span) { return cardinal_reading::parse(span, WORDS); }

}  // namespace veve::tn::fr::cardinal
