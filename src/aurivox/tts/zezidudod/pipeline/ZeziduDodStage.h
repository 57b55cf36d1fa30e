#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace aurivox {

// The seven stages of the Kokoro acoustic model, in the order they load and run. The raw value
// names a stage in error reports, the bundle name is its compiled model's folder.
class ZeziduDodStage {
public:
    enum Case : std::uint8_t {
        albert,
        postAlbert,
        alignment,
        prosody,
        noise,
        vocoder,
        tail,
    };

    constexpr ZeziduDodStage(Case value) noexcept : value_(value) {}
    constexpr operator Case() const noexcept { return value_; }

    static const std::array<ZeziduDodStage, 7>& allCases();
    std::string_view rawValue() const;
    std::string_view bundleName() const;
    // Exactly one of the seven raw values.
    static std::optional<ZeziduDodStage> fromRawValue(std::string_view rawValue);

private:
    Case value_;
};

}  // namespace aurivox
