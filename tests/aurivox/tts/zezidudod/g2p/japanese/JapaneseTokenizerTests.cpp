#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "aurivox/tts/zezidudod/g2p/japanese/JapaneseTokenizer.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/TempDir.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using platform::foundation::FileIO;
using platform::foundation::JsonText;
using JapaneseTokenizerWord = JapaneseTokenizer::Word;
using mirelo::testing::TempDir;

const fs::path japaneseTokenizerData(AURIVOX_MECAB_DATA);

// The tiny dictionary's categories, in char.def order.
enum Category : std::int64_t { DEFAULT, SPACE, KANJI, HIRAGANA, KATAKANA, ALPHA, NOUNK };

const JapaneseTokenizer& tiny() {
    static const JapaneseTokenizer tokenizer{JapaneseMecabDictionary(japaneseTokenizerData / "tiny")};
    return tokenizer;
}

std::vector<std::string> surfaces(const std::vector<JapaneseTokenizerWord>& words) {
    std::vector<std::string> out;
    for (const JapaneseTokenizerWord& word : words) out.push_back(word.surface);
    return out;
}

// The tiny dictionary in a temp folder with char.bin changed by `edit`.
fs::path tinyWithCharBin(const TempDir& dir, const std::function<void(std::string&)>& edit) {
    for (const char* name : {"sys.dic", "unk.dic", "matrix.bin"}) fs::copy_file(japaneseTokenizerData / "tiny" / name, dir / name);
    std::string chars = FileIO::read(japaneseTokenizerData / "tiny" / "char.bin");
    edit(chars);
    FileIO::write(dir / "char.bin", chars);
    return dir.path();
}

std::size_t charInfoAt(const std::string& chars, char32_t scalar) {
    const auto count = static_cast<unsigned char>(chars[0]);
    return 4 + 32 * std::size_t{count} + 4 * std::size_t{scalar};
}

TEST(JapaneseTokenizerTest, AgreesWithMecab) {
    const auto oracle = JsonText::parse(FileIO::read(japaneseTokenizerData / "oracle.json"));
    const JapaneseTokenizer derived{JapaneseMecabDictionary(japaneseTokenizerData / "ipadic")};
    // The derived dictionary keeps every entry found in the sentences, so the full IPADIC
    // (whose features begin with the part of speech) must cut them the same way.
    const JapaneseTokenizer full{JapaneseMecabDictionary("/var/lib/mecab/dic/ipadic-utf8")};
    for (const auto& [name, tokenizer] : {std::pair{"ipadic", &derived}, std::pair{"tiny", &tiny()}}) {
        const auto& sentences = oracle.at(name);
        ASSERT_GE(sentences.size(), 7u);
        for (const auto& sentence : sentences) {
            const auto text = sentence.at("text").get<std::string>();
            std::vector<JapaneseTokenizerWord> expected;
            for (const auto& word : sentence.at("words")) {
                JapaneseTokenizerWord w{word.at("surface").get<std::string>(), word.at("pron").get<std::string>(),
                       word.at("kana").get<std::string>(), 0, word.at("unknown").get<bool>()};
                expected.push_back(w);
            }
            auto words = tokenizer->tokenize(text);
            for (JapaneseTokenizerWord& word : words) word.charType = 0;
            EXPECT_EQ(words, expected) << name << ": " << text;
            if (tokenizer == &derived) {
                EXPECT_EQ(surfaces(full.tokenize(text)), surfaces(expected)) << text;
            }
        }
    }
    EXPECT_GE(oracle.at("ipadic").size(), 30u);
}

TEST(JapaneseTokenizerTest, WhiteSpaceMakesNoWords) {
    EXPECT_TRUE(tiny().tokenize("").empty());
    EXPECT_TRUE(tiny().tokenize(" \t\n\u3000").empty());
    const std::vector<std::string> expected{"東京", "は", "本"};
    for (const char* text : {"東京は本", " 東京は本", "東京 は\u3000本", "東京は本 \n", "\t東京  は本\u2028"})
        EXPECT_EQ(surfaces(tiny().tokenize(text)), expected) << text;
    // Across white space the neighbours still connect: 東京 before 都 is cheaper than 東京都.
    EXPECT_EQ(surfaces(tiny().tokenize("東京 都")), surfaces(tiny().tokenize("東京都")));
}

TEST(JapaneseTokenizerTest, WordsCarryTheirReadingsAndCategories) {
    EXPECT_EQ(tiny().tokenize("本が"), (std::vector<JapaneseTokenizerWord>{{"本", "", "ホン", KANJI, false}, {"が", "ガ", "ガ", HIRAGANA, false}}));
    // A costly known word still beats unknown words where the category does not invoke them.
    EXPECT_EQ(tiny().tokenize("高"), (std::vector<JapaneseTokenizerWord>{{"高", "タカ", "タカ", KANJI, false}}));
    // Katakana invokes unknown words; the group of four is the cheapest cover.
    EXPECT_EQ(tiny().tokenize("カタカナ"), (std::vector<JapaneseTokenizerWord>{{"カタカナ", "", "", KATAKANA, true}}));
    // Beyond the Basic Multilingual Plane: the information of U+0000, a DEFAULT group.
    EXPECT_EQ(tiny().tokenize("😀😀"), (std::vector<JapaneseTokenizerWord>{{"😀😀", "", "", DEFAULT, true}}));
}

