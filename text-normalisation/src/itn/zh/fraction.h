#pragma once

#include <string>
#include <string_view>

// Chinese fractions spoken with 分之 (三分之一 to 1/3) and mixed numbers joined with 又
// (三又四分之一 to 3又1/4), in plain digits; no reduction and no check of the values. 百分之N is a
// percentage, with its decimal places (百分之二十 to 20%, 百分之三点五 to 3.5%); a hundred said with
// its count (一百分之三) is the fraction 3/100. Pure and thread-safe.
namespace veve::itn::zh::fraction {

std::string process(std::string_view text);

}  // namespace veve::itn::zh::fraction
