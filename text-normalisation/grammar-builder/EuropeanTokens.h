#pragma once

#include "Rules.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the German, Spanish and French grammars share beyond numbers: tokens whose one field
// holds the spoken words (tokens { money { w: "<cardinal:12> euro" preserve_order: true } }), the
// written forms of small counts, and amounts of money as the languages' money classes read them.
// A number inside the words stays in digits in the classify grammar, marked with the name of the
// speaker that says it, and the verbalize grammar says it: so the classify grammar, which every
// text passes through, holds no number words, and each speaker is compiled once.
// Where a reading is put together from pieces, the pieces are taken from the rule-based class
// itself and checked against it while the grammar is built: a reading the class would say
// otherwise stops the builder.
namespace veve::grammars {

// The spoken words of a class, as a function of the written text, and of a number.
using Reader = std::optional<std::string> (*)(std::string_view);
using Words = std::string (*)(int64_t);

// A number speaker: its name in the marks of the classify grammar, digits to words, the digit
// strings it says, and the words the rule-based code gives the same number (when one is needed).
struct NumberSpeaker {
    std::string name;
    Fst spell;
    Fst domain;
    Words words;
};

// The speaker of the name: `spell` says each digit string it reads in one way.
NumberSpeaker number_speaker(std::string_view name, Fst spell, Words words = nullptr);

// Reads a digit string the speaker says and writes it marked "<name:digits>", for the verbalize
// grammar to say.
Fst marked(const NumberSpeaker& speaker);
// A number the speaker says, inside a token's words: what `digits` writes, when the speaker says
// it, marked "<name:digits>" for the verbalize grammar.
Fst said(const NumberSpeaker& speaker, const Fst& digits);

// What the verbalize grammar makes of the value of a field: the marked numbers said by their
// speakers, the rest copied.
Fst spoken_words(const std::vector<const NumberSpeaker*>& speakers);

// A whole number as the cardinal and measure classes write it, its digits written: digits with
// one of the `separators` between any two ("1.250.000"; a separator never stands first or last),
// or a first group of one to three digits and a blank (a space, a no-break space, a narrow
// no-break space, and the further blanks given) before each later group of exactly three
// ("1 250", "12 345 678"); blanks and separators never join one number together.
Fst whole_number(std::string_view separators, const std::vector<std::string_view>& more_blanks = {});

// A token of the type whose one field holds what `spoken` writes.
Fst spoken_token(std::string_view type, const Fst& spoken);

// The written forms of each count from `low` to `high` (with a leading zero below ten when
// `padded`), each writing what `say` gives for it.
Fst count_forms(uint32_t low, uint32_t high, bool padded, const std::vector<std::string>& said);

// Stops the builder unless the class reads the text as expected.
void expect_reading(Reader read, const std::string& text, const std::string& expected);
// Stops the builder unless the transducer says each text as the class does, its marked numbers
// said as `words` (spoken_words) says them.
void expect_same(const Fst& spoken, const Fst& words, Reader read, const std::vector<std::string>& texts);

// The words of a time of day.
using Clock = std::string (*)(uint32_t hour, uint32_t minute);

// Hours 0 to 23 and minutes 0 to 59 (one or two digits each), `between` read between them, said
// as the clock says them; with `hour_alone`, also the hour with it after (minute 0).
Fst clock_words(Clock say, const Fst& between, const std::optional<Fst>& hour_alone);

// The longest beginning all the texts share.
std::string common_prefix(const std::vector<std::string>& texts);

// How a language writes and reads amounts of money.
struct MoneyReading {
    Reader parse;                      // the money class
    const NumberSpeaker* digit_words;  // digits one by one
    // Speakers of the whole units tried in turn: the first the class agrees with for a currency
    // speaks its units.
    std::vector<const NumberSpeaker*> speakers;
    std::vector<std::string_view> signs;     // written before the amount: "$", "€"
    std::vector<std::string_view> trailing;  // written after it, for euros: "€", "EUR"
    std::vector<std::string_view> scales;    // after an amount behind a sign: "millionen"
    int max_digits;  // of the whole units
};

// The tokens the classify grammar of a language finds: the spoken ones whole, the number tokens
// as their fields.
struct LanguageTokens {
    Fst money;
    Fst measure_fields;
    Fst date;
    Fst time;
    Fst ordinal;
    Fst decimal_fields;
    Fst cardinal_fields;
    // An ordinal ("3.") stands only before a word on the same line: a number and the full stop
    // that ends the sentence are a cardinal and its full stop (German).
    bool ordinal_before_word;
    // A telephone number written after "+" (plus_telephone_token), when the language has one.
    Fst telephone = Fst();
};

// The classify grammar of name tokens and the language's tokens. A reading that claims more of
// the text in one token is cheaper than the tokens it replaces, and of two readings of the same
// text the one whose class the rule-based chain asks first is cheaper.
Fst classify_tokens(const LanguageTokens& tokens);
// The verbalize grammar of those tokens: a negative number starts with `minus`, and `point`
// stands between a decimal's parts; the numbers marked in spoken tokens are said by the speakers.
Fst verbalize_tokens(std::string_view minus, std::string_view point, const std::vector<const NumberSpeaker*>& speakers);

// A telephone number written with "+" and digit groups after it ("+34 612 345 678",
// "+49 30 1234567"), at least seven digits: `plus_word`, then each group's digits one by one, the
// groups joined by ", ", as the language's telephone class reads it (checked on the samples).
Fst plus_telephone_token(const NumberSpeaker& digits, std::string_view plus_word, const Fst& words, Reader telephone,
                         const std::vector<std::string>& samples);

// The money tokens of the language: an amount with a sign before it or one of the trailing
// marks after it, and an amount with a scale word behind a sign. The comma separates the
// hundredths, or with both a comma and a full stop the later one does ("1,250.50").
Fst money_token(const MoneyReading& money);

}  // namespace veve::grammars
