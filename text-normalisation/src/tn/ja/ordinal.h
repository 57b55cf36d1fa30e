#pragma once

#include <optional>
#include <string>
#include <string_view>

// Japanese written ordinals for speech: "第3" and "3rd" are "dai san". Digits only, above 0;
// the English suffix is not matched against the number ("2th" reads like "2nd"). Pure and
// thread-safe.
namespace veve::tn::ja::ordinal {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::ja::ordinal
