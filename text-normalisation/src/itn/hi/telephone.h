#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Spoken Hindi telephone numbers, after the cardinal pass has written each digit: runs of
// Devanagari digit tokens of four digits or more joined into one ("९ ८ ७ ६" becomes "९८७६"), a
// leading "+", "plus" or "प्लस" before the country code ("+९१ ९८७६५४३२१०"), and runs of English
// digit names ("one two three four" becomes "१२३४"). Words are joined by single spaces. Pure and
// thread-safe.
namespace veve::itn::hi::telephone {

std::string process(std::string_view text);

// The Devanagari digit of "zero" to "nine" (lower case only).
std::optional<std::string_view> english_digit_to_devanagari(std::string_view word);

// The digit tokens from `start` joined, and how many words they took, when they hold four digits
// or more.
std::optional<std::pair<std::string, size_t>> try_concat_devanagari_digits(std::span<const std::string_view> words,
                                                                            size_t start);

}  // namespace veve::itn::hi::telephone
