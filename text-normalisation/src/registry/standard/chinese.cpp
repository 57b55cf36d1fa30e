/*
 * Fills the registry's two Chinese slots with function entries and reads no text itself. One slot
 * holds readers that answer for a single written span; the other holds passes that each rewrite a
 * whole text from spoken to written form. The order in which they run is fixed by
 * chains::tn_language and chains::itn_zh, so the order of the assignments here does not matter.
 */
#include "registry/standard/languages.h"

#include "itn/zh/cardinal.h"
#include "itn/zh/date.h"
#include "itn/zh/decimal.h"
#include "itn/zh/fraction.h"
#include "itn/zh/money.h"
#include "itn/zh/ordinal.h"
#include "itn/zh/time.h"
#include "itn/zh/whitelist.h"
#include "tn/zh/first_readings.h"
#include "tn/zh/cardinal.h"
#include "tn/zh/date.h"
#include "tn/zh/decimal.h"
#include "tn/zh/electronic.h"
#include "tn/zh/measure.h"
#include "tn/zh/money.h"
#include "tn/zh/ordinal.h"
#include "tn/zh/telephone.h"
#include "tn/zh/time.h"
#include "tn/zh/whitelist.h"

namespace veve::standard {

// Chinese in both directions: the ten written-to-spoken classes and the eight passes of the
// spoken-to-written chain.
void add_chinese(ParserRegistry& registry) {
    // The local name tn does not hide the namespace tn: in front of "::" only namespaces, types
    // and templates are looked up.
    SpeechParsers& tn = registry.tn_zh;
    tn.whitelist = tn::zh::whitelist::parse;
    tn.money = tn::zh::money::parse;
    tn.measure = tn::zh::measure::parse;
    tn.date = tn::zh::date::parse;
    tn.time = tn::zh::time::parse;
    tn.electronic = tn::zh::electronic::parse;
    tn.telephone = tn::zh::telephone::parse;
    tn.ordinal = tn::zh::ordinal::parse;
    tn.decimal = tn::zh::decimal::parse;
    tn.cardinal = tn::zh::cardinal::parse;
    // Stands beside the ten classes named in chains::TN_LANGUAGE_READINGS and is no link of that
    // chain.
    tn.first_readings = tn::zh::first_readings::read;

    ChinesePasses& itn = registry.itn_zh;
    itn.whitelist = itn::zh::whitelist::process;
    itn.money = itn::zh::money::process;
    itn.fraction = itn::zh::fraction::process;
    itn.time = itn::zh::time::process;
    itn.decimal = itn::zh::decimal::process;
    itn.date = itn::zh::date::process;
    itn.ordinal = itn::zh::ordinal::process;
    itn.cardinal = itn::zh::cardinal::replace_zh_numbers;
}

}  // namespace veve::standard
