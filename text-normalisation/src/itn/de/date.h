#pragma once

#include "int128.h"

#include <optional>
#include <string>
#include <string_view>

// German spoken dates with abbreviated months: "erster mai zweitausendzwanzig" is "1. Mai 2020",
// "dritter oktober" "3. Okt.", a range of days both written ("vierten bis zum zwanzigsten november" is
// "4. bis zum 20. Nov."), "juni zweitausend" "Jun. 2000", a year alone ("neunzehn achtzig")
// "1980", and a decade keeps its word ("neunzehnhundert achtziger" is "1900 achtziger"). Pure and
// thread-safe.
namespace veve::itn::de::date {

// A spoken ordinal ("erster", "dritten", "einundzwanzigste") as its number.
std::optional<int128> parse_ordinal_day(std::string_view text);

// A spoken year: a number from 1000 to 9999, or a century and a year below 100
// ("neunzehn achtzig", "neunzehnzwanzig").
std::optional<int128> parse_year(std::string_view text);

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::itn::de::date
