#pragma once

#include "registry/Parser.h"
#include "tn/Stretch.h"

namespace veve {

// The written-to-spoken parsers of German, Spanish, French, Hindi, Japanese or Chinese
// (tn::<language>::<class>::parse): the same ten classes in every one of them.
struct SpeechParsers {
    Parser whitelist;
    Parser money;
    Parser measure;
    Parser date;
    Parser time;
    Parser electronic;
    Parser telephone;
    Parser ordinal;
    Parser decimal;
    Parser cardinal;
    // What the language reads from the words around it before these classes (tn/Stretch.h).
    tn::FirstReadings first_readings = nullptr;
};

}  // namespace veve
