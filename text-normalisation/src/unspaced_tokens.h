#pragma once

#include "Pretoken.h"

#include <vector>

namespace veve {

// Whether the character belongs to writing without spaces between its words: Han ideographs,
// kana, and the CJK marks and full-width forms written among them.
bool is_unspaced_character(char32_t scalar);

// The tokens with every such character made a token of its own, with the empty separator (the
// first piece of a token keeps the token's separator). Chinese and Japanese run a date, an amount
// and the words around it together ("2024年3月3日团队花了¥1,250"); cut so, the sentence search
// finds the span of each number and reads the characters around it on their own.
std::vector<Pretoken> split_unspaced(std::vector<Pretoken> tokens);

}  // namespace veve
