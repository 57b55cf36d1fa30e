#include "itn/hi/digits.h"

namespace veve::itn::hi {

size_t leading_devanagari_digits(std::string_view word) {
    // U+0966 to U+096F are E0 A5 A6 to E0 A5 AF in UTF-8.
    size_t count = 0;
    while (word.size() >= 3 * (count + 1) && static_cast<unsigned char>(word[3 * count]) == 0xE0 &&
           static_cast<unsigned char>(word[3 * count + 1]) == 0xA5 &&
           static_cast<unsigned char>(word[3 * count + 2]) >= 0xA6 &&
           static_cast<unsigned char>(word[3 * count + 2]) <= 0xAF)
        ++count;
    return count;
}

bool is_digit_token(std::string_view word) {
    return !word.empty() && leading_devanagari_digits(word) * 3 == word.size();
}

}  // namespace veve::itn::hi
