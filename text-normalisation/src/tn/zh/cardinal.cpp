#include "tn/zh/cardinal.h"

#include "ascii.h"
#include "text.h"
#include "tn/number_blanks.h"
#include "tn/zh/mod.h"

namespace veve::tn::zh::cardinal {

std::optional<std::string> parse(std::string_view span) {
    std::string_view rest = text::trim_view(span);
    if (rest.empty()) return std::nullopt;
    const bool negative = rest.front() == '-';
    if (negative) rest.remove_prefix(1);
    constexpr std::string_view NO_BREAK_SPACE = "\u00A0";
    std::string digits;
    for (size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (ascii::is_digit(c)) {
            digits += c;
        } else if (c == ' ' || c == ',' || c == '.') {
            continue;
        } else if (rest.substr(i).starts_with(NO_BREAK_SPACE)) {
            i += NO_BREAK_SPACE.size() - 1;
        } else {
            return std::nullopt;
        }
    }
    // Blanks join digits into one number only as thousands' groups ("256 4,231" is two numbers);
    // asked once the span is known to hold nothing but digits, blanks and marks (most spans the
    // search tries hold words).
    if (!number_blanks::blanks_join_one_number(rest, number_blanks::SPACES)) return std::nullopt;
    const std::optional<int64_t> value = ascii::parse_int64(digits);
    if (!value) return std::nullopt;
    const std::string words = number_to_words(*value);
    if (negative) return text::concat({"fu ", words});
    return words;
}

}  // namespace veve::tn::zh::cardinal
