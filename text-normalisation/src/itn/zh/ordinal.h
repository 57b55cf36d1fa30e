#pragma once

#include <string>
#include <string_view>

// Chinese ordinals with 第: the numerals after it in plain digits (第二十一届 to 第21届), a final
// 万 or 亿 kept after the number before it. Pure and thread-safe.
namespace veve::itn::zh::ordinal {

std::string process(std::string_view text);

}  // namespace veve::itn::zh::ordinal
