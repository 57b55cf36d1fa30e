#pragma once

#include <map>
#include <string>

namespace aurivox {

// A text with some words hidden behind private-use placeholder characters, and what each
// placeholder stands for, exactly as it was written.
struct MaskedText {
    std::string masked;
    std::map<char32_t, std::string> restore;

    bool operator==(const MaskedText&) const = default;
};

}  // namespace aurivox
