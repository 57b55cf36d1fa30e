/*
 * Checks the way from raw text to token ids: puncNorm tidies the text, and encode puts the
 * language tag in front and turns the pieces into ids. Ordinary texts run on one shared tokenizer
 * read from the generated models folder. Rules that need a special vocabulary, such as merge
 * ranks, overlapping added tokens, malformed files and id ranges, use short JSON texts, each
 * written to a folder of its own and loaded from there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "aurivox/tts/chatterbox/ChatterboxError.h"
#include "aurivox/tts/chatterbox/ChatterboxTestModels.h"
#include "aurivox/tts/chatterbox/multilingual/ChatterboxTokenizer.h"
#include "aurivox/tts/shared/BrokenTextProperty.h"
#include "platform/foundation/FileIO.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

using Ids = std::vector<std::int64_t>;
using mirelo::testing::thrownBy;

// Ids of the hand-made tokenizer file (grapheme_mtl_test.json).
constexpr std::int64_t space = 2, a = 3, c = 5, e = 7, f = 8, h = 10, i = 11, period = 39, comma = 40, question = 41,
                       acute = 46, there = 51, world = 59, wait = 62, what = 65, tagDe = 702, tagEn = 704, tagFr = 707;

// Built on the first call and kept for the whole process, so the file is parsed once. Sharing it
// between tests works because they get only a const reference.
const ChatterboxTokenizer& tokenizer() {
    static const ChatterboxTokenizer instance(testing::ChatterboxTestModels::generated() / "tokenizer" /
                                              "grapheme_mtl_merged_expanded_v1.json");
    return instance;
}

// A tokenizer from a JSON text written to a file of its own.
class TokenizerFile {
public:
    // The folder member is constructed before this body runs, so path() is already usable. Since
    // each object has its own folder, several can exist side by side under the same file name.
    explicit TokenizerFile(const std::string& json) { platform::foundation::FileIO::write(path(), json); }
    std::filesystem::path path() const { return folder.path() / "tokenizer.json"; }
    // Reads the file again on each call, so a malformed text throws here and not in the
    // constructor.
    ChatterboxTokenizer load() const { return ChatterboxTokenizer(path()); }

private:
    mirelo::testing::TempDir folder;
};

struct PuncCase {
    const char* text;
    const char* cleaned;
};

TEST(ChatterboxTokenizerPuncNormTest, CleansPunctuationAndSpacing) {
    // Empty text gets a whole sentence, but blanks alone give just "." since they are not empty. A
    // replaced mark brings its own space, so "one; two" ends up with two. A full stop is added
    // unless the text already ends in a mark such as "!", a comma or the full-width forms.
    const PuncCase cases[] = {
        {"", "You need to add some text for me to talk."},
        {"   ", "."},
        {"hello world", "Hello world."},
        {"Wait... what?", "Wait,  what?"},  // collapsed before "..." becomes ", "
        {" hi", "hi."},                     // the capital test looks at the leading space
        {"A - b", "A, b."},
        {"X: y", "X, y."},
        {"one; two", "One,  two."},
        {"\u201Cquoted\u201D \u2018it\u2019s\u2019", "\"quoted\" 'it's'."},
        {"em\u2014dash en\u2013dash", "Em-dash en-dash."},
        {"end \u2026", "End,"},  // ", " then " ," then the trailing space
        {"a ,b", "A,b."},
        {"\u00e9t\u00e9\u3002", "\u00c9t\u00e9\u3002"},
        {"Done!", "Done!"},
        {"Quoi\uFF1F", "Quoi\uFF1F"},
        {"tabs\tand\n lines  ", "Tabs and lines."},
    };
    for (const auto& item : cases) EXPECT_EQ(ChatterboxTokenizer::puncNorm(item.text), item.cleaned) << item.text;
}

struct EncodeCase {
    const char* text;
    const char* language;
    Ids ids;
};

TEST(ChatterboxTokenizerTest, EncodesWithTheLanguageTagSpacesAndDecomposedLetters) {
    // Case is ignored in both arguments: "EN" finds the lower-case tag, and "World" gives the same
    // id as "world" would. Words with a merged token, such as "there", become one id, while "Hi"
    // falls back to its letters. Spaces are tokens of their own, and none is put between the tag
    // and the text.
    const EncodeCase cases[] = {
        {"Hi there.", "EN", {tagEn, h, i, space, there, period}},
        {"Wait,  what?", "en", {tagEn, wait, comma, space, space, what, question}},  // two [SPACE] in a row
        {"Caf\u00e9.", "fr", {tagFr, c, a, f, e, acute, period}},                   // NFKD: e and the acute
        {"\uFB01", "en", {tagEn, f, i}},                                              // the ligature decomposes
        {"World", "de", {tagDe, world}},
        {"say [DE] ok", "en", {tagEn, 21, a, 27, space, tagDe, space, 17, 13}},  // a tag inside the text
        {"\u0436", "en", {tagEn, 1}},                                            // unknown: [UNK]
        {"[x", "en", {tagEn, 1, 26}},                                            // "[" alone: no added token
    };
    for (const auto& item : cases) EXPECT_EQ(tokenizer().encode(item.text, item.language), item.ids) << item.text;
}

TEST(ChatterboxTokenizerTest, MatchesAddedTokensOnlyAtABracketAndTheLongestFirst) {
    const TokenizerFile file(R"({"model": {"vocab": {"a": 5, "b": 6, "x": 7, "[": 8, "]": 9, "[UNK]": 3},
        "merges": []},
        "added_tokens": [{"content": "[en]", "id": 10}, {"content": "ab", "id": 11},
                         {"content": "[en]x", "id": 12}, {"content": "[SPACE]", "id": 13}]})");
    const auto loaded = file.load();
    EXPECT_EQ(loaded.unkId(), 3);
    // The list is ordered longest first, and "[SPACE]" with 7 characters beats "[en]x" with 5.
    EXPECT_EQ(loaded.addedTokens().front().first, "[SPACE]");
    // "[en]x" is tried before "[en]"; "ab" never matches, not beginning with "[".
    EXPECT_EQ(loaded.encode("xab", "en"), (Ids{12, 5, 6}));
    // The blank is turned into "[SPACE]", id 13, before matching, so it is found as an added
    // token.
    EXPECT_EQ(loaded.encode("a b", "en"), (Ids{10, 5, 13, 6}));
    // A language the file has no tag for: its brackets are punctuation, missing from the vocabulary.
    EXPECT_EQ(loaded.encode("a", "zz"), (Ids{8, 3, 3, 9, 5}));
}

TEST(ChatterboxTokenizerTest, WithoutUnkInTheVocabularyMissingPiecesBecomeOne) {
    // Neither merges nor added_tokens is given, and the file still loads: both are optional.
    const TokenizerFile file(R"({"model": {"vocab": {"a": 5}}})");
    const auto loaded = file.load();
    EXPECT_EQ(loaded.unkId(), 1);
    EXPECT_TRUE(loaded.addedTokens().empty());
    EXPECT_EQ(loaded.encode("ab", "en"), (Ids{1, 1, 1, 1, 5, 1}));  // "[", "en" (two), "]", "a", "b"
}

TEST(ChatterboxTokenizerTest, MergesAsPairsAndAsSpacedStringsRankTheSame) {
    const std::string vocab = R"("vocab": {"a": 1, "b": 2, "c": 3, "ab": 4, "bc": 5, "abc": 6})";
    // Trace for "abc": "b c" has the best rank and gives a, bc; then "a bc" gives abc, id 6. The
    // number 7 in the list is no merge and does not stop the load.
    const TokenizerFile strings(R"({"model": {)" + vocab + R"(, "merges": ["b c", "a b", "a bc", 7]}})");
    const TokenizerFile pairs(R"({"model": {)" + vocab + R"(, "merges": [["b", "c"], ["a", "b"], ["a", "bc"]]}})");
    // "b c" moves from rank 0 to rank 2, so "a b" at rank 1 wins. That leaves ab and c, for which
    // there is no merge, hence 4 and 3 after the three unknown pieces of "[x]".
    const TokenizerFile later(R"({"model": {)" + vocab + R"(, "merges": ["b c", "a b", "b c"]}})");
    EXPECT_EQ(strings.load().encode("abc", "x")[3], 6);  // after "[", "x", "]"
    EXPECT_EQ(pairs.load().encode("abc", "x")[3], 6);
    // Ranks: a repeated key takes its later rank, so "a b" now merges first.
    EXPECT_EQ(later.load().encode("abc", "x"), (Ids{1, 1, 1, 4, 3}));
}

TEST(ChatterboxTokenizerTest, RefusesMalformedFiles) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({})", "tokenizer json missing model.vocab"},
        {R"({"model": {}})", "tokenizer json missing model.vocab"},
        {R"({"model": {"vocab": []}})", "tokenizer json missing model.vocab"},
        {R"({"model": {"vocab": {"a": 1.5}}})", "tokenizer json: non-integer id for vocab entry 'a'"},
        {R"({"model": {"vocab": {"a": 1}}, "added_tokens": [{"content": "[x]"}]})",
         "tokenizer json: malformed added_tokens entry"},
        {R"({"model": {"vocab": {"a": 1}}, "added_tokens": [{}]})", "tokenizer json: malformed added_tokens entry"},
    };
    for (const auto& [json, message] : cases) {
        const TokenizerFile file(json);
        // Compares message(), which comes without the prefix that errorDescription() carries in
        // the table tests.
        EXPECT_EQ(thrownBy<ChatterboxError>([&] { file.load(); }).message(), message) << json;
    }
    // A list that is not all objects counts as no added tokens.
    const TokenizerFile mixed(R"({"model": {"vocab": {"a": 1}}, "added_tokens": ["[x]", {"id": 2}]})");
    // The second entry has no content and would be refused in a list of objects; the string beside
    // it makes the whole list be ignored instead.
    EXPECT_TRUE(mixed.load().addedTokens().empty());
}

TEST(ChatterboxTokenizerTest, ValidatesEveryIdAgainstTheEmbeddingRows) {
    EXPECT_NO_THROW(tokenizer().validate(2454));
    // The limit is exclusive: with 700 rows the last usable id is 699, so "[ar]" at 700 is already
    // outside.
    EXPECT_EQ(thrownBy<ChatterboxError>([] { tokenizer().validate(700); }).message(),
              "tokenizer added-token id 700 for '[ar]' outside 0..<700");
    const TokenizerFile vocab(R"({"model": {"vocab": {"a": 1, "b": -1}}})");
    EXPECT_EQ(thrownBy<ChatterboxError>([&] { vocab.load().validate(10); }).message(),
              "tokenizer vocab id -1 for 'b' outside 0..<10");
    const TokenizerFile unknown(R"({"model": {"vocab": {"a": 1, "[UNK]": 3}}})");
    EXPECT_EQ(thrownBy<ChatterboxError>([&] { unknown.load().validate(3); }).message(),
              "tokenizer vocab id 3 for '[UNK]' outside 0..<3");
    // Without "[UNK]" in the file the fallback id 1 can still be produced, so it has to fit as
    // well. With one row "a" at 0 passes, and the fallback is what fails.
    const TokenizerFile noUnknown(R"({"model": {"vocab": {"a": 0}}})");
    EXPECT_EQ(thrownBy<ChatterboxError>([&] { noUnknown.load().validate(1); }).message(),
              "tokenizer [UNK] id 1 out of range");
}

// The tokenizer gives ids for any bytes in every language, broken UTF-8 included (the manager's
// own test speaks a few such texts whole).
TEST(ChatterboxTokenizerTest, TextThatIsNotValidUtf8IsEncodedOrRefusedWithTheEnginesError) {
    for (const char* language : {"en", "ja", "zh", "de", "ar"}) {
        // Each text is encoded twice, cleaned and raw, so that bytes which puncNorm would alter
        // also reach encode unchanged. The ids are dropped: what counts is how the calls end.
        testing::BrokenTextProperty<ChatterboxError>::check(600, [&](const std::string& text) {
            tokenizer().encode(ChatterboxTokenizer::puncNorm(text), language);
            tokenizer().encode(text, language);
        });
    }
}

}  // namespace
}  // namespace aurivox
