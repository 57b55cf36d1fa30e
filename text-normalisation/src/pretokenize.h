#pragma once

#include "Pretoken.h"

#include <string>
#include <string_view>
#include <vector>

namespace veve {

// Cuts a trimmed text into tokens. The text is split into words at runs of white space; in each
// word, quotation marks, brackets and the like at its edges and the marks ! ' ( ) ? [ ] { } § and
// the en dash inside it stand as tokens of their own, while full stops, commas and colons inside a
// word stay in it (so 3.5, 1,000 and 10:30 are one token each).
std::vector<Pretoken> pretokenize(std::string_view trimmed);
// The same for a text already known to be well-formed UTF-8, which is not looked through again.
std::vector<Pretoken> pretokenize_well_formed(std::string_view trimmed);
// The same, with every character of writing without spaces a token of its own, in one pass:
// split_unspaced(pretokenize_well_formed(trimmed)) (unspaced_tokens.h).
std::vector<Pretoken> pretokenize_unspaced_well_formed(std::string_view trimmed);

// Whether the character is one of the marks that stand apart at a word's edges:
// ! " ( ) , . : ; ? [ ] ` { }
bool is_edge_mark(char32_t scalar);

// Appends a piece to a text being put back together: its separator, or, without one, a space
// when the text so far ends in ! ) ? ] } or the en dash and the piece begins with an ASCII
// letter or digit; then the piece.
void push_detokenized(std::string& out, std::string_view separator, std::string_view piece);

}  // namespace veve
