#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// French written ordinals for speech: digits and an ending ("1er", "1re", "1ère", "2nd", "2e",
// "3ieme", "3ème"): "premier", "premiere", "second", "deuxieme", "troisieme"; from 2 on the cardinal
// takes "ieme" on the singular of its last word ("cinquieme", "onzieme", 80e "quatre-vingtieme",
// 200e "deux centieme"). Pure and thread-safe.
namespace veve::tn::fr::ordinal {

struct Ending {
    std::string_view text;
    bool feminine;
};

// The endings after the digits, ASCII and as written with their accents ("1ère", "3ème"),
// tried in this order; the first that ends the span decides.
inline constexpr std::array<Ending, 11> ENDINGS{{
    {"ere", true},
    {"\u00E8re", true},
    {"re", true},
    {"ieme", false},
    {"i\u00E8me", false},
    {"eme", false},
    {"\u00E8me", false},
    {"er", false},
    {"nd", false},
    {"nde", true},
    {"e", false},
}};

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::fr::ordinal
