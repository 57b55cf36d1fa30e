#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace aurivox::EnglishWordText {

// The character tests and lexicon keys the English phonemizers (Kokoro's and the StyleTTS 2
// front end) share. A character is a user-perceived character (an extended grapheme cluster);
// ASCII text takes a fast path with the same results. Pure; any thread.

using WordMap = std::unordered_map<std::string, std::vector<std::string>>;

// The characters of the text; CR LF counts as one.
std::vector<std::string> characters(std::string_view text);
std::size_t characterCount(std::string_view text);
std::string lowercased(std::string_view text);

// The first code point of a character (U+0000 for an empty one).
char32_t firstScalar(std::string_view character);
bool isLetter(char32_t scalar);
// By the character's first code point: a letter or a number (Unicode categories L and N).
bool isLetterOrNumber(std::string_view character);
// By the character's first code point: the White_Space property.
bool isWhitespace(std::string_view character);
// A letter in upper case.
bool isUppercaseLetter(std::string_view character);

// The word lower-cased, keeping only letters, decimal digits and "'".
std::string normalizeKey(std::string_view word);

// Each character's tokens in `caseSensitive` joined, the letters joined by single blanks; none
// when a character has no entry or an empty one, or the word has no characters.
std::optional<std::string> spellAsLetterNames(std::string_view word, const WordMap& caseSensitive);

// The tokens joined by `separator`.
std::string joined(const std::vector<std::string>& tokens, std::string_view separator = "");

}  // namespace aurivox::EnglishWordText
