#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"

namespace mirelo::detail {

// A JSON object whose every value is a string, as a map; no value for anything else.
inline std::optional<std::map<std::string, std::string>> stringMap(const platform::foundation::Json& value) {
    if (!value.is_object()) return std::nullopt;
    std::map<std::string, std::string> out;
    for (const auto& [key, element] : value.items()) {
        if (!element.is_string()) return std::nullopt;
        out.emplace(key, element.get<std::string>());
    }
    return out;
}

}  // namespace mirelo::detail
