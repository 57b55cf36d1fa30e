#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "aurivox/tts/chatterbox/ChatterboxError.h"
#include "aurivox/tts/chatterbox/wisp/ChatterboxWispTokenizer.h"
#include "aurivox/tts/shared/BrokenTextProperty.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonError.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using mirelo::testing::thrownBy;
using platform::foundation::FileIO;
using platform::foundation::Json;
using Tokenizer = ChatterboxWispTokenizer;

fs::path gpt2File(const std::string& name) {
    return fs::path(AURIVOX_CHATTERBOX_TOKENIZER_DATA) / "tokenizer" / name;
}

const Tokenizer& gpt2() {
    static const Tokenizer tokenizer(gpt2File("vocab.json"), gpt2File("merges.txt"), gpt2File("added_tokens.json"));
    return tokenizer;
}

TEST(ChatterboxWispTokenizer, EncodesAsGpt2sReferenceEncoderDoes) {
    const Json oracle = platform::foundation::JsonText::parse(
        FileIO::read(fs::path(AURIVOX_CHATTERBOX_TOKENIZER_DATA) / "oracle.json"));
    ASSERT_GE(oracle.size(), 10u);
    for (const auto& item : oracle) {
        const std::string text = item["text"].get<std::string>();
        const std::vector<std::int64_t> expected = item["ids"].get<std::vector<std::int64_t>>();
        EXPECT_EQ(gpt2().encode(text), expected) << text;
    }
    EXPECT_TRUE(gpt2().encode("").empty());
}

TEST(ChatterboxWispTokenizer, AddedTokensCutTheTextLongestFirstByCharacter) {
    const auto& tokenizer = gpt2();
    // Longest first; equal lengths keep the file's order.
    ASSERT_EQ(tokenizer.addedTokens().size(), 6u);
    EXPECT_EQ(tokenizer.addedTokens()[0].first, "<|caf\u00e9|>");
    EXPECT_EQ(tokenizer.addedTokens()[1].first, "[SPACE]!");
    const auto hello = tokenizer.encode("Hello");
    const auto world = tokenizer.encode(" world");
    std::vector<std::int64_t> expected = hello;
    expected.push_back(50257);
    expected.insert(expected.end(), world.begin(), world.end());
    EXPECT_EQ(tokenizer.encode("Hello[START] world"), expected);
    // "[SPACE]!" wins over its prefix "[SPACE]".
    EXPECT_EQ(tokenizer.encode("[SPACE]![SPACE]"), (std::vector<std::int64_t>{50260, 50259}));
    // Canonically equivalent text matches: "e" + U+0301 for "é".
    EXPECT_EQ(tokenizer.encode("<|cafe\u0301|>"), (std::vector<std::int64_t>{50261}));
    // A match ends on a character boundary: "]" with a combining mark after it is another
    // character than "]", so "[STOP]" does not match there and the text is encoded as it is.
    EXPECT_EQ(tokenizer.encode("[STOP]\u0301").front(), tokenizer.encode("[").front());
    // Bytes that are no UTF-8 still cut and encode byte by byte.
    const auto invalid = tokenizer.encode("\xff[START]\xfe");
    ASSERT_EQ(invalid.size(), 3u);
    EXPECT_EQ(invalid[1], 50257);
    EXPECT_NO_THROW(Tokenizer::puncNorm("\xff\xfe  x"));
}

class ChatterboxWispTokenizerFilesTest : public ::testing::Test {
protected:
    fs::path file(const std::string& name, const std::string& text) {
        const fs::path path = temp / name;
        FileIO::write(path, text);
        return path;
    }
    Tokenizer make(const std::string& vocab, const std::string& merges, const std::string& added = "{}") {
        return Tokenizer(file("vocab.json", vocab), file("merges.txt", merges), file("added_tokens.json", added));
    }
    std::string failure(const std::string& vocab, const std::string& merges, const std::string& added) {
        return thrownBy<ChatterboxError>([&] { make(vocab, merges, added); }).errorDescription();
    }
    mirelo::testing::TempDir temp;
};

TEST_F(ChatterboxWispTokenizerFilesTest, OneMergePerPassLowestRankThenLeftmost) {
    // The header line is skipped: "a b" gets rank 0; a repeated line takes its later rank.
    const auto tokenizer = make(R"({"a":0,"b":1,"ab":2,"abab":3,"aba":4,"c":5,"bc":6})",
                                "#version: 0.2\n\na b\nab ab\nb c\nab a\nb c\n");
    // "abab": pass 1 merges the left "a b", pass 2 the right one, pass 3 "ab ab".
    EXPECT_EQ(tokenizer.encode("abab"), (std::vector<std::int64_t>{3}));
    // "abc": "a b" (rank 0) before "b c" (rank 4, its later line).
    EXPECT_EQ(tokenizer.encode("abc"), (std::vector<std::int64_t>{2, 5}));
    // "aba": "a b" then "ab a".
    EXPECT_EQ(tokenizer.encode("aba"), (std::vector<std::int64_t>{4}));
    // Pieces without an entry are dropped: "d" and the space before "c".
    EXPECT_EQ(tokenizer.encode("d c"), (std::vector<std::int64_t>{5}));
    EXPECT_EQ(tokenizer.encode("ab d"), (std::vector<std::int64_t>{2}));
}

