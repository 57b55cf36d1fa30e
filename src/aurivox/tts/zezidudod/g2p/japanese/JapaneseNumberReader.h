#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace aurivox {

// Reads a run of digits as a Japanese number in kana, so that the tokenizer sees words rather
// than digits: 2024 -> にせんにじゅうよん. Stateless; never fails.
class JapaneseNumberReader {
public:
    JapaneseNumberReader() = delete;

    // Commas are dropped first. Up to nine digits are read as one number (leading zeros
    // ignored, up to the hundred millions); longer runs, such as telephone numbers, are read
    // digit by digit. Characters without a reading contribute nothing.
    static std::string hiragana(std::string_view digits);

    // The readings of the single digits, the decimal point and the powers and irregular
    // hundreds and thousands. Built once; safe on any thread.
    static const std::unordered_map<std::string, std::string>& table();
};

}  // namespace aurivox
