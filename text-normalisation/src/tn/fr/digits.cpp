/*
 * Finds the blanks in a written number and checks that they group thousands, stepping by whole
 * blanks because some take several bytes in UTF-8.
 */
#include "tn/fr/digits.h"

#include "ascii.h"

#include <array>

namespace veve::tn::fr::digits {

// The offset must not exceed the text's length, or substr throws.
size_t blank_at(std::string_view text, size_t at) {
    static constexpr std::array<std::string_view, 5> BLANKS{" ", "'", "\u00A0", "\u202F", "\u2019"};
    const std::string_view rest = text.substr(at);
    for (const std::string_view blank : BLANKS)
        if (rest.starts_with(blank)) return blank.size();
    return 0;
}

bool blanks_group_thousands(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t width = blank_at(text, i);
        if (width == 0) continue;
        const size_t after = i + width;
        const bool between =
            i > 0 && ascii::is_digit(text[i - 1]) && after < text.size() && ascii::is_digit(text[after]);
        if (between) {
            size_t run = 0;
            while (after + run < text.size() && ascii::is_digit(text[after + run])) ++run;
            // "1 0000" has a run of four and fails.
            if (run != 3) return false;
        }
        // Stops on the blank's last byte, so the loop's increment lands just after it.
        i = after - 1;
    }
    return true;
}

}  // namespace veve::tn::fr::digits
