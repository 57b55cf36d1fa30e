#include "int128.h"

#include <algorithm>

namespace veve {
namespace {

// The builtins store the wrapped result and report whether it wrapped.
template <class T, class Operation>
std::optional<T> checked(T a, T b, Operation operation) {
    T out{};
    if (operation(a, b, &out)) return std::nullopt;
    return out;
}

}  // namespace

std::optional<uint128> parse_uint128(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    uint128 value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto next = checked_mul(value, uint128{10});
        if (!next) return std::nullopt;
        const auto sum = checked_add(*next, static_cast<uint128>(c - '0'));
        if (!sum) return std::nullopt;
        value = *sum;
    }
    return value;
}

std::optional<int128> parse_int128(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    const auto magnitude = parse_uint128(text);
    if (!magnitude) return std::nullopt;
    // The most negative value has no positive counterpart; it is read through its magnitude.
    const uint128 limit = static_cast<uint128>(INT128_MAXIMUM) + (negative ? 1 : 0);
    if (*magnitude > limit) return std::nullopt;
    if (!negative) return static_cast<int128>(*magnitude);
    return static_cast<int128>(~*magnitude + 1);
}

std::string to_decimal(uint128 value) {
    std::string digits;
    do {
        digits.push_back(static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value != 0);
    std::reverse(digits.begin(), digits.end());
    return digits;
}

std::string to_decimal(int128 value) {
    if (value >= 0) return to_decimal(static_cast<uint128>(value));
    // Negate in the unsigned type, where the most negative value has its magnitude.
    // Appended rather than "-" + digits, which GCC 12 at -O3 takes for an overlapping copy.
    std::string text = "-";
    text += to_decimal(~static_cast<uint128>(value) + 1);
    return text;
}

std::optional<int128> checked_add(int128 a, int128 b) {
    return checked(a, b, [](int128 x, int128 y, int128* out) { return __builtin_add_overflow(x, y, out); });
}

std::optional<int128> checked_sub(int128 a, int128 b) {
    return checked(a, b, [](int128 x, int128 y, int128* out) { return __builtin_sub_overflow(x, y, out); });
}

std::optional<int128> checked_mul(int128 a, int128 b) {
    return checked(a, b, [](int128 x, int128 y, int128* out) { return __builtin_mul_overflow(x, y, out); });
}

std::optional<int128> checked_neg(int128 a) { return checked_sub(0, a); }

std::optional<uint128> checked_add(uint128 a, uint128 b) {
    return checked(a, b, [](uint128 x, uint128 y, uint128* out) { return __builtin_add_overflow(x, y, out); });
}

std::optional<uint128> checked_mul(uint128 a, uint128 b) {
    return checked(a, b, [](uint128 x, uint128 y, uint128* out) { return __builtin_mul_overflow(x, y, out); });
}

}  // namespace veve
