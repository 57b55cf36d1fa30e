/*
 * Matches English month names at the front of lower-cased text and trims the day and year words,
 * working on views throughout, so each result borrows the caller's characters and must not outlive
 * them.
 */
#include "tn/english_month.h"

#include "ascii.h"

#include <array>

namespace veve::tn::english_month {
namespace {

constexpr std::array<std::string_view, 12> MONTHS = {"january", "february", "march",     "april",   "may",      "june",
                                                     "july",    "august",   "september", "october", "november", "december"};

}  // namespace

std::optional<Lead> leading(std::string_view lowered) {
    for (size_t i = 0; i < MONTHS.size(); ++i) {
        if (!lowered.starts_with(MONTHS[i])) continue;
        // For "march 5, 2024" i is 2, so the month is 3 and the rest "5, 2024". The check on the
        // next character turns away "mayor 5", where "may" is only the start of a word.
        std::string_view after = lowered.substr(MONTHS[i].size());
        if (!after.empty() && after.front() != ' ' && after.front() != ',') continue;
        while (!after.empty() && (after.front() == ' ' || after.front() == ',')) after.remove_prefix(1);
        // A bare "march" or "march, " has no day to read, so it declines.
        if (after.empty()) return std::nullopt;
        return Lead{static_cast<uint32_t>(i + 1), after};
    }
    return std::nullopt;
}

bool may_lead(std::string_view text) { return !text.empty() && ascii::is_letter(text.front()); }

std::string_view without_day_suffixes(std::string_view day) {
    for (const std::string_view suffix : {"st", "nd", "rd", "th"}) {
        while (day.ends_with(suffix)) day.remove_suffix(suffix.size());
    }
    return day;
}

std::string_view without_trailing_punctuation(std::string_view text) {
    while (!text.empty() && std::string_view("!,.?").find(text.back()) != std::string_view::npos) text.remove_suffix(1);
    return text;
}

}  // namespace veve::tn::english_month
