#pragma once

#include <span>
#include <string_view>

namespace veve::itn::en::phrases {

// The fixed expressions whose number words count nothing, lower case, words between single
// spaces: our own list (data/english_fixed_expressions.txt) and the multiword entries of WordNet
// that hold a number word and neither count, measure nor date anything. Written by the build
// (tools/fixed_expressions.py); constant data in the program image.
std::span<const std::string_view> fixed_expression_table();

}  // namespace veve::itn::en::phrases
