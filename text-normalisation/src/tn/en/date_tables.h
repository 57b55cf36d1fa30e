#pragma once

#include <array>
#include <string_view>
#include <utility>

// The English date tables, shared by the date class (tn/en/date.h) and by the grammar builder,
// which compiles the same month names into the English grammars. Plain constants, also read by
// sources compiled as C++17.
namespace veve::tn::en::date {

// A month as written, in lower case and without a full stop, and its spoken name.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 24> MONTH_KEYS{{
    {"jan", "january"},   {"january", "january"},     {"feb", "february"}, {"february", "february"},
    {"mar", "march"},     {"march", "march"},         {"apr", "april"},    {"april", "april"},
    {"may", "may"},       {"jun", "june"},            {"june", "june"},    {"jul", "july"},
    {"july", "july"},     {"aug", "august"},          {"august", "august"}, {"sep", "september"},
    {"sept", "september"}, {"september", "september"}, {"oct", "october"}, {"october", "october"},
    {"nov", "november"},  {"november", "november"},   {"dec", "december"}, {"december", "december"},
}};

// The suffixes a day may carry ("5th"), taken off in this order, each as often as it is there.
inline constexpr std::array<std::string_view, 4> DAY_SUFFIXES{"st", "nd", "rd", "th"};

}  // namespace veve::tn::en::date
