#pragma once

#include "registry/Parser.h"

namespace veve {

// The Chinese spoken-to-written passes over a whole text.
struct ChinesePasses {
    Pass whitelist;  // itn::zh::whitelist::process
    Pass money;
    Pass fraction;
    Pass time;
    Pass decimal;
    Pass date;
    Pass ordinal;
    Pass cardinal;  // itn::zh::cardinal::replace_zh_numbers
};

}  // namespace veve
