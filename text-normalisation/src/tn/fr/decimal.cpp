#include "tn/fr/decimal.h"

#include "tn/decimal_reading.h"
#include "tn/fr/mod.h"

#include <array>

namespace veve::tn::fr::decimal {
namespace {

// Matched as written, case and all; none is the ending of another.
constexpr std::array<std::string_view, 7> SCALE_WORDS{"billiard", "billion", "milliard", "milliards",
                                                      "million",  "millions", "mille"};

constexpr decimal_reading::DecimalWords WORDS{
    .scales = SCALE_WORDS,
    .minus = "moins ",
    .separator = " virgule ",
    .words = number_to_words,
    .digits = spell_digits,
    .has_words = nullptr,
};

}  // namespace

std::optional<std::string> parse(std::string_view span) { return decimal_reading::parse(span, WORDS); }

}  // namespace veve::tn::fr::decimal
