#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// ASCII tests and conversions for the parsers, which compare and read bytes: "digit" and
// "letter" mean the ASCII ones, and case changes touch the ASCII letters only. Pure and
// thread-safe.
namespace veve::ascii {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool is_letter(char c) { return is_upper(c) || is_lower(c); }
constexpr bool is_alphanumeric(char c) { return is_letter(c) || is_digit(c); }

// True for a text of at least one byte, every byte a digit (or a letter).
bool is_digits(std::string_view text);
bool is_letters(std::string_view text);

bool contains_digit(std::string_view text);

// True when every byte is ASCII (below 0x80); so for the empty text.
bool is_ascii(std::string_view text);

std::string lower(std::string_view text);
std::string upper(std::string_view text);

// The pieces between every two `separator` bytes, empty ones included ("a..b" at "." gives "a",
// "", "b"); a text without the byte is one piece.
std::vector<std::string_view> split(std::string_view text, char separator);

// A copy without any byte equal to `drop` ("12,500" without "," is "12500").
std::string without(std::string_view text, char drop);

// Decimal digits only (at least one, leading zeros allowed) within the type's range; anything
// else gives nothing.
std::optional<int64_t> parse_int64(std::string_view digits);
std::optional<uint32_t> parse_uint32(std::string_view digits);
// An optional "+" or "-" and then digits, within the signed 64-bit range.
std::optional<int64_t> parse_signed_int64(std::string_view text);

}  // namespace veve::ascii
