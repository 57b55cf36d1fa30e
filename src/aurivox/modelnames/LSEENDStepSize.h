#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace aurivox::ModelNames::LSEEND {

// The hop of an LS-EEND model in tenths of a second (raw values 1 to 5).
class StepSize {
public:
    enum Case : std::uint8_t {
        step100ms = 1,
        step200ms = 2,
        step300ms = 3,
        step400ms = 4,
        step500ms = 5,
    };

    constexpr StepSize(Case value) noexcept : value_(value) {}
    constexpr operator Case() const noexcept { return value_; }

    constexpr int rawValue() const noexcept { return static_cast<int>(value_); }
    // 1 to 5; none for any other integer.
    static std::optional<StepSize> fromRawValue(int rawValue);
    static constexpr std::array<Case, 5> allCases{step100ms, step200ms, step300ms, step400ms, step500ms};

    // "100ms" ... "500ms"
    std::string_view description() const;

private:
    Case value_;
};

}  // namespace aurivox::ModelNames::LSEEND

template <>
struct std::hash<aurivox::ModelNames::LSEEND::StepSize> {
    std::size_t operator()(aurivox::ModelNames::LSEEND::StepSize s) const noexcept {
        return std::hash<int>{}(s.rawValue());
    }
};
