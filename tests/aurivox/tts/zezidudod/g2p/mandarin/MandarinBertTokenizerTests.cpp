/*
 * Tests a tokenizer that maps single characters to vocabulary ids and frames them for a BERT
 * model. The file tests write small vocabularies to a temporary folder and check the ids, the
 * special tokens and the load errors. The encode tests build the tokenizer straight from a map and
 * check framing, padding and truncation.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinBertTokenizer.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinBertTokenizerLoadError.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

using Tokenizer = MandarinBertTokenizer;
using Vocab = std::unordered_map<std::string, std::int32_t>;
using mirelo::testing::thrownBy;

class MandarinBertTokenizerFiles : public ::testing::Test {
protected:
    // The counter gives each call its own file, so one test can load several vocabularies without
    // overwriting an earlier one.
    Tokenizer loaded(const std::string& text) {
        const auto file = temp / ("vocab" + std::to_string(++count) + ".txt");
        platform::foundation::FileIO::write(file, text);
        return Tokenizer::load(file);
    }

    mirelo::testing::TempDir temp;
    int count = 0;
};

TEST_F(MandarinBertTokenizerFiles, IdsAreLineNumbers) {
    // Ids count from zero: [SEP] stands at 4 and again at 6, and 6 is kept. The empty line becomes
    // the key "" with id 1.
    const Vocab expected{{"[PAD]", 0}, {"", 1}, {"[UNK]", 2}, {"[CLS]", 3}, {"[SEP]", 6}, {"行", 5}};
    // An empty line counts; a later duplicate wins; the text after a final line break is no line.
    const std::string lf = "[PAD]\n\n[UNK]\n[CLS]\n[SEP]\n行\n[SEP]";
    EXPECT_EQ(loaded(lf).vocab(), expected);
    EXPECT_EQ(loaded(lf + "\n").vocab(), expected);
    EXPECT_EQ(loaded("[PAD]\r\n\r\n[UNK]\r\n[CLS]\r\n[SEP]\r\n行\r\n[SEP]\r\n").vocab(), expected);

    const Tokenizer tokenizer = loaded(lf);
    EXPECT_EQ(tokenizer.padId(), 0);
    EXPECT_EQ(tokenizer.unkId(), 2);
    EXPECT_EQ(tokenizer.clsId(), 3);
    EXPECT_EQ(tokenizer.sepId(), 6);
}

TEST_F(MandarinBertTokenizerFiles, TheFirstMissingSpecialTokenIsNamed) {
    // The second text lacks both [CLS] and [UNK], and [CLS] is named. An empty file also ends in
    // this error. Names are case-sensitive, so [sep] does not stand in for [SEP].
    const struct {
        const char* text;
        const char* missing;
    } cases[] = {{"[CLS]\n[SEP]\n[UNK]\n", "[PAD]"}, {"[SEP]\n[PAD]\n", "[CLS]"}, {"", "[CLS]"}, {"\n", "[CLS]"},
                 {"[CLS]\n[PAD]\n[UNK]\n[sep]\n", "[SEP]"}};
    for (const auto& [text, missing] : cases) {
        const auto error = thrownBy<MandarinBertTokenizerLoadError>([&] { loaded(text); });
        EXPECT_EQ(error.errorCase(), MandarinBertTokenizerLoadError::Case::missingSpecialToken);
        EXPECT_EQ(error.text(), missing);
        EXPECT_EQ(error.what(), "BERT vocab is missing required special token '" + std::string(missing) + "'");
    }
    EXPECT_STREQ(MandarinBertTokenizerLoadError::emptyVocab("/data/vocab.txt").what(),
                 "BERT vocab at /data/vocab.txt is empty");
}

TEST_F(MandarinBertTokenizerFiles, ReadFailuresPassThrough) {
    EXPECT_THROW(Tokenizer::load(temp / "absent.txt"), platform::foundation::FileError);
    // All four special tokens are present, so the failure comes from the lone byte E9, which is
    // not valid UTF-8.
    platform::foundation::FileIO::write(temp / "latin1.txt", "[PAD]\n[UNK]\n[CLS]\n[SEP]\n\xe9\n");
    EXPECT_THROW(Tokenizer::load(temp / "latin1.txt"), platform::foundation::FileError);
}

const Vocab small{{"[PAD]", 0}, {"[UNK]", 100}, {"[CLS]", 101}, {"[SEP]", 102}, {"行", 7}, {"银", 8}};

TEST(MandarinBertTokenizerEncode, FramesPadsAndMapsUnknownCharacters) {
    const Tokenizer tokenizer(small);
    const auto encoded = tokenizer.encode({"银", "行", "我"}, 8);
    // 银 and 行 map to 8 and 7, 我 is not in the vocabulary and takes 100, then [SEP] closes the row
    // and three pads fill it to 8.
    EXPECT_EQ(encoded.inputIds, (std::vector<std::int32_t>{101, 8, 7, 100, 102, 0, 0, 0}));
    EXPECT_EQ(encoded.attentionMask, (std::vector<std::int32_t>{1, 1, 1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(encoded.tokenTypeIds, std::vector<std::int32_t>(8, 0));
    EXPECT_EQ(encoded.tokenPositionForChar, (std::vector<int>{1, 2, 3}));

    // Two is the smallest length that holds [CLS] and [SEP]; a length of 1 throws.
    const auto empty = tokenizer.encode({}, 2);
    EXPECT_EQ(empty.inputIds, (std::vector<std::int32_t>{101, 102}));
    EXPECT_TRUE(empty.tokenPositionForChar.empty());
    EXPECT_THROW(tokenizer.encode({"行"}, 1), std::invalid_argument);
}

TEST(MandarinBertTokenizerEncode, KeepsAsManyCharactersAsTheLengthAllows) {
    const Tokenizer tokenizer(small);
    const std::vector<std::string> characters(600, "行");
    const auto encoded = tokenizer.encode(characters, Tokenizer::defaultMaxLength);
    ASSERT_EQ(encoded.inputIds.size(), 512u);
    // Two of the 512 places go to [CLS] and [SEP], which leaves 510 characters at positions 1 to
    // 510.
    ASSERT_EQ(encoded.tokenPositionForChar.size(), 510u);
    EXPECT_EQ(encoded.inputIds.front(), tokenizer.clsId());
    EXPECT_EQ(encoded.inputIds.back(), tokenizer.sepId());
    EXPECT_EQ(encoded.inputIds[510], 7);
    EXPECT_EQ(encoded.attentionMask, std::vector<std::int32_t>(512, 1));
    EXPECT_EQ(encoded.tokenPositionForChar.front(), 1);
    EXPECT_EQ(encoded.tokenPositionForChar.back(), 510);
    // The 90 dropped characters leave no trace: the result equals that of exactly 510.
    EXPECT_EQ(encoded, tokenizer.encode(std::vector<std::string>(510, "行"), 512));
}

}  // namespace
}  // namespace aurivox
