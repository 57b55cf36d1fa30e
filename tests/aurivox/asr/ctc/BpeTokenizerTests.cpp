/*
 * Tests the BPE tokenizer and the CTC tokenizer built on it, using small tokenizer.json files
 * written to a temporary folder. A test starts from one good description, changes a single part,
 * writes it and loads the folder, so a difference in the outcome comes from that change. Encoding
 * normalises the text, splits it into characters, merges pairs by rank and looks the pieces up,
 * first among the added tokens and then in the vocabulary. The same broken folders go through both
 * loaders, which shows how failures of the inner tokenizer appear in the outer one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/BpeTokenizer.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcTokenizer.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/FixedEnvironment.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonError.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using mirelo::testing::thrownBy;
using platform::foundation::FileIO;
using platform::foundation::Json;

namespace {

namespace fs = std::filesystem;

// A small BPE description in the layout of a Parakeet CTC model's tokenizer.json, with the
// keys the tokenizer ignores around it.
Json smallTokenizer() {
    Json vocab = {{"<unk>", 0}, {"\u2581", 1}, {"a", 2},  {"aa", 3},  {"n", 4},     {"e", 5},      {"w", 6},
                  {"y", 7},     {"o", 8},      {"r", 9},  {"k", 10},  {"ew", 11},   {"\u2581n", 12}, {"\u2581new", 13},
                  {"or", 14},   {"yor", 15},   {"york", 16}, {"\u2581york", 17}, {"f", 18}, {"i", 19}, {"fi", 20},
                  {"x", 21},    {"z", 22},     {"xy", 23}, {"yz", 24}};
    // A merge's position in this list is its rank, and a lower rank is applied first. The second
    // "x y" would rank behind "y z" if it replaced the first, and the last three entries are no
    // valid pairs.
    Json merges = {"a a", "e w", "\u2581 n", "\u2581n ew", "o r", "y or", "yor k", "\u2581 york", "f i",
                   "x y", "y z", "x y", "nomerge", "dangling ", ""};
    return {{"version", "1.0"},
            {"normalizer", nullptr},
            {"pre_tokenizer", {{"type", "Metaspace"}}},
            {"added_tokens", Json::array({{{"id", 40}, {"content", "k"}, {"special", false}}})},
            {"model", {{"type", "BPE"}, {"vocab", vocab}, {"merges", merges}, {"unk_token", "<unk>"}}}};
}

class BpeFile : public ::testing::Test {
protected:
    // Returns the folder, not the file, because both loaders take a folder and look for
    // tokenizer.json in it. A later call in the same test overwrites the file.
    fs::path write(const Json& document) {
        FileIO::write(temp / "tokenizer.json", document.dump());
        return temp.path();
    }
    // Each call starts from a fresh description, so changes do not add up within a test.
    BpeTokenizer loadWith(const std::function<void(Json&)>& change) {
        Json document = smallTokenizer();
        change(document);
        return BpeTokenizer::load(write(document));
    }

    mirelo::testing::TempDir temp;
};

// boundary says whether a word mark is put in front of the text; ids is the complete expected
// result.
struct EncodingCase {
    const char* text;
    bool boundary;
    std::vector<int> ids;
};

TEST_F(BpeFile, EncodesByLowestRankLeftmostPairAllMergedInOnePass) {
    const BpeTokenizer tokenizer = BpeTokenizer::load(write(smallTokenizer()));
    // "new york" with the mark starts as ▁ n e w ▁ y o r k. The merges make ew, ▁n, ▁new, or, yor,
    // york and ▁york in that order, which gives 13 and 17. Without the leading mark, n has nothing
    // to join on its left and remains beside ew. In "xyz" the pair x y wins with its first rank,
    // 9, against 10 for y z.
    const EncodingCase cases[] = {
        {"aaa", false, {3, 2}},                 // (a, a) joins the first two; the third stays
        {"aaaa", false, {3, 3}},                // both pairs in the same pass
        {"new york", true, {13, 17}},           // ▁new ▁york
        {"new york", false, {4, 11, 17}},       // n ew ▁york
        {"NEW York", true, {13, 17}},           // lower-cased first
        {"new  york", true, {13, 1, 17}},       // two spaces keep two marks
        {"\uff2e\uff25\uff37", true, {13}},     // full-width letters: their compatibility form
        {"\ufb01", false, {20}},                // the ligature fi
        {"FI", false, {20}},
        {"xyz", false, {23, 22}},               // a pair listed twice keeps its first rank
        {"k", false, {40}},                     // the added token before the vocabulary
        {"q", false, {0}},                      // unknown: "<unk>"
        {"a\tb", false, {2, 0, 0}},             // a tab is no space; b is unknown
        {"", false, {}},
        {"", true, {1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tokenizer.encode(c.text, true, c.boundary), c.ids) << c.text << (c.boundary ? " (mark)" : "");
    // The second argument makes no difference to the ids; it is the third that controls the mark.
    EXPECT_EQ(tokenizer.encode("aaa", false, false), tokenizer.encode("aaa", true, false));
}

TEST_F(BpeFile, MergeStringsSplitOnceAndBadOnesAreSkipped) {
    const BpeTokenizer tokenizer = loadWith([](Json& document) {
        // A string is split at the first space after any leading ones, and the rest stays whole:
        // "a b c" gives a and "b c", "a  b" gives a and " b". Strings left with one part or none
        // are dropped without an error.
        document["model"]["merges"] = {"a b c", "  x y", "a  b", "ab", "a ", " ", ""};
    });
    const std::vector<BpeTokenizer::Merge> expected{{"a", "b c"}, {"x", "y"}, {"a", " b"}};
    EXPECT_EQ(tokenizer.merges(), expected);
}

TEST_F(BpeFile, WithoutMergesEveryCharacterIsASymbol) {
    const BpeTokenizer tokenizer = loadWith([](Json& document) { document["model"]["merges"] = Json::array(); });
    // An empty merge list is valid, unlike a missing one: the text stays split into ▁, n, e and w.
    EXPECT_EQ(tokenizer.encode("new", false, true), (std::vector<int>{1, 4, 5, 6}));
}

TEST_F(BpeFile, TheUnknownIdFallsFromAddedTokensToTheVocabularyToZero) {
    const auto unknownId = [&](const std::function<void(Json&)>& change) {
        return loadWith(change).encode("q", false, false);
    };
    // The added token's 77 wins although the vocabulary also has an entry for "<unk>". Without an
    // added one the vocabulary's 5 is used, and without either the id is 0.
    EXPECT_EQ(unknownId([](Json& document) {
                  document["added_tokens"].push_back({{"content", "<unk>"}, {"id", 77}});
                  document["model"]["vocab"]["<unk>"] = 5;
              }),
              std::vector<int>{77});
    EXPECT_EQ(unknownId([](Json& document) { document["model"]["vocab"]["<unk>"] = 5; }), std::vector<int>{5});
    EXPECT_EQ(unknownId([](Json& document) { document["model"]["vocab"].erase("<unk>"); }), std::vector<int>{0});
}

TEST_F(BpeFile, AddedTokensNeedAnArrayOfObjectsWithContentAndId) {
    const auto added = [&](Json tokens) {
        return loadWith([&](Json& document) { document["added_tokens"] = tokens; }).addedTokens();
    };
    using Added = std::unordered_map<std::string, int>;
    // The list is taken as a whole or not at all, so the number 7 also costs the good entry beside
    // it.
    EXPECT_EQ(added(Json::array({{{"content", "k"}, {"id", 40}}, 7})), Added{});  // one non-object: none at all
    EXPECT_EQ(added(Json::object()), Added{});
    // Among objects the check is per entry: one without an id, one with a numeric content and one
    // with a text id are skipped, while the rest are kept.
    EXPECT_EQ(added(Json::array({{{"content", "k"}, {"id", 40}},
                                 {{"content", "k"}, {"id", 41}},
                                 {{"content", "z"}},
                                 {{"content", 5}, {"id", 1}},
                                 {{"content", "w"}, {"id", "9"}}})),
              (Added{{"k", 41}}));  // a later entry replaces an earlier one
    // The field is optional, so leaving it out gives no added tokens and no failure.
    EXPECT_EQ(loadWith([](Json& document) { document.erase("added_tokens"); }).addedTokens(), Added{});
}

// change breaks one part of a good description; errorCase and text are what the loader must then
// report.
struct BrokenCase {
    const char* name;
    std::function<void(Json&)> change;
    BpeTokenizerError::Case errorCase;
    const char* text;
};

TEST_F(BpeFile, MalformedDescriptionsFailWithTheirField) {
    // A field of the wrong type counts as missing: a numeric type gives the same error as none,
    // and only a readable text other than "BPE" is called unsupported. The vocabulary and the
    // merges are required and strict, so a single text id rejects the whole vocabulary, in
    // contrast to the lenient added tokens.
    const BrokenCase cases[] = {
        {"root array", [](Json& d) { d = Json::array({1}); }, BpeTokenizerError::Case::invalidJSON,
         "Invalid JSON: Root is not a dictionary"},
        {"no model", [](Json& d) { d.erase("model"); }, BpeTokenizerError::Case::missingField,
         "Missing required field: model"},
        {"model not an object", [](Json& d) { d["model"] = "BPE"; }, BpeTokenizerError::Case::missingField,
         "Missing required field: model"},
        {"no type", [](Json& d) { d["model"].erase("type"); }, BpeTokenizerError::Case::missingField,
         "Missing required field: model.type"},
        {"numeric type", [](Json& d) { d["model"]["type"] = 1; }, BpeTokenizerError::Case::missingField,
         "Missing required field: model.type"},
        {"other type", [](Json& d) { d["model"]["type"] = "WordPiece"; },
         BpeTokenizerError::Case::unsupportedTokenizerType,
         "Unsupported tokenizer type: WordPiece. Only 'BPE' is supported."},
        {"vocab with a text id", [](Json& d) { d["model"]["vocab"]["a"] = "2"; },
         BpeTokenizerError::Case::missingField, "Missing required field: model.vocab"},
        {"vocab as a list", [](Json& d) { d["model"]["vocab"] = Json::array({"a"}); },
         BpeTokenizerError::Case::missingField, "Missing required field: model.vocab"},
        {"merges as pairs", [](Json& d) { d["model"]["merges"] = Json::array({Json::array({"a", "a"})}); },
         BpeTokenizerError::Case::missingField, "Missing required field: model.merges"},
        {"no merges", [](Json& d) { d["model"].erase("merges"); }, BpeTokenizerError::Case::missingField,
         "Missing required field: model.merges"},
    };
    for (const auto& c : cases) {
        Json document = smallTokenizer();
        c.change(document);
        const fs::path folder = write(document);
        const auto error = thrownBy<BpeTokenizerError>([&] { BpeTokenizer::load(folder); });
        EXPECT_EQ(error.errorCase(), c.errorCase) << c.name;
        EXPECT_STREQ(error.what(), c.text) << c.name;
        // The CTC tokenizer wraps the same failure.
        const auto wrapped = thrownBy<CtcTokenizerError>([&] { CtcTokenizer::load(folder); });
        EXPECT_EQ(wrapped.errorCase(), CtcTokenizerError::Case::initializationFailed) << c.name;
        // The wrapped message keeps the inner one in full behind its own prefix, so the field at
        // fault can still be read from it.
        EXPECT_EQ(std::string(wrapped.what()), std::string("Failed to initialize HuggingFace tokenizer: ") + c.text);
    }
}

TEST_F(BpeFile, AnIdToPieceMapNamedTokenizerJsonIsNoBpeDescription) {
    // This is valid JSON and an object, so it passes the root check and fails at the first
    // required field. detail() gives that field's name without the rest of the message.
    const fs::path folder = write(Json{{"0", "<unk>"}, {"1", "\u2581a"}});
    EXPECT_EQ(thrownBy<BpeTokenizerError>([&] { BpeTokenizer::load(folder); }).detail(), "model");
}

TEST_F(BpeFile, AFileThatIsNoJsonFailsWithTheParseError) {
    // The text breaks off after the colon. BpeTokenizer lets the parser's own error through, while
    // CtcTokenizer turns it into initializationFailed and keeps the original as the underlying
    // error.
    FileIO::write(temp / "tokenizer.json", "{\"model\": ");
    thrownBy<platform::foundation::JsonError>([&] { BpeTokenizer::load(temp.path()); });
    const auto wrapped = thrownBy<CtcTokenizerError>([&] { CtcTokenizer::load(temp.path()); });
    EXPECT_EQ(wrapped.errorCase(), CtcTokenizerError::Case::initializationFailed);
    EXPECT_TRUE(wrapped.underlyingError());
}

TEST_F(BpeFile, AMissingFileIsNotFoundByBoth) {
    const fs::path file = temp / "tokenizer.json";
    const auto bpe = thrownBy<BpeTokenizerError>([&] { BpeTokenizer::load(temp.path()); });
    EXPECT_EQ(bpe.errorCase(), BpeTokenizerError::Case::fileNotFound);
    EXPECT_EQ(std::string(bpe.what()), "tokenizer.json not found at " + file.string());
    // A missing file is not wrapped like the other failures: the CTC tokenizer reports its own
    // case, with the path in file() and the same message as the inner tokenizer.
    const auto ctc = thrownBy<CtcTokenizerError>([&] { CtcTokenizer::load(temp.path()); });
    EXPECT_EQ(ctc.errorCase(), CtcTokenizerError::Case::tokenizerNotFound);
    EXPECT_EQ(ctc.file(), file);
    EXPECT_EQ(std::string(ctc.what()), "tokenizer.json not found at " + file.string());
}

TEST_F(BpeFile, TheCtcTokenizerOffersBothEncodings) {
    const CtcTokenizer tokenizer = CtcTokenizer::load(write(smallTokenizer()));
    // encode puts the mark in front and encodeWithoutBoundary does not. encodeVariants returns
    // both results in that order, so callers can rely on the marked form coming first.
    EXPECT_EQ(tokenizer.encode("new york"), (std::vector<int>{13, 17}));
    EXPECT_EQ(tokenizer.encodeWithoutBoundary("new york"), (std::vector<int>{4, 11, 17}));
    EXPECT_EQ(tokenizer.encodeVariants("new york"),
              (std::vector<std::vector<int>>{{13, 17}, {4, 11, 17}}));
    // An unknown character gives "<unk>" either way, and the mark alone is unknown here.
    const CtcTokenizer noMark = CtcTokenizer::load(write([] {
        Json document = smallTokenizer();
        document["model"]["vocab"].erase("\u2581");
        return document;
    }()));
    // With the mark, "q" is two unknown symbols and gives 0 twice; without it there is one. For
    // empty text the mark alone gives one 0, and the other variant is an empty list that is still
    // returned, so the result has two entries here too.
    EXPECT_EQ(noMark.encodeVariants("q"), (std::vector<std::vector<int>>{{0, 0}, {0}}));
    EXPECT_EQ(noMark.encodeVariants(""), (std::vector<std::vector<int>>{{0}, {}}));
}

TEST(CtcTokenizerFolder, TheDefaultFolderIsTheSmallModelsCacheFolder) {
    using platform::foundation::FixedEnvironment;
    // The data folder is looked for in a fixed order: XDG_DATA_HOME, then .local/share under HOME,
    // then the same under the home folder passed as the second argument. The environment is passed
    // in, so the result does not depend on the machine running the test.
    EXPECT_EQ(CtcTokenizer::defaultModelDirectory(FixedEnvironment{{"XDG_DATA_HOME", "/data"}}),
              fs::path("/data/Aurivox/Models/parakeet-ctc-110m-coreml"));
    EXPECT_EQ(CtcTokenizer::defaultModelDirectory(FixedEnvironment{{"HOME", "/home/u"}}),
              fs::path("/home/u/.local/share/Aurivox/Models/parakeet-ctc-110m-coreml"));
    EXPECT_EQ(CtcTokenizer::defaultModelDirectory(FixedEnvironment{}, fs::path("/users/v")),
              fs::path("/users/v/.local/share/Aurivox/Models/parakeet-ctc-110m-coreml"));
    const auto error = thrownBy<CtcTokenizerError>([] {
        // A relative XDG_DATA_HOME does not count. With no HOME and an explicitly empty home
        // folder nothing is left to fall back on, and the call fails instead of returning a
        // relative path.
        CtcTokenizer::defaultModelDirectory(FixedEnvironment{{"XDG_DATA_HOME", "relative"}},
                                            std::optional<fs::path>());
    });
    EXPECT_EQ(error.errorCase(), CtcTokenizerError::Case::applicationSupportNotFound);
    EXPECT_STREQ(error.what(), "Application Support directory not found");
}

}  // namespace
