#pragma once

#include <string>
#include <string_view>

// Japanese clock times to digits over a whole text: the number before 時 and 分 in plain digits
// (三時十五分 is 3時15分); a 分 followed by の is a fraction marker and stays. Pure and thread-safe.
namespace veve::itn::ja::time {

std::string process(std::string_view text);

}  // namespace veve::itn::ja::time
