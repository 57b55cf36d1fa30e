#pragma once

#include <optional>
#include <string>
#include <string_view>

// Chinese written integers for speech: digits with any spaces, commas, full stops or no-break
// spaces among them (all dropped), an optional leading "-" spoken "fu". Pure and thread-safe.
namespace veve::tn::zh::cardinal {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::zh::cardinal
