#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinNumberNormalizer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "aurivox/shared/StringUtils.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/RegexError.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UnicodeScalarProperties.h"

namespace aurivox {

namespace {

using platform::foundation::Regex;
using platform::foundation::Text;
using platform::foundation::UnicodeScalarProperties;

constexpr std::array<const char*, 10> digitWords{"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
constexpr std::array<const char*, 4> groupUnits{"", "万", "亿", "兆"};

// The groups of one match: index 0 the whole match, a group that took no part the empty text.
using Groups = std::vector<std::string>;
using Transform = std::function<std::string(const Groups&)>;

struct Rule {
    std::string_view pattern;
    Transform transform;
    // Texts one of which every match holds (none: no such text); a text holding none of them
    // skips the rule's search.
    std::vector<std::string_view> needsOneOf = {};
};

std::string digits(const Groups& g, std::size_t i) { return MandarinNumberNormalizer::digitString(g[i]); }
std::string integer(const Groups& g, std::size_t i) { return MandarinNumberNormalizer::intToHanzi(g[i]); }
std::string decimal(const Groups& g, std::size_t i) { return MandarinNumberNormalizer::decimal(g[i]); }

const std::vector<Rule>& rules() {
    static const std::vector<Rule> table{
        {R"((\d{4})年(\d{1,2})月(\d{1,2})[日号])",
         [](const Groups& g) { return digits(g, 1) + "年" + integer(g, 2) + "月" + integer(g, 3) + "日"; }, {"年"}},
        {R"((\d{4})年(\d{1,2})月)", [](const Groups& g) { return digits(g, 1) + "年" + integer(g, 2) + "月"; }, {"年"}},
        {R"((\d{4})[-/](\d{1,2})[-/](\d{1,2})\b)",
         [](const Groups& g) { return digits(g, 1) + "年" + integer(g, 2) + "月" + integer(g, 3) + "日"; }, {"-", "/"}},
        {R"((\d{4})年)", [](const Groups& g) { return digits(g, 1) + "年"; }, {"年"}},
        {R"((\d{1,2}):(\d{2}):(\d{2}))",
         [](const Groups& g) { return integer(g, 1) + "点" + integer(g, 2) + "分" + integer(g, 3) + "秒"; }, {":"}},
        {R"((\d{1,2}):(\d{2}))", [](const Groups& g) { return integer(g, 1) + "点" + integer(g, 2) + "分"; }, {":"}},
        {R"([¥￥](\d+(?:\.\d+)?))", [](const Groups& g) { return decimal(g, 1) + "元"; }, {"¥", "￥"}},
        {R"(\$(\d+(?:\.\d+)?))", [](const Groups& g) { return decimal(g, 1) + "美元"; }, {"$"}},
        {R"(€(\d+(?:\.\d+)?))", [](const Groups& g) { return decimal(g, 1) + "欧元"; }, {"€"}},
        {R"(£(\d+(?:\.\d+)?))", [](const Groups& g) { return decimal(g, 1) + "英镑"; }, {"£"}},
        {R"((\d+(?:\.\d+)?)%)", [](const Groups& g) { return "百分之" + decimal(g, 1); }, {"%"}},
        // The denominator is read first: 3/4 is 四分之三.
        {R"((\d+)/(\d+))", [](const Groups& g) { return integer(g, 2) + "分之" + integer(g, 1); }, {"/"}},
        {R"(\d+\.\d+)", [](const Groups& g) { return decimal(g, 0); }, {"."}},
        {R"(\d+)", [](const Groups& g) { return integer(g, 0); }},
    };
    return table;
}

// A run of one to three digits followed by groups of exactly three, each after a comma, with no
// digit (or comma and digit) on either side: "1,000" and "12,345,678", not "12,34" or "1,0000".
constexpr std::string_view groupedDigits = R"((?<!\d)(?<!\d,)\d{1,3}(?:,\d{3})+(?!,?\d))";

Regex compile(std::string_view pattern) {
    try {
        return Regex(pattern);
    } catch (const platform::foundation::RegexError&) {
        // The patterns are fixed, and a test compiles every one of them: this cannot happen in a
        // released build, and if it did the caller gets an error rather than a stopped process.
        throw std::logic_error("MandarinNumberNormalizer: invalid regex " + std::string(pattern));
    }
}

// Compiled once, on first use (a failed compilation is retried by the next call).
struct CompiledTable {
    Regex grouped = compile(groupedDigits);
    std::vector<std::pair<Regex, const Transform*>> pipeline = [] {
        std::vector<std::pair<Regex, const Transform*>> out;
        for (const Rule& rule : rules()) out.emplace_back(compile(rule.pattern), &rule.transform);
        return out;
    }();
};

const CompiledTable& compiled() {
    static const CompiledTable table;
    return table;
}

std::string apply(const Regex& regex, const Transform& transform, const std::string& text) {
    const auto matches = regex.allMatches(text);
    if (matches.empty()) return text;
    // Offsets are byte offsets into the (well-formed) UTF-8 text, so slices between matches
    // keep every character whole, astral ones included.
    std::string out;
    out.reserve(text.size() * 2);
    std::size_t copied = 0;
    for (const auto& match : matches) {
        out.append(text, copied, match.whole.begin - copied);
        Groups groups{match.whole.text};
        for (const auto& group : match.groups) groups.push_back(group ? group->text : std::string());
        out += transform(groups);
        copied = match.whole.end;
    }
    out.append(text, copied, std::string::npos);
    return out;
}

std::string withoutGroupingCommas(const Regex& grouped, const std::string& text) {
    static const Transform strip = [](const Groups& g) {
        std::string out;
        for (const char c : g[0])
            if (c != ',') out.push_back(c);
        return out;
    };
    return apply(grouped, strip, text);
}


// The whole-number value of a one-scalar character when it is 0 ... 9, in any script.
std::optional<int> digitValue(std::string_view character) {
    std::size_t offset = 0;
    if (character.empty()) return std::nullopt;
    const char32_t scalar = Text::nextScalar(character, offset);
    if (offset != character.size()) return std::nullopt;
    const auto value = UnicodeScalarProperties::numericValue(scalar);
    if (!value || *value < 0 || *value > 9 || std::floor(*value) != *value) return std::nullopt;
    return static_cast<int>(*value);
}

std::string cardinalOfMagnitude(std::uint64_t n) {
    if (n == 0) return digitWords[0];
    constexpr std::uint64_t fourGroups = 10'000'000'000'000'000ULL;  // 10^16
    if (n >= fourGroups) return MandarinNumberNormalizer::digitString(std::to_string(n));
    std::array<int, 4> groups{};
    for (std::size_t i = 0; i < groups.size(); ++i) {
        groups[i] = static_cast<int>(n % 10000);
        n /= 10000;
    }
    std::string out;
    bool written = false;
    for (std::size_t i = groups.size(); i-- > 0;) {
        const int group = groups[i];
        if (group == 0) continue;
        // A gap inside the number (a lower group without its thousands) is read as 零.
        if (written && group < 1000) out += digitWords[0];
        out += MandarinNumberNormalizer::fourDigitChunk(group, !written);
        out += groupUnits[i];
        written = true;
    }
    return out;
}

}  // namespace

const std::vector<std::string_view>& MandarinNumberNormalizer::patterns() {
    static const std::vector<std::string_view> list = [] {
        std::vector<std::string_view> out;
        for (const Rule& rule : rules()) out.push_back(rule.pattern);
        return out;
    }();
    return list;
}

std::string_view MandarinNumberNormalizer::groupedDigitsPattern() { return groupedDigits; }

namespace {

bool containsDecimalDigit(std::string_view text) {
    size_t offset = 0;
    while (offset < text.size()) {
        if (Text::isDigit(Text::nextScalar(text, offset))) return true;
    }
    return false;
}

}  // namespace

std::string MandarinNumberNormalizer::normalize(std::string_view input) {
    const CompiledTable& table = compiled();
    std::string text = Text::isValidUtf8(input) ? std::string(input) : Text::fromScalars(Text::scalars(input));
    // Every rule needs a decimal digit: most texts (numbers already spoken) skip all of them.
    if (!containsDecimalDigit(text)) return text;
    text = withoutGroupingCommas(table.grouped, text);
    // Each rule sees the words written by the rules before it.
    const auto& ruleList = rules();
    for (std::size_t r = 0; r < table.pipeline.size(); ++r) {
        const auto& needs = ruleList[r].needsOneOf;
        if (!needs.empty() && std::none_of(needs.begin(), needs.end(), [&](std::string_view needed) {
                return text.find(needed) != std::string::npos;
            })) {
            continue;
        }
        text = apply(table.pipeline[r].first, *table.pipeline[r].second, text);
    }
    return text;
}

std::string MandarinNumberNormalizer::cardinal(std::int64_t value) {
    if (value < 0) return "负" + cardinalOfMagnitude(0 - static_cast<std::uint64_t>(value));
    return cardinalOfMagnitude(static_cast<std::uint64_t>(value));
}

std::string MandarinNumberNormalizer::decimal(std::string_view text) {
    const auto wholePart = [](std::string_view part) {
        const auto value = StringUtils::decimalInteger(part);
        return value ? cardinal(*value) : digitString(part);
    };
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos) return wholePart(text);
    std::string_view fraction = text.substr(point + 1);
    while (fraction.size() > 1 && fraction.back() == '0') fraction.remove_suffix(1);
    std::string out = wholePart(text.substr(0, point));
    if (!fraction.empty() && fraction != "0") out += "点" + digitString(fraction);
    return out;
}

std::string MandarinNumberNormalizer::intToHanzi(std::string_view text) {
    const auto value = StringUtils::decimalInteger(text);
    return value ? cardinal(*value) : std::string(text);
}

std::string MandarinNumberNormalizer::digitString(std::string_view text) {
    std::string out;
    for (const std::string& character : Text::characters(text)) {
        if (character == "-") {
            out += "负";
        } else if (character == ".") {
            out += "点";
        } else if (const auto value = digitValue(character)) {
            out += digitWords[static_cast<std::size_t>(*value)];
        }
    }
    return out;
}

std::string MandarinNumberNormalizer::fourDigitChunk(int group, bool isHighest) {
    if (group <= 0 || group > 9999) return {};
    const int d3 = group / 1000;
    const int d2 = group / 100 % 10;
    const int d1 = group / 10 % 10;
    const int d0 = group % 10;
    std::string out;
    if (d3 > 0) out += std::string(digitWords[d3]) + "千";
    if (d2 > 0) {
        out += std::string(digitWords[d2]) + "百";
    } else if (d3 > 0 && (d1 > 0 || d0 > 0)) {
        out += digitWords[0];
    }
    if (d1 > 0) {
        // 10 ... 19 at the head of a number read 十, 十一 ... 十九; inside one, 一十五.
        if (!(group < 100 && d1 == 1 && isHighest)) out += digitWords[d1];
        out += "十";
    } else if (d2 > 0 && d0 > 0) {
        out += digitWords[0];
    }
    if (d0 > 0) out += digitWords[d0];
    return out;
}

}  // namespace aurivox
