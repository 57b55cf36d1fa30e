#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

// The character sets the TarnTTS converter reads phonemes and text by, built once per process.
// Members are user-perceived characters as UTF-8 text (one phoneme letter each): a character with
// a combining mark attached is none of them.
namespace aurivox::TarnTtsG2pSymbols {

inline constexpr std::string_view primaryStress = "\u02C8";    // ˈ
inline constexpr std::string_view secondaryStress = "\u02CC";  // ˌ

// The 19 vowel letters "aeiouæɑɐɔəɛɜɪʊʌʉɒɚᵻ".
const std::unordered_set<std::string>& vowelScalars();
// "ˈ" and "ˌ".
const std::unordered_set<std::string>& stressMarks();
// p, t, k, f, θ, s, ʃ: the "-s" ending after them is "s".
const std::unordered_set<std::string>& voiceless();
// s, z, ʃ, ʒ: the "-s" ending after them is "ɪz".
const std::unordered_set<std::string>& sibilant();
// The six marks ",.!?;:".
const std::unordered_set<std::string>& clausePunct();
// "won't" to "will", "can't" to "can", "shan't" to "shall".
const std::unordered_map<std::string, std::string>& contractionBase();

// The text with every "’" (U+2019) made the apostrophe "'", as words are looked up.
std::string straightApostrophes(std::string_view text);

}  // namespace aurivox::TarnTtsG2pSymbols
