#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace aurivox {

// The streaming flow-LM engine's ten language packs. A value wraps one case and converts to it,
// so it can be switched over and compared; equality and hashing follow the raw value.
class PocketTtsLanguage {
public:
    enum Case : std::uint8_t {
        english,
        french24L,
        german,
        german24L,
        italian,
        italian24L,
        portuguese,
        portuguese24L,
        spanish,
        spanish24L,
    };

    constexpr PocketTtsLanguage(Case value) noexcept : value_(value) {}
    constexpr operator Case() const noexcept { return value_; }

    // The ten cases in the order above.
    static const std::array<PocketTtsLanguage, 10>& allCases();
    // "english", "french_24l", "german", "german_24l", ...: the pack's folder name.
    std::string_view rawValue() const;
    // Exactly one of the ten raw values, letter case included.
    static std::optional<PocketTtsLanguage> fromRawValue(std::string_view rawValue);

    // The pack's folder in the model repository: "v2.1/" + the raw value.
    std::string repoSubdirectory() const;
    // 24 for the "_24l" packs, 6 for the others; also the number of KV-cache layers.
    std::int64_t transformerLayers() const;

private:
    Case value_;
};

}  // namespace aurivox

template <>
struct std::hash<aurivox::PocketTtsLanguage> {
    std::size_t operator()(aurivox::PocketTtsLanguage language) const noexcept {
        return std::hash<std::string_view>{}(language.rawValue());
    }
};
