#pragma once

#include "SpanPlace.h"
#include "SpanWords.h"

#include <string_view>

namespace veve::itn::fr {

// A span of the French spoken-to-written sentence search seen with the words around it: whether
// the ordinal and fraction classes may read it where it stands. In running speech an ordinal or
// fraction word is often no number ("au premier abord", "un quart d'heure", "arriver premier"),
// and only its neighbours tell. Words are compared lower-cased, with the span's words as the
// classes see them and the words around as in SpanWords; the expressions are the data of
// itn/fr/phrases.h. Kept for one span; the words around are read from the text's words when they
// are given.
class SentenceSpan {
public:
    SentenceSpan(std::string_view span, const SpanPlace* place, const TextWords* words = nullptr);

    // Whether the span may hold an ordinal or fraction word at all, tested on its text alone:
    // spans without one need no look at their neighbours.
    static bool has_ordinal_or_fraction_word(std::string_view span);

    // Whether an ordinal or fraction may be read here. Not where such a word of the span is part of
    // a fixed expression standing around it ("en premier lieu", "trois quarts d'heure"), unless a
    // number goes on right after the expression; and not where the span is a lone ordinal word
    // ("premier", "deuxième", not "vingt et unième") that ranks nothing: after "un" or "une"
    // ("une seconde"), at the start of the text or after a mark, or before a mark or the end
    // ("arriver premier", "le second."). "le deuxième étage", "le premier janvier" and "arrivé
    // premier à la course" rank.
    bool may_hold_number() const;

private:
    SpanWords span_;
};

}  // namespace veve::itn::fr
