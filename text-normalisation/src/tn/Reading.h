#pragma once

// What became of a stretch of written text on its way to speech: a word left as written, or the
// class that read it.
namespace veve::tn {

enum class Reading { word, whitelist, money, measure, date, time, electronic, telephone, ordinal, decimal, cardinal, other };

}  // namespace veve::tn
