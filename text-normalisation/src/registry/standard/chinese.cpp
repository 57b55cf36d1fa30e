#include "registry/standard/languages.h"

#include "tn/zh/cardinal.h"
#include "tn/zh/decimal.h"
#include "tn/zh/ordinal.h"

namespace veve::standard {

// Chinese: written-to-spoken parsers and spoken-to-written passes. A class not built yet keeps
// its empty entry and answers nothing.
void add_chinese(ParserRegistry& registry) {
    SpeechParsers& tn = registry.tn_zh;
    tn.ordinal = tn::zh::ordinal::parse;
    tn.decimal = tn::zh::decimal::parse;
    tn.cardinal = tn::zh::cardinal::parse;
}

}  // namespace veve::standard
