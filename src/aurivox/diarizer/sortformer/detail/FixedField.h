#pragma once

#include <utility>

namespace aurivox {
struct SortformerConfig;
}

namespace aurivox::detail {

// A field of SortformerConfig that only the configuration's own initialisers set: it reads as
// its value everywhere and has no assignment from a plain value, so a configuration's model
// geometry cannot be changed after construction. Copying whole configurations still works.
template <typename T>
class FixedField {
public:
    constexpr operator const T&() const noexcept { return value_; }
    constexpr const T& get() const noexcept { return value_; }

    bool operator==(const FixedField&) const = default;

private:
    friend struct aurivox::SortformerConfig;
    constexpr explicit FixedField(T value) : value_(std::move(value)) {}

    T value_;
};

}  // namespace aurivox::detail
