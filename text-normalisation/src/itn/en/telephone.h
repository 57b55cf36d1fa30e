#pragma once

#include <optional>
#include <string>
#include <string_view>

// Spoken English digit strings: telephone numbers ("five five five one two three four" is
// 555-1234), social security numbers after "ssn", dotted digit groups ("one two dot three four"
// is 12.34) and spelled codes of letters and numbers ("r t x forty ninety" is RTX 4090). Pure and
// thread-safe.
namespace veve::itn::en::telephone {

std::optional<std::string> parse(std::string_view text);

// The class as the sentence search asks it, for spans made of digit words alone (and "double"
// and "triple" before one), which in running speech hold one number each:
// - "plus", a country code and at least seven digits more: parse's number ("+44 207-…");
// - a telephone number of a shape the class knows, laid out by parse: seven digits ("555-1234")
//   or ten ("555-123-4567") beginning with 2 to 9, or eleven beginning with the country code 1
//   ("1 415-555-0199");
// - any other run of two or more digits: one digit string as spoken, every zero kept ("one two
//   three four five" is 12345, "zero seven" 07, eleven digits after a 0 "01614960757");
// - "ten" to "nineteen", "oh" and a digit: the digits of the three words ("ten oh five" is 1005).
// A run that begins with "o" or "oh" needs three digits or more, not all zeros: "oh" before a
// number is the interjection. Words that are no digit words decline the span, so no word around a
// number is ever skipped.
std::optional<std::string> parse_in_sentence(std::string_view text);

// The telephone layouts, with an optional "plus" country code; `text` is lower case and trimmed.
std::optional<std::string> parse_phone_number(std::string_view text);

// The digits of the words: digit words, "double" and "triple" before a digit word, and numbers
// read alone or in pairs ("twenty one" is 21). Words that are no number are skipped before the
// first digit and after the last; one between two digits makes the words no digit string.
std::optional<std::string> parse_digit_sequence_with_double(std::string_view text);

std::optional<char> word_to_digit(std::string_view word);
bool is_teen_word(std::string_view word);
bool is_tens_word(std::string_view word);
// "rx", "rtx", "gtx", "amd", "cpu", "gpu", "usb" and "hdmi", written in capitals.
bool should_uppercase_abbrev(std::string_view letters);

}  // namespace veve::itn::en::telephone
