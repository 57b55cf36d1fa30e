#include "aurivox/shared/StringUtils.h"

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

namespace {

// Each character in its composed form, so canonically equivalent characters compare equal.
std::vector<std::string> comparableCharacters(std::string_view text) {
    std::vector<std::string> characters = platform::foundation::Text::characters(text);
    for (std::string& character : characters) character = platform::foundation::Text::nfc(character);
    return characters;
}

}  // namespace

int StringUtils::levenshteinDistance(std::string_view a, std::string_view b) {
    return levenshteinDistance(comparableCharacters(a), comparableCharacters(b));
}

}  // namespace aurivox
