#pragma once

#include "Lazy.h"

#include <string_view>
#include <unordered_set>

// The words that decide how the electronic class writes a word of an address: in capitals or in
// lower case, whole or split into known words. Members are lower-case ASCII words, tested on the
// lower-cased word. Each set is built on first use, by one thread while concurrent first users
// wait, and read-only afterwards.
namespace veve::tn::en::electronic {

using WordSet = std::unordered_set<std::string_view>;

// Always in capitals: http, https, www, ftp.
extern const Lazy<WordSet> PROTOCOL_UPPER;
// In capitals inside URLs and e-mail addresses: nvidia, cuda, dgx, rtx, basepod.
extern const Lazy<WordSet> BRAND;
// Country codes: in capitals inside URLs and e-mail addresses and as the last label of a domain.
extern const Lazy<WordSet> CCTLD;
// Generic top-level domains, kept in lower case as the last label.
extern const Lazy<WordSet> GTLD;
// File extensions written in capitals after a final "dot".
extern const Lazy<WordSet> EXT_UPPER;
// Known words for splitting run-together labels ("nvidiadeveloper").
extern const Lazy<WordSet> WORDS;

// The word of an ASCII digit ("7" is "seven"); the empty word for any other character.
std::string_view digit_word(char c);

}  // namespace veve::tn::en::electronic
