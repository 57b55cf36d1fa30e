#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "aurivox/Repo.h"

namespace aurivox {

// The two Plivet model variants: micro (192 latent channels) and nano (128), each a sub path of
// the repository "Orvella/plivet-v2-coreml" and a folder of its own under the models root.
// Compared and hashed by the raw value.
class PlivetVariant {
public:
    enum Value { micro, nano };

    constexpr PlivetVariant(Value value) : value_(value) {}  // NOLINT: a variant is its value

    // Exactly "micro" or "nano" (case-sensitive); none for any other text.
    static std::optional<PlivetVariant> fromRawValue(std::string_view raw);
    static constexpr std::array<Value, 2> allCases{micro, nano};

    std::string rawValue() const;
    // The variant's folder word in the repository: its raw value.
    std::string subdirectory() const { return rawValue(); }
    // plivetMicro or plivetNano.
    Repo repo() const;

    constexpr Value value() const { return value_; }
    constexpr operator Value() const { return value_; }  // NOLINT: switch over the cases

private:
    Value value_;
};

}  // namespace aurivox

template <>
struct std::hash<aurivox::PlivetVariant> {
    std::size_t operator()(aurivox::PlivetVariant variant) const noexcept {
        return std::hash<std::string>()(variant.rawValue());
    }
};
