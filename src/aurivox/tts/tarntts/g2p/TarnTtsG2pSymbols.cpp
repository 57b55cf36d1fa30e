/*
 * Builds each fixed character set and the contraction table on first use and hands out references
 * that stay valid for the rest of the process. The sets hold whole characters as strings, so a
 * lookup has to pass one character, not a byte or a longer text. straightApostrophes keeps nothing
 * and returns a new string.
 */
#include "aurivox/tts/tarntts/g2p/TarnTtsG2pSymbols.h"

#include <cstddef>

#include "platform/foundation/Text.h"

namespace aurivox::TarnTtsG2pSymbols {

namespace {

std::unordered_set<std::string> eachCharacter(std::string_view text) {
    std::unordered_set<std::string> set;
    // Splitting by character and not by byte keeps "ʃ", two bytes in UTF-8, as one member.
    for (auto& character : platform::foundation::Text::characters(text)) set.insert(std::move(character));
    return set;
}

}  // namespace

const std::unordered_set<std::string>& vowelScalars() {
    static const auto set = eachCharacter("aeiou\u00E6\u0251\u0250\u0254\u0259\u025B\u025C\u026A\u028A\u028C"
                                          "\u0289\u0252\u025A\u1D7B");
    return set;
}

const std::unordered_set<std::string>& stressMarks() {
    static const std::unordered_set<std::string> set{std::string(primaryStress), std::string(secondaryStress)};
    return set;
}

const std::unordered_set<std::string>& voiceless() {
    static const auto set = eachCharacter("ptkf\u03B8s\u0283");
    return set;
}

const std::unordered_set<std::string>& sibilant() {
    static const auto set = eachCharacter("sz\u0283\u0292");
    return set;
}

const std::unordered_set<std::string>& clausePunct() {
    static const auto set = eachCharacter(",.!?;:");
    return set;
}

const std::unordered_map<std::string, std::string>& contractionBase() {
    static const std::unordered_map<std::string, std::string> map{
        {"won't", "will"}, {"can't", "can"}, {"shan't", "shall"}};
    return map;
}

std::string straightApostrophes(std::string_view text) {
    constexpr std::string_view curly = "\u2019";
    std::string straight;
    straight.reserve(text.size());
    std::size_t from = 0;
    // A curly apostrophe takes three bytes in UTF-8, so the search resumes three bytes past each
    // match; the result can only shrink, which is why the reserved size is enough.
    for (std::size_t at; (at = text.find(curly, from)) != std::string_view::npos; from = at + curly.size()) {
        straight.append(text.substr(from, at - from));
        straight += '\'';
    }
    straight.append(text.substr(from));
    return straight;
}

}  // namespace aurivox::TarnTtsG2pSymbols
