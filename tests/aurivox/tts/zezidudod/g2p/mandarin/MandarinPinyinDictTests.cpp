/*
 * Checks the parsers and the loader for two binary tables of pinyin readings, one keyed by code
 * point and one by word. Small helpers build records byte by byte in the same layout the parsers
 * read, so malformed input can be made by adding or cutting bytes. Other tests read generated data
 * files and compare them with JSON files in the same directory. A table has no header or record
 * count: records simply follow one another to the end of the data, which is why empty data is
 * valid and leftover bytes are an error.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinPinyinDict.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using platform::foundation::FileIO;
using platform::foundation::JsonText;
using Dict = MandarinPinyinDict;
using MandarinPinyinDictLoadError = MandarinPinyinDictLoadError;
using Readings = std::vector<std::string>;
using mirelo::testing::thrownBy;

const fs::path mandarinPinyinDictData(AURIVOX_MANDARIN_DATA);

// Low byte first whatever the host's byte order: 300 is 0x012C and becomes 2C 01.
std::string u16(std::uint16_t value) { return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)}; }

// Four bytes, lowest first: 0x4E00 becomes 00 4E 00 00.
std::string mandarinPinyinDictU32(std::uint32_t value) {
    std::string out;
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
    return out;
}

// One count byte, then a length byte and the text for each reading. Lengths are in UTF-8 bytes, so
// yī has length 3. Counts and lengths above 255 do not fit their byte and would wrap, so keep test
// lists and readings shorter.
std::string readings(const Readings& list) {
    std::string out(1, static_cast<char>(list.size()));
    for (const auto& reading : list) out += static_cast<char>(reading.size()) + reading;
    return out;
}

// The smallest record is five bytes: the code point and a zero count.
std::string single(std::uint32_t codePoint, const Readings& list) { return mandarinPinyinDictU32(codePoint) + readings(list); }

// The length counts the word's bytes, not its characters: 一个 is stored with length 6. The smallest
// record is three bytes, an empty word with a zero count.
std::string phrase(const std::string& word, const Readings& list) {
    return u16(static_cast<std::uint16_t>(word.size())) + word + readings(list);
}

// go-pinyin's readings (Debian's golang-github-mozillazg-go-pinyin-dev), as the generator wrote them.
TEST(MandarinPinyinDictTest, TheGoPinyinReadingsParseWhole) {
    const auto counts = JsonText::parse(FileIO::read(mandarinPinyinDictData / "pinyin_counts.json"));
    const auto singles = Dict::parseSingles(FileIO::read(mandarinPinyinDictData / "pinyin_single.bin"));
    EXPECT_EQ(singles.size(), counts.at("goEntries").get<std::size_t>());
    // The order of readings matters, since the first one serves as the default in the jieba table.
    // The outer parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(singles.at(U'行'), (Readings{"xíng", "háng", "héng", "xìng", "hàng"}));
    EXPECT_EQ(singles.at(U'好'), (Readings{"hǎo", "hào"}));
    EXPECT_EQ(singles.at(U'长'), (Readings{"zhǎng", "cháng"}));
    EXPECT_EQ(singles.at(U'〇'), (Readings{"líng", "yuán", "xīng"}));
    EXPECT_EQ(singles.at(0x30EDE), Readings{"biáng"});  // beyond the basic plane
}

TEST(MandarinPinyinDictTest, LoadsTheHandMadePhrases) {
    const auto listed = JsonText::parse(FileIO::read(mandarinPinyinDictData / "phrases.json"));
    const Dict dict = Dict::load(mandarinPinyinDictData / "pinyin_single.bin", mandarinPinyinDictData / "pinyin_phrases.bin");
    // Equal sizes plus a match for every listed word prove that the table holds nothing beyond the
    // list.
    ASSERT_EQ(dict.phrases().size(), listed.size());
    for (const auto& [word, list] : listed.items()) EXPECT_EQ(dict.phrases().at(word), list.get<Readings>()) << word;
    EXPECT_EQ(dict.phrases().at("银行"), (Readings{"yín", "háng"}));
    EXPECT_EQ(dict.maxPhraseCharCount(), 3u);  // 银行家
    EXPECT_EQ(dict.singles().at(U'银'), Readings{"yín"});
}

// Every word of jieba's dictionary whose characters all have readings, read with the first of each.
TEST(MandarinPinyinDictTest, ReadsTheJiebaWordTable) {
    const auto counts = JsonText::parse(FileIO::read(mandarinPinyinDictData / "pinyin_counts.json"));
    // The constructor takes phrases first and singles second, the reverse of the path order in
    // load.
    const Dict dict(Dict::parsePhrases(FileIO::read(mandarinPinyinDictData / "pinyin_phrases_jieba.bin")), {});
    EXPECT_EQ(dict.phrases().size(), counts.at("jiebaPhrases").get<std::size_t>());
    EXPECT_EQ(dict.maxPhraseCharCount(), counts.at("jiebaMaxCharCount").get<std::size_t>());
    // The first reading of 行 is xíng, so this table has yín xíng where the hand-made phrases have
    // yín háng.
    EXPECT_EQ(dict.phrases().at("银行"), (Readings{"yín", "xíng"}));
}

// One malformed input, the parser to give it to and the place its error must name.
struct Truncation {
    std::string data;
    bool singles;  // else phrases
    std::string place;
};

// The place tells how far parsing got. Too few bytes for the smallest record give the bare table
// name, a missing length byte gives pinyin, and text shorter than its length gives payload. Text
// that is all there but is not valid UTF-8 gives utf8, and it too is reported as truncated.
// Several cases put a good record first, to show that the error is also found after a successful
// one.
TEST(MandarinPinyinDictTest, EveryTruncationNamesItsPlace) {
    const std::string good = single(0x4E00, {"yī"});
    const std::string goodPhrase = phrase("一个", {"yī", "gè"});
    const std::vector<Truncation> cases = {
        {good + mandarinPinyinDictU32(0x4E01), true, "singles"},  // four trailing bytes
        {std::string(1, '\0'), true, "singles"},
        {good + mandarinPinyinDictU32(0x4E01) + "\x02" + "\x02" + "ab", true, "singles pinyin"},
        {mandarinPinyinDictU32(0x4E01) + "\x01", true, "singles pinyin"},
        {mandarinPinyinDictU32(0x4E01) + "\x01" + "\x05" + "abc", true, "singles pinyin payload"},
        {mandarinPinyinDictU32(0x4E01) + "\x01" + "\x02" + "\xC3\x28", true, "singles pinyin utf8"},
        {mandarinPinyinDictU32(0x4E01) + "\x01" + "\x03" + "\xED\xA0\x80", true, "singles pinyin utf8"},  // a surrogate
        {goodPhrase + std::string("\x01\x00", 2), false, "phrases"},
        {std::string("\x00\x00", 2), false, "phrases"},
        // The word fits, its count byte does not.
        {u16(6) + "一个", false, "phrases payload"},
        {u16(9) + "一个", false, "phrases payload"},
        {u16(2) + "\xFF\xFE" + std::string(1, '\0'), false, "phrases utf8"},
        {u16(3) + "一" + "\x01", false, "phrases pinyin"},
        {goodPhrase + u16(3) + "一" + "\x01" + "\x04" + "yī", false, "phrases pinyin payload"},
        {u16(3) + "一" + "\x01" + "\x01" + "\x80", false, "phrases pinyin utf8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        // The exception is handed back as an object, so its case, place and message can each be
        // compared.
        const auto error = thrownBy<MandarinPinyinDictLoadError>([&] {
            if (c.singles) {
                Dict::parseSingles(c.data);
            } else {
                Dict::parsePhrases(c.data);
            }
        });
        EXPECT_EQ(error.errorCase(), MandarinPinyinDictLoadError::Case::truncated);
        EXPECT_EQ(error.place(), c.place);
        EXPECT_EQ(error.what(), "Mandarin G2P dict " + c.place + " is truncated");
    }
}

// With no phrases the longest length is 1, not 0.
TEST(MandarinPinyinDictTest, EmptyFilesGiveEmptyMaps) {
    EXPECT_TRUE(Dict::parseSingles("").empty());
    EXPECT_TRUE(Dict::parsePhrases("").empty());
    const Dict dict({}, {});
    EXPECT_EQ(dict.maxPhraseCharCount(), 1u);
}

// A zero count or a zero length is valid data, not an error. The key stays in the map with an
// empty list, so finding a key does not mean that it has a reading.
TEST(MandarinPinyinDictTest, EmptyListsWordsAndReadingsAreKept) {
    const auto singles = Dict::parseSingles(single(0x4E00, {}) + single(0x4E01, {"", "dīng"}));
    EXPECT_EQ(singles.at(0x4E00), Readings{});
    EXPECT_EQ(singles.at(0x4E01), (Readings{"", "dīng"}));
    const auto phrases = Dict::parsePhrases(phrase("", {"a"}) + phrase("一一", {}));
    EXPECT_EQ(phrases.at(""), Readings{"a"});
    EXPECT_EQ(phrases.at("一一"), Readings{});
    // The empty word has no characters; the longest word still counts 2.
    EXPECT_EQ(Dict(phrases, singles).maxPhraseCharCount(), 2u);
}

// The new list replaces the old one whole; nothing is merged, so xíng is gone after the second
// record.
TEST(MandarinPinyinDictTest, ALaterRecordReplacesAnEarlierOne) {
    const auto singles = Dict::parseSingles(single(0x884C, {"xíng", "háng"}) + single(0x884C, {"háng"}));
    EXPECT_EQ(singles.size(), 1u);
    EXPECT_EQ(singles.at(0x884C), Readings{"háng"});
    const auto phrases = Dict::parsePhrases(phrase("银行", {"yín", "xíng"}) + phrase("银行", {"yín", "háng"}));
    EXPECT_EQ(phrases.size(), 1u);
    EXPECT_EQ(phrases.at("银行"), (Readings{"yín", "háng"}));
}

// The values are one past the last Unicode code point, a surrogate, and the largest 32-bit number.
// Keys are thus looser than readings and words, whose UTF-8 is checked.
TEST(MandarinPinyinDictTest, CodePointsAreStoredUnchecked) {
    const auto singles =
        Dict::parseSingles(single(0x110000, {"x"}) + single(0xD800, {"y"}) + single(0xFFFFFFFF, {"z"}));
    EXPECT_EQ(singles.at(0x110000), Readings{"x"});
    EXPECT_EQ(singles.at(0xD800), Readings{"y"});
    EXPECT_EQ(singles.at(0xFFFFFFFF), Readings{"z"});
}

TEST(MandarinPinyinDictTest, TheLongestWordCountsCharacters) {
    // Three characters in four scalars and eight bytes: é written as e and a combining acute.
    const std::string decomposed = "e\u0301中a";
    // The combining accent belongs to the e before it, so the first word counts 3, one more than
    // 你好. Counting scalars would give 4.
    const Dict dict({{decomposed, {"é", "zhōng", "a"}}, {"你好", {"nǐ", "hǎo"}}}, {});
    EXPECT_EQ(dict.maxPhraseCharCount(), 3u);
    const std::string longest(std::string(300, 'a'));  // a word of 300 bytes needs the u16 length
    EXPECT_EQ(Dict::parsePhrases(phrase(longest, {"x"})).at(longest), Readings{"x"});
}

// The steps share one directory and build on each other, so their order matters: broken singles,
// then good singles without phrases, then both files good.
TEST(MandarinPinyinDictTest, LoadStopsAtTheFirstFailure) {
    mirelo::testing::TempDir temp;
    // The extra byte is too short to be a record, which makes the singles table fail.
    FileIO::write(temp / "pinyin_single.bin", single(0x4E00, {"yī"}) + "\x01");
    // The singles file fails before the (missing) phrases file is read.
    EXPECT_EQ(thrownBy<MandarinPinyinDictLoadError>([&] { Dict::load(temp / "pinyin_single.bin", temp / "pinyin_phrases.bin"); })
                  .place(),
              "singles");
    FileIO::write(temp / "pinyin_single.bin", single(0x4E00, {"yī"}));
    // A missing file surfaces as the file layer's own error, not as a load error of the
    // dictionary. Reaching it shows that the singles file now parses.
    EXPECT_THROW(Dict::load(temp / "pinyin_single.bin", temp / "pinyin_phrases.bin"), platform::foundation::FileError);
    FileIO::write(temp / "pinyin_phrases.bin", phrase("一一", {"yī", "yī"}));
    const Dict dict = Dict::load(temp / "pinyin_single.bin", temp / "pinyin_phrases.bin");
    EXPECT_EQ(dict.singles().at(0x4E00), Readings{"yī"});
    EXPECT_EQ(dict.phrases().at("一一"), (Readings{"yī", "yī"}));
    EXPECT_EQ(dict.maxPhraseCharCount(), 2u);
}

}  // namespace
}  // namespace aurivox
