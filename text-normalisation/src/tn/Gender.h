#pragma once

// The grammatical gender of a unit's or a currency's name, for the languages whose word for one
// agrees with it (German "eine meile", Spanish "una milla", French "une tonne").
namespace veve::tn {

enum class Gender { masculine, feminine, neuter };

}  // namespace veve::tn
