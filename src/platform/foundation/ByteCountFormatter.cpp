/*
 * Turns a byte count into short text by dividing by 1024 until the value fits a unit, then
 * rounding, trimming zeros and grouping thousands. Counts below 1024 skip the units and are
 * written exactly.
 */
#include "platform/foundation/ByteCountFormatter.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace platform::foundation {
namespace {

struct Unit {
    std::string_view name;
    int fractionDigits;
};

// Each unit is 1024 times the one before, so the index moves in step with the divisions.
constexpr std::array<Unit, 6> units{{{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}, {"EB", 2}}};

std::string grouped(const std::string& digits) {
    const size_t point = digits.find('.');
    const size_t integerEnd = point == std::string::npos ? digits.size() : point;
    std::string out;
    out.reserve(digits.size() + integerEnd / 3);
    for (size_t at = 0; at < integerEnd; ++at) {
        // A comma goes wherever a multiple of three integer digits remains: "1234567" becomes
        // "1,234,567". Digits after the point are left ungrouped.
        if (at > 0 && (integerEnd - at) % 3 == 0) out.push_back(',');
        out.push_back(digits[at]);
    }
    out.append(digits, integerEnd, std::string::npos);
    return out;
}

std::string fixed(double value, int fractionDigits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", fractionDigits, value);
    std::string text = buffer;
    // Zeros are trimmed just after a point, so "2.50" becomes "2.5" and "3.00" becomes "3", while
    // "100" stays whole.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

}  // namespace

std::string ByteCountFormatter::memoryString(std::uint64_t byteCount) {
    if (byteCount == 0) return "Zero KB";
    if (byteCount == 1) return "1 byte";
    if (byteCount < 1024) return grouped(std::to_string(byteCount)) + " bytes";

    size_t unit = 0;
    double value = static_cast<double>(byteCount) / 1024.0;
    // 1572864 bytes start as 1536 KB and become 1.5 MB. The loop stops at the last unit, whatever
    // the value.
    while (unit + 1 < units.size() && value >= 1024.0) {
        value /= 1024.0;
        ++unit;
    }
    // Rounding may reach the next unit (1023.96 KB is "1 MB", not "1,024 KB").
    const double scale = std::pow(10.0, units[unit].fractionDigits);
    if (unit + 1 < units.size() && std::round(value * scale) / scale >= 1024.0) {
        value /= 1024.0;
        ++unit;
    }
    return grouped(fixed(value, units[unit].fractionDigits)) + " " + std::string(units[unit].name);
}

}  // namespace platform::foundation
