#pragma once

#include "Lazy.h"
#include "int128.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Spanish number words as written digits: "dos mil veinticuatro" is 2024, "mil millones"
// 1000000000, on the long scale up to the cuatrillones. The reader is shared by every Spanish
// spoken-to-written class; its arithmetic is checked and an overflow reads as no number. Pure
// and thread-safe.
namespace veve::itn::es::cardinal {

using WordValues = std::unordered_map<std::string_view, int64_t>;
using ScaleValues = std::unordered_map<std::string_view, int128>;

// Lower-case words with their accents, matched byte for byte; built on first use, then read-only.
extern const Lazy<WordValues> ONES;
extern const Lazy<WordValues> TENS;
extern const Lazy<WordValues> HUNDREDS;
extern const Lazy<ScaleValues> SCALES;
// The digit words that stand alone stay words: "cero" to "nueve" without "un".
extern const Lazy<std::vector<std::string_view>> PASSTHROUGH;

// The value of lower-case number words; nothing for an unknown word, a word that cannot follow
// the one before it in a well-formed number (a tens word after a units word, "cinco treinta"; a
// second units word, "doce uno"; a "y" that joins no tens word to a units word, "dos y tres"; a
// second "mil" or a scale word not below the one before it, "mil mil", "un millón dos millones";
// the article "un" or "una" before "mil", "un mil"), an overflow, or a value of zero other than
// the text "cero".
std::optional<int128> words_to_number(std::string_view text);

// The digit of one exact word ("cero" 0, "un", "uno", "una" 1, ... "nueve" 9).
std::optional<int> word_to_digit(std::string_view word);

// Whether the word is the article "un" or "una".
bool is_article(std::string_view word);

// Whether a word of the text is a hundreds or a scale word.
bool contains_heavy_structure(std::string_view text);

// A number, or "entre" and two numbers joined by "y" ("entre veinte y treinta" is "entre 20 y 30");
// words that make one number are no range ("entre cincuenta y dos": 52 is one number).
std::optional<std::string> parse(std::string_view span);

// The sentence search's form: in running text the article "un" or "una" alone, or after the
// comma of the comma form, is a word ("compré un coche", "sí, un café"), not the number one, and
// "ciento" alone is the word of "por ciento", not 100.
std::optional<std::string> parse_in_sentence(std::string_view span);

}  // namespace veve::itn::es::cardinal
