#pragma once

#include <initializer_list>
#include <set>
#include <string>
#include <string_view>

namespace aurivox::ModelNames::detail {

// A required set from the family's name constants.
inline std::set<std::string> fileSet(std::initializer_list<std::string_view> names) {
    std::set<std::string> out;
    for (const auto name : names) out.emplace(name);
    return out;
}

}  // namespace aurivox::ModelNames::detail
