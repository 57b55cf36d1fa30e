#pragma once

#include <cstddef>
#include <string_view>

// Devanagari digits (U+0966 to U+096F) in the words the Hindi passes write.
namespace veve::itn::hi {

// The number of Devanagari digits the word starts with, counted in characters.
size_t leading_devanagari_digits(std::string_view word);

// A word of one or more Devanagari digits and nothing else.
bool is_digit_token(std::string_view word);

}  // namespace veve::itn::hi
