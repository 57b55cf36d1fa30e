#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "aurivox/tts/shared/PhonemeChunker.h"
#include "platform/foundation/Text.h"

namespace Chunker = aurivox::PhonemeChunker;
using Chunks = std::vector<std::string>;

namespace {

TEST(PhonemeChunkerTest, ShortTextsAreOneTrimmedChunkOrNone) {
    EXPECT_EQ(Chunker::chunk("", 10), Chunks{});
    EXPECT_EQ(Chunker::chunk(" \n\t ", 10), Chunks{});
    EXPECT_EQ(Chunker::chunk("  həˈloʊ wɜɹld \n", 16), Chunks{"həˈloʊ wɜɹld"});  // 16 characters with the blanks
    EXPECT_EQ(Chunker::chunk("abcdefghij", 10), Chunks{"abcdefghij"});
}

TEST(PhonemeChunkerTest, HardCutsWhenAWindowHasNoCutPoint) {
    EXPECT_EQ(Chunker::chunk("abcdefghijklmnopqrstuvwxy", 10), (Chunks{"abcdefghij", "klmnopqrst", "uvwxy"}));
}

TEST(PhonemeChunkerTest, CutsAfterTheLastBlankOrBoundaryOfTheWindow) {
    EXPECT_EQ(Chunker::chunk("ab cd ef gh ij", 7), (Chunks{"ab cd", "ef gh", "ij"}));
    // A boundary at the window's last position closes the chunk and stays in it.
    EXPECT_EQ(Chunker::chunk("abcd,efghij", 5), (Chunks{"abcd,", "efghi", "j"}));
    // One at the window's first position is no cut point: a hard cut follows.
    EXPECT_EQ(Chunker::chunk(",abcdefgh", 4), (Chunks{",abc", "defg", "h"}));
    // The eight default boundaries, the ellipsis and the dash among them, are single characters.
    EXPECT_EQ(Chunker::chunk("aaa…bbb—ccc", 4), (Chunks{"aaa…", "bbb—", "ccc"}));
    // Leading blanks are skipped before the first window.
    EXPECT_EQ(Chunker::chunk("   abc def", 4), (Chunks{"abc", "def"}));
}

TEST(PhonemeChunkerTest, CountsGraphemeClustersAndHonoursTheGivenBoundaries) {
    // "õ" as "o" and a combining tilde is one character.
    const std::string o = "o\u0303";
    const auto chunks = Chunker::chunk(o + o + o + o + o, 2);
    EXPECT_EQ(chunks, (Chunks{o + o, o + o, o}));
    const std::array<std::string_view, 1> slash{"/"};
    EXPECT_EQ(Chunker::chunk("ab/cd,ef", 4, slash), (Chunks{"ab/", "cd,e", "f"}));
}

TEST(PhonemeChunkerTest, OneCharacterPerChunkAtTheSmallestMaximum) {
    EXPECT_EQ(Chunker::chunk("a b, c", 1), (Chunks{"a", "b", ",", "c"}));
    EXPECT_THROW(Chunker::chunk("abc", 0), std::invalid_argument);
    EXPECT_THROW(Chunker::chunk("", -1), std::invalid_argument);
}

TEST(PhonemeChunkerTest, NoChunkExceedsTheMaximum) {
    const std::string text = "ðə kwˈɪk bɹˈaʊn fˈɑks, dʒˈʌmpt ˈoʊvɚ ðə lˈeɪzi dˈɔɡ. ænd ɹˈæn əwˈeɪ! "
                             "supercalifragilisticexpialidocious";
    for (int maxLength = 1; maxLength <= 40; ++maxLength) {
        for (const auto& chunk : Chunker::chunk(text, maxLength)) {
            EXPECT_LE(platform::foundation::Text::characterCount(chunk), static_cast<size_t>(maxLength)) << chunk;
            EXPECT_FALSE(chunk.empty());
        }
    }
}

}  // namespace
