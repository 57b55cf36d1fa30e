#include "tn/de/cardinal.h"

#include "ascii.h"
#include "text.h"
#include "tn/de/mod.h"
#include "tn/number_blanks.h"

namespace veve::tn::de::cardinal {

std::optional<std::string> parse(std::string_view span) {
    std::string_view text = text::trim_view(span);
    if (text.empty()) return std::nullopt;
    const bool negative = text.front() == '-';
    if (negative) text.remove_prefix(1);
    std::string number;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (ascii::is_digit(c)) {
            number += c;
        } else if (c == '.' || c == ' ') {
            continue;
        } else if (text.substr(i).starts_with("\u00A0")) {
            ++i;
        } else {
            return std::nullopt;
        }
    }
    if (number.empty() || !number_blanks::blanks_group_thousands(text, number_blanks::SPACES))
        return std::nullopt;
    const std::optional<int64_t> value = ascii::parse_int64(number);
    if (!value || !is_spellable(magnitude(*value))) return std::nullopt;
    const std::string words = number_to_words(*value);
    return negative ? text::concat({"minus ", words}) : words;
}

}  // namespace veve::tn::de::cardinal
