#pragma once

#include <optional>
#include <string>
#include <string_view>

// Two short spoken forms: spelled letters before a number ("b twelve" is b12), and a spoken
// number directly followed by a punctuation mark ("five." is "5 ."). Pure and thread-safe.
namespace veve::itn::en::word {

std::optional<std::string> parse(std::string_view text);

}  // namespace veve::itn::en::word
