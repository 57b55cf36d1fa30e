#include "tn/zh/measure.h"

#include "ascii.h"
#include "text.h"
#include "tn/zh/mod.h"

#include <algorithm>
#include <array>
#include <vector>

namespace veve::tn::zh::measure {
namespace {

UnitTable build_units() {
    return {
        {"mm", {"haomi"}},         {"cm", {"limi"}},       {"m", {"mi"}},
        {"km", {"gongli"}},        {"in", {"yingcun"}},    {"ft", {"yingchi"}},
        {"mi", {"yingli"}},        {"mg", {"haoke"}},      {"g", {"ke"}},
        {"kg", {"gongjin"}},       {"lb", {"bang"}},       {"oz", {"angsi"}},
        {"t", {"dun"}},            {"ml", {"haosheng"}},   {"l", {"sheng"}},
        {"L", {"sheng"}},          {"km/h", {"gongli mei xiaoshi"}}, {"mph", {"yingli mei xiaoshi"}},
        {"m/s", {"mi mei miao"}},  {"s", {"miao"}},        {"sec", {"miao"}},
        {"min", {"fenzhong"}},     {"ms", {"haomiao"}},     {"h", {"xiaoshi"}},     {"hr", {"xiaoshi"}},
        {"°C", {"sheshidu"}},      {"°F", {"huashidu"}},   {"℃", {"sheshidu"}},
        {"℉", {"huashidu"}},       {"°", {"du"}},          {"KB", {"qianzi jie"}},
        {"MB", {"zhaozi jie"}},    {"GB", {"jizi jie"}},   {"TB", {"taizi jie"}},
        {"Hz", {"hezi"}},          {"kHz", {"qianhezi"}},  {"MHz", {"zhaohezi"}},
        {"GHz", {"jihezi"}},
        {"mm\u00B2", {"pingfang haomi"}}, {"mm2", {"pingfang haomi"}}, {"cm\u00B2", {"pingfang limi"}},
        {"cm2", {"pingfang limi"}}, {"m\u00B2", {"pingfang mi"}},   {"m2", {"pingfang mi"}},
        {"km\u00B2", {"pingfang gongli"}}, {"km2", {"pingfang gongli"}}, {"cm\u00B3", {"lifang limi"}},
        {"cm3", {"lifang limi"}}, {"m\u00B3", {"lifang mi"}},    {"m3", {"lifang mi"}},
    };
}

// "{} dian {}" of a number cut at its one full stop; nothing when it does not cut into two or
// when nothing follows the stop.
std::optional<std::string> with_fraction(std::string_view number, bool empty_integer_is_zero) {
    const std::vector<std::string_view> pieces = ascii::split(number, '.');
    if (pieces.size() != 2) return std::nullopt;
    std::optional<int64_t> whole = 0;
    if (!pieces[0].empty() || !empty_integer_is_zero) {
        if (!ascii::is_digits(pieces[0])) return std::nullopt;
        whole = ascii::parse_int64(pieces[0]);
    }
    const std::string fraction = spell_digits(pieces[1]);
    if (!whole || fraction.empty()) return std::nullopt;
    return text::concat({number_to_words(*whole), " dian ", fraction});
}

std::optional<std::string> percent(std::string_view span) {
    std::string_view number = text::trim_view(span.substr(0, span.size() - 1));
    const bool negative = number.starts_with('-');
    if (negative) number = text::trim_view(number.substr(1));
    std::optional<std::string> words;
    if (number.find('.') != std::string_view::npos) {
        const std::vector<std::string_view> pieces = ascii::split(number, '.');
        if (pieces.size() != 2 || !ascii::is_digits(pieces[1])) return std::nullopt;
        words = with_fraction(number, false);
    } else if (ascii::is_digits(number)) {
        const std::optional<int64_t> value = ascii::parse_int64(number);
        if (value) words = number_to_words(*value);
    }
    if (!words) return std::nullopt;
    return text::concat({negative ? "fu " : "", "bai fen zhi ", *words});
}

// Whether the space at `at` stands between a digit and exactly three digits.
bool thousands_gap(std::string_view number, size_t at) {
    if (at == 0 || !ascii::is_digit(number[at - 1])) return false;
    const std::string_view after = number.substr(at + 1);
    size_t digits = 0;
    while (digits < after.size() && ascii::is_digit(after[digits])) ++digits;
    return digits == 3;
}

bool passes_boundary(std::string_view span, std::string_view unit) {
    if (span.size() == unit.size()) return true;
    const char before = span[span.size() - unit.size() - 1];
    if (unit.size() == 1 && ascii::is_letter(unit[0])) return before == ' ';
    return before == ' ' || ascii::is_digit(before);
}

std::optional<std::string> with_unit(std::string_view span, std::string_view unit, const UnitInfo& info) {
    std::string_view number = text::trim_view(span.substr(0, span.size() - unit.size()));
    if (number.empty()) return std::nullopt;
    const bool negative = number.starts_with('-');
    if (negative) number = text::trim_view(number.substr(1));
    // Only the number's own characters: a word before it (我跑了 5 km, abc5 km) would be lost,
    // so it declines, and a blank between digits is a thousands gap only before exactly three
    // digits (2020 5 km is two numbers).
    std::string kept;
    for (size_t i = 0; i < number.size(); ++i) {
        const char c = number[i];
        if (ascii::is_digit(c) || c == ',' || c == '.') {
            kept += c;
        } else if (c != ' ' || !thousands_gap(number, i)) {
            return std::nullopt;
        }
    }
    // A comma in the integer fails below; in the fraction it is passed over with the digit reading.
    if (kept.empty()) return std::nullopt;
    std::optional<std::string> words;
    if (kept.find('.') != std::string::npos) {
        words = with_fraction(kept, true);
    } else {
        const std::optional<int64_t> value = ascii::parse_int64(kept);
        if (value) words = number_to_words(*value);
    }
    if (!words) return std::nullopt;
    return text::concat({negative ? "fu " : "", *words, " ", info.name});
}

}  // namespace

constinit const Lazy<UnitTable> UNITS{&build_units};

namespace {

// The last bytes of the units: a span that ends in none is no measure.
std::array<bool, 256> chinese_unit_ends() {
    std::array<bool, 256> ends{};
    for (const auto& [unit, info] : *UNITS) ends[static_cast<unsigned char>(unit.back())] = true;
    return ends;
}

constinit const Lazy<std::array<bool, 256>> CHINESE_UNIT_ENDS{&chinese_unit_ends};

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    if (text.empty()) return std::nullopt;
    if (text.ends_with('%')) {
        if (std::optional<std::string> spoken = percent(text)) return spoken;
    }
    // A quantity is read from ASCII digits only: a span without one is no measure, whatever its unit.
    if (std::none_of(text.begin(), text.end(), ascii::is_digit)) return std::nullopt;
    if (!(*CHINESE_UNIT_ENDS)[static_cast<unsigned char>(text.back())]) return std::nullopt;
    std::vector<std::pair<std::string_view, const UnitInfo*>> rows;
    for (const auto& [unit, info] : *UNITS) {
        // The last bytes first: nearly every unit of the table ends in another than the span does.
        if ((unit.empty() || unit.back() == text.back()) && text.ends_with(unit) && passes_boundary(text, unit))
            rows.emplace_back(unit, &info);
    }
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& [unit, info] : rows) {
        if (std::optional<std::string> spoken = with_unit(text, unit, *info)) return spoken;
    }
    return std::nullopt;
}

std::optional<std::string> unit_name(std::string_view symbol) {
    const auto unit = UNITS->find(symbol);
    if (unit == UNITS->end()) return std::nullopt;
    return std::string(unit->second.name);
}

}  // namespace veve::tn::zh::measure
