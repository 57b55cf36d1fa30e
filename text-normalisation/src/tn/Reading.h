#pragma once

// What became of a stretch of written text on its way to speech: a word left as written, or the
// class that read it.
namespace veve::tn {

// A first reading (tn/Stretch.h) may also be a score ("zwei zu null"), a version ("vier punkt
// eins punkt zwei"), the word of a range said for its dash ("bis"), or a code ("D neun").
enum class Reading {
    word, whitelist, money, measure, date, time, electronic, telephone, ordinal, decimal, cardinal, other,
    score, version, range, code
};

}  // namespace veve::tn
