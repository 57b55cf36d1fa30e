#include "tn/de/measure.h"

#include "ascii.h"
#include "text.h"
#include "tn/de/measure_units.h"
#include "tn/de/mod.h"
#include "tn/number_blanks.h"

#include <algorithm>
#include <vector>

namespace veve::tn::de::measure {
namespace {

UnitTable build_units() {
    UnitTable table;
    for (const UnitRow& row : UNIT_ROWS) table.emplace(row.key, row.info);
    return table;
}

bool passes_boundary(std::string_view span, std::string_view key) {
    if (span == key) return true;
    const char before = span[span.size() - key.size() - 1];
    if (key.size() == 1 && ascii::is_letter(key[0])) return before == ' ';
    return before == ' ' || ascii::is_digit(before);
}

std::optional<std::string> read(std::string_view span, std::string_view key, const UnitInfo& unit) {
    std::string_view part = text::trim_view(span.substr(0, span.size() - key.size()));
    if (part.empty()) return std::nullopt;
    const bool negative = part.front() == '-';
    if (negative) part = text::trim_view(part.substr(1));
    const std::optional<std::string> number = number_blanks::number_characters(part, number_blanks::SPACES);
    if (!number) return std::nullopt;
    const std::string_view kept(*number);
    const std::string_view sign = negative ? "minus " : "";
    size_t split = kept.find(',');
    if (split == std::string_view::npos) split = kept.find('.');
    if (split != std::string_view::npos) {
        const std::string_view integer = kept.substr(0, split);
        const std::string fraction = spell_digits(kept.substr(split + 1));
        // A number ending in its separator has no fraction to speak.
        if (fraction.empty()) return std::nullopt;
        if (!integer.empty() && !ascii::is_digits(integer)) return std::nullopt;
        const std::optional<int64_t> value = integer.empty() ? 0 : ascii::parse_int64(integer);
        if (!value || !is_spellable(magnitude(*value))) return std::nullopt;
        return text::concat({sign, number_to_words(*value), " komma ", fraction, " ", unit.plural});
    }
    const std::optional<int64_t> value = ascii::parse_int64(kept);
    if (!value || !is_spellable(magnitude(*value))) return std::nullopt;
    const std::string words = *value == 1 ? std::string("ein") : number_to_words(*value);
    return text::concat({sign, words, " ", *value == 1 ? unit.singular : unit.plural});
}

}  // namespace

constinit const Lazy<UnitTable> UNITS{&build_units};

std::optional<std::string> parse(std::string_view span) {
    const std::string_view trimmed = text::trim_view(span);
    if (trimmed.empty()) return std::nullopt;
    std::vector<std::pair<std::string_view, const UnitInfo*>> candidates;
    for (const auto& [key, info] : *UNITS) {
        if (trimmed.ends_with(key) && passes_boundary(trimmed, key)) candidates.emplace_back(key, &info);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& [key, info] : candidates) {
        if (auto answer = read(trimmed, key, *info)) return answer;
    }
    return std::nullopt;
}

}  // namespace veve::tn::de::measure
