#include "tn/en/whitelist.h"

#include "ascii.h"
#include "text.h"

#include <utility>

namespace veve::tn::en::whitelist {
namespace {

// A word that is also an ordinary word before a sentence's full stop ("in.", "No.") is no row:
// the abbreviation reading (tn/abbreviation_reading.h) reads it where the words beside it show it
// is one ("24 in. long", "No. 5"), and "Come in." and "The answer is No." keep their words.
constexpr std::pair<std::string_view, std::string_view> ROWS[] = {
    {"Dr.", "doctor"},        {"Dr", "doctor"},         {"Mrs.", "misses"},       {"Mrs", "misses"},
    {"Mr.", "mister"},        {"Mr", "mister"},         {"Ms.", "miss"},          {"Ms", "miss"},
    {"St.", "saint"},         {"St", "saint"},          {"Prof.", "professor"},   {"Jr.", "junior"},
    {"Sr.", "senior"},        {"Gen.", "general"},      {"Gov.", "governor"},     {"Sgt.", "sergeant"},
    {"Capt.", "captain"},     {"Lt.", "lieutenant"},    {"Rev.", "reverend"},     {"e.g.", "for example"},
    {"i.e.", "that is"},      {"etc.", "et cetera"},    {"vs.", "versus"},        {"vs", "versus"},
    {"ft.", "feet"},          {"oz.", "ounces"},        {"lb.", "pounds"},
    {"lbs.", "pounds"},       {"Ave.", "avenue"},       {"Blvd.", "boulevard"},   {"Dept.", "department"},
    {"Inc.", "incorporated"}, {"Corp.", "corporation"}, {"Ltd.", "limited"},      {"Co.", "company"},
    {"approx.", "approximately"}, {"tv", "TV"},         {"ssn", "SSN"},
    {"401(k)", "four oh one k"},
};

Table build_whitelist() {
    Table table;
    for (const auto& [written, spoken] : ROWS) table.emplace(written, spoken);
    return table;
}

}  // namespace

constinit const Lazy<Table> WHITELIST{&build_whitelist};

std::optional<std::string> merge_initials(std::string_view text) {
    if (text.find('.') == std::string_view::npos) return std::nullopt;
    std::string letters;
    size_t pieces = 0;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '.' && text[i] != ' ') continue;
        const std::string_view piece = text.substr(start, i - start);
        start = i + 1;
        if (piece.empty()) continue;
        if (piece.size() != 1 || !ascii::is_upper(piece.front())) return std::nullopt;
        letters += piece.front();
        ++pieces;
    }
    if (pieces < 2) return std::nullopt;
    return letters;
}

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    if (const auto found = WHITELIST->find(text); found != WHITELIST->end()) return std::string(found->second);
    return merge_initials(text);
}

}  // namespace veve::tn::en::whitelist
