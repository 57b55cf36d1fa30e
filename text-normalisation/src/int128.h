#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veve {

// The library's 128-bit values: the readers of spoken numbers give signed values, the spellers
// of written numbers take unsigned ones. Arithmetic on values read from text goes through the
// checked helpers below: an overflow gives no value, never a wrapped one.
using int128 = __int128;
using uint128 = unsigned __int128;

inline constexpr int128 INT128_MAXIMUM = static_cast<int128>(~static_cast<uint128>(0) >> 1);
inline constexpr int128 INT128_MINIMUM = -INT128_MAXIMUM - 1;
inline constexpr uint128 UINT128_MAXIMUM = ~static_cast<uint128>(0);

// Decimal digits only (ASCII "0" to "9", at least one); anything else, or a value out of range,
// gives nothing. The signed form takes one optional leading "-".
std::optional<uint128> parse_uint128(std::string_view digits);
std::optional<int128> parse_int128(std::string_view text);

// Decimal digits, with "-" in front of a negative value.
std::string to_decimal(uint128 value);
std::string to_decimal(int128 value);

std::optional<int128> checked_add(int128 a, int128 b);
std::optional<int128> checked_sub(int128 a, int128 b);
std::optional<int128> checked_mul(int128 a, int128 b);
std::optional<int128> checked_neg(int128 a);
std::optional<uint128> checked_add(uint128 a, uint128 b);
std::optional<uint128> checked_mul(uint128 a, uint128 b);

}  // namespace veve
