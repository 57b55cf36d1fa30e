#pragma once

#include <optional>
#include <string>
#include <string_view>

// French written integers for speech: "1 000 000" is "un million", "-17" "moins dix-sept".
namespace veve::tn::fr::cardinal {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::fr::cardinal
