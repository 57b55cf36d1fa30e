#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinBopomofoMap.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinPinyinNormalizer.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinSyllableText.h"

namespace aurivox {
namespace {

using Map = MandarinBopomofoMap;

struct EncodeCase {
    const char* syllable;
    int tone;
    bool erhua;
    std::optional<std::string> bopomofo;
};

class MandarinBopomofoEncode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(MandarinBopomofoEncode, WritesInitialFinalMarkAndTone) {
    const auto& c = GetParam();
    EXPECT_EQ(Map::encode(c.syllable, c.tone, c.erhua), c.bopomofo) << c.syllable << c.tone;
}

INSTANTIATE_TEST_SUITE_P(Cases, MandarinBopomofoEncode, ::testing::Values(
    EncodeCase{"", 1, false, std::nullopt},
    EncodeCase{"ng", 2, false, std::nullopt},
    EncodeCase{"hm", 5, false, std::nullopt},
    EncodeCase{"yo", 1, false, std::nullopt},
    // The apical and retroflex vowels; none after j.
    EncodeCase{"zi", 4, false, "ㄗㄭ4"},
    EncodeCase{"si", 5, false, "ㄙㄭ5"},
    EncodeCase{"zhi", 1, false, "ㄓ十1"},
    EncodeCase{"ri", 4, false, "ㄖ十4"},
    EncodeCase{"ji", 1, false, "ㄐㄧ1"},
    EncodeCase{"zhuang", 1, false, "ㄓ王1"},  // zh is tried before z
    // ü after n and l is written v; after j, q, x a u is ü.
    EncodeCase{"nv", 3, false, "ㄋㄩ3"},
    EncodeCase{"nu", 3, false, "ㄋㄨ3"},
    EncodeCase{"ju", 1, false, "ㄐㄩ1"},
    EncodeCase{"quan", 2, false, "ㄑ元2"},
    EncodeCase{"xun", 4, false, "ㄒ云4"},
    EncodeCase{"jue", 2, false, "ㄐ月2"},
    EncodeCase{"lve", 4, false, "ㄌ月4"},
    EncodeCase{"lue", 4, false, std::nullopt},
    // Contracted finals are written out after an initial only.
    EncodeCase{"gui", 4, false, "ㄍ为4"},
    EncodeCase{"dun", 4, false, "ㄉ文4"},
    EncodeCase{"qiu", 1, false, "ㄑ又1"},
    EncodeCase{"ui", 1, false, std::nullopt},
    // Syllables without an initial.
    EncodeCase{"you", 3, false, "又3"},
    EncodeCase{"yi", 1, false, "ㄧ1"},
    EncodeCase{"wu", 3, false, "ㄨ3"},
    EncodeCase{"yu", 2, false, "ㄩ2"},
    EncodeCase{"yuan", 2, false, "元2"},
    EncodeCase{"weng", 1, false, "瓮1"},
    EncodeCase{"ai", 4, false, "ㄞ4"},
    EncodeCase{"er", 2, false, "ㄦ2"},
    EncodeCase{"n", 2, false, "ㄋ2"},  // a bare initial
    // The erhua mark comes before the digit; a tone outside 1-5 writes no digit.
    EncodeCase{"hua", 4, true, "ㄏ穵ㄦ4"},
    EncodeCase{"na", 5, true, "ㄋㄚㄦ5"},
    EncodeCase{"ma", 0, false, "ㄇㄚ"},
    EncodeCase{"ma", 6, false, "ㄇㄚ"},
    EncodeCase{"ma", -1, true, "ㄇㄚㄦ"},
    EncodeCase{"HAO", 3, false, std::nullopt}));  // upper case is not pinyin here

TEST(MandarinBopomofoMaps, HoldEveryInitialAndFinal) {
    EXPECT_EQ(Map::initialMap().size(), 21u);
    EXPECT_EQ(Map::finalMap().size(), 38u);
    EXPECT_EQ(Map::initialMap().at("zh"), "ㄓ");
    EXPECT_EQ(Map::finalMap().at("ueng"), "瓮");
    // Each initial and each final is a distinct symbol.
    std::set<std::string> symbols;
    for (const auto& [pinyin, symbol] : Map::initialMap()) symbols.insert(symbol);
    for (const auto& [pinyin, symbol] : Map::finalMap()) symbols.insert(symbol);
    EXPECT_EQ(symbols.size(), 59u);
}

// Every syllable of a real pinyin dictionary can be written, except the interjections the
// vocabulary has no symbols for.
TEST(MandarinBopomofoReadings, EveryDictionarySyllableButTheInterjectionsIsWritten) {
    const std::set<std::string> unwritable = {"hm", "hng", "ng", "yo", "wong"};
    std::set<std::string> failed;
    for (const auto& reading : mandarin_test::dictionaryReadings()) {
        if (reading.base.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos) continue;
        const auto bopomofo = Map::encode(reading.base, reading.tone, false);
        if (!bopomofo) {
            failed.insert(reading.base);
            continue;
        }
        EXPECT_EQ(bopomofo->back(), static_cast<char>('0' + reading.tone)) << reading.base;
    }
    EXPECT_EQ(failed, unwritable);
}

TEST(MandarinBopomofoPunctuation, HoldsTheFifteenCharactersAndCanBeReplaced) {
    const auto original = Map::allowedPunctuation();
    EXPECT_EQ(*original, (std::unordered_set<std::string>{";", ":", ",", ".", "!", "?", "/", "—", "…", "\"", "(", ")",
                                                          "“", "”", " "}));
    Map::setAllowedPunctuation({"。", "，"});
    EXPECT_EQ(*Map::allowedPunctuation(), (std::unordered_set<std::string>{"。", "，"}));
    EXPECT_EQ(original->size(), 15u);  // a snapshot taken before stays as it was
    Map::setAllowedPunctuation(*original);
    EXPECT_EQ(*Map::allowedPunctuation(), *original);
}

TEST(MandarinBopomofoPunctuation, ReadersAlwaysSeeOneWholeSet) {
    const auto original = Map::allowedPunctuation();
    const std::unordered_set<std::string> other = {"。"};
    std::atomic<bool> torn = false;
    std::vector<std::thread> readers;
    for (int reader = 0; reader < 3; ++reader) {
        readers.emplace_back([&] {
            for (int read = 0; read < 2000; ++read) {
                const auto snapshot = Map::allowedPunctuation();
                if (*snapshot != *original && *snapshot != other) torn = true;
            }
        });
    }
    for (int write = 0; write < 500; ++write) Map::setAllowedPunctuation(write % 2 == 0 ? other : *original);
    for (auto& reader : readers) reader.join();
    Map::setAllowedPunctuation(*original);
    EXPECT_FALSE(torn);
}

}  // namespace
}  // namespace aurivox
