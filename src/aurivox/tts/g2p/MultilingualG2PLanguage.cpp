/*
 * Maps languages to their codes and Kokoro voice prefixes through one table. Lookups scan the
 * table and use the row number as an index into the list of cases, while the code of a language is
 * read by using its enum value as the row number.
 */
#include "aurivox/tts/g2p/MultilingualG2PLanguage.h"

namespace aurivox {

namespace {

struct Row {
    std::string_view code;
    std::string_view female;
    std::string_view male;
};

// Row order must match both the enum and allCases(). A new language needs an entry at the same
// place in all three, and the array sizes raised.
constexpr std::array<Row, 9> rows{{
    {"eng-us", "af", "am"},
    {"eng-uk", "bf", "bm"},
    {"spa", "ef", "em"},
    {"fra", "ff", "fm"},
    {"hin", "hf", "hm"},
    {"ita", "if", "im"},
    {"jpn", "jf", "jm"},
    {"por-bz", "pf", "pm"},
    {"cmn", "zf", "zm"},
}};

}  // namespace

const std::array<MultilingualG2PLanguage, 9>& MultilingualG2PLanguage::allCases() {
    static const std::array<MultilingualG2PLanguage, 9> cases{
        americanEnglish, britishEnglish, spanish, french, hindi, italian, japanese, brazilianPortuguese,
        mandarinChinese};
    return cases;
}

std::optional<MultilingualG2PLanguage> MultilingualG2PLanguage::fromRawValue(std::string_view code) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // "fra" is found in row 3, and case 3 is french.
        if (rows[i].code == code) return allCases()[i];
    }
    return std::nullopt;
}

std::optional<MultilingualG2PLanguage> MultilingualG2PLanguage::fromKokoroVoice(std::string_view voice) {
    if (voice.size() < 2) return std::nullopt;
    const std::string_view head = voice.substr(0, 2);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].female == head || rows[i].male == head) return allCases()[i];
    }
    return std::nullopt;
}

std::string_view MultilingualG2PLanguage::rawValue() const { return rows[static_cast<std::size_t>(value_)].code; }

// For french this gives "<fra>: ", with the trailing space included.
std::string MultilingualG2PLanguage::prefix() const {
    std::string text = "<";
    text += rawValue();
    text += ">: ";
    return text;
}

}  // namespace aurivox
