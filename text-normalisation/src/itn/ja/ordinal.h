#pragma once

#include <string>
#include <string_view>

// Japanese ordinals to digits over a whole text: 三番目 is 3番目, 第三回 第3回; both markers stay.
// Pure and thread-safe.
namespace veve::itn::ja::ordinal {

std::string process(std::string_view text);

}  // namespace veve::itn::ja::ordinal
