#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "aurivox/Repo.h"

namespace aurivox {

// The Kokoro engine's five language variants, with the repository whose files each uses, its
// default voice and its voice list. A value wraps one of the cases and converts to it, so it can
// be switched over and compared; equality and hashing follow the raw value. Pure; any thread.
class ZeziduDodVariant {
public:
    enum Case : std::uint8_t {
        english,
        mandarin,
        japanese,
        spanish,
        french,
    };

    constexpr ZeziduDodVariant(Case value) noexcept : value_(value) {}
    constexpr operator Case() const noexcept { return value_; }

    // The five cases in the order above.
    static const std::array<ZeziduDodVariant, 5>& allCases();
    // "english", "mandarin", "japanese", "spanish", "french": also the variant's name in texts.
    std::string_view rawValue() const;
    // Exactly one of the five raw values ("Mandarin" and "zh" are none).
    static std::optional<ZeziduDodVariant> fromRawValue(std::string_view rawValue);

    // Spanish and French use the English repository.
    Repo repo() const;
    std::string_view defaultVoice() const;
    // Whether the voice files sit in a "voices/" sub-folder of the repository folder.
    bool useVoicesSubdir() const;
    // The variant's voice list from ZeziduDodConstants, in its order.
    std::span<const std::string_view> knownVoices() const;

private:
    Case value_;
};

}  // namespace aurivox

template <>
struct std::hash<aurivox::ZeziduDodVariant> {
    std::size_t operator()(aurivox::ZeziduDodVariant variant) const noexcept {
        return std::hash<std::string_view>{}(variant.rawValue());
    }
};
