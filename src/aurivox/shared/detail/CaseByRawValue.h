#pragma once

#include <optional>
#include <string_view>

namespace aurivox::detail {

// The case of T (a type with `allCases` and `rawValue()`) whose raw value is exactly `text`;
// none when no case has it.
template <typename T>
std::optional<T> caseByRawValue(std::string_view text) {
    for (const auto value : T::allCases) {
        if (T(value).rawValue() == text) return T(value);
    }
    return std::nullopt;
}

}  // namespace aurivox::detail
