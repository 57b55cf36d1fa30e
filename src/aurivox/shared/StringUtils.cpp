#include "aurivox/shared/StringUtils.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <charconv>
#include <cstring>
#include <locale.h>
#include <string>

#include "platform/foundation/Text.h"

namespace aurivox {

std::optional<std::int64_t> StringUtils::decimalInteger(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // from_chars reads a leading "-" itself but no "+".
    const std::string_view number = text.front() == '+' ? digits : text;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return value;
}
std::optional<float> StringUtils::posixFloat(std::string_view text) {
    if (text.empty() || std::memchr(text.data(), '\0', text.size()) != nullptr) return std::nullopt;
    const char first = text.front();
    if (first == ' ' || (first >= '\t' && first <= '\r')) return std::nullopt;
    // Made once and never freed: the C locale object is shared by every thread.
    static const locale_t posix = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const std::string copy(text);  // strtof_l needs the terminating NUL
    char* end = nullptr;
    const float value = strtof_l(copy.c_str(), &end, posix);
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    return value;
}

std::optional<float> StringUtils::decimalFloat(std::string_view text) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    std::size_t digits = 0;
    while (at < text.size() && isDigit(text[at])) ++at, ++digits;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && isDigit(text[at])) ++at, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        std::size_t exponent = 0;
        while (at < text.size() && isDigit(text[at])) ++at, ++exponent;
        if (exponent == 0) return std::nullopt;
    }
    if (at != text.size()) return std::nullopt;
    const std::optional<float> value = posixFloat(text);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

namespace {

// Each character in its composed form, so canonically equivalent characters compare equal.
std::vector<std::string> comparableCharacters(std::string_view text) {
    std::vector<std::string> characters = platform::foundation::Text::characters(text);
    for (std::string& character : characters) character = platform::foundation::Text::nfc(character);
    return characters;
}

// ASCII without a carriage return: every byte is a character of its own and its own
// composed form, so the bytes can be compared directly.
bool bytesAreCharacters(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\r'; });
}

}  // namespace

int StringUtils::levenshteinDistance(std::string_view a, std::string_view b) {
    // Word lists and transcripts are mostly ASCII; their distances are worked out on the
    // bytes, without splitting into characters first (the same result, much sooner).
    if (bytesAreCharacters(a) && bytesAreCharacters(b)) return levenshteinDistance(a, b, BytesTag{});
    return levenshteinDistance(comparableCharacters(a), comparableCharacters(b));
}

int StringUtils::levenshteinDistance(std::string_view a, std::string_view b, BytesTag) {
    if (a.size() > b.size()) std::swap(a, b);
    if (a.empty()) return static_cast<int>(b.size());
    if (a.size() <= 64) return bitParallelDistance(a, b);
    // Two rows of the table.
    std::vector<int> above(b.size() + 1);
    std::vector<int> row(b.size() + 1);
    std::iota(above.begin(), above.end(), 0);
    for (size_t i = 1; i <= a.size(); ++i) {
        row[0] = static_cast<int>(i);
        for (size_t j = 1; j <= b.size(); ++j) {
            const int substitution = above[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            row[j] = std::min({above[j] + 1, row[j - 1] + 1, substitution});
        }
        std::swap(above, row);
    }
    return above[b.size()];
}

// Myers' bit-vector edit distance (G. Myers, "A fast bit-vector algorithm for approximate
// string matching based on dynamic programming", J. ACM 1999) in Hyyrö's form for the
// distance of two whole strings: each column of the table is held as bit vectors of its
// vertical +1 and -1 steps, and one column follows from the last in a few word operations,
// so a pattern of up to 64 bytes costs O(|b|) instead of O(|a| |b|). Both texts are ASCII
// here (bytesAreCharacters).
int StringUtils::bitParallelDistance(std::string_view a, std::string_view b) {
    std::array<std::uint64_t, 128> positions{};  // bit i set where a[i] is that (ASCII) byte
    for (size_t i = 0; i < a.size(); ++i) positions[static_cast<unsigned char>(a[i]) & 0x7F] |= std::uint64_t{1} << i;
    const std::uint64_t last = std::uint64_t{1} << (a.size() - 1);
    std::uint64_t plus = ~std::uint64_t{0};  // vertical +1 steps
    std::uint64_t minus = 0;                 // vertical -1 steps
    int distance = static_cast<int>(a.size());
    for (const char c : b) {
        const std::uint64_t equal = positions[static_cast<unsigned char>(c) & 0x7F];
        const std::uint64_t vertical = equal | minus;
        const std::uint64_t diagonal = (((equal & plus) + plus) ^ plus) | equal;
        std::uint64_t horizontalPlus = minus | ~(diagonal | plus);
        std::uint64_t horizontalMinus = plus & diagonal;
        if (horizontalPlus & last)
            ++distance;
        else if (horizontalMinus & last)
            --distance;
        // Row 0 grows by one in every column.
        horizontalPlus = (horizontalPlus << 1) | 1;
        horizontalMinus <<= 1;
        plus = horizontalMinus | ~(vertical | horizontalPlus);
        minus = horizontalPlus & vertical;
    }
    return distance;
}

}  // namespace aurivox
