#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

// Japanese written measures for speech: a number and a unit mark from a table of 35 ("5 km" is
// "go kiromeetoru"). A one-letter unit needs a space before it, any other a space or a digit; the
// longest mark that reads wins. Pure and thread-safe; the table is built once on first use.
namespace veve::tn::ja::measure {

struct UnitInfo {
    std::string_view name;
};

// Unit mark (compared exactly) to its spoken name.
const std::map<std::string_view, UnitInfo>& UNITS();

std::optional<std::string> parse(std::string_view span);

// The name of a unit symbol for one ("kg": "kiroguramu"), as a rate is per it ("3 €/kg"); none for
// a symbol the table does not have.
std::optional<std::string> unit_name(std::string_view symbol);

}  // namespace veve::tn::ja::measure
