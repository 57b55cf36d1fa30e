#pragma once

#include "Rules.h"

// The tokens every language's grammars know: each word and each punctuation mark is a name
// token, spoken as written.
namespace veve::grammars {

// A run of word characters as tokens { name: "word" } and a space.
Fst name_token();
// A run of word characters, each full stop, comma or colon in it standing between two of them,
// as one name token: the marks that stay inside a written word never cut it, so a number is
// either read whole or kept as written ("1.5x", "10.0.0.256", "e.g"). A hyphen between two
// characters that are not digits joins them too ("rendez-vous"), so a word keeps its hyphen
// however the numbers around it are read.
Fst word_name_token();
// One ASCII punctuation mark as tokens { name: "mark" } and a space.
Fst punctuation_token();
// A classify grammar of the given word tokens (names, numbers, ...) and punctuation tokens, with
// ASCII white space between them (and at either end) read and dropped. Word tokens are
// separated by white space; a punctuation mark may touch any token. A path costs the sum of its
// tokens, so fewer, longer tokens win.
Fst classify_of(const std::vector<Fst>& words);
// The same with guarded word tokens besides: one ends its run of words (a punctuation mark or
// the end of the text follows) or has one of the followers after its white space.
Fst classify_of(const std::vector<Fst>& words, const std::vector<Fst>& guarded, const std::vector<Fst>& followers);
// The same with leading word tokens besides, each standing only before another word token on
// the same line (never last, nor before a mark or a line break).
Fst classify_of_leading(const std::vector<Fst>& words, const std::vector<Fst>& leading);
// Each character other than white space, and each run of white space (written as one space), as
// a name token of its own: for scripts written without spaces between words.
Fst character_classify();

// The verbalize side of a name token: reads the rendering of tokens { name: "x" } and writes x.
Fst read_name();
// Reads " tokens { ", one of the given token bodies, and " } ".
Fst verbalize_of(const std::vector<Fst>& bodies);
// Every text unchanged.
Fst identity();

}  // namespace veve::grammars
