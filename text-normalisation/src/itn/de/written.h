#pragma once

#include "int128.h"

#include <string>

// How the German spoken-to-written classes write their numbers.
namespace veve::itn::de::written {

// Decimal digits, zero-padded to at least two ("05", "30", "150").
std::string two_digits(int128 value);

}  // namespace veve::itn::de::written
