#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace veve::itn {

// The values of a few characters, found in one look rather than by a scan of their list (the
// passes ask for every character of a text): an open-addressing table built at compile time,
// each scalar in the slot its multiplicative hash gives or the first free one after it.
template <size_t N>
class ScalarValues {
public:
    explicit constexpr ScalarValues(const std::array<std::pair<char32_t, int64_t>, N>& entries) {
        for (const auto& [scalar, value] : entries) {
            size_t at = slot(scalar);
            while (scalars_[at] != 0) at = (at + 1) % SLOTS;
            scalars_[at] = scalar;
            values_[at] = value;
        }
    }

    constexpr std::optional<int64_t> find(char32_t scalar) const {
        if (scalar == 0) return std::nullopt;
        for (size_t at = slot(scalar); scalars_[at] != 0; at = (at + 1) % SLOTS)
            if (scalars_[at] == scalar) return values_[at];
        return std::nullopt;
    }

private:
    // At most a quarter full, so that a look for a scalar that is not there ends at once.
    static constexpr size_t SLOTS = 256;
    static_assert(N * 4 <= SLOTS);
    static constexpr size_t slot(char32_t scalar) { return (static_cast<uint32_t>(scalar) * 2654435761u) >> 24; }

    std::array<char32_t, SLOTS> scalars_{};
    std::array<int64_t, SLOTS> values_{};
};

}  // namespace veve::itn
