#include "tn/hi/decimal.h"

#include "tn/decimal_reading.h"
#include "tn/hi/mod.h"

#include <array>

namespace veve::tn::hi::decimal {
namespace {

constexpr std::array<std::string_view, 3> SCALES{"crore", "lakh", "hazaar"};

constexpr decimal_reading::DecimalWords WORDS{
    .scales = SCALES,
    .minus = "rhin ",
    .separator = " dashmlav ",
    .words = number_to_words,
    .digits = spell_digits,
    .has_words = nullptr,
};

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    // A comma is no decimal point here ("1,5" is a grouped cardinal); the scale words hold none.
    if (span.find('.') == std::string_view::npos) return std::nullopt;
    return decimal_reading::parse(span, WORDS);
}

}  // namespace veve::tn::hi::decimal
