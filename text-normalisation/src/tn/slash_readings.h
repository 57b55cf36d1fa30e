#pragma once

#include "tn/first_readings.h"

#include <string_view>

// Numbers with one slash between them read for what the words around them make them, before any
// class reads the rest of a sentence (tn/first_readings.h): a day and a month after a word a
// date stands after ("on 3/4", "jusqu'au 28/8", "締め切りは2/10") or before a word a date stands
// before ("7/7 को", "2/10まで"), and a reference ("Ley 39/2015", "Factura 2024/117"), never the
// fraction either would be read as alone. Pure and thread-safe.
namespace veve::tn::first_readings {

struct SlashWords {
    // Reads the day and the month as the language writes them ("3/4" is the fourth of March in
    // English, the third of April elsewhere); none for a day or month no calendar has.
    Reader date = nullptr;
    Words before{};       // lower case: the words a date stands after ("on", "jusqu'au", "截止日期是")
    Words after{};        // the words a date stands before ("को", "まで", "前")
    // Words a date stands after or before that a fraction may stand beside too ("by 3/4", "from
    // 1/2", "1/2から"): beside them a common fraction (halves to eighths, sixteenths, hundredths, the
    // first number smaller) stays one.
    Words before_unless_fraction{};
    Words after_unless_fraction{};
    // After a date, these join the next one ("from 4/9 to 4/12", "从5/3到5/8").
    Words joining{};
    // A month and a year with a slash ("9/1990"), read as a date where no reference word stands
    // before it; none where the language reads none so.
    Reader month_and_year = nullptr;
    // A reference: numbers with a slash after one of `reference_words` (lower case), or with a
    // year of four digits (1900 to 2099) on either side, said with the cardinal and `slash`.
    std::string_view slash{};
    Reader cardinal = nullptr;
    Words reference_words{};
};

void read_slashes(Readings& readings, const SlashWords& words, bool unspaced);

}  // namespace veve::tn::first_readings
