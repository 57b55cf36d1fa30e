/*
 * Turns a quantity such as "5 km" into words by trying the units that end the span. parse gathers
 * each table key that matches the end and passes the boundary test, sorts them longest first, and
 * returns the first answer read gives. read strips the unit and sign, has number_blanks drop the
 * blanks, settles which mark is the separator and speaks the number with the language's functions.
 */
#include "tn/measure_reading.h"

#include "ascii.h"
#include "text.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace veve::tn::measure_reading {
namespace {

// Needs a span that ends in the key. Equality must be tested first, or the index of the byte
// before the key would wrap below zero.
bool passes_boundary(std::string_view span, std::string_view key) {
    if (span == key) return true;
    const char before = span[span.size() - key.size() - 1];
    if (key.size() == 1 && ascii::is_letter(key[0])) return before == ' ';
    return before == ' ' || ascii::is_digit(before);
}

bool has_words(const NumberWords& words, int64_t value) { return !words.has_words || words.has_words(value); }

std::optional<std::string> read(std::string_view span, std::string_view key, const unit_table::UnitInfo& unit,
                                const NumberWords& words) {
    std::string_view part = text::trim_view(span.substr(0, span.size() - key.size()));
    if (part.empty()) return std::nullopt;
    const bool negative = part.front() == '-';
    if (negative) part = text::trim_view(part.substr(1));
    const std::optional<std::string> number = number_blanks::number_characters(part, words.blanks);
    if (!number) return std::nullopt;
    // kept views either number or ungrouped, so both strings must live as long as it is used.
    std::string_view kept(*number);
    std::string ungrouped;
    if (words.comma_grouped && words.comma_grouped(kept.substr(0, kept.find('.')))) {
        ungrouped = ascii::without(kept, ',');
        kept = ungrouped;
    }
    // Looks at the part before a comma: "1.500,5" becomes "1500,5", and the comma is left as the
    // separator.
    if (words.full_stops_group && number_blanks::full_stops_group_thousands(kept.substr(0, kept.find(',')))) {
        ungrouped = ascii::without(kept, '.');
        kept = ungrouped;
    }
    const std::string_view sign = negative ? words.minus : "";
    size_t split = kept.find(',');
    if (split == std::string_view::npos) split = kept.find('.');
    if (split != std::string_view::npos) {
        const std::string_view integer = kept.substr(0, split);
        const std::string fraction = words.digits(kept.substr(split + 1));
        // A number ending in its separator has no fraction to speak.
        if (fraction.empty()) return std::nullopt;
        // ",5" has no integer digits and is read as zero and a fraction.
        if (!integer.empty() && !ascii::is_digits(integer)) return std::nullopt;
        const std::optional<int64_t> value = integer.empty() ? 0 : ascii::parse_int64(integer);
        if (!value || !has_words(words, *value)) return std::nullopt;
        return text::concat({sign, words.words(*value), words.separator, fraction, " ", unit.plural});
    }
    const std::optional<int64_t> value = ascii::parse_int64(kept);
    if (!value || !has_words(words, *value)) return std::nullopt;
    const std::string count = words.count ? words.count(sign, *value, unit) : text::concat({sign, words.words(*value)});
    // The sign was taken off earlier, so -1 has the value 1 here and takes the singular.
    return text::concat({count, " ", *value == 1 ? unit.singular : unit.plural});
}

}  // namespace

std::optional<std::string> parse(std::string_view span, const unit_table::UnitTable& units, const NumberWords& words) {
    const std::string_view trimmed = text::trim_view(span);
    if (trimmed.empty()) return std::nullopt;
    std::vector<std::pair<std::string_view, const unit_table::UnitInfo*>> candidates;
    for (const auto& [key, info] : units) {
        // The last bytes first: nearly every unit of the table ends in another than the span does.
        if ((key.empty() || key.back() == trimmed.back()) && trimmed.ends_with(key) && passes_boundary(trimmed, key))
            candidates.emplace_back(key, &info);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    // A longer unit whose number part does not read gives way to the next shorter one.
    for (const auto& [key, info] : candidates) {
        if (auto answer = read(trimmed, key, *info, words)) return answer;
    }
    return std::nullopt;
}

}  // namespace veve::tn::measure_reading
