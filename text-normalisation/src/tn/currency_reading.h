#pragma once

#include "tn/first_readings.h"

// Amounts of money written with a currency's code or a sign the money classes of a language do
// not read in that place ("USD 300", "300 CHF", "USD300", "₹250", "45,50 $", "50¢", "50 ct."),
// read before any class reads the rest of a sentence (tn/first_readings.h), so that both
// written-to-spoken paths say them alike, with the currency's name in the language's words. A
// code or sign with no amount beside it stays as written. Pure and thread-safe.
namespace veve::tn::first_readings {

// A language's money class for an amount written with a mark its other readings do not read in
// that place: the mark ("USD", "₹", "ct"), the amount as written ("1.200", "5 million"), and
// whether the mark stands before it; none when the language's table names no currency so there.
using MarkedAmount = std::optional<std::string> (*)(std::string_view mark, std::string_view amount, bool mark_first);

struct CurrencyMarks {
    MarkedAmount amount = nullptr;
    // The name of the currency a code after a number said in words names ("vingt CHF": "francs
    // suisses"), the singular after one; none for a code of no currency. With `said_number`, the
    // value of words that say a number ("vingt", "deux cent cinquante"), none for other words.
    std::optional<std::string> (*name)(std::string_view mark, bool one) = nullptr;
    std::optional<int64_t> (*said_number)(std::string_view words) = nullptr;
};

// Finds the marks beside their amounts in the sentence and has the language say each.
void read_currency_marks(Readings& readings, const CurrencyMarks& marks, bool unspaced);

}  // namespace veve::tn::first_readings
