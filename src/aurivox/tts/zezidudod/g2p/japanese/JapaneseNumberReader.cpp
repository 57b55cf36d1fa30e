/*
 * Turns a run of digits into kana by working from the left. Commas and leading zeros are removed
 * first, then a reader is picked by how many digits remain. The longer readers voice their leading
 * part and hand the rest to shorter ones, ending in a table lookup of one character. Since the
 * table reads a lone 0 as ゼロ, each reader has to step over zeros inside a number before it reaches
 * that lookup.
 */
#include "aurivox/tts/zezidudod/g2p/japanese/JapaneseNumberReader.h"

#include <algorithm>
#include <span>
#include <vector>

#include "platform/foundation/Text.h"

namespace aurivox {
namespace {

using platform::foundation::Text;
using Digits = std::span<const std::string>;

std::string one(Digits digits) {
    const auto& table = JapaneseNumberReader::table();
    const auto found = table.find(digits[0]);
    return found == table.end() ? std::string() : found->second;
}

std::string two(Digits d) {
    // A leading zero arrives when four passes on its last two digits: 2005 comes here as 05 and
    // reads ご.
    if (d[0] == "0") return one(d.subspan(1));
    if (d[0] == "1" && d[1] == "0") return "じゅう";
    if (d[0] == "1") return "じゅう" + one(d.subspan(1));
    if (d[1] == "0") return one(d) + "じゅう";
    return one(d) + "じゅう" + one(d.subspan(1));
}

std::string three(Digits d) {
    std::string reading;
    if (d[0] == "1") reading = "ひゃく";
    else if (d[0] == "3") reading = "さんびゃく";
    else if (d[0] == "6") reading = "ろっぴゃく";
    else if (d[0] == "8") reading = "はっぴゃく";
    else reading = one(d) + "ひゃく";
    // Reading on would voice the zeros as ゼロ; 300 is さんびゃく alone.
    if (d[1] == "0" && d[2] == "0") return reading;
    if (d[1] == "0") return reading + one(d.subspan(2));
    return reading + two(d.subspan(1));
}

bool allZero(Digits d) {
    return std::all_of(d.begin(), d.end(), [](const std::string& digit) { return digit == "0"; });
}

// Within a larger number a leading thousand is いっせん (いちまんいっせん); alone it is せん.
std::string four(Digits d, bool standalone) {
    // An all-zero group adds nothing, and returning here keeps the zero count below from running
    // past the span.
    if (allZero(d)) return {};
    size_t zeros = 0;
    while (d[zeros] == "0") ++zeros;
    const Digits rest = d.subspan(zeros);
    if (rest.size() == 3) return three(rest);
    if (rest.size() == 2) return two(rest);
    if (rest.size() == 1) return one(rest);
    std::string reading;
    if (rest[0] == "1") reading = standalone ? "せん" : "いっせん";
    else if (rest[0] == "3") reading = "さんぜん";
    else if (rest[0] == "8") reading = "はっせん";
    else reading = one(rest) + "せん";
    if (allZero(rest.subspan(1))) return reading;
    // A zero hundreds digit would come out of three as ゼロひゃく, so the last two digits go straight
    // to two: 2024 gives にせん, then にじゅうよん.
    if (rest[1] == "0") return reading + two(rest.subspan(2));
    return reading + three(rest.subspan(1));
}

// Five to nine digits: the low four, then what stands before them counted in 万, with a fifth
// high digit counted in 億.
std::string longNumber(Digits d) {
    const Digits high = d.first(d.size() - 4);
    const Digits low = d.last(4);
    std::string reading;
    switch (high.size()) {
        case 1: reading = one(high) + "まん"; break;
        case 2: reading = two(high) + "まん"; break;
        case 3: reading = three(high) + "まん"; break;
        case 4: reading = four(high, false) + "まん"; break;
        // Five high digits: the first counts 億, the other four 万. For 100000000 those four are all
        // zero, so まん is left out and the result is いちおく.
        default: {
            const Digits tenThousands = high.subspan(1);
            reading = one(high) + "おく" + four(tenThousands, false);
            if (!allZero(tenThousands)) reading += "まん";
            break;
        }
    }
    return reading + four(low, false);
}

std::string convert(Digits d) {
    switch (d.size()) {
        case 1: return one(d);
        case 2: return two(d);
        case 3: return three(d);
        case 4: return four(d, true);
        default: return longNumber(d);
    }
}

}  // namespace

const std::unordered_map<std::string, std::string>& JapaneseNumberReader::table() {
    static const std::unordered_map<std::string, std::string> readings{
        {".", "てん"},      {"0", "ゼロ"},     {"1", "いち"},     {"2", "に"},
        {"3", "さん"},      {"4", "よん"},     {"5", "ご"},       {"6", "ろく"},
        {"7", "なな"},      {"8", "はち"},     {"9", "きゅう"},   {"10", "じゅう"},
        {"100", "ひゃく"},  {"1000", "せん"},  {"10000", "まん"}, {"100000000", "おく"},
        {"300", "さんびゃく"}, {"600", "ろっぴゃく"}, {"800", "はっぴゃく"},
        {"3000", "さんぜん"}, {"8000", "はっせん"}, {"01000", "いっせん"},
    };
    return readings;
}

std::string JapaneseNumberReader::hiragana(std::string_view digits) {
    std::vector<std::string> characters = Text::characters(digits);
    std::erase(characters, ",");
    if (characters.empty()) return {};
    if (characters.size() > 9) {
        std::string reading;
        for (const auto& character : characters) {
            if (const auto found = table().find(character); found != table().end()) reading += found->second;
        }
        return reading;
    }
    // The last character is kept even when it is zero, so 000 reads ゼロ instead of nothing.
    size_t zeros = 0;
    while (characters.size() - zeros > 1 && characters[zeros] == "0") ++zeros;
    // The readers join words without separators, so the reading needs no spaces removed.
    return convert(Digits(characters).subspan(zeros));
}

}  // namespace aurivox
