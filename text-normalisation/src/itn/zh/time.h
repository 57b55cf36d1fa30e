#pragma once

#include <string>
#include <string_view>

// Chinese clock times and durations to digits (三点十五分 to 03:15, 三点半 to 3点半, 十五分钟 to
// 15分钟). It runs before the decimal pass and leaves every 点 followed by a digit character to
// it. Pure and thread-safe.
namespace veve::itn::zh::time {

std::string process(std::string_view text);

}  // namespace veve::itn::zh::time
