#include "tn/de/cardinal.h"

#include "tn/cardinal_reading.h"
#include "tn/de/mod.h"

namespace veve::tn::de::cardinal {
namespace {

constexpr number_blanks::Blanks GROUPING = number_blanks::SPACES;

constexpr cardinal_reading::CardinalWords WORDS{
    .separators = ".",
    .grouping = &GROUPING,
    .minus = "minus ",
    .words = number_to_words,
    .has_words = [](int64_t value) { return is_spellable(magnitude(value)); },
};

}  // namespace

std::optional<std::string> parse(std::string_view span) { return cardinal_reading::parse(span, WORDS); }

}  // namespace veve::tn::de::cardinal
