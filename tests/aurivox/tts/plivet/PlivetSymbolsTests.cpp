/*
 * Checks how phoneme text becomes encoder ids: each code point is looked up in a table of 178
 * symbols, and blanks are then put around the ids. Table positions are the ids the model sees, so
 * moving an entry changes the speech.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "aurivox/tts/plivet/PlivetSymbols.h"
#include "aurivox/tts/styletts2/pipeline/tokenizer/StyleTTS2TextCleaner.h"
#include "platform/foundation/Text.h"

namespace aurivox {
namespace {

using Ids = std::vector<std::int32_t>;

TEST(PlivetSymbolsTest, TheTableIsByCodePointWithTheApostropheAtItsLastPlace) {
    const auto& symbols = PlivetSymbols::symbols();
    ASSERT_EQ(symbols.size(), 178u);
    EXPECT_EQ(symbols[0], U'_');
    // The apostrophe stands at 174 and 176. The lookup keeps the later place, so text gives 176
    // and id 174 is never produced.
    EXPECT_EQ(symbols[174], U'\'');
    EXPECT_EQ(symbols[175], U'\u0329');
    EXPECT_EQ(symbols[176], U'\'');
    EXPECT_EQ(symbols[177], U'\u1d7b');
    EXPECT_EQ(PlivetSymbols::sequence("_'\u0329\u1d7b"), (Ids{0, 176, 175, 177}));
    // Every symbol maps somewhere, never to 174; below it the ids equal the StyleTTS 2 table's.
    const auto& dictionary = StyleTTS2TextCleaner::dictionary();
    for (std::size_t i = 1; i < symbols.size(); ++i) {
        const auto ids = PlivetSymbols::sequence(platform::foundation::Text::fromScalars({&symbols[i], 1}));
        ASSERT_EQ(ids.size(), 1u) << i;
        EXPECT_NE(ids[0], 174);
        if (i < 174) {
            const auto cluster = platform::foundation::Text::fromScalars({&symbols[i], 1});
            EXPECT_EQ(dictionary.at(cluster), ids[0]) << i;
        }
    }
}

TEST(PlivetSymbolsTest, UnknownCodePointsAreSkippedAndBlanksInterleaved) {
    // The "1" is dropped without leaving a gap: seven code points give six ids.
    EXPECT_EQ(PlivetSymbols::sequence("hˈɛ1loʊ"), (Ids{50, 156, 86, 54, 57, 135}));
    EXPECT_EQ(PlivetSymbols::sequence("123"), Ids{});
    // Even an empty list yields one blank, following 2n + 1 for n = 0.
    EXPECT_EQ(PlivetSymbols::intersperse({}), (Ids{0}));
    EXPECT_EQ(PlivetSymbols::intersperse({5}), (Ids{0, 5, 0}));
    EXPECT_EQ(PlivetSymbols::intersperse({5, 6, 7}), (Ids{0, 5, 0, 6, 0, 7, 0}));
}

}  // namespace
}  // namespace aurivox
