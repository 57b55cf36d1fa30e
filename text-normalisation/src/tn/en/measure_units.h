#pragma once

#include "Lazy.h"
#include "tn/en/UnitInfo.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The English unit table and how a measure finds the unit that ends its span.
namespace veve::tn::en::measure {

using UnitTable = std::unordered_map<std::string_view, UnitInfo>;

// From the written form of a unit ("km", "sq ft", "°C", "%"; compared byte for byte) to its
// spoken names. Built on first use, by one thread while concurrent first users wait, and
// read-only afterwards; its walking order means nothing.
extern const Lazy<UnitTable> UNITS;

// A written form and its names.
using Candidate = std::pair<std::string_view, const UnitInfo*>;

// Whether the written form k may end the span text t: t ends with k, and either is k, or the
// byte before a one-letter k is a space, or the byte before any other k is a space or a digit
// ("5 m", "5km", "25%"; not "5m" or "xkm").
bool is_candidate(std::string_view t, std::string_view k);

// The units that may end t, longest written form first.
std::vector<Candidate> candidates(std::string_view t);

// True when every byte is an ASCII digit; true for the empty text.
bool is_digit_run(std::string_view text);

// The text without its commas ("12,500" is "12500").
std::string remove_commas(std::string_view text);

}  // namespace veve::tn::en::measure
