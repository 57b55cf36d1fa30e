/*
 * Ranks version strings and picks a release archive by name. compare() cuts each string into a
 * list of numbers and an optional tag through parse(), walks the numbers in step, and turns to
 * comparePrerelease() only when the numbers tie and both sides carry a tag. Core and tag both pass
 * through pieces() and integer(), so dots, signs and overlong numbers are split and parsed alike
 * in each. Nothing is kept between calls.
 */
#include "core/config/AppVersion.h"

#include <charconv>
#include <cstdint>

#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::Text;

namespace {

// The standard decimal integer parse: an optional "+" or "-", then ASCII digits, within the
// 64-bit signed range.
std::optional<std::int64_t> integer(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    // Checking the digits by hand refuses "+-5": without this the "+" would be dropped below and
    // from_chars would accept "-5".
    for (const char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    // from_chars takes a "-" but not a "+".
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number beyond 64 bits ends here with no value; parse() then counts it as 0, while
    // comparePrerelease() compares it as text.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Empty pieces are dropped, so "1..2" splits like "1.2" and an empty text gives an empty list. The
// views point into the caller's text.
std::vector<std::string_view> pieces(std::string_view text) {
    std::vector<std::string_view> out;
    while (true) {
        const size_t dot = text.find('.');
        const std::string_view piece = text.substr(0, dot);
        if (!piece.empty()) out.push_back(piece);
        if (dot == std::string_view::npos) return out;
        text.remove_prefix(dot + 1);
    }
}

// `prerelease` is a view into the string given to parse(), which must outlive it. "1.0-" has a tag
// that is present but empty, so it still ranks below "1.0".
struct Parsed {
    std::vector<std::int64_t> core;
    std::optional<std::string_view> prerelease;
};

Parsed parse(std::string_view version) {
    if (!version.empty() && version.front() == 'v') version.remove_prefix(1);
    Parsed parsed;
    const size_t hyphen = version.find('-');
    if (hyphen != std::string_view::npos) parsed.prerelease = version.substr(hyphen + 1);
    // "v1.x.3-beta.1" gives the core {1, 0, 3} and the tag "beta.1". Without a hyphen, substr(0,
    // npos) takes the whole text.
    for (const auto piece : pieces(version.substr(0, hyphen))) parsed.core.push_back(integer(piece).value_or(0));
    return parsed;
}

template <typename T>
int order(const T& a, const T& b) {
    if (a == b) return 0;
    return a > b ? 1 : -1;
}

}  // namespace

int AppVersion::compare(std::string_view a, std::string_view b) {
    const Parsed first = parse(a);
    const Parsed second = parse(b);
    const size_t length = std::max(first.core.size(), second.core.size());
    for (size_t i = 0; i < length; ++i) {
        const std::int64_t x = i < first.core.size() ? first.core[i] : 0;
        const std::int64_t y = i < second.core.size() ? second.core[i] : 0;
        if (x != y) return x > y ? 1 : -1;
    }
    if (!first.prerelease && !second.prerelease) return 0;
    if (!second.prerelease) return -1;
    if (!first.prerelease) return 1;
    return comparePrerelease(*first.prerelease, *second.prerelease);
}

int AppVersion::comparePrerelease(std::string_view a, std::string_view b) {
    const auto first = pieces(a);
    const auto second = pieces(b);
    const size_t length = std::max(first.size(), second.size());
    for (size_t i = 0; i < length; ++i) {
        // When all shared identifiers tie, the shorter list ranks lower: "beta" comes below
        // "beta.1".
        if (i >= first.size()) return -1;
        if (i >= second.size()) return 1;
        // Two numbers compare by value, so "beta.2" ranks below "beta.10". If either side is not a
        // number, both are compared as text.
        const auto x = integer(first[i]);
        const auto y = integer(second[i]);
        // Canonically equivalent identifiers are equal; others order by code point.
        const int result = x && y ? order(*x, *y) : order(Text::nfc(first[i]), Text::nfc(second[i]));
        if (result != 0) return result;
    }
    return 0;
}

std::string AppVersion::normalize(std::string_view version) {
    if (!version.empty() && version.front() == 'v') version.remove_prefix(1);
    return std::string(version);
}

std::optional<std::string> AppVersion::assetName(const std::vector<std::string>& names, std::string_view version) {
    std::vector<const std::string*> archives;
    for (const auto& name : names)
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".zip") == 0) archives.push_back(&name);
    const std::string expected = Text::caseFolded(Text::nfc("Mirelo-" + std::string(version) + ".zip"));
    // The exact match must try all archives before the looser search starts, or an earlier
    // "Mirelo-1.2-debug.zip" would win over a later "Mirelo-1.2.zip".
    for (const auto* name : archives)
        if (Text::caseFolded(Text::nfc(*name)) == expected) return *name;
    for (const auto* name : archives)
        if (name->find(version) != std::string::npos) return *name;
    if (archives.size() == 1) return *archives.front();
    return std::nullopt;
}

}  // namespace mirelo