TEST(JapaneseTokenizerTest, InvalidBytesBecomeReplacementCharacters) {
    // A stray byte is one U+FFFD scalar (a DEFAULT character) and its surface reads as one.
    EXPECT_EQ(tiny().tokenize("本\xFF\xFEが"),
              (std::vector<JapaneseTokenizerWord>{{"本", "", "ホン", KANJI, false}, {"\uFFFD\uFFFD", "", "", DEFAULT, true},
                                 {"が", "ガ", "ガ", HIRAGANA, false}}));
    // A truncated sequence at the end.
    EXPECT_EQ(surfaces(tiny().tokenize("本\xE6\x9D")), (std::vector<std::string>{"本", "\uFFFD"}));
}

TEST(JapaneseTokenizerTest, WordBytesViewTheTextUndecoded) {
    const std::string text = "本\xFF\xFEが高";
    const auto views = tiny().wordBytes(text);
    const auto words = tiny().tokenize(text);
    ASSERT_EQ(views.size(), 4u);
    ASSERT_EQ(words.size(), views.size());
    const std::vector<std::string_view> surfaces{"本", "\xFF\xFE", "が", "高"};
    for (std::size_t index = 0; index < views.size(); ++index) {
        const auto& view = views[index];
        EXPECT_EQ(view.surface, surfaces[index]);
        // A slice of the text itself, not a copy.
        EXPECT_GE(view.surface.data(), text.data());
        EXPECT_LE(view.surface.data() + view.surface.size(), text.data() + text.size());
        EXPECT_EQ(view.pron, words[index].pron);
        EXPECT_EQ(view.kana, words[index].kana);
        EXPECT_EQ(view.charType, words[index].charType);
        EXPECT_EQ(view.isUnknown, words[index].isUnknown);
    }
    EXPECT_EQ(words[1].surface, "\uFFFD\uFFFD");
    EXPECT_TRUE(tiny().wordBytes("").empty());
    EXPECT_TRUE(tiny().wordBytes(" \u3000").empty());
}

TEST(JapaneseTokenizerTest, EqualPathsKeepTheEarlierEnd) {
    // あい alone and あ + い cost the same (170 + 10 + 5 against 100 + 10 + 100 - 30 + 5).
    EXPECT_EQ(tiny().tokenize("あい"), (std::vector<JapaneseTokenizerWord>{{"あい", "アイ", "アイ", HIRAGANA, false}}));
    // Kanji without entries: unknown words of at most two characters. 漢+字語 and 漢字+語 cost the
    // same; 字語 was added (at 字) before 語.
    EXPECT_EQ(surfaces(tiny().tokenize("漢字語")), (std::vector<std::string>{"漢", "字語"}));
}

TEST(JapaneseTokenizerTest, UnreachablePositionsEmptyTheResult) {
    TempDir dir;
    // NOUNK renamed: its unknown words have no entries, so nothing covers ☀.
    const auto renamed = tinyWithCharBin(dir, [](std::string& chars) { chars.replace(4 + 32 * NOUNK, 5, "NOUNX"); });
    const JapaneseTokenizer tokenizer{JapaneseMecabDictionary(renamed)};
    EXPECT_EQ(tokenizer.dictionary().categoryNames().at(NOUNK), "NOUNX");
    EXPECT_TRUE(tokenizer.tokenize("東京☀本").empty());
    EXPECT_TRUE(tokenizer.tokenize("☀").empty());
    EXPECT_EQ(surfaces(tokenizer.tokenize("東京 本")), (std::vector<std::string>{"東京", "本"}));
}

TEST(JapaneseTokenizerTest, CategoriesBeyondTheNamesUseDefault) {
    TempDir dir;
    // ☀ as category 200 (no such name): one DEFAULT unknown word per character.
    const auto edited = tinyWithCharBin(dir, [](std::string& chars) {
        const std::uint32_t word = (200u << 18) | (1u << 30);
        for (int i = 0; i < 4; ++i) chars[charInfoAt(chars, U'☀') + i] = static_cast<char>((word >> (8 * i)) & 0xFF);
    });
    const JapaneseTokenizer tokenizer{JapaneseMecabDictionary(edited)};
    EXPECT_EQ(tokenizer.tokenize("☀☀"), (std::vector<JapaneseTokenizerWord>{{"☀", "", "", 200, true}, {"☀", "", "", 200, true}}));
}

}  // namespace
}  // namespace aurivox
