#pragma once

#include <string>
#include <string_view>

// Japanese fractions to digits over a whole text: 三分の一 is 1/3, 一と二分の一 1 1/2, マイナス三分の二
// -2/3. Values are written in plain digits. Pure and thread-safe.
namespace veve::itn::ja::fraction {

std::string process(std::string_view text);

}  // namespace veve::itn::ja::fraction
