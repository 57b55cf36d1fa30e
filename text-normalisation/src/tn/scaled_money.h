#pragma once

#include "tn/first_readings.h"

#include <span>
#include <string_view>

// Amounts of money with a scale written short or in full beside the number ("$4.2bn", "€4,2
// Mrd.", "4,2 Mrd. €", "3 M€", "2,5 Md€", "500 k€", "2,5 milliards €"), read as the money class
// reads the sign, the number and the scale word ("€4,2 milliarden": "vier komma zwei milliarden
// euro"), before any class reads the rest of a sentence (tn/first_readings.h), so that both
// written-to-spoken paths say them alike. Pure and thread-safe.
namespace veve::tn::first_readings {

// A scale as written and the scale words the money class reads after an amount, for one and for
// more ("Mrd.": "milliarde", "milliarden").
struct MoneyScale {
    std::string_view written;
    std::string_view one;
    std::string_view many;
};

struct ScaledMoney {
    Reader money = nullptr;
    std::span<const MoneyScale> scales{};  // compared as written; one with a full stop also without it
    std::span<const std::string_view> signs{};  // the signs the money class reads before an amount
    // Whether the language also writes the sign after the amount and its scale ("4,2 Mrd. €", "3 M€").
    bool sign_after = false;
};

// The amounts of the sentence with a scale of the language's table: the sign and the number in
// one word with the scale glued to them or in the next word ("$4.2bn", "€4,2 Mrd."), or, where
// the language writes so, the number, the scale and the sign after it, the sign glued to the
// scale or apart ("3 M€", "4,2 Mrd. €").
void read_scaled_money(Readings& readings, const ScaledMoney& money);

}  // namespace veve::tn::first_readings
