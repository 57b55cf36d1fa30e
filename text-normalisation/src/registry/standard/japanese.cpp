/*
 * Fills the two Japanese slots of the registry by storing function entries, without running them.
 * The written-to-spoken classes are asked about one span until one answers, in the order of
 * chains::tn_language. The spoken-to-written entries are whole-text passes that run one after
 * another through chains::run_passes, in the order of chains::itn_ja.
 */
#include "registry/standard/languages.h"

#include "itn/ja/cardinal.h"
#include "itn/ja/date.h"
#include "itn/ja/decimal.h"
#include "itn/ja/fraction.h"
#include "itn/ja/ordinal.h"
#include "itn/ja/time.h"
#include "tn/ja/first_readings.h"
#include "tn/ja/cardinal.h"
#include "tn/ja/date.h"
#include "tn/ja/decimal.h"
#include "tn/ja/electronic.h"
#include "tn/ja/measure.h"
#include "tn/ja/money.h"
#include "tn/ja/ordinal.h"
#include "tn/ja/telephone.h"
#include "tn/ja/time.h"
#include "tn/ja/whitelist.h"

namespace veve::standard {

// Japanese: the ten written-to-spoken classes and the six spoken-to-written passes.
void add_japanese(ParserRegistry& registry) {
    SpeechParsers& tn = registry.tn_ja;
    tn.whitelist = tn::ja::whitelist::parse;
    tn.money = tn::ja::money::parse;
    tn.measure = tn::ja::measure::parse;
    tn.date = tn::ja::date::parse;
    tn.time = tn::ja::time::parse;
    tn.electronic = tn::ja::electronic::parse;
    tn.telephone = tn::ja::telephone::parse;
    tn.ordinal = tn::ja::ordinal::parse;
    tn.decimal = tn::ja::decimal::parse;
    tn.cardinal = tn::ja::cardinal::parse;
    tn.first_readings = tn::ja::first_readings::read;

    JapanesePasses& itn = registry.itn_ja;
    // There is no whitelist or money pass in this direction, although the other direction has
    // both, so the chain holds these six alone.
    itn.fraction = itn::ja::fraction::process;
    itn.decimal = itn::ja::decimal::process;
    itn.date = itn::ja::date::process;
    itn.time = itn::ja::time::process;
    itn.ordinal = itn::ja::ordinal::process;
    itn.cardinal = itn::ja::cardinal::replace_kanji_numbers;
}

}  // namespace veve::standard
