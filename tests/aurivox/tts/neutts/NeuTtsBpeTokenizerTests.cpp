/*
 * Tests NeuTtsBpeTokenizer on two kinds of tokenizer.json: Qwen's real file, checked against
 * recorded reference ids, and small files built in memory where every expected id can be worked
 * out by hand. Encoding splits the text with a regular expression, maps bytes to printable
 * symbols, joins neighbouring symbols by merge rank and looks up what is left in the vocabulary.
 * The later tests cover reading the file: where the split pattern comes from, which entries are
 * skipped, and which are refused with an error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "aurivox/tts/neutts/NeuTtsTestModels.h"
#include "aurivox/tts/neutts/tokenizer/NeuTtsBpeTokenizer.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonError.h"
#include "platform/foundation/RegexError.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

using platform::foundation::FileIO;
using platform::foundation::Json;
using Ids = std::vector<std::int64_t>;
using Error = NeuTtsBpeTokenizer::TokenizerError;
using NeuTtsBpeTokenizerModels = testing::NeuTtsTestModels;

// Built at the first call and shared by the tests as a constant, so the real file is parsed once
// per process. If the constructor throws, the next call tries again.
const NeuTtsBpeTokenizer& neuTtsBpeTokenizerQwen() {
    static const NeuTtsBpeTokenizer tokenizer(NeuTtsBpeTokenizerModels::qwenTokenizer());
    return tokenizer;
}

// A hand-made tokenizer.json: one id per byte character, the given merges and pre-tokenizer.
class SmallTokenizerFile {
public:
    // Open to the tests, which edit it before load(). Later edits do not reach a tokenizer already
    // loaded.
    Json document = Json::object();

    SmallTokenizerFile() {
        Json vocab = Json::object();
        const auto& table = ByteLevelBpe::bytesToUnicode();
        // Each byte's symbol gets the byte's own value as id, so expected ids can be written as
        // characters: 'l' is 108. Without merges a text encodes to its bytes.
        for (int b = 0; b < 256; ++b) vocab[table[static_cast<std::size_t>(b)]] = b;
        document["model"] = {{"vocab", vocab}, {"merges", Json::array()}};
    }
    void vocab(const std::string& token, std::int64_t id) { document["model"]["vocab"][token] = id; }
    // Writes the document afresh on each call, so a test may load, change the document and load
    // again.
    NeuTtsBpeTokenizer load() {
        const auto path = folder.path() / "tokenizer.json";
        FileIO::write(path, platform::foundation::JsonText::write(document));
        return NeuTtsBpeTokenizer(path);
    }

private:
    // Removed together with this object. A tokenizer may outlive it, so it must have read all it
    // needs by the end of its constructor.
    mirelo::testing::TempDir folder;
};

TEST(NeuTtsBpeTokenizerTest, QwensRealFileEncodesAsItsReferenceImplementation) {
    const auto& cases = NeuTtsBpeTokenizerModels::qwenOracle()["texts"];
    // Keeps a short or empty list of recorded cases from passing the loop without testing
    // anything.
    ASSERT_GE(cases.size(), 10u);
    for (const auto& item : cases) {
        const auto text = item["text"].get<std::string>();
        EXPECT_EQ(neuTtsBpeTokenizerQwen().encode(text), item["ids"].get<Ids>()) << text;
    }
}

TEST(NeuTtsBpeTokenizerTest, QwensFileTakesTheSplitOfItsSequence) {
    // The real file's pattern splits digits one by one and lets a leading space join a word
    // through U+0120.
    EXPECT_EQ(neuTtsBpeTokenizerQwen().splitPattern(), NeuTtsBpeTokenizer::defaultPattern);
    // One id per digit: in this vocabulary the digit d has the id 15 + d, so 2, 0, 2, 4 give 17,
    // 15, 17, 19.
    EXPECT_EQ(neuTtsBpeTokenizerQwen().encode("2024"), (Ids{17, 15, 17, 19}));
    EXPECT_EQ(neuTtsBpeTokenizerQwen().encode(" hello"), Ids{neuTtsBpeTokenizerQwen().vocab().at("\u0120hello")});
    EXPECT_NE(neuTtsBpeTokenizerQwen().encode(" hello"), neuTtsBpeTokenizerQwen().encode("hello"));
    EXPECT_TRUE(neuTtsBpeTokenizerQwen().encode("").empty());
}

TEST(NeuTtsBpeTokenizerTest, SpecialTokensComeFromTheAddedTokensAndAreNeverMatchedInText) {
    const auto& tokens = NeuTtsBpeTokenizerModels::qwenOracle()["tokens"];
    for (const auto& [text, id] : tokens.items()) EXPECT_EQ(neuTtsBpeTokenizerQwen().tokenId(text), id.get<std::int64_t>()) << text;
    // Speech tokens have consecutive ids, so the token for a code is found by adding the code to
    // the id of <|speech_0|>.
    EXPECT_EQ(neuTtsBpeTokenizerQwen().tokenId("<|speech_65535|>"), tokens["<|speech_0|>"].get<std::int64_t>() + 65535);
    EXPECT_EQ(neuTtsBpeTokenizerQwen().tokenId("hello"), neuTtsBpeTokenizerQwen().vocab().at("hello"));  // the vocabulary after the added tokens
    EXPECT_EQ(neuTtsBpeTokenizerQwen().tokenId("<|NOPE|>"), std::nullopt);
    EXPECT_EQ(neuTtsBpeTokenizerQwen().idLimit(), NeuTtsBpeTokenizerModels::qwenOracle()["idLimit"].get<std::int64_t>());
    // encode treats the name of a special token as ordinary text and breaks it into several
    // pieces. A caller that wants the token itself has to ask tokenId.
    const auto ids = neuTtsBpeTokenizerQwen().encode("<|TEXT_PROMPT_START|>");
    EXPECT_GT(ids.size(), 1u);
    for (const auto id : ids) EXPECT_LT(id, 151643);
}

TEST(NeuTtsBpeTokenizerTest, TheSplitPatternComesFromTheFileOrTheDefault) {
    const Json split = {{"type", "Split"}, {"pattern", {{"Regex", "\\s+|\\S+"}}}};
    // A "String" pattern is not taken as the split. Alone it leaves the default, and inside a
    // sequence it is passed over until the first "Regex" split, so the later "x" has no effect.
    const Json plain = {{"type", "Split"}, {"pattern", {{"String", " "}}}};
    const Json byteLevel = {{"type", "ByteLevel"}};
    const struct {
        const char* name;
        Json preTokenizer;
        std::string pattern;
    } cases[] = {
        {"none", nullptr, std::string(NeuTtsBpeTokenizer::defaultPattern)},
        {"a split", split, "\\s+|\\S+"},
        {"a plain-string split", plain, std::string(NeuTtsBpeTokenizer::defaultPattern)},
        {"a sequence", {{"type", "Sequence"}, {"pretokenizers", {byteLevel, plain, split, {{"type", "Split"}, {"pattern", {{"Regex", "x"}}}}}}}, "\\s+|\\S+"},
        {"a sequence without a split", {{"type", "Sequence"}, {"pretokenizers", {byteLevel}}}, std::string(NeuTtsBpeTokenizer::defaultPattern)},
    };
    for (const auto& item : cases) {
        Json root = {{"model", {{"vocab", Json::object()}, {"merges", Json::array()}}}};
        // For the null case the key is left out of the file altogether.
        if (!item.preTokenizer.is_null()) root["pre_tokenizer"] = item.preTokenizer;
        EXPECT_EQ(NeuTtsBpeTokenizer::extractSplitPattern(root), item.pattern) << item.name;
    }
}

TEST(NeuTtsBpeTokenizerTest, TheDefaultPatternSplitsDigitsAndGivesALeadingSpaceToTheWord) {
    const auto& table = ByteLevelBpe::bytesToUnicode();
    EXPECT_EQ(table[32], "\u0120");
    EXPECT_EQ(table[10], "\u010A");
    // Bytes without a printable form take the code points from U+0100 on, in byte order. Bytes 0
    // to 32 fill 33 places and 127 to 160 another 34, so 173 comes at 256 + 67, which is U+0143.
    EXPECT_EQ(table[173], "\u0143");
    EXPECT_EQ(table[65], "A");
    // The tokenizer returned here outlives `file` and its folder.
    const auto tokenizer = [&](const Json& preTokenizer) {
        SmallTokenizerFile file;
        // The position in the list is the rank. In " ab" the space and "a" (rank 1) join before "a
        // b" (rank 2) can, which leaves "b" by itself.
        file.document["model"]["merges"] = {"1 2", table[32] + " a", "a b"};
        file.vocab("12", 300);
        file.vocab(table[32] + "a", 301);
        file.vocab("ab", 302);
        if (!preTokenizer.is_null()) file.document["pre_tokenizer"] = preTokenizer;
        return file.load();
    };
    // Default: "1", "2", " ab" (the space joins the word and merges first).
    EXPECT_EQ(tokenizer(nullptr).encode("12 ab"), (Ids{'1', '2', 301, 'b'}));
    // A file's own split: "12", " ", "ab".
    const Json split = {{"type", "Split"}, {"pattern", {{"Regex", "\\S+|\\s+"}}}};
    // With this split the digits stay in one piece, so "1 2" can merge to 300. The space is its
    // own piece, so "a" is free to merge with "b" into 302.
    EXPECT_EQ(tokenizer(split).encode("12 ab"), (Ids{300, 32, 302}));
    // The ByteLevel step ahead of the split must not hide it.
    const Json sequence = {{"type", "Sequence"}, {"pretokenizers", {{{"type", "ByteLevel"}}, split}}};
    EXPECT_EQ(tokenizer(sequence).encode("12 ab"), (Ids{300, 32, 302}));
}

TEST(NeuTtsBpeTokenizerTest, BothMergeFormsMakeTheSameKeyAndTheLowestRankMergesFirst) {
    const auto& table = ByteLevelBpe::bytesToUnicode();
    const std::string space = table[32];
    for (const bool pairs : {false, true}) {
        SmallTokenizerFile file;
        const auto merge = [&](const std::string& a, const std::string& b) {
            // The same merges are written once as "a b" strings and once as ["a", "b"] pairs. Both
            // must encode alike.
            file.document["model"]["merges"].push_back(pairs ? Json::array({a, b}) : Json(a + " " + b));
        };
        // " hello" goes through the ranks in order: "l o" (0), space and "h" (1), "e l" (2), then
        // " h" with "el" (3) and " hel" with "lo" (4), ending in the single symbol with id 1000.
        merge("l", "o");
        merge(space, "h");
        merge("e", "l");
        merge(space + "h", "el");
        merge(space + "hel", "lo");
        file.document["model"]["merges"].push_back(42);  // skipped, keeps its position
        merge("lo", "w");
        // "el", " h" and " hel" get no id: symbols on the way to a merge need none, since the
        // lookup comes after the last merge.
        file.vocab(space + "hello", 1000);
        file.vocab("lo", 1001);
        file.vocab("low", 1002);
        const auto tokenizer = file.load();
        EXPECT_EQ(tokenizer.encode(" hello"), Ids{1000}) << pairs;
        EXPECT_EQ(tokenizer.encode("low"), Ids{1002}) << pairs;
        EXPECT_EQ(tokenizer.encode("lol"), (Ids{1001, 'l'})) << pairs;  // leftmost first
    }
}

TEST(NeuTtsBpeTokenizerTest, SymbolsOutsideTheVocabularyAreDropped) {
    SmallTokenizerFile file;
    // The merge applies even though "ab" has no id. The merged symbol is then dropped, with no
    // return to "a" and "b", which do have ids.
    file.document["model"]["merges"] = {"a b"};
    file.document["model"]["vocab"].erase("c");
    // An id that is a string counts as no entry and does not refuse the file.
    file.document["model"]["vocab"]["x"] = "not an id";
    const auto tokenizer = file.load();
    EXPECT_EQ(tokenizer.encode("abcx"), Ids{});  // "ab" has no id, "c" and "x" neither
    EXPECT_EQ(tokenizer.encode("cd"), Ids{'d'});
    EXPECT_EQ(tokenizer.tokenId("x"), std::nullopt);
}

TEST(NeuTtsBpeTokenizerTest, AddedTokensAreOptionalAndLaterDuplicatesWin) {
    SmallTokenizerFile file;
    EXPECT_TRUE(file.load().addedTokens().empty());
    // The second entry lacks an id and the third a content, so both are skipped. The first and
    // last share a content, and the later id 302 replaces 300.
    file.document["added_tokens"] = Json::array({{{"content", "<|a|>"}, {"id", 300}},
                                                 {{"content", "<|b|>"}},
                                                 {{"id", 301}},
                                                 {{"content", "<|a|>"}, {"id", 302}}});
    const auto tokenizer = file.load();
    EXPECT_EQ(tokenizer.addedTokens().size(), 1u);
    EXPECT_EQ(tokenizer.tokenId("<|a|>"), 302);
    // The limit is one above the largest id of both tables: 302 + 1, since the vocabulary ends at
    // 255.
    EXPECT_EQ(tokenizer.idLimit(), 303);
}

TEST(NeuTtsBpeTokenizerTest, MalformedFilesAreRefusedWithTheirDetail) {
    // The checks run in this order: root, vocabulary, merges, split pattern. The last case has
    // both bad merges and an unclosed pattern, and the merges are reported.
    const struct {
        const char* text;
        const char* detail;
    } cases[] = {
        {"[]", "root is not an object"},
        {"{}", "missing model.vocab"},
        {R"({"model": {"vocab": []}})", "missing model.vocab"},
        {R"({"model": {"vocab": {}}})", "missing model.merges"},
        {R"({"model": {"vocab": {}, "merges": {}}, "pre_tokenizer": {"type": "Split", "pattern": {"Regex": "("}}})",
         "missing model.merges"},
    };
    for (const auto& item : cases) {
        mirelo::testing::TempDir folder;
        FileIO::write(folder.path() / "tokenizer.json", item.text);
        const auto error = mirelo::testing::thrownBy<Error>([&] { NeuTtsBpeTokenizer(folder.path() / "tokenizer.json"); });
        EXPECT_EQ(error.detail(), item.detail) << item.text;
        EXPECT_EQ(error.errorDescription(), std::string("Malformed tokenizer.json: ") + item.detail);
    }
    mirelo::testing::TempDir folder;
    // With sound merges the same pattern is reached. Its error comes through as the regular
    // expression's own type, just as broken JSON below keeps the JSON reader's, so callers cannot
    // rely on TokenizerError alone.
    FileIO::write(folder.path() / "tokenizer.json", R"({"model": {"vocab": {}, "merges": []}, "pre_tokenizer": {"type": "Split", "pattern": {"Regex": "("}}})");
    EXPECT_THROW(NeuTtsBpeTokenizer(folder.path() / "tokenizer.json"), platform::foundation::RegexError);
    FileIO::write(folder.path() / "tokenizer.json", "{");
    EXPECT_THROW(NeuTtsBpeTokenizer(folder.path() / "tokenizer.json"), platform::foundation::JsonError);
}

// An id of the vocabulary or of an added token is read only from 0 to 2^31 - 1, so no speech
// token id (<|speech_0|> plus a code) and no code (an id less <|speech_0|>) can wrap: each edge
// value is refused with the tokenizer's error naming the table and the token; 0 is an id.
TEST(NeuTtsBpeTokenizerTest, IdsOutsideThirtyTwoBitsAreRefusedNamingTheToken) {
    // Just below zero, just above 2^31 - 1, both ends of 64 bits, a huge double, two numbers too
    // large for a double, and a fraction.
    const std::vector<std::string> edges = {"0",     "-1",    "2147483648", "9223372036854775807", "-9223372036854775808",
                                            "1e308", "1e999", "-1e999",     "2.5"};
    for (const bool added : {false, true}) {
        for (const std::string& edge : edges) {
            SmallTokenizerFile file;
            if (added) {
                file.document["added_tokens"] = Json::array({{{"content", "<|speech_0|>"}, {"id", "@"}}});
            } else {
                file.document["model"]["vocab"]["<|speech_0|>"] = "@";
            }
            std::string text = platform::foundation::JsonText::write(file.document);
            // The number is put into the text after writing because a Json value cannot hold
            // 1e999. The three characters replaced include the quotes, so a bare number remains.
            // "@" is also a vocabulary key (byte 64), so the placeholder has to come first in the
            // text, as it does with sorted keys: "added_tokens" before "model", and "<" before
            // "@".
            text.replace(text.find("\"@\""), 3, edge);
            mirelo::testing::TempDir folder;
            FileIO::write(folder.path() / "tokenizer.json", text);
            SCOPED_TRACE(text.substr(0, 120));
            if (edge == "0") {
                EXPECT_EQ(NeuTtsBpeTokenizer(folder.path() / "tokenizer.json").tokenId("<|speech_0|>"), 0);
                continue;
            }
            if (edge.find("e999") != std::string::npos) {  // no double holds it: the JSON reader refuses it
                EXPECT_THROW(NeuTtsBpeTokenizer(folder.path() / "tokenizer.json"), platform::foundation::JsonError);
                continue;
            }
            const auto error = mirelo::testing::thrownBy<Error>([&] { NeuTtsBpeTokenizer(folder.path() / "tokenizer.json"); });
            // rfind from position 0 compared with 0 tests for a prefix. How the id itself is
            // printed is left open.
            EXPECT_EQ(error.detail().rfind(std::string(added ? "added_tokens" : "model.vocab") + " \"<|speech_0|>\" has the id ", 0), 0u)
                << error.detail();
        }
    }
    // The largest id is read, and a non-number is still skipped.
    SmallTokenizerFile file;
    file.vocab("<|speech_0|>", 2147483647);
    file.document["model"]["vocab"]["skipped"] = "7";
    const auto tokenizer = file.load();
    EXPECT_EQ(tokenizer.tokenId("<|speech_0|>"), 2147483647);
    EXPECT_EQ(tokenizer.tokenId("skipped"), std::nullopt);
    // The limit is 2^31, one more than a signed 32-bit integer holds, so it has to be kept in a
    // wider type than the ids would need.
    EXPECT_EQ(tokenizer.idLimit(), 2147483648);
}

}  // namespace
}  // namespace aurivox
