#pragma once

#include "Lazy.h"
#include "int128.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// German number words as written digits: "dreihundertvierundzwanzigtausend" is 324000,
// "zwei millionen dreihunderttausend" 2300000. Compounds are split into their number words
// first ("einundzwanzig" is "ein und zwanzig"); "dreissig" and "dreißig" are both thirty. The
// reader is shared by every German spoken-to-written class; its arithmetic is checked and an
// overflow reads as no number. Pure and thread-safe.
namespace veve::itn::de::cardinal {

using WordValues = std::unordered_map<std::string_view, int64_t>;
using ScaleValues = std::unordered_map<std::string_view, int128>;

// Lower-case words with their umlauts, matched byte for byte; built on first use, then read-only.
extern const Lazy<WordValues> ONES;
extern const Lazy<WordValues> TENS;
extern const Lazy<ScaleValues> SCALES;
// The single-digit words, which stay words when they stand alone.
extern const Lazy<std::vector<std::string_view>> PASSTHROUGH;

// Every compound number word of the text split into its number words, single spaces between;
// a word that does not split whole stays as it is. Hyphens count as spaces.
std::string decompose_compound(std::string_view text);
// The same, for callers outside the module.
std::string decompose_compound_public(std::string_view text);

// The value of lower-case number words; nothing for an unknown word, a lone scale word, an "und"
// that joins no two words of one number (und_joins), an "und" after "hundert" or "tausend" with
// a number after it that does not go on with the one before ("hundert und zweihundert",
// "tausend und zweitausend" are two numbers), two number words side by side that make no one
// number (a ones or teens word before anything but a scale word: "ein achtzehn", "eine
// siebenundneunzigtausend", "zwei drei"; a tens word before anything but a units or scale word),
// an overflow or a total of zero.
std::optional<int128> words_to_number(std::string_view text);

// Whether "und" between the two words belongs to a number: after a units word and before a tens
// word ("drei und zwanzig"), or after "hundert" or "tausend" ("tausend und eins"). "zwanzig und
// dreißig" and "eins und zwei" are two numbers.
bool und_joins(std::string_view before, std::string_view after);

std::optional<std::string> parse(std::string_view span);


}  // namespace veve::itn::de::cardinal
