#include "tn/de/telephone.h"

#include "ascii.h"
#include "text.h"
#include "tn/de/date.h"
#include "tn/de/mod.h"
#include "tn/phone_groups.h"

namespace veve::tn::de::telephone {

std::vector<std::string> split_phone_groups(std::string_view text) { return phone_groups::split(text); }

std::optional<std::string> parse(std::string_view span) {
    // One digit run with a full stop after it is an ordinal ("1000000."), and one with a full
    // stop before other than three digits a decimal ("840.8355"): neither is a telephone number.
    std::string_view text = text::trim_view(span);
    if (text.ends_with('.')) text.remove_suffix(1);
    const size_t stop = text.find('.');
    if (ascii::is_digits(text) ||
        (stop != std::string_view::npos && ascii::is_digits(text.substr(0, stop)) && ascii::is_digits(text.substr(stop + 1))))
        return std::nullopt;
    // A date in brackets ("(05.03.2024)") is a date: the bracket is no area code's.
    std::string_view bare = text;
    if (bare.starts_with('(')) bare.remove_prefix(1);
    if (bare.ends_with(')')) bare.remove_suffix(1);
    if (bare.size() != text.size() && date::parse(bare)) return std::nullopt;
    // Digits grouped in thousands with spaces ("1 234 567") are a number, which the cardinal reads.
    if (phone_groups::spaces_group_number(text, false)) return std::nullopt;
    return phone_groups::read(span, {.plus = "plus", .spell_digits = spell_digits});
}

}  // namespace veve::tn::de::telephone
