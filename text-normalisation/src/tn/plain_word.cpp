/*
 * Folds a word scalar by scalar: ASCII by arithmetic, U+00C0 to U+00FF through a table indexed by
 * the distance from U+00C0, so "É" (U+00C9) takes entry 9, "e". Letters that become two are
 * spelled out in code.
 */
#include "tn/plain_word.h"

#include "platform/foundation/Text.h"

#include <string_view>

namespace veve::tn {
namespace {

using platform::foundation::Text;

// The letters of U+00C0 to U+00FF without their marks, in lower case ('\0' for the two signs).
constexpr std::string_view LATIN_1{"aaaaaaeceeeeiiiidnooooo\0ouuuuyts"
                                   "aaaaaaeceeeeiiiidnooooo\0ouuuuyty",
                                   64};

}  // namespace

std::string plain_lower(std::string_view word) {
    std::string out;
    out.reserve(word.size());
    for (const char32_t c : Text::scalars(word)) {
        if (c < 0x80) {
            out += c >= U'A' && c <= U'Z' ? static_cast<char>(c - U'A' + U'a') : static_cast<char>(c);
        } else if (c >= 0xC0 && c <= 0xFF && LATIN_1[c - 0xC0] != '\0') {
            // The table holds one character per letter, so its entries for these are passed over.
            if (c == 0xC6 || c == 0xE6) out += "ae";
            else if (c == 0xDF) out += "ss";
            else out += LATIN_1[c - 0xC0];
        } else if (c == 0x152 || c == 0x153) {
            out += "oe";
        } else {
            // The signs U+00D7 and U+00F7, combining marks and letters of other scripts stay as
            // they are, capitals included.
            Text::appendScalar(out, c);
        }
    }
    return out;
}

}  // namespace veve::tn
