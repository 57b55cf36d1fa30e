/*
 * Lets the Mandarin tests write syllable lists as short strings, turn results back into the same
 * notation, and read the dictionary readings from disk. Parsing and printing mirror each other, so
 * a test can parse its input, change the list in place and compare plain text.
 */
#pragma once

#include <cctype>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinPinyinNormalizer.h"

namespace aurivox {

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// that encloses the normalizer.
inline void PrintTo(const MandarinPinyinNormalizer::Syllable& syllable, std::ostream* out) {
    *out << '{' << syllable.base << ", " << syllable.tone << (syllable.erhua ? ", erhua}" : "}");
}

namespace mandarin_test {

using Syllable = MandarinPinyinNormalizer::Syllable;

// Syllable lists written as text: "hua4r er5" is hua tone 4 with erhua, then er tone 5.
inline std::vector<Syllable> syllables(std::string_view text) {
    std::vector<Syllable> out;
    std::istringstream words{std::string(text)};
    std::string word;
    while (words >> word) {
        Syllable syllable;
        // The digit before the r marks erhua: "hua4r" loses its r, while "er5" ends in its digit
        // and stays whole.
        if (word.size() >= 2 && word.back() == 'r' && std::isdigit(static_cast<unsigned char>(word[word.size() - 2]))) {
            syllable.erhua = true;
            word.pop_back();
        }
        // By now the last character must be the tone digit, so the r has to be removed first.
        syllable.tone = word.back() - '0';
        word.pop_back();
        syllable.base = word;
        out.push_back(syllable);
    }
    return out;
}

inline std::string text(const std::vector<Syllable>& list) {
    std::string out;
    for (const auto& syllable : list) {
        if (!out.empty()) out += ' ';
        out += syllable.base + std::to_string(syllable.tone) + (syllable.erhua ? "r" : "");
    }
    return out;
}

// Every distinct reading of Debian's go-pinyin dictionary (written at build time): the reading,
// its NFD spelling, the expected toneless letters and tone.
struct Reading {
    std::string marked;
    std::string decomposed;
    std::string base;
    int tone = 5;
};

inline std::vector<Reading> dictionaryReadings() {
    // If the file can't be opened the loop reads nothing and the list is empty, so callers should
    // check its size.
    std::ifstream in(std::filesystem::path(AURIVOX_PINYIN_READINGS) / "readings.tsv");
    std::vector<Reading> out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Reading reading;
        std::getline(fields, reading.marked, '\t');
        std::getline(fields, reading.decomposed, '\t');
        std::getline(fields, reading.base, '\t');
        fields >> reading.tone;
        out.push_back(reading);
    }
    return out;
}

}  // namespace mandarin_test
}  // namespace aurivox
