/*
 * Tests and copies text byte by byte, and reads numbers through one 128-bit parser whose result
 * each typed function checks against its own range before narrowing. A number out of range gives
 * nothing, not a clamped value.
 */
#include "ascii.h"

#include "int128.h"

#include <algorithm>
#include <limits>

namespace veve::ascii {

// all_of holds for an empty range, so the empty text is ruled out first.
bool is_digits(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), is_digit); }

bool is_letters(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), is_letter); }

bool contains_digit(std::string_view text) { return std::any_of(text.begin(), text.end(), is_digit); }

bool is_ascii(std::string_view text) {
    // Where char is signed, a byte such as 0xC3 is negative and would pass as below 0x80 without
    // the cast.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (is_upper(c)) c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (is_lower(c)) c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    // After a trailing separator start equals the size, which substr allows, giving the empty last
    // piece. The pieces are views into the text, which must outlive them.
    pieces.push_back(text.substr(start));
    return pieces;
}

std::string without(std::string_view text, char drop) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        if (c != drop) out += c;
    return out;
}

std::optional<int64_t> parse_int64(std::string_view digits) {
    const auto value = parse_uint128(digits);
    if (!value || *value > static_cast<uint128>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(*value);
}

std::optional<uint32_t> parse_uint32(std::string_view digits) {
    const auto value = parse_uint128(digits);
    if (!value || *value > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    return static_cast<uint32_t>(*value);
}

std::optional<int64_t> parse_signed_int64(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    const auto magnitude = parse_uint128(text);
    // The most negative value has no positive counterpart; it is read through its magnitude.
    const uint128 limit = static_cast<uint128>(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0);
    // Hence "-9223372036854775808" is read, while the same digits without the minus give nothing.
    if (!magnitude || *magnitude > limit) return std::nullopt;
    if (!negative) return static_cast<int64_t>(*magnitude);
    // Negated as unsigned, since 2^63 does not fit the signed type: 5 becomes 2^64 - 5, which
    // converts to -5, and 2^63 stays itself and converts to the minimum.
    return static_cast<int64_t>(~static_cast<uint64_t>(*magnitude) + 1);
}

}  // namespace veve::ascii
