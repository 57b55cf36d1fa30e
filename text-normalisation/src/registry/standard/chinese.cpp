#include "registry/standard/languages.h"

#include "itn/zh/cardinal.h"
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

    ChinesePasses& itn = registry.itn_zh;
    itn.cardinal = itn::zh::cardinal::replace_zh_numbers;
}

}  // namespace veve::standard
