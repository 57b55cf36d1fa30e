#pragma once

#include "fst/driver/Val.h"

#include <string>

namespace veve::fst::driver {

// One named field of a tagged token; the name is ASCII letters, digits and underscores.
struct Field {
    std::string name;
    Val value;

    bool operator==(const Field&) const = default;
};

inline bool Val::operator==(const Val& other) const { return value == other.value; }

}  // namespace veve::fst::driver
