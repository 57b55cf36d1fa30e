/*
 * Fills the two Spanish slots of the registry, one per direction. Spoken to written, Spanish also
 * supplies a spelling pass, so a span can be respelled before the chain is asked about it.
 * Measure, cardinal, telephone and electronic have a second form for running text, which
 * chains::EuropeanForm selects.
 */
#include "registry/standard/languages.h"

#include "itn/es/accents.h"
#include "itn/es/cardinal.h"
#include "itn/es/date.h"
#include "itn/es/decimal.h"
#include "itn/es/electronic.h"
#include "itn/es/fraction.h"
#include "itn/es/measure.h"
#include "itn/es/money.h"
#include "itn/es/ordinal.h"
#include "itn/es/punctuation.h"
#include "itn/es/telephone.h"
#include "itn/es/time.h"
#include "itn/es/whitelist.h"
#include "itn/paid_amounts.h"
#include "tn/es/first_readings.h"
#include "tn/es/cardinal.h"
#include "tn/es/date.h"
#include "tn/es/decimal.h"
#include "tn/es/electronic.h"
#include "tn/es/measure.h"
#include "tn/es/money.h"
#include "tn/es/ordinal.h"
#include "tn/es/telephone.h"
#include "tn/es/time.h"
#include "tn/es/whitelist.h"

namespace veve::standard {

// Spanish in both directions.
void add_spanish(ParserRegistry& registry) {
    SpeechParsers& tn = registry.tn_es;
    tn.whitelist = tn::es::whitelist::parse;
    tn.money = tn::es::money::parse;
    tn.measure = tn::es::measure::parse;
    tn.date = tn::es::date::parse;
    tn.time = tn::es::time::parse;
    tn.electronic = tn::es::electronic::parse;
    tn.telephone = tn::es::telephone::parse;
    tn.ordinal = tn::es::ordinal::parse;
    tn.decimal = tn::es::decimal::parse;
    tn.cardinal = tn::es::cardinal::parse;
    tn.first_readings = tn::es::first_readings::read;

    EuropeanInverseParsers& itn = registry.itn_es;
    itn.whitelist = itn::es::whitelist::parse;
    itn.whitelist_whole_phrase = itn::es::whitelist::parse_whole_phrase;
    itn.punctuation = itn::es::punctuation::parse;
    itn.time = itn::es::time::parse;
    itn.date = itn::es::date::parse;
    itn.money = itn::es::money::parse;
    // There is no range reader to fall back on here, so an empty paid amount is the final answer
    // of this entry, unlike in German and French.
    itn.opened_in_sentence = [](std::string_view span) {
        return itn::paid_amounts::read(span, itn::paid_amounts::spanish());
    };
    // Uses the same spanish() data as the reader above; with different data the test could pass
    // over spans that the reader knows.
    itn.opens = [](std::string_view token) {
        return itn::paid_amounts::begins_paying(token, itn::paid_amounts::spanish());
    };
    itn.measure = itn::es::measure::parse;
    itn.electronic = itn::es::electronic::parse;
    itn.electronic_in_sentence = itn::es::electronic::parse_in_sentence;
    itn.ordinal = itn::es::ordinal::parse;
    itn.fraction = itn::es::fraction::parse;
    itn.decimal = itn::es::decimal::parse;
    itn.cardinal = itn::es::cardinal::parse;
    itn.telephone = itn::es::telephone::parse;
    // chains::ask_spelled puts the span through this before the chain sees it. An answer equal to
    // the restored spelling is given back as the original span, so a restored accent alone does
    // not count as a rewriting.
    itn.spelling = itn::es::accents::restore;
    itn.measure_in_sentence = itn::es::measure::parse_in_sentence;
    itn.cardinal_in_sentence = itn::es::cardinal::parse_in_sentence;
    itn.telephone_in_sentence = itn::es::telephone::parse_in_sentence;
    itn.known_token = known_tokens(Language::es);
}

}  // namespace veve::standard
