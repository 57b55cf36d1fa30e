#pragma once

#include "registry/Parser.h"

namespace veve {

// The Hindi spoken-to-written passes over a whole text (itn::hi::<class>::process).
struct HindiPasses {
    Pass whitelist;
    Pass money;
    Pass date;
    Pass time;
    Pass measure;
    Pass fraction;
    Pass ordinal;
    Pass decimal;
    Pass cardinal;
    Pass telephone;
    Pass address;
};

}  // namespace veve
