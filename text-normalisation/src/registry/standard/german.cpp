#include "registry/standard/languages.h"

#include "tn/de/cardinal.h"
#include "tn/de/date.h"
#include "tn/de/measure.h"
#include "tn/de/money.h"
#include "tn/de/telephone.h"
#include "tn/de/time.h"

namespace veve::standard {

// German in both directions. The classes not built yet (written whitelist, electronic, ordinal
// and decimal; spoken electronic and ordinal) keep empty entries and answer nothing.
void add_german(ParserRegistry& registry) {
    SpeechParsers& tn = registry.tn_de;
    tn.money = tn::de::money::parse;
    tn.measure = tn::de::measure::parse;
    tn.date = tn::de::date::parse;
    tn.time = tn::de::time::parse;
    tn.telephone = tn::de::telephone::parse;
    tn.cardinal = tn::de::cardinal::parse;
}

}  // namespace veve::standard
