/*
 * Small tests and cuts that look at a written number or span without changing it.
 */
#include "tn/ja/written.h"

#include "ascii.h"
#include "platform/foundation/Text.h"
#include "text.h"

#include <vector>

namespace veve::tn::ja {

bool is_comma_grouped(std::string_view digits) {
    if (digits.find(',') == std::string_view::npos) return false;
    const std::vector<std::string_view> groups = ascii::split(digits, ',');
    for (size_t i = 0; i < groups.size(); ++i) {
        const std::string_view group = groups[i];
        if (!ascii::is_digits(group)) return false;
        // "1,000" passes; "1234,567" fails on its first group and "1,00" on its second.
        if (i == 0 ? group.size() > 3 : group.size() != 3) return false;
    }
    return true;
}

bool holds_white_space(std::string_view text) {
    for (const char32_t scalar : platform::foundation::Text::scalars(text)) {
        if (text::is_white_space(scalar)) return true;
    }
    return false;
}

// Without a full stop find gives npos, and substr then keeps the whole number.
std::string_view before_full_stop(std::string_view number) { return number.substr(0, number.find('.')); }

}  // namespace veve::tn::ja
