/*
 * Fills the two Hindi slots of the registry. Written to spoken, a chain asks the classes about one
 * span and stops at the first answer. Spoken to written, each pass takes the whole text and hands
 * its output to the next, so a later pass sees what earlier ones have already rewritten.
 * chains::itn_hi decides that sequence, not the assignments here.
 */
#include "registry/standard/languages.h"

#include "itn/hi/address.h"
#include "itn/hi/cardinal.h"
#include "itn/hi/date.h"
#include "itn/hi/decimal.h"
#include "itn/hi/fraction.h"
#include "itn/hi/measure.h"
#include "itn/hi/money.h"
#include "itn/hi/ordinal.h"
#include "itn/hi/telephone.h"
#include "itn/hi/time.h"
#include "itn/hi/whitelist.h"
#include "tn/hi/first_readings.h"
#include "tn/hi/cardinal.h"
#include "tn/hi/date.h"
#include "tn/hi/decimal.h"
#include "tn/hi/electronic.h"
#include "tn/hi/measure.h"
#include "tn/hi/money.h"
#include "tn/hi/ordinal.h"
#include "tn/hi/telephone.h"
#include "tn/hi/time.h"
#include "tn/hi/whitelist.h"

namespace veve::standard {

// Hindi: the ten written-to-spoken classes and the eleven spoken-to-written passes.
void add_hindi(ParserRegistry& registry) {
    SpeechParsers& tn = registry.tn_hi;
    tn.whitelist = tn::hi::whitelist::parse;
    tn.money = tn::hi::money::parse;
    tn.measure = tn::hi::measure::parse;
    tn.date = tn::hi::date::parse;
    tn.time = tn::hi::time::parse;
    tn.electronic = tn::hi::electronic::parse;
    tn.telephone = tn::hi::telephone::parse;
    tn.ordinal = tn::hi::ordinal::parse;
    tn.decimal = tn::hi::decimal::parse;
    tn.cardinal = tn::hi::cardinal::parse;
    tn.first_readings = tn::hi::first_readings::read;

    HindiPasses& itn = registry.itn_hi;
    itn.whitelist = itn::hi::whitelist::process;
    itn.money = itn::hi::money::process;
    itn.date = itn::hi::date::process;
    itn.time = itn::hi::time::process;
    itn.measure = itn::hi::measure::process;
    itn.fraction = itn::hi::fraction::process;
    itn.ordinal = itn::hi::ordinal::process;
    itn.decimal = itn::hi::decimal::process;
    itn.cardinal = itn::hi::cardinal::process;
    itn.telephone = itn::hi::telephone::process;
    // Together with measure and telephone, this pass makes the Hindi chain eleven long where the
    // Chinese one has eight.
    itn.address = itn::hi::address::process;
}

}  // namespace veve::standard
