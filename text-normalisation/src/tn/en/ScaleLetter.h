#pragma once

#include <string_view>

namespace veve::tn::en::money {

// A letter that stands for a scale word after an amount ("$2.5k").
struct ScaleLetter {
    char letter;
    std::string_view word;
};

}  // namespace veve::tn::en::money
