#pragma once

#include <optional>
#include <string>
#include <string_view>

// French written ordinals for speech: digits and an ASCII ending ("1er", "1re", "2nd", "2e",
// "3ieme"): "premier", "premiere", "second", "deuxieme", "troisieme"; from 2 on the cardinal
// takes "ieme" on the singular of its last word ("cinquieme", "onzieme", 80e "quatre-vingtieme",
// 200e "deux centieme"). Pure and thread-safe.
namespace veve::tn::fr::ordinal {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::fr::ordinal
