/*
 * Checks the reader of compiled MeCab dictionaries at three levels: validation of raw bytes,
 * loading a folder of four files, and lookups of words, features and connection costs. Small
 * builders write binary images with chosen sizes, so an expected message can be worked out from
 * the header numbers. The lookups run on an installed IPADIC, a tiny dictionary from the test
 * data, and a hand-made lexicon whose damaged records show that bad indexes end a search and don't
 * read past a section. Tests that write files use their own temporary folder.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "aurivox/tts/zezidudod/g2p/japanese/JapaneseMecabDictionary.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using platform::foundation::FileIO;
using Dictionary = JapaneseMecabDictionary;
using Entry = Dictionary::Entry;
using Feature = Dictionary::Feature;
using Match = Dictionary::PrefixMatch;
using Error = JapaneseMecabDictionaryError;
using mirelo::testing::TempDir;
using mirelo::testing::thrownBy;

// An absolute system path: the test that loads it needs this dictionary installed on the machine.
// The tiny one comes from the folder that the build passes in.
const fs::path ipadic("/var/lib/mecab/dic/ipadic-utf8");
const fs::path japaneseMecabDictionaryTiny = fs::path(AURIVOX_MECAB_DATA) / "tiny";

// Low byte first, whatever the byte order of the host. The braces make a string of exactly two
// characters, zero bytes included.
std::string u16(std::uint16_t value) { return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)}; }

// Four bytes, lowest first: 102 becomes 66 00 00 00 in hexadecimal.
std::string u32(std::uint32_t value) {
    std::string out;
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
    return out;
}

// Overwrites four bytes in place, so the length and the offsets of later fields stay the same.
void put32(std::string& bytes, std::size_t at, std::uint32_t value) { bytes.replace(at, 4, u32(value)); }

// A lexicon header followed by zeroed sections of the given sizes.
std::string lexicon(std::uint32_t version, std::uint32_t dsize, std::uint32_t tsize, std::uint32_t fsize,
                    std::uint32_t lexsize = 1) {
    // Ten 32-bit fields and 32 more bytes make a header of 72 bytes. The left context count is the
    // fifth field, at byte 16, which a case below sets to zero. The first field isn't compared
    // with anything: this value and the 0 in craftedLexicon are both accepted.
    std::string bytes = u32(0xDEADBEEF) + u32(version) + u32(0) + u32(lexsize) + u32(3) + u32(3) + u32(dsize) +
                        u32(tsize) + u32(fsize) + u32(0) + std::string(32, '\0');
    // The first size is widened so that the sum is made in size_t and can't wrap at 32 bits.
    return bytes + std::string(std::size_t{dsize} + tsize + fsize, '\0');
}

// Returns the bare message, without the sentence that what() puts around it.
std::string errorText(const std::function<void()>& work) { return thrownBy<Error>(work).message(); }

TEST(JapaneseMecabDictionaryTest, LoadsTheDebianIpadic) {
    for (const char* name : {"sys.dic", "unk.dic", "char.bin", "matrix.bin"})
        EXPECT_NO_THROW(Dictionary::validateAsset(name, ipadic / name)) << name;
    const Dictionary dictionary(ipadic);
    EXPECT_EQ(dictionary.leftSize(), 1316u);
    EXPECT_EQ(dictionary.rightSize(), 1316u);
    EXPECT_EQ(dictionary.system().leftSize(), 1316u);
    // The position of a name is its category number: HIRAGANA is 6 and KATAKANA 7, as the default
    // types below show, and bits 2 and 8 of a type stand for KANJI and KANJINUMERIC.
    const std::vector<std::string> names{"DEFAULT",  "SPACE",        "KANJI", "SYMBOL",  "NUMERIC", "ALPHA",
                                         "HIRAGANA", "KATAKANA", "KANJINUMERIC", "GREEK", "CYRILLIC"};
    EXPECT_EQ(dictionary.categoryNames(), names);
    const auto hiragana = dictionary.charInfo(U'あ');
    EXPECT_EQ(hiragana.defaultType, 6u);
    EXPECT_TRUE(hiragana.group);
    EXPECT_FALSE(hiragana.invoke);
    EXPECT_EQ(hiragana.length, 2u);
    EXPECT_EQ(dictionary.charInfo(U'ア').defaultType, 7u);
    EXPECT_TRUE(dictionary.charInfo(U'ア').invoke);
    // 一 is both KANJI and KANJINUMERIC.
    EXPECT_EQ(dictionary.charInfo(U'一').type, (1u << 2) | (1u << 8));
    // The character table has 65535 entries, for U+0000 to U+FFFE. U+FFFF and anything beyond it,
    // such as the emoji, fall back to entry 0.
    EXPECT_EQ(dictionary.charInfo(U'\uFFFF'), dictionary.charInfo(0));
    EXPECT_EQ(dictionary.charInfo(U'\U0001F600'), dictionary.charInfo(0));
    EXPECT_NE(dictionary.charInfo(U'\uFFFE'), dictionary.charInfo(U'あ'));

    // IPADIC's features begin with the part of speech.
    const auto tokyo = dictionary.system().entries(std::string("東京"));
    // Without this stop, an empty result would skip the loop and pass unchecked.
    ASSERT_FALSE(tokyo.empty());
    for (const Entry& entry : tokyo) {
        // Lengths are in UTF-8 bytes: two kanji of three bytes each.
        EXPECT_EQ(entry.byteLength, 6);
        EXPECT_EQ(dictionary.system().feature(entry.featureOffset).head, "名詞");
    }
    // The unknown-word lexicon is keyed by category name. This form of entries() wants a whole
    // key, so a mere beginning such as KANJ finds nothing.
    EXPECT_FALSE(dictionary.unknown().entries(std::string("KANJI")).empty());
    EXPECT_TRUE(dictionary.unknown().entries(std::string("KANJ")).empty());
}

struct LexiconCase {
    const char* label;
    std::string bytes;
    std::string message;
};

// A header has to be complete before its fields can be read, and the version is judged before the
// size: the row with version 101 and an extra byte has both faults but reports the version. Sizes
// of 12 and 24 are not zero, yet count as an empty section, since they don't divide into units of
// 8 bytes and records of 16.
TEST(JapaneseMecabDictionaryTest, LexiconChecksComeInOrder) {
    // Header and sections add up to 72 + 16 + 32 + 5 = 125 bytes, the figure in the size messages.
    const std::string sound = lexicon(102, 16, 32, 5);
    // The one-byte-longer and one-byte-shorter rows are cut from this image, so they mean
    // something only if it is accepted.
    ASSERT_NO_THROW(Dictionary::validateLexicon(sound, "sys.dic"));
    const std::string name = "MeCab dictionary unk.dic";
    const std::vector<LexiconCase> cases{
        {"71 bytes", std::string(71, '\0'), name + " is truncated"},
        {"one byte more", sound + '\0', name + " is 126 bytes, header implies 125"},
        {"one byte less", sound.substr(0, sound.size() - 1), name + " is 124 bytes, header implies 125"},
        {"version 101", lexicon(101, 16, 32, 5), name + " has version 101, expected 102"},
        {"version 103", lexicon(103, 16, 32, 5), name + " has version 103, expected 102"},
        {"version before size", lexicon(101, 16, 32, 5) + "x", name + " has version 101, expected 102"},
        {"dsize 12", lexicon(102, 12, 32, 5), name + " has an empty section"},
        {"tsize 24", lexicon(102, 16, 24, 5), name + " has an empty section"},
        {"fsize 0", lexicon(102, 16, 32, 0), name + " has an empty section"},
        {"no entries", lexicon(102, 16, 32, 5, 0), name + " has an empty section"},
        {"no left contexts", [] { auto b = lexicon(102, 16, 32, 5); put32(b, 16, 0); return b; }(),
         name + " has an empty section"},
    };
    // The name passed in serves the message only; the bytes are the same kind of lexicon under
    // either name.
    for (const auto& c : cases) EXPECT_EQ(errorText([&] { Dictionary::validateLexicon(c.bytes, "unk.dic"); }), c.message) << c.label;

    // Through a file, the error is the engine's model-not-loaded case.
    TempDir dir;
    // A hundred bytes keep the whole header, so the failure is the size mismatch and not the
    // truncation.
    FileIO::write(dir / "sys.dic", sound.substr(0, 100));
    const auto error = thrownBy<Error>([&] { Dictionary::validateAsset("sys.dic", dir / "sys.dic"); });
    EXPECT_EQ(error.errorCase(), ZeziduDodError::Case::modelNotLoaded);
    EXPECT_EQ(std::string(error.what()),
              "ZeziduDod model 'MeCab dictionary sys.dic is 100 bytes, header implies 125' not loaded. Call "
              "initialize() first.");
}

TEST(JapaneseMecabDictionaryTest, CharacterAndMatrixChecks) {
    // Four bytes for each of 65535 characters, 262140 in all. With the 4-byte count and two names
    // of 32 bytes the file is accepted; with 63 bytes of names it is 262207 long and refused.
    const std::string map(4 * 65535, '\0');
    EXPECT_NO_THROW(Dictionary::validateCharCategories(u32(2) + std::string(64, 'x') + map));
    const std::vector<std::pair<std::string, std::string>> chars{
        {"abc", "MeCab char.bin is truncated"},
        {u32(0) + map, "MeCab char.bin is 262144 bytes with 0 categories"},
        {u32(2) + std::string(63, 'x') + map, "MeCab char.bin is 262207 bytes with 2 categories"},
    };
    for (const auto& [bytes, message] : chars)
        EXPECT_EQ(errorText([&] { Dictionary::validateCharCategories(bytes); }), message);

    // The header holds two 16-bit sizes, followed by a 16-bit cost for each pair: 4 + 2·2·3 = 16
    // bytes. A matrix with a zero size is refused even when its 4 bytes fit that formula.
    EXPECT_NO_THROW(Dictionary::validateConnectionMatrix(u16(2) + u16(3) + std::string(12, '\0')));
    const std::vector<std::pair<std::string, std::string>> matrices{
        {"abc", "MeCab matrix.bin is truncated"},
        {u16(0) + u16(0), "MeCab matrix.bin is 4 bytes for 0\u00D70 contexts"},
        {u16(2) + u16(3) + std::string(13, '\0'), "MeCab matrix.bin is 17 bytes for 2\u00D73 contexts"},
        {u16(0) + u16(3), "MeCab matrix.bin is 4 bytes for 0\u00D73 contexts"},
    };
    for (const auto& [bytes, message] : matrices)
        EXPECT_EQ(errorText([&] { Dictionary::validateConnectionMatrix(bytes); }), message);
}

TEST(JapaneseMecabDictionaryTest, OtherAssetsNeedOnlyBytes) {
    TempDir dir;
    // A name without a format of its own is checked only for having content. This byte isn't valid
    // UTF-8 and still passes; the word list is decoded when it is loaded.
    FileIO::write(dir / "ja_words.txt", "\xFF");
    EXPECT_NO_THROW(Dictionary::validateAsset("ja_words.txt", dir / "ja_words.txt"));
    FileIO::write(dir / "empty", "");
    EXPECT_EQ(errorText([&] { Dictionary::validateAsset("ja_words.txt", dir / "empty"); }),
              "Japanese G2P asset ja_words.txt is empty");
    // The name decides the format, not the file.
    EXPECT_EQ(errorText([&] { Dictionary::validateAsset("matrix.bin", dir / "ja_words.txt"); }),
              "MeCab matrix.bin is truncated");
    // A file that can't be read raises the file error, not the dictionary error.
    EXPECT_THROW(Dictionary::validateAsset("sys.dic", dir / "missing"), platform::foundation::FileError);
}

// Faults are added from the last check to the first and the earlier ones stay in place, so each
// new error proves that its file is examined sooner: sys.dic, unk.dic, char.bin, matrix.bin, and
// then the comparison of context counts.
TEST(JapaneseMecabDictionaryTest, LoadingFailsAtTheFirstFault) {
    TempDir dir;
    for (const char* name : {"sys.dic", "unk.dic", "char.bin", "matrix.bin"}) fs::copy_file(japaneseMecabDictionaryTiny / name, dir / name);
    EXPECT_NO_THROW(Dictionary{dir.path()});
    // Contexts 3×3 in both lexicons; a sound matrix of other sizes.
    FileIO::write(dir / "matrix.bin", u16(2) + u16(3) + std::string(12, '\0'));
    EXPECT_EQ(errorText([&] { Dictionary{dir.path()}; }),
              "MeCab dictionary contexts 3\u00D73 do not match matrix.bin 2\u00D73");
    FileIO::write(dir / "char.bin", "abc");
    EXPECT_EQ(errorText([&] { Dictionary{dir.path()}; }), "MeCab char.bin is truncated");
    fs::remove(dir / "unk.dic");
    EXPECT_THROW(Dictionary{dir.path()}, platform::foundation::FileError);
    // The sections have the smallest accepted sizes, so the version is the only fault in this
    // file.
    FileIO::write(dir / "sys.dic", lexicon(103, 8, 16, 1));
    EXPECT_EQ(errorText([&] { Dictionary{dir.path()}; }), "MeCab dictionary sys.dic has version 103, expected 102");
}

TEST(JapaneseMecabDictionaryTest, SearchesTheTinyLexicon) {
    const Dictionary dictionary(japaneseMecabDictionaryTiny);
    const auto& system = dictionary.system();
    const std::string text = "東京都は";
    // Finds each key that begins at the given byte offset, shortest first: 東, 東京 and 東京都 at 3, 6
    // and 9 bytes. Offset 9 starts at は, and 12 is the end of the text, where nothing can match.
    const auto matches = system.commonPrefixSearch(text, 0);
    ASSERT_EQ(matches.size(), 3u);
    EXPECT_EQ(matches[0].length, 3);
    EXPECT_EQ(matches[1].length, 6);
    EXPECT_EQ(matches[2].length, 9);
    std::vector<std::int64_t> lengths;
    for (const Entry& entry : system.entries(text, 0)) lengths.push_back(entry.byteLength);
    EXPECT_EQ(lengths, (std::vector<std::int64_t>{3, 6, 9}));
    EXPECT_EQ(system.entries(text, 9).size(), 1u);
    EXPECT_TRUE(system.commonPrefixSearch("x東京", 0).empty());
    EXPECT_TRUE(system.commonPrefixSearch(text, 12).empty());
    // Without an offset the whole text must be one key, so the prefixes found above don't count.
    EXPECT_TRUE(system.entries(std::string("東京都は")).empty());

    // Two records for one key, in record order.
    const auto i = system.entries(std::string("い"));
    ASSERT_EQ(i.size(), 2u);
    EXPECT_EQ(i[0].leftID, 1);
    EXPECT_EQ(i[0].cost, 100);
    EXPECT_EQ(i[1].leftID, 2);
    EXPECT_EQ(i[1].cost, 150);

    // at(0) throws when the key is missing, which fails the test instead of reading an absent
    // entry.
    const auto feature = [&](const char* key) { return system.feature(system.entries(std::string(key)).at(0).featureOffset); };
    EXPECT_EQ(feature("東京"), (Feature{"東京", "トーキョー", "トウキョウ"}));
    EXPECT_EQ(feature("本"), (Feature{"本", "", "ホン"}));
    EXPECT_EQ(feature("山"), (Feature{"山", "", ""}));
    EXPECT_EQ(feature("川"), (Feature{"川", "カ*ワ", "カワ"}));
    // The features' length is one past the last byte and -1 lies before the first; both give an
    // empty feature instead of an error.
    EXPECT_EQ(system.feature(static_cast<std::int64_t>(system.featuresLength())), Feature{});
    EXPECT_EQ(system.feature(-1), Feature{});
    // The same fields undecoded, "*" cleared but "カ*ワ" kept.
    const auto bytes = [&](const char* key) {
        const auto found = system.featureBytes(system.entries(std::string(key)).at(0).featureOffset);
        return std::vector<std::string_view>{found.head, found.pron, found.kana};
    };
    EXPECT_EQ(bytes("東京"), (std::vector<std::string_view>{"東京", "トーキョー", "トウキョウ"}));
    EXPECT_EQ(bytes("本"), (std::vector<std::string_view>{"本", "", "ホン"}));
    EXPECT_EQ(bytes("川"), (std::vector<std::string_view>{"川", "カ*ワ", "カワ"}));
    EXPECT_TRUE(system.featureBytes(-1).head.empty() && system.featureBytes(-1).kana.empty());
    // The order of the two context numbers matters, as 40 and 25 show. There are three contexts,
    // so 3 is out of range on either side and costs 0.
    EXPECT_EQ(dictionary.connectionCost(1, 2), 40);
    EXPECT_EQ(dictionary.connectionCost(2, 1), 25);
    EXPECT_EQ(dictionary.connectionCost(3, 0), 0);
    EXPECT_EQ(dictionary.connectionCost(0, 3), 0);
}

// A lexicon made by hand: keys "a" (3 records from index 10 of 12), "ab" reached through a
// damaged unit, "c" whose leaf holds the most negative base.
std::string craftedLexicon() {
    // Leaves room for the highest unit used, 400. A unit is 8 bytes: a signed base and a check
    // value.
    constexpr std::uint32_t units = 402;
    std::string darts(8 * units, '\0');
    // The cast keeps the bit pattern of a negative base, which marks a leaf.
    const auto unit = [&](std::uint32_t index, std::int32_t base, std::uint32_t check) {
        put32(darts, 8 * index, static_cast<std::uint32_t>(base));
        put32(darts, 8 * index + 4, check);
    };
    // From a unit with base b, a byte c leads to unit b + c + 1, whose check must equal b. The
    // root has base 1, so 'a' (97) leads to unit 99.
    unit(0, 1, 0);
    unit(1 + 'a' + 1, 200, 1);
    // A leaf stores its value v as -(v + 1). Here v is 10·256 + 3 = 2563: the first record is 10
    // and the low eight bits give the count, 3.
    unit(200, -((10 << 8 | 3) + 1), 200);
    // A negative base on a unit reached by a letter: following it would give an index before the
    // start of the array.
    unit(200 + 'b' + 1, -5, 200);
    unit(1 + 'c' + 1, 400, 1);
    // The value is -(base) - 1 = 2147483647. Negating this base overflows 32 bits, so the reader
    // has to compute it in a wider type.
    unit(400, INT32_MIN, 400);
    std::string tokens;
    // The zero bytes are appended as characters because a literal would end at the first one. The
    // second feature starts at byte 6, where odd records point; the last record points to 1000,
    // outside the section.
    const std::string features = std::string("x,y,z") + '\0' + "*,p" + '\0';
    for (std::uint16_t k = 0; k < 12; ++k)
        tokens += u16(k) + u16(k + 1) + u16(0) + u16(static_cast<std::uint16_t>(-k)) + u32(k == 11 ? 1000 : 6 * (k % 2)) +
                  u32(0);
    // The section sizes come from the built strings, so the header agrees with the body and the
    // file passes validation; the damage lies inside the sections.
    return u32(0) + u32(102) + u32(0) + u32(12) + u32(3) + u32(3) + u32(8 * units) +
           u32(static_cast<std::uint32_t>(tokens.size())) + u32(static_cast<std::uint32_t>(features.size())) + u32(0) +
           std::string(32, '\0') + darts + tokens + features;
}

TEST(JapaneseMecabDictionaryTest, CraftedLexiconStaysInBounds) {
    TempDir dir;
    FileIO::write(dir / "sys.dic", craftedLexicon());
    const Dictionary::Lexicon lexicon(dir / "sys.dic");
    EXPECT_EQ(lexicon.tokenCount(), 12u);
    const std::int64_t a = (10 << 8) | 3;
    EXPECT_EQ(lexicon.commonPrefixSearch("a", 0), (std::vector<Match>{{a, 1}}));
    // The transition on "b" lands on a leaf: the search ends with what it found.
    EXPECT_EQ(lexicon.commonPrefixSearch("abc", 0), (std::vector<Match>{{a, 1}}));
    EXPECT_EQ(lexicon.commonPrefixSearch("xa", 1), (std::vector<Match>{{a, 1}}));
    const auto entries = lexicon.entries("ab", 0);
    // Fatal, because the next lines read both entries.
    ASSERT_EQ(entries.size(), 2u);  // records 10 and 11; 12 lies past the token section
    EXPECT_EQ(entries[0], (Entry{1, 10, 11, -10, 0}));
    EXPECT_EQ(entries[1], (Entry{1, 11, 12, -11, 1000}));
    EXPECT_EQ(lexicon.feature(entries[0].featureOffset), (Feature{"x", "y", "z"}));
    // A lone * is cleared from the first field, and the third field, absent from this record, is
    // empty.
    EXPECT_EQ(lexicon.feature(6), (Feature{"", "p", ""}));
    EXPECT_EQ(lexicon.feature(entries[1].featureOffset), Feature{});
    // The search reports the decoded value as it stands. Its first record would be number 8388607,
    // far past the 12 that exist, so entries() returns none.
    EXPECT_EQ(lexicon.commonPrefixSearch("c", 0), (std::vector<Match>{{INT32_MAX, 1}}));
    EXPECT_TRUE(lexicon.entries("c", 0).empty());
    // 'd' leads to unit 102, which is zeroed: its check is 0 and not 1, so there is no transition.
    EXPECT_TRUE(lexicon.entries(std::string("d")).empty());
}

}  // namespace
}  // namespace aurivox
