#pragma once

#include "registry/Parser.h"

namespace veve {

// The spoken-to-written parsers of German, Spanish or French (itn::<language>::<class>::parse).
struct EuropeanInverseParsers {
    Parser whitelist;
    // German and Spanish: the sentence search's form of the whitelist, answering only for a span
    // that is exactly one phrase. The French whitelist reads whole spans only and needs none.
    Parser whitelist_whole_phrase;
    Parser punctuation;
    Parser word;  // French only
    Parser time;
    Parser date;
    Parser money;
    Parser measure;
    Parser electronic;
    Parser ordinal;
    Parser fraction;
    Parser decimal;
    Parser cardinal;
    Parser telephone;
};

}  // namespace veve
