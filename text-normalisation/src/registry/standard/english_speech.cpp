/*
 * Fills the registry's English written-to-spoken slot with one function per class. chains::tn_en
 * and chains::tn_en_span both draw on this slot, with fourteen and seventeen links, so replacing
 * an entry here changes each chain that asks it. The chains alone set the order of asking.
 */
#include "registry/standard/languages.h"

#include "tn/en/address.h"
#include "tn/en/cardinal.h"
#include "tn/en/date.h"
#include "tn/en/decimal.h"
#include "tn/en/electronic.h"
#include "tn/en/first_readings.h"
#include "tn/en/fraction.h"
#include "tn/en/math.h"
#include "tn/en/measure.h"
#include "tn/en/money.h"
#include "tn/en/ordinal.h"
#include "tn/en/range.h"
#include "tn/en/roman.h"
#include "tn/en/serial.h"
#include "tn/en/telephone.h"
#include "tn/en/time.h"
#include "tn/en/whitelist.h"
#include "tn/en/word.h"

namespace veve::standard {

// English written to spoken: every class of both chains.
void add_english_speech(ParserRegistry& registry) {
    EnglishSpeechParsers& en = registry.tn_en;
    // The seventeen class entries follow the places of chains::TN_EN_SPAN_READINGS, with money
    // fourth and cardinal fifteenth; math, roman and address fall on places marked other.
    en.whitelist = tn::en::whitelist::parse;
    en.math = tn::en::math::parse;
    en.roman = tn::en::roman::parse;
    en.money = tn::en::money::parse;
    en.measure = tn::en::measure::parse;
    en.address = tn::en::address::parse;
    en.date = tn::en::date::parse;
    en.time = tn::en::time::parse;
    en.fraction = tn::en::fraction::parse;
    en.electronic = tn::en::electronic::parse;
    en.range = tn::en::range::parse;
    en.telephone = tn::en::telephone::parse;
    en.ordinal = tn::en::ordinal::parse;
    en.decimal = tn::en::decimal::parse;
    en.cardinal = tn::en::cardinal::parse;
    en.serial = tn::en::serial::parse;
    en.word = tn::en::word::parse;
    en.first_readings = tn::en::first_readings::read;
}

}  // namespace veve::standard
