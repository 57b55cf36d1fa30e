#pragma once

#include <string>
#include <variant>
#include <vector>

namespace veve::fst::driver {

struct Field;

// The value of one field of a tagged token: a text, a nested group of fields, or a flag (no
// data, written as the word true).
struct Val {
    struct Flag {
        bool operator==(const Flag&) const = default;
    };
    std::variant<std::string, std::vector<Field>, Flag> value;

    bool operator==(const Val&) const;
};

}  // namespace veve::fst::driver
