/*
 * Fills the two German slots of the registry, one per direction, with the span readers of each
 * class. Entries for which German has no reader, such as word, are left untouched, and a chain
 * passes over an empty entry. In the sentence search, opens marks the tokens where a reading of
 * its own may begin, and opened_in_sentence then reads the spans that start there.
 */
#include "registry/standard/languages.h"

#include "itn/de/cardinal.h"
#include "itn/de/date.h"
#include "itn/de/decimal.h"
#include "itn/de/electronic.h"
#include "itn/de/fraction.h"
#include "itn/de/measure.h"
#include "itn/de/money.h"
#include "itn/de/ordinal.h"
#include "itn/de/punctuation.h"
#include "itn/de/range.h"
#include "itn/de/telephone.h"
#include "itn/de/time.h"
#include "itn/de/whitelist.h"
#include "itn/paid_amounts.h"
#include "text.h"
#include "tn/de/first_readings.h"
#include "tn/de/cardinal.h"
#include "tn/de/date.h"
#include "tn/de/decimal.h"
#include "tn/de/electronic.h"
#include "tn/de/measure.h"
#include "tn/de/money.h"
#include "tn/de/ordinal.h"
#include "tn/de/telephone.h"
#include "tn/de/time.h"
#include "tn/de/whitelist.h"

namespace veve::standard {

// German in both directions.
void add_german(ParserRegistry& registry) {
    SpeechParsers& tn = registry.tn_de;
    tn.whitelist = tn::de::whitelist::parse;
    tn.money = tn::de::money::parse;
    tn.measure = tn::de::measure::parse;
    tn.date = tn::de::date::parse;
    tn.time = tn::de::time::parse;
    tn.electronic = tn::de::electronic::parse;
    tn.telephone = tn::de::telephone::parse;
    tn.ordinal = tn::de::ordinal::parse;
    tn.decimal = tn::de::decimal::parse;
    tn.cardinal = tn::de::cardinal::parse;
    tn.first_readings = tn::de::first_readings::read;

    EuropeanInverseParsers& itn = registry.itn_de;
    itn.whitelist = itn::de::whitelist::parse;
    // The plain whitelist may rewrite a phrase inside a longer input; this form is for a span that
    // is exactly one phrase, as the search of running text needs.
    itn.whitelist_whole_phrase = itn::de::whitelist::parse_whole_phrase;
    itn.punctuation = itn::de::punctuation::parse;
    itn.time = itn::de::time::parse;
    itn.date = itn::de::date::parse;
    itn.money = itn::de::money::parse;
    // Both readers share one entry, so their order is a rule: the range reader is reached only
    // when no paid amount is found.
    itn.opened_in_sentence = [](std::string_view span) {
        if (auto amount = itn::paid_amounts::read(span, itn::paid_amounts::german())) return amount;
        return itn::de::range::parse(span);
    };
    // A token that passes here only marks a place to try: a span starting with "Zwischen" may
    // still get an empty answer from the two readers above.
    itn.opens = [](std::string_view token) {
        return itn::paid_amounts::begins_paying(token, itn::paid_amounts::german()) ||
               text::equals_ignoring_ascii_case(token, "zwischen");
    };
    itn.measure = itn::de::measure::parse;
    itn.electronic = itn::de::electronic::parse;
    itn.ordinal = itn::de::ordinal::parse;
    itn.fraction = itn::de::fraction::parse;
    itn.decimal = itn::de::decimal::parse;
    itn.cardinal = itn::de::cardinal::parse;
    itn.telephone = itn::de::telephone::parse;
    itn.telephone_in_sentence = itn::de::telephone::parse_in_sentence;
    itn.electronic_in_sentence = itn::de::electronic::parse_in_sentence;
    itn.known_token = known_tokens(Language::de);
}

}  // namespace veve::standard
