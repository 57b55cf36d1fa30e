#pragma once

#include "registry/Parser.h"
#include "tn/Stretch.h"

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
    // What the language reads from the words around it before these classes (tn/Stretch.h).
    tn::FirstReadings first_readings = nullptr;
};

}  // namespace veve
