#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace aurivox {

// The ten built-in Supertonic-3 voices, each a style file "voice_styles/<raw value>.json" of the
// repository. A value wraps one case and converts to it. Pure; any thread.
class Supertonic3Voice {
public:
    enum Case : std::uint8_t { f1, f2, f3, f4, f5, m1, m2, m3, m4, m5 };

    constexpr Supertonic3Voice(Case value) noexcept : value_(value) {}
    constexpr operator Case() const noexcept { return value_; }

    // f1 ... f5, m1 ... m5.
    static const std::array<Supertonic3Voice, 10>& allCases();
    // m1.
    static Supertonic3Voice defaultVoice() { return m1; }
    // "F1" ... "M5".
    std::string_view rawValue() const;
    // Exactly one of the raw values ("m3" is none).
    static std::optional<Supertonic3Voice> fromRawValue(std::string_view rawValue);
    // The name upper-cased, then as fromRawValue ("m3" is m3, "X1" none).
    static std::optional<Supertonic3Voice> named(std::string_view name);

    // "voice_styles/<raw value>.json", the path in the repository.
    std::string fileName() const;

private:
    Case value_;
};

}  // namespace aurivox
