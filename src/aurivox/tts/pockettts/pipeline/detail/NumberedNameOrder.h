#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace aurivox::detail {

// Sorts names by a number each carries: ascending by number, names without one after every
// numbered name, equal numbers (or two names without one) by plain comparison of the names;
// stable. Used for the layer outputs of the transformer models and the state outputs of the
// Mimi decoder, whose numbers mark their order where their texts do not.
template <typename NumberOf>
void sortByNumberThenName(std::vector<std::string>& names, NumberOf numberOf) {
    std::vector<std::pair<std::optional<std::int64_t>, std::string>> keyed;
    keyed.reserve(names.size());
    for (auto& name : names) {
        auto number = numberOf(name);
        keyed.emplace_back(number, std::move(name));
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first && b.first && *a.first != *b.first) return *a.first < *b.first;
        if (a.first.has_value() != b.first.has_value()) return a.first.has_value();
        return a.second < b.second;
    });
    names.clear();
    for (auto& entry : keyed) names.push_back(std::move(entry.second));
}

}  // namespace aurivox::detail
