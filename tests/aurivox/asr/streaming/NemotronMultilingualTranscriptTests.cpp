/*
 * Checks that decoding a growing id list step by step gives the same text and language as decoding
 * the whole list at once. The tokenizer's own decode serves as the reference throughout. The
 * transcript keeps state between calls, so when earlier ids change, the caller first reports the
 * index of the first change with discardFrom.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "aurivox/asr/parakeet/streaming/nemotron/NemotronMultilingualTokenizer.h"
#include "aurivox/asr/parakeet/streaming/nemotron/NemotronMultilingualTranscript.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/JsonError.h"
#include "support/TempDir.h"

using namespace aurivox;
using platform::foundation::FileIO;

namespace {

class MultilingualTranscriptTest : public ::testing::Test {
protected:
    // Tags 1 "<de>", 4 "<fr>", 10 "ja", 99 (no piece); the rest are pieces with marks, tabs,
    // line breaks, no-break and ideographic spaces at either end, inside or alone.
    NemotronMultilingualTokenizer tokenizer() {
        FileIO::write(temp / "tokenizer.json", R"({"1": "<de>", "2": "\u2581Hallo", "3": "\u2581Welt", "4": "<fr>",
            "5": "\u2581", "6": "\u2581\u2581a", "7": "\t\u2581x\u2581\u2581\u2581y\n", "8": "b\u2581", "9": "\t",
            "10": "ja", "11": "\u2581\u3000z", "12": "\u3000", "13": "c\u00a0\u2581", "14": "\u2581\u2581",
            "15": "\n", "16": " \t d  e \u2581", "17": "\u00e9\u2581\u2581\t"})");
        return NemotronMultilingualTokenizer(temp / "tokenizer.json", {1, 4, 10, 99});
    }
    mirelo::testing::TempDir temp;
};

TEST_F(MultilingualTranscriptTest, EveryPrefixDecodesAsTheWholeList) {
    const auto words = tokenizer();
    // The fixed seed gives the same generator output on every run, so a failure can be repeated.
    std::mt19937 random(74);
    std::uniform_int_distribution<int> id(0, 18);  // 0, 18: ids without a piece
    std::uniform_int_distribution<int> length(0, 14);
    for (int run = 0; run < 300; ++run) {
        std::vector<int> ids;
        const int count = length(random);
        for (int i = 0; i < count; ++i) {
            const int drawn = id(random);
            // 18 stands in for 99, a tag id without a piece; 0 stays as an ordinary id without
            // one.
            ids.push_back(drawn == 18 ? 99 : drawn);
        }
        NemotronMultilingualTranscript transcript;
        std::vector<int> prefix;
        for (const int next : ids) {
            prefix.push_back(next);
            // The same transcript sees every prefix, so a wrong carry-over of spaces or language
            // shows at the first id that causes it.
            ASSERT_EQ(transcript.decode(prefix, words), words.decode(prefix)) << ::testing::PrintToString(prefix);
        }
        // Several ids at once, as after a chunk that emitted more than one.
        NemotronMultilingualTranscript whole;
        ASSERT_EQ(whole.decode(ids, words), words.decode(ids)) << ::testing::PrintToString(ids);
    }
}

TEST_F(MultilingualTranscriptTest, AChangedListIsDecodedAfreshFromTheChange) {
    const auto words = tokenizer();
    NemotronMultilingualTranscript transcript;
    std::vector<int> ids{2, 8, 1, 3, 16};
    // The mark ending "b" and the one starting "Welt" meet across the removed tag and become one
    // space. The tab is kept, the double space before "e" shrinks to one, and the trailing blanks
    // go.
    EXPECT_EQ(transcript.decode(ids, words).text, "Hallob Welt \t d e");
    ids.resize(2);
    ids.push_back(4);
    ids.push_back(17);
    // Ids 0 and 1 are unchanged, and the list differs from index 2 on, where "<fr>" has replaced
    // "<de>".
    transcript.discardFrom(2);
    EXPECT_EQ(transcript.decode(ids, words), words.decode(ids));
    EXPECT_EQ(transcript.decode(ids, words).detectedLanguage, "fr") << "the dropped tag no longer counts";
    transcript.discardFrom(ids.size());  // nothing past the end changed
    ids.insert(ids.begin() + 1, {11, 12});
    // The insertion moved everything from index 1, so that is the first index to discard, although
    // the old ids are still in the list.
    transcript.discardFrom(1);
    EXPECT_EQ(transcript.decode(ids, words), words.decode(ids));
    ids.clear();
    EXPECT_EQ(transcript.decode(ids, words), words.decode(ids)) << "a shorter list starts over";
    transcript.clear();
    EXPECT_EQ(transcript.decode({6, 1}, words), words.decode({6, 1}));
}

TEST_F(MultilingualTranscriptTest, AVocabularyIsValidUtf8OrNoTokenizer) {
    // Piece-by-piece decoding relies on it: no character can span two pieces.
    for (const char* piece : {"\xff", "a\xe2\x96", "\\ud800"}) {
        // The three pieces are a byte that never occurs in UTF-8, the first two bytes of a
        // three-byte character, and a JSON escape for half of a surrogate pair.
        FileIO::write(temp / "broken.json", std::string("{\"1\": \"") + piece + "\"}");
        EXPECT_THROW(NemotronMultilingualTokenizer(temp / "broken.json", {}), platform::foundation::JsonError) << piece;
    }
}

}  // namespace
