/*
 * Fills the French slots of the registry: span readers for each direction, and one number reader
 * kept on the registry itself. In the spoken-to-written slot, entries ending in _in_sentence are
 * the forms for running text, chosen through chains::EuropeanForm. The entries opens and
 * opened_in_sentence work as a pair: the first tells from one token whether the second is worth
 * asking about a span.
 */
#include "registry/standard/languages.h"

#include "itn/fr/cardinal.h"
#include "itn/fr/date.h"
#include "itn/fr/decimal.h"
#include "itn/fr/electronic.h"
#include "itn/fr/fraction.h"
#include "itn/fr/measure.h"
#include "itn/fr/money.h"
#include "itn/fr/ordinal.h"
#include "itn/fr/punctuation.h"
#include "itn/fr/range.h"
#include "itn/fr/telephone.h"
#include "itn/fr/time.h"
#include "itn/fr/whitelist.h"
#include "itn/fr/word.h"
#include "itn/paid_amounts.h"
#include "text.h"
#include "tn/fr/first_readings.h"
#include "tn/fr/cardinal.h"
#include "tn/fr/date.h"
#include "tn/fr/decimal.h"
#include "tn/fr/electronic.h"
#include "tn/fr/measure.h"
#include "tn/fr/money.h"
#include "tn/fr/ordinal.h"
#include "tn/fr/telephone.h"
#include "tn/fr/time.h"
#include "tn/fr/whitelist.h"

namespace veve::standard {

// French in both directions, with the reader of the two-word fallback.
void add_french(ParserRegistry& registry) {
    SpeechParsers& tn = registry.tn_fr;
    tn.whitelist = tn::fr::whitelist::parse;
    tn.money = tn::fr::money::parse;
    tn.measure = tn::fr::measure::parse;
    tn.date = tn::fr::date::parse;
    tn.time = tn::fr::time::parse;
    tn.electronic = tn::fr::electronic::parse;
    tn.telephone = tn::fr::telephone::parse;
    tn.ordinal = tn::fr::ordinal::parse;
    tn.decimal = tn::fr::decimal::parse;
    tn.cardinal = tn::fr::cardinal::parse;
    tn.first_readings = tn::fr::first_readings::read;

    EuropeanInverseParsers& itn = registry.itn_fr;
    itn.whitelist = itn::fr::whitelist::parse;
    // One function serves both whitelist entries, while German and Spanish store a separate
    // parse_whole_phrase because their plain form may rewrite a phrase inside a longer input.
    itn.whitelist_whole_phrase = itn::fr::whitelist::parse;
    itn.punctuation = itn::fr::punctuation::parse;
    itn.word = itn::fr::word::parse;
    itn.time = itn::fr::time::parse;
    itn.date = itn::fr::date::parse;
    itn.money = itn::fr::money::parse;
    // A paid amount is tried first and returned as it is; an empty result falls through to the
    // range reader, whose own empty result means that the span has no such reading.
    itn.opened_in_sentence = [](std::string_view span) {
        if (auto amount = itn::paid_amounts::read(span, itn::paid_amounts::french())) return amount;
        return itn::fr::range::parse(span);
    };
    // Must accept the first word of everything opened_in_sentence can read, since the opened_first
    // condition keeps a span with another first token from being asked. Case is ignored for
    // "entre", so "Entre" and "ENTRE" open a reading too.
    itn.opens = [](std::string_view token) {
        return itn::paid_amounts::begins_paying(token, itn::paid_amounts::french()) ||
               text::equals_ignoring_ascii_case(token, "entre");
    };
    itn.measure = itn::fr::measure::parse;
    itn.electronic = itn::fr::electronic::parse;
    itn.electronic_in_sentence = itn::fr::electronic::parse_in_sentence;
    itn.fraction = itn::fr::fraction::parse;
    itn.ordinal = itn::fr::ordinal::parse;
    itn.decimal = itn::fr::decimal::parse;
    itn.cardinal = itn::fr::cardinal::parse;
    itn.telephone = itn::fr::telephone::parse;
    itn.telephone_in_sentence = itn::fr::telephone::parse_in_sentence;
    itn.cardinal_in_sentence = itn::fr::cardinal::parse_in_sentence;
    itn.word_in_sentence = itn::fr::word::parse_in_sentence;
    itn.punctuation_in_sentence = itn::fr::punctuation::parse_in_sentence;
    registry.itn_fr_words_to_number = itn::fr::cardinal::words_to_number;
    itn.known_token = known_tokens(Language::fr);
}

}  // namespace veve::standard
