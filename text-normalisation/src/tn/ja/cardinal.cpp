/*
 * Gives the shared cardinal reader the Japanese words and limits; the parsing is done there.
 */
#include "tn/ja/cardinal.h"

#include "tn/cardinal_reading.h"
#include "tn/ja/mod.h"

namespace veve::tn::ja::cardinal {
namespace {

// The limit is tested on the magnitude, so -42 is checked as 42.
constexpr cardinal_reading::CardinalWords WORDS{
    .separators = ",.",
    .grouping = nullptr,
    .minus = "mainasu ",
    .words = number_to_words,
    .has_words = [](int64_t value) { return is_spellable(magnitude(value)); },
};

}  // namespace

std::optional<std::string> parse(std::string_view span) { return cardinal_reading::parse(span, WORDS); }

}  // namespace veve::tn::ja::cardinal