TEST_F(ChatterboxWispTokenizerFilesTest, ReadingFailuresAndValidation) {
    const std::string prefix = "Chatterbox asset is malformed: ";
    EXPECT_EQ(failure("[1]", "", "{}"), prefix + "vocab.json: not an object");
    EXPECT_EQ(failure(R"({"a":1.5})", "", "{}"), prefix + "vocab.json: non-integer id for 'a'");
    EXPECT_EQ(failure(R"({"a":"1"})", "", "{}"), prefix + "vocab.json: non-integer id for 'a'");
    EXPECT_EQ(failure("{}", "", "3"), prefix + "added_tokens.json: not an object");
    EXPECT_EQ(failure("{}", "", R"({"x":[1]})"), prefix + "added_tokens.json: non-integer id for 'x'");
    EXPECT_EQ(failure("{}", "", R"({"":7})"), prefix + "added_tokens.json: empty added token");
    EXPECT_THROW(make("{", ""), platform::foundation::JsonError);
    EXPECT_THROW(Tokenizer(temp / "none.json", temp / "none.txt", temp / "none2.json"), std::exception);

    const auto tokenizer = make(R"({"a":0,"b":9})", "", R"({"[X]":4})");
    EXPECT_NO_THROW(tokenizer.validate(10));
    EXPECT_EQ(thrownBy<ChatterboxError>([&] { tokenizer.validate(9); }).errorDescription(),
              prefix + "vocab id 9 for 'b' outside 0..<9");
    const auto added = make(R"({"a":0})", "", R"({"[X]":10})");
    EXPECT_EQ(thrownBy<ChatterboxError>([&] { added.validate(10); }).errorDescription(),
              prefix + "added-token id 10 for '[X]' outside 0..<10");
    EXPECT_NO_THROW(gpt2().validate(50276));
}

TEST(ChatterboxWispTokenizer, ByteTableIsGpt2s) {
    const auto& table = Tokenizer::bytesToUnicode();
    EXPECT_EQ(table['A'], "A");
    EXPECT_EQ(table[' '], "\u0120");
    EXPECT_EQ(table[0], "\u0100");
    EXPECT_EQ(table['\n'], "\u010A");
    EXPECT_EQ(table[127], "\u0121");
    EXPECT_EQ(table[173], "\u0143");
    EXPECT_EQ(table[174], "\u00AE");
    EXPECT_EQ(table[255], "\u00FF");
}

TEST(ChatterboxWispTokenizer, PunctuationNormalisation) {
    struct Case {
        std::string text;
        std::string normalised;
    };
    for (const Case& c : {
             Case{"", "You need to add some text for me to talk."},
             Case{"   ", ""},
             Case{"hello world", "Hello world."},
             Case{" hello", "hello."},
             Case{"Note: yes", "Note, yes."},
             Case{"a - b", "A - b."},
             Case{"Wait\u2026 what", "Wait,  what."},
             Case{"Stop\u2026", "Stop,"},
             Case{"Is it?", "Is it?"},
             Case{"Well,", "Well,"},
             Case{"one\t\ttwo\nthree\u00A0 four", "One two three four."},
             Case{"\u00e9t\u00e9 \u2014 \u2013 \u201cq\u201d \u2018s\u2019", "\u00c9t\u00e9 - - \"q\" 's'."},
             Case{"a , b", "A, b."},
             Case{"\u00dfig", "SSig."},
             Case{"Done!", "Done!"},
             Case{"end -", "End -"},
         }) {
        EXPECT_EQ(Tokenizer::puncNorm(c.text), c.normalised) << c.text;
    }
}

// GPT-2's tokenizer gives ids for any bytes, broken UTF-8 included (the manager's own test speaks
// a few such texts whole).
TEST(ChatterboxWispTokenizer, TextThatIsNotValidUtf8IsEncodedOrRefusedWithTheEnginesError) {
    testing::BrokenTextProperty<ChatterboxError>::check(2000, [](const std::string& text) {
        gpt2().encode(Tokenizer::puncNorm(text));
        gpt2().encode(text);
    });
}

}  // namespace
}  // namespace aurivox
