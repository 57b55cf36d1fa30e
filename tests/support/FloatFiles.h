#pragma once

#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/FileIO.h"

namespace mirelo::testing {

// Raw 32-bit floats in this machine's (little-endian) order, as the reference scripts write them:
// the whole floats of `bytes`, a trailing partial value ignored.
inline std::vector<float> floatsOf(std::string_view bytes) {
    std::vector<float> values(bytes.size() / sizeof(float));
    if (!values.empty()) std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));  // no null data()
    return values;
}

inline std::vector<float> readFloats(const std::filesystem::path& file) {
    return floatsOf(platform::foundation::FileIO::read(file));
}

inline void writeFloats(const std::filesystem::path& file, std::span<const float> values) {
    platform::foundation::FileIO::write(
        file, std::string_view(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(float)));
}

}  // namespace mirelo::testing
