#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace aurivox {

// Where the streaming flow-LM engine runs its models: the GPU set (cache layout read from the
// models), the Neural Engine set (fixed names, separate key and value caches), or the Neural
// Engine set with the engine's state held in one stateful model. A value wraps one case and
// converts to it; equality and hashing follow the raw value.
class PocketTtsModelPlacement {
public:
    enum Case : std::uint8_t {
        gpu,
        ane,
        aneState,
    };

    constexpr PocketTtsModelPlacement(Case value) noexcept : value_(value) {}
    constexpr operator Case() const noexcept { return value_; }

    // "gpu", "ane", "ane-state".
    std::string_view rawValue() const;
    // Exactly one of the three raw values.
    static std::optional<PocketTtsModelPlacement> fromRawValue(std::string_view rawValue);

private:
    Case value_;
};

}  // namespace aurivox

template <>
struct std::hash<aurivox::PocketTtsModelPlacement> {
    std::size_t operator()(aurivox::PocketTtsModelPlacement placement) const noexcept {
        return std::hash<std::string_view>{}(placement.rawValue());
    }
};
