#pragma once

#include "registry/Parser.h"

namespace veve {

// The English spoken-to-written parsers (itn::en::<class>::parse).
struct EnglishInverseParsers {
    Parser whitelist;               // rewrites its phrases anywhere in the span
    Parser whitelist_whole_phrase;  // the sentence search's form: a span that is exactly one phrase
    Parser punctuation;
    Parser word;
    Parser time;
    Parser date;
    Parser money;
    Parser measure;
    Parser decimal;
    Parser telephone;
    Parser electronic;
    Parser fraction;
    Parser ordinal;
    Parser cardinal;           // parse_with_reading with words_to_number
    Parser cardinal_aviation;  // parse_with_reading with words_to_number_aviation
    // Readings only the sentence search asks.
    Parser year_of_two_groups;     // date::parse_two_group_year
    Parser telephone_in_sentence;  // telephone::parse_in_sentence
    Parser version;                // decimal::parse_version
    Parser time_in_sentence;       // time::parse_clock
    Parser amount_without_currency;  // money::parse_amount_without_currency
    Parser count_and_measure;      // cardinal::parse_count_and_measure
    Parser house_number;           // cardinal::parse_code, before a street word or after a code word

    // Whether a token may stand in a span that a class of the sentence chain's known tokens
    // reads, as for EuropeanInverseParsers::known_token. Empty: every token may.
    TokenTest known_token;
};

}  // namespace veve
