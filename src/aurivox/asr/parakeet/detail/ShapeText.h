#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace aurivox::detail {

// A shape as the decoder's messages write it: "[1, 1024, 188]", or with a separator of
// "x": "1x640x2".
inline std::string shapeListText(const std::vector<std::int64_t>& shape, std::string_view separator = ", ",
                                 bool bracketed = true) {
    std::string text = bracketed ? "[" : "";
    for (std::size_t i = 0; i < shape.size(); ++i) {
        if (i > 0) text += separator;
        text += std::to_string(shape[i]);
    }
    return bracketed ? text + "]" : text;
}

}  // namespace aurivox::detail
