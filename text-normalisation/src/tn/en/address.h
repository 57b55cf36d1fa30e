#pragma once

#include "Lazy.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// United States street addresses for speech: "123 N Main St, Springfield, IL 62704" is "one
// twenty three North Main Street, Springfield, Illinois six two seven zero four". The street
// must end in a suffix abbreviation ("St" or "Dr" before a name with a suffix still to come is the
// title: "123 St Louis Ave"); after it only a comma may follow, then city, state code, ZIP code
// (with its extension, "73301-1234", both groups digit by digit with a pause between) and unit
// designators, none of them beginning with a small letter. Pure and thread-safe.
namespace veve::tn::en::address {

using Table = std::unordered_map<std::string_view, std::string_view>;

// Street-type abbreviations, matched on the lower-cased token ("st" is "Street").
extern const Lazy<Table> SUFFIX;
// Compass abbreviations in capitals ("NE" is "Northeast"), right after the house number.
extern const Lazy<Table> DIRECTIONAL;
// The fifty postal codes ("NE" is "Nebraska"), after the comma that follows the street.
extern const Lazy<Table> STATE;

std::optional<std::string> parse(std::string_view span);

// A ZIP code with its extension, "73301-1234": both groups digit by digit, a pause between
// ("seven three three zero one, one two three four").
std::optional<std::string> read_zip_code(std::string_view token);

// The house number as a year is read, in pairs: "1905" is "nineteen oh five", "101" "one oh
// one"; written with leading zeros or with five digits or more, digit by digit ("007" is "zero
// zero seven"). Digits only, within the unsigned 32-bit range.
std::optional<std::string> read_house_number(std::string_view token);

// Whether the text ends in a house number and a direction with its full stop ("… at 123 N."):
// the street's name follows, and that full stop ends no sentence.
bool ends_in_house_direction(std::string_view text);

}  // namespace veve::tn::en::address
