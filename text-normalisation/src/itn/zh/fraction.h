#pragma once

#include <string>
#include <string_view>

// Chinese fractions spoken with 分之 (三分之一 to 1/3) and mixed numbers joined with 又
// (三又四分之一 to 3又1/4), in plain digits; no reduction and no check of the values. Pure and
// thread-safe.
namespace veve::itn::zh::fraction {

std::string process(std::string_view text);

}  // namespace veve::itn::zh::fraction
