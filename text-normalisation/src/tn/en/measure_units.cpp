#include "tn/en/measure_units.h"

#include "ascii.h"
#include "tn/en/measure_tables.h"

#include <algorithm>

namespace veve::tn::en::measure {
namespace {

UnitTable build_units() {
    UnitTable table;
    for (const UnitRow& row : UNIT_ROWS) table.emplace(row.key, row.names);
    return table;
}

}  // namespace

constinit const Lazy<UnitTable> UNITS{&build_units};

bool is_candidate(std::string_view t, std::string_view k) {
    // The last bytes first: nearly every unit of the table ends in another than the span does.
    if (t.size() < k.size() || (!k.empty() && t.back() != k.back()) || !t.ends_with(k)) return false;
    if (t.size() == k.size()) return true;
    const char before = t[t.size() - k.size() - 1];
    if (k.size() == 1 && ascii::is_letter(k.front())) return before == ' ';
    // A character of several bytes ends in a continuation byte, never a space or a digit.
    return before == ' ' || ascii::is_digit(before);
}

std::vector<Candidate> candidates(std::string_view t) {
    std::vector<Candidate> found;
    for (const auto& [key, names] : *UNITS)
        if (is_candidate(t, key)) found.emplace_back(key, &names);
    std::stable_sort(found.begin(), found.end(),
                     [](const Candidate& a, const Candidate& b) { return a.first.size() > b.first.size(); });
    return found;
}

bool is_digit_run(std::string_view text) { return std::all_of(text.begin(), text.end(), ascii::is_digit); }

std::string remove_commas(std::string_view text) { return ascii::without(text, ','); }

}  // namespace veve::tn::en::measure
