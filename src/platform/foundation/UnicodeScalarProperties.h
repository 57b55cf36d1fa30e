#pragma once

#include <optional>

namespace platform::foundation {

// Unicode character properties of single scalars that Text's general-category tests do not
// cover, backed by ICU. Pure and safe on any thread.
class UnicodeScalarProperties {
public:
    // The scalar has a numeric value (Numeric_Type is not None): digits, other numbers and the
    // ideographs that stand for numbers, as the platform's Character.isNumber reads it.
    static bool hasNumericType(char32_t scalar);
    // The numeric value (7 for "7", "٧" and "七", 0.5 for "½"), none when the scalar has none.
    static std::optional<double> numericValue(char32_t scalar);
    // Numeric_Type is Decimal: the digits of a positional system of any script ("7", "٧",
    // full-width "７"), not superscripts, circled digits, fractions or ideographs.
    static bool hasDecimalNumericType(char32_t scalar);
    static bool isEmoji(char32_t scalar);              // the Emoji property ("#", "*" and the digits too)
    static bool isEmojiPresentation(char32_t scalar);  // the Emoji_Presentation property
};

}  // namespace platform::foundation
