#pragma once

#include "registry/Parser.h"

namespace veve {

// The English written-to-spoken parsers (tn::en::<class>::parse).
struct EnglishSpeechParsers {
    Parser whitelist;
    Parser math;
    Parser roman;
    Parser money;
    Parser measure;
    Parser address;
    Parser date;
    Parser time;
    Parser fraction;
    Parser electronic;
    Parser range;
    Parser telephone;
    Parser ordinal;
    Parser decimal;
    Parser cardinal;
    Parser serial;
    Parser word;
};

}  // namespace veve
