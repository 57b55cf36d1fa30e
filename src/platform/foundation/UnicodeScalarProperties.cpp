/*
 * Thin queries on ICU's property tables; nothing is stored between calls. The two numeric type
 * tests read the same ICU property, so a decimal scalar also has a numeric type.
 */
#include "platform/foundation/UnicodeScalarProperties.h"

#include <unicode/uchar.h>

namespace platform::foundation {

bool UnicodeScalarProperties::hasNumericType(char32_t scalar) {
    return u_getIntPropertyValue(static_cast<UChar32>(scalar), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool UnicodeScalarProperties::hasDecimalNumericType(char32_t scalar) {
    return u_getIntPropertyValue(static_cast<UChar32>(scalar), UCHAR_NUMERIC_TYPE) == U_NT_DECIMAL;
}

std::optional<double> UnicodeScalarProperties::numericValue(char32_t scalar) {
    const double value = u_getNumericValue(static_cast<UChar32>(scalar));
    // ICU reports a missing value as this reserved number, never as zero, so "0" still yields 0.0
    // rather than none.
    if (value == U_NO_NUMERIC_VALUE) return std::nullopt;
    return value;
}

bool UnicodeScalarProperties::isEmoji(char32_t scalar) {
    return u_hasBinaryProperty(static_cast<UChar32>(scalar), UCHAR_EMOJI);
}

bool UnicodeScalarProperties::isEmojiPresentation(char32_t scalar) {
    return u_hasBinaryProperty(static_cast<UChar32>(scalar), UCHAR_EMOJI_PRESENTATION);
}

}  // namespace platform::foundation
