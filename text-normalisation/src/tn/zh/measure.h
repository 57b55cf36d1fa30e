#pragma once

#include "Lazy.h"
#include "tn/zh/UnitInfo.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// Chinese percentages and quantities with a unit for speech: "50%" is "bai fen zhi wu shi",
// "5 km" is "wu gongli". A unit of one letter needs a space before it; units are matched case by
// case. Pure and thread-safe.
namespace veve::tn::zh::measure {

using UnitTable = std::unordered_map<std::string_view, UnitInfo>;

// From written unit to its spoken name: 34 rows, built on first use and read-only afterwards.
extern const Lazy<UnitTable> UNITS;

std::optional<std::string> parse(std::string_view span);

// The name of a unit symbol for one ("kg": "gongjin"), as a rate is per it ("3 €/kg"); none for
// a symbol the table does not have.
std::optional<std::string> unit_name(std::string_view symbol);

}  // namespace veve::tn::zh::measure
