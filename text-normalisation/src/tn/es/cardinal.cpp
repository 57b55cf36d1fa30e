/*
 * Supplies the Spanish words and marks with which the shared cardinal reader turns written
 * integers into speech.
 */
#include "tn/es/cardinal.h"

#include "tn/cardinal_reading.h"
#include "tn/es/mod.h"

namespace veve::tn::es::cardinal {
namespace {

// A named constant with static storage, because the constexpr WORDS below keeps its address.
constexpr number_blanks::Blanks GROUPING = number_blanks::SPACES;

constexpr cardinal_reading::CardinalWords WORDS{
    .separators = ",.",
    .grouping = &GROUPING,
    .minus = "menos ",
    .words = number_to_words,
    .has_words = [](int64_t value) { return is_spellable(magnitude(value)); },
    .decimal_mark = ',',
};

}  // namespace

std::optional<std::string> parse(std::string_view span) { return cardinal_reading::parse(span, WORDS); }

}  // namespace veve::tn::es::cardinal
