/*
 * Fills the registry's English spoken-to-written slot, which three chains draw on: one for a span
 * alone, one for digit reading and one for the sentence search. Some classes have a second
 * function for running text, because there the words around a span decide whether a reading holds.
 * Those conditions belong to the links of the chain, so an entry stored here is not the place to
 * test them.
 */
#include "registry/standard/languages.h"

#include "itn/en/cardinal.h"
#include "itn/en/date.h"
#include "itn/en/decimal.h"
#include "itn/en/electronic.h"
#include "itn/en/fraction.h"
#include "itn/en/measure.h"
#include "itn/en/money.h"
#include "itn/en/ordinal.h"
#include "itn/en/punctuation.h"
#include "itn/en/telephone.h"
#include "itn/en/time.h"
#include "itn/en/whitelist.h"
#include "itn/en/word.h"

namespace veve::standard {

// English spoken to written: every class of the one-span, aviation and sentence chains, and the
// readings only the sentence chain asks.
void add_english_inverse(ParserRegistry& registry) {
    EnglishInverseParsers& en = registry.itn_en;
    en.whitelist = itn::en::whitelist::parse;
    en.whitelist_whole_phrase = itn::en::whitelist::parse_whole_phrase;
    en.punctuation = itn::en::punctuation::parse;
    en.word = itn::en::word::parse;
    en.time = itn::en::time::parse;
    en.date = itn::en::date::parse;
    en.money = itn::en::money::parse;
    en.measure = itn::en::measure::parse;
    en.decimal = itn::en::decimal::parse;
    en.telephone = itn::en::telephone::parse;
    en.electronic = itn::en::electronic::parse;
    en.fraction = itn::en::fraction::parse;
    en.ordinal = itn::en::ordinal::parse;
    en.cardinal = itn::en::cardinal::parse;
    en.cardinal_aviation = itn::en::cardinal::parse_aviation;
    en.year_of_two_groups = itn::en::date::parse_two_group_year;
    en.telephone_in_sentence = itn::en::telephone::parse_in_sentence;
    en.version = itn::en::decimal::parse_version;
    en.time_in_sentence = itn::en::time::parse_clock;
    // The same words "seven eleven" can be 7.11 as a price, 711 as a code and 07:11 as a clock
    // time, so the conditions of the links must choose between these entries.
    en.amount_without_currency = itn::en::money::parse_amount_without_currency;
    en.count_and_measure = itn::en::cardinal::parse_count_and_measure;
    en.house_number = itn::en::cardinal::parse_code;
    en.known_token = known_tokens(Language::en);
}

}  // namespace veve::standard
