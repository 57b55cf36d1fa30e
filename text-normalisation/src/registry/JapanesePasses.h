#pragma once

#include "registry/Parser.h"

namespace veve {

// The Japanese spoken-to-written passes over a whole text.
struct JapanesePasses {
    Pass fraction;  // itn::ja::fraction::process
    Pass decimal;
    Pass date;
    Pass time;
    Pass ordinal;
    Pass cardinal;  // itn::ja::cardinal::replace_kanji_numbers
};

}  // namespace veve
