/*
 * Tests a lexicon that maps words to fixed pronunciations, held as pinyin syllable or bopomofo
 * tokens. Text enters through parse, load or fromTokenTexts, and the tests check the resulting
 * entries or use failure to turn a thrown error into a string to compare. Other tests take
 * finished lexicons and cover merging, the longest match at a position and equality, where
 * canonically equivalent spellings count as the same word. Bopomofo tokens are checked against the
 * punctuation set held by MandarinBopomofoMap, so one test changes that shared set and puts it
 * back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "aurivox/tts/zezidudod/ZeziduDodError.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinBopomofoMap.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinCustomLexicon.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinSyllableText.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "support/TempDir.h"

namespace aurivox {
namespace {

using Lexicon = MandarinCustomLexicon;
using MandarinCustomLexiconToken = Lexicon::Token;
using Syllable = MandarinPinyinNormalizer::Syllable;

// The third Syllable field stays false, as in every parsed syllable token these tests expect.
MandarinCustomLexiconToken syllable(const char* base, int tone) { return MandarinCustomLexiconToken::ofSyllable(Syllable{base, tone, false}); }

// The text of the input-processing failure `run` throws, or a note that it threw none.
std::string failure(const std::function<void()>& run) {
    // Only ZeziduDodError is handled here. Any other exception leaves the helper and fails the
    // calling test, so a wrong error type cannot pass for a message.
    try {
        run();
    } catch (const ZeziduDodError& error) {
        EXPECT_EQ(error.errorCase(), ZeziduDodError::Case::inputProcessingFailed);
        // Rebuilds the error from its own text, so what() must be exactly the description made
        // from that text.
        EXPECT_EQ(error.what(), ZeziduDodError::inputProcessingFailed(error.text()).errorDescription());
        return error.text();
    }
    // Returned as a value instead of failing the test, so callers can also expect success, as the
    // punctuation test does.
    return "(no failure)";
}

// The message leaves out the "MandarinCustomLexicon: " prefix, which the test adds.
struct BadFile {
    const char* text;
    const char* message;
};

class MandarinCustomLexiconBadFile : public ::testing::TestWithParam<BadFile> {};

// GetParam is a static member, so the lambda can call it without a capture.
TEST_P(MandarinCustomLexiconBadFile, FailsWithItsMessage) {
    EXPECT_EQ(failure([] { Lexicon::parse(GetParam().text); }), std::string("MandarinCustomLexicon: ") + GetParam().message)
        << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Cases, MandarinCustomLexiconBadFile, ::testing::Values(
    // Line numbers count every line, comments and blank lines included.
    BadFile{"# words\n\n银行 yin2 hang2\n  银 \t\n", "line 4 has no tokens: '银'"},
    BadFile{"银行 yin2 hang2\r\n行\r\n", "line 2 has no tokens: '行'"},
    BadFile{"银行 yin2 hang2\n# again\n银行 yin2 hang2\n", "duplicate word '银行' on line 3"},
    BadFile{"e\u0301 e2\ne\u0301 e2\n", "duplicate word 'e\u0301' on line 2"},  // canonically the same word
    BadFile{"行 @\n", "'行' has a bare '@' token"},
    BadFile{"行 @ㄏˊ\n", "'行' bopomofo token contains char 'ˊ' that is not in the v1.1-zh vocab"},
    BadFile{"行 @ㄏa2\n", "'行' bopomofo token contains char 'a' that is not in the v1.1-zh vocab"},
    BadFile{"字 zì4\n", "'字' has invalid pinyin token 'zì4' (expected base+tone-digit, e.g. 'zi4')"},
    BadFile{"字 zi0\n", "'字' has invalid pinyin token 'zi0' (expected base+tone-digit, e.g. 'zi4')"},
    BadFile{"字 zi6\n", "'字' has invalid pinyin token 'zi6' (expected base+tone-digit, e.g. 'zi4')"},
    BadFile{"井 jing3 #2\n", "'井' has invalid pinyin token '#2' (expected base+tone-digit, e.g. 'zi4')"},
    BadFile{"嗯 ng2\n", "'嗯' token 'ng2' parsed but MandarinBopomofoMap can't encode it"},
    // Entries are checked in file order: the first bad line is the one reported.
    BadFile{"甲 jia0\n乙 yi6\n", "'甲' has invalid pinyin token 'jia0' (expected base+tone-digit, e.g. 'zi4')"}));

TEST(MandarinCustomLexiconParse, ReadsPinyinAndBopomofoTokens) {
    const auto lexicon = Lexicon::parse(
        "# fixes\n"
        "银行 yin2 hang2\n"
        "\t行\t@ㄏ压2   \n"
        "绿\u3000lü4\n"       // an ideographic space separates too
        "字 ZI4\n"
        "这个 @ㄓㄜ4, ge5");  // punctuation is allowed in bopomofo; no LF at the end
    // Tokens are split at white space only, so the comma after ㄓㄜ4 stays in its token. The @ only
    // marks bopomofo and is not stored. Pinyin is stored in lower case with ü written as v: ZI4
    // becomes zi and 4, lü4 becomes lv and 4.
    const std::unordered_map<std::string, std::vector<MandarinCustomLexiconToken>> expected = {
        {"银行", {syllable("yin", 2), syllable("hang", 2)}},
        {"行", {MandarinCustomLexiconToken::ofBopomofo("ㄏ压2")}},
        {"绿", {syllable("lv", 4)}},
        {"字", {syllable("zi", 4)}},
        {"这个", {MandarinCustomLexiconToken::ofBopomofo("ㄓㄜ4,"), syllable("ge", 5)}},
    };
    EXPECT_EQ(lexicon.entries(), expected);
    // Counted in characters, not bytes: 银行 and 这个 are two each.
    EXPECT_EQ(lexicon.maxKeyCharCount(), 2u);
    // A lexicon built straight from the map must equal the parsed one.
    EXPECT_EQ(lexicon, Lexicon(expected));
}

TEST(MandarinCustomLexiconParse, OnlyCommentsAndBlankLinesGiveTheEmptyLexicon) {
    const auto lexicon = Lexicon::parse("# nothing yet\n\n   \n\t# indented comment\r\n");
    EXPECT_TRUE(lexicon.isEmpty());
    // With no words the longest key length is 0, not an error.
    EXPECT_EQ(lexicon.maxKeyCharCount(), 0u);
    EXPECT_EQ(lexicon, Lexicon::empty());
    EXPECT_EQ(Lexicon::parse(""), Lexicon());
}

TEST(MandarinCustomLexiconTokens, DigitFormsAreCaseInsensitiveButTakeNoToneMarks) {
    // The lexicon is a temporary that ends with the return statement. The plain return type copies
    // the token list out in time; returning a reference would leave it dangling.
    const auto tokens = [](const char* text) {
        return Lexicon::fromTokenTexts({{"字", {text}}}).entries().at("字");
    };
    EXPECT_EQ(tokens("zi4"), std::vector<MandarinCustomLexiconToken>{syllable("zi", 4)});
    EXPECT_EQ(tokens("ZI4"), std::vector<MandarinCustomLexiconToken>{syllable("zi", 4)});
    EXPECT_EQ(tokens("lv4"), std::vector<MandarinCustomLexiconToken>{syllable("lv", 4)});
    EXPECT_EQ(tokens("lü4"), std::vector<MandarinCustomLexiconToken>{syllable("lv", 4)});
    // A tone mark is refused even though a tone digit follows it, while the ü in lü4 is accepted
    // as a spelling of v.
    EXPECT_EQ(failure([] { Lexicon::fromTokenTexts({{"字", {"zì4"}}}); }),
              "MandarinCustomLexicon: '字' has invalid pinyin token 'zì4' (expected base+tone-digit, e.g. 'zi4')");
}

TEST(MandarinCustomLexiconTokens, BuiltInCodeEveryEntryIsChecked) {
    EXPECT_EQ(failure([] { Lexicon::fromTokenTexts({{"", {"zi4"}}}); }), "MandarinCustomLexicon: empty word");
    EXPECT_EQ(failure([] { Lexicon::fromTokenTexts({{"字", {}}}); }), "MandarinCustomLexicon: '字' has no tokens");
    EXPECT_EQ(failure([] { Lexicon::fromTokenTexts({{"字", {"zi4", ""}}}); }),
              "MandarinCustomLexicon: '字' has an empty token");
    // A canonically equivalent spelling of a vocabulary character is written in the vocabulary's.
    EXPECT_EQ(Lexicon::fromTokenTexts({{"黄", {"@ㄏ\U0002F929" "2"}}}).entries().at("黄"),
              std::vector<MandarinCustomLexiconToken>{MandarinCustomLexiconToken::ofBopomofo("ㄏ王2")});
}

TEST(MandarinCustomLexiconTokens, EqualWhenOfOneKindWithEqualContents) {
    EXPECT_EQ(syllable("zi", 4), syllable("zi", 4));
    EXPECT_NE(syllable("zi", 4), syllable("zi", 3));
    EXPECT_EQ(MandarinCustomLexiconToken::ofBopomofo("ㄗㄭ4"), MandarinCustomLexiconToken::ofBopomofo("ㄗㄭ4"));
    EXPECT_NE(MandarinCustomLexiconToken::ofBopomofo("ㄗㄭ4"), MandarinCustomLexiconToken::ofBopomofo("ㄗㄭ3"));
    // The field of the other kind is not looked at.
    MandarinCustomLexiconToken bopomofo = MandarinCustomLexiconToken::ofBopomofo("ㄗㄭ4");
    bopomofo.syllable = Syllable{"zi", 4, false};
    EXPECT_EQ(bopomofo, MandarinCustomLexiconToken::ofBopomofo("ㄗㄭ4"));
    // The syllable field now equals the one on the right, so only the kind tells these two tokens
    // apart.
    EXPECT_NE(bopomofo, syllable("zi", 4));
}

// The punctuation the pipeline passes through is the punctuation bopomofo tokens may hold.
TEST(MandarinCustomLexiconTokens, BopomofoFollowsTheCurrentPunctuation) {
    // The punctuation set is shared by all users of MandarinBopomofoMap, so it is kept here and
    // restored below; otherwise later tests would see the widened set. The checks in between are
    // EXPECT, not ASSERT, so a mismatch does not skip the restore.
    const auto original = MandarinBopomofoMap::allowedPunctuation();
    // The same text is parsed three times while only the set changes, which shows that each parse
    // uses the set in force at that moment.
    const auto parse = [] { Lexicon::parse("好 @ㄏㄠ3。"); };
    EXPECT_EQ(failure(parse),
              "MandarinCustomLexicon: '好' bopomofo token contains char '。' that is not in the v1.1-zh vocab");
    // Dereferencing into auto makes a copy, so inserting here leaves the snapshot unchanged for
    // the restore.
    auto widened = *original;
    widened.insert("。");
    MandarinBopomofoMap::setAllowedPunctuation(widened);
    EXPECT_EQ(failure(parse), "(no failure)");
    MandarinBopomofoMap::setAllowedPunctuation(*original);
    EXPECT_NE(failure(parse), "(no failure)");
}

TEST(MandarinCustomLexiconMerge, TheOtherLexiconsTokensWin) {
    const auto base = Lexicon::parse("银行 yin2 hang2\n行 xing2\n");
    const auto update = Lexicon::parse("行 hang2\n中国人 zhong1 guo2 ren2\n");
    const auto merged = base.merged(update);
    // 行 is in both lexicons: xing2 from the base gives way to hang2 from the update. Words found
    // in one lexicon only are kept as they are.
    EXPECT_EQ(merged.entries(), (std::unordered_map<std::string, std::vector<MandarinCustomLexiconToken>>{
                                    {"银行", {syllable("yin", 2), syllable("hang", 2)}},
                                    {"行", {syllable("hang", 2)}},
                                    {"中国人", {syllable("zhong", 1), syllable("guo", 2), syllable("ren", 2)}},
                                }));
    // The longest key is worked out for the merged words: 中国人 raises it from 2 to 3.
    EXPECT_EQ(merged.maxKeyCharCount(), 3u);
    EXPECT_EQ(base.maxKeyCharCount(), 2u);  // the operands are unchanged
    EXPECT_EQ(base.merged(Lexicon::empty()), base);
    // A word in another canonical spelling is the same word: the other's spelling stays.
    const auto accented = Lexicon(std::unordered_map<std::string, std::vector<MandarinCustomLexiconToken>>{{"\u00E9", {syllable("e", 2)}}});
    const auto decomposed = Lexicon(std::unordered_map<std::string, std::vector<MandarinCustomLexiconToken>>{{"e\u0301", {syllable("e", 4)}}});
    // Compares the plain maps, whose string keys differ by bytes, so this shows which spelling was
    // kept. Comparing the lexicons themselves would accept either spelling.
    EXPECT_EQ(accented.merged(decomposed).entries(), decomposed.entries());
}

TEST(MandarinCustomLexiconMatch, TheLongestEntryAtThePositionWins) {
    const std::vector<std::string> text = {"我", "去", "银", "行"};
    const auto both = Lexicon::parse("银 yin2\n银行 yin2 hang2\n");
    // Position 2 is 银, where both 银 and 银行 fit; the two-character word is returned whichever line
    // came first in the file.
    const auto longest = both.longestMatch(text, 2);
    ASSERT_TRUE(longest.has_value());
    EXPECT_EQ(longest->length, 2u);
    EXPECT_EQ(longest->tokens, (std::vector<MandarinCustomLexiconToken>{syllable("yin", 2), syllable("hang", 2)}));

    // Without an entry for 银行 the match falls back to 银 alone. The entry for 行 is not joined to it
    // and is found only from position 3.
    const auto single = Lexicon::parse("银 yin2\n行 @ㄏ压2\n");
    const auto one = single.longestMatch(text, 2);
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(one->length, 1u);
    EXPECT_EQ(one->tokens, std::vector<MandarinCustomLexiconToken>{syllable("yin", 2)});
    const auto last = single.longestMatch(text, 3);  // the last character still matches
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->length, 1u);

    EXPECT_FALSE(single.longestMatch(text, 0).has_value());
    // Position 4 is one past the last character. That, an empty text and an empty lexicon give no
    // match instead of an error.
    EXPECT_FALSE(single.longestMatch(text, 4).has_value());
    EXPECT_FALSE(single.longestMatch({}, 0).has_value());
    EXPECT_FALSE(Lexicon::empty().longestMatch(text, 2).has_value());
}

TEST(MandarinCustomLexiconMatch, WordsMatchUnderCanonicalEquivalence) {
    const Lexicon lexicon(std::unordered_map<std::string, std::vector<MandarinCustomLexiconToken>>{{"\u00E9t\u00E9", {syllable("e", 2)}}});
    // The key uses composed letters and the text decomposed ones. The length counts elements of
    // the text, so it is 3 here, although those elements hold five code points.
    const auto match = lexicon.longestMatch({"x", "e\u0301", "t", "e\u0301"}, 1);
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->length, 3u);
    EXPECT_EQ(lexicon, Lexicon(std::unordered_map<std::string, std::vector<MandarinCustomLexiconToken>>{{"e\u0301te\u0301", {syllable("e", 2)}}}));
}

TEST(MandarinCustomLexiconEquality, ComparesEveryWordAndToken) {
    const auto lexicon = Lexicon::parse("银行 yin2 hang2\n行 xing2\n");
    // The order of lines in the file plays no part in equality.
    EXPECT_EQ(lexicon, Lexicon::parse("行 xing2\n银行 yin2 hang2\n"));
    EXPECT_NE(lexicon, Lexicon::parse("行 xing2\n银行 yin2 hang4\n"));
    EXPECT_NE(lexicon, Lexicon::parse("行 xing2\n"));
    // Both sides hold two words and share one, so comparing only the number of words would miss
    // the difference.
    EXPECT_NE(lexicon, Lexicon::parse("行 xing2\n银 yin2\n"));
}

class MandarinCustomLexiconLoad : public ::testing::Test {
protected:
    // Returns the path so that a call can be nested directly in load.
    std::filesystem::path write(const std::string& name, const std::string& bytes) {
        const auto path = folder_ / name;
        platform::foundation::FileIO::write(path, bytes);
        return path;
    }

    // GoogleTest builds a new fixture for each test, so every test gets its own folder.
    mirelo::testing::TempDir folder_;
};

TEST_F(MandarinCustomLexiconLoad, ReadsAFileWithCommentsBlankLinesAndCrLfLineEnds) {
    const auto lf = Lexicon::load(write("lf.txt", "# bank\n\n银行 yin2 hang2\n行 @ㄏ压2\n"));
    const auto crlf = Lexicon::load(write("crlf.txt", "# bank\r\n\r\n银行 yin2 hang2\r\n行 @ㄏ压2\r\n"));
    // The three leading bytes are a UTF-8 byte order mark. They must not become part of the first
    // line, which would then no longer begin with # and would not be a comment.
    const auto bom = Lexicon::load(write("bom.txt", "\xEF\xBB\xBF# bank\n银行 yin2 hang2\n行 @ㄏ压2\n"));
    EXPECT_EQ(lf.entries().size(), 2u);
    EXPECT_EQ(crlf, lf);
    EXPECT_EQ(bom, lf);
    EXPECT_EQ(lf.entries().at("行"), std::vector<MandarinCustomLexiconToken>{MandarinCustomLexiconToken::ofBopomofo("ㄏ压2")});
}

TEST_F(MandarinCustomLexiconLoad, InvalidUtf8AndMissingFilesFail) {
    // C3 opens a two-byte UTF-8 sequence, but 28 is a plain "(" and cannot continue it. The valid
    // first line does not save the file: it is refused as a whole.
    const auto bad = write("bad.txt", "银行 yin2 hang2\n\xC3\x28 xing2\n");
    EXPECT_EQ(failure([&] { Lexicon::load(bad); }), "MandarinCustomLexicon: file is not valid UTF-8 at " + bad.string());
    // A missing file surfaces as the FileError itself, not as an input-processing failure, so
    // callers of load have two error types to handle.
    EXPECT_THROW(Lexicon::load(folder_ / "missing.txt"), platform::foundation::FileError);
    // Errors in the content carry the same message as from parse, without the path, and the CR
    // does not show up in the quoted word.
    EXPECT_EQ(failure([&] { Lexicon::load(write("short.txt", "# x\r\n银行\r\n")); }),
              "MandarinCustomLexicon: line 2 has no tokens: '银行'");
}

}  // namespace
}  // namespace aurivox
