#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::foundation {

// A 128-bit universally unique identifier. Written as 36 characters, upper-case
// hexadecimal with hyphens ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"); read in either case.
class Uuid {
public:
    Uuid() = default;  // all zero
    static Uuid random();  // version 4, from the system's random source
    static std::optional<Uuid> parse(std::string_view text);

    std::string string() const;
    const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }

    auto operator<=>(const Uuid&) const = default;

private:
    std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace platform::foundation

template <>
struct std::hash<platform::foundation::Uuid> {
    size_t operator()(const platform::foundation::Uuid& id) const noexcept {
        size_t h = 0;
        for (auto b : id.bytes()) h = h * 131 + b;
        return h;
    }
};
