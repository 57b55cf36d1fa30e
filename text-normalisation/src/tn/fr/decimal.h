#pragma once

#include <optional>
#include <string>
#include <string_view>

// French written decimals for speech: "3,14" is "trois virgule un quatre", "2,5 millions" "deux
// virgule cinq millions".
namespace veve::tn::fr::decimal {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::fr::decimal
