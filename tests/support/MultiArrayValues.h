#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/coreml/MLMultiArray.h"

namespace mirelo::testing {

// Every element of `array` in its flat order, read as doubles whatever its element type.
inline std::vector<double> valuesOf(const platform::coreml::MLMultiArray& array) {
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(array.count()));
    for (std::int64_t i = 0; i < array.count(); ++i) values.push_back(array.value(i));
    return values;
}

}  // namespace mirelo::testing
