/*
 * Says a written German integer, either as a year or through the shared cardinal reader with the
 * German settings in WORDS.
 */
#include "tn/de/cardinal.h"

#include "ascii.h"
#include "text.h"
#include "tn/cardinal_reading.h"
#include "tn/de/date.h"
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
    .full_stops_group = true,
};

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    // Four digits from 1100 to 1999 with nothing about them are a year, said in hundreds.
    const std::string_view text = text::trim_view(span);
    // Comparing as text equals comparing as numbers, since both sides have four digits. "1789" is
    // a year, while "1.789" has five characters and stays a number.
    if (text.size() == 4 && ascii::is_digits(text) && text >= "1100" && text <= "1999")
        return date::verbalize_year(*ascii::parse_uint32(text));
    return cardinal_reading::parse(span, WORDS);
}

}  // namespace veve::tn::de::cardinal
