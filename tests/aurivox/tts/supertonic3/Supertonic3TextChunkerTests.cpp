/*
 * Checks how text is cut into chunks for speech, first against a limit in characters and then
 * against a second limit given by a measuring function. Expected chunks are written out in full
 * or, for longer texts, the chunks are joined again and compared with the input to show that no
 * word is lost. The last test measures with the real Unicode processor, where one character can
 * take several positions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aurivox/tts/supertonic3/Supertonic3Error.h"
#include "aurivox/tts/supertonic3/pipeline/preprocess/Supertonic3TextChunker.h"
#include "aurivox/tts/supertonic3/pipeline/preprocess/Supertonic3UnicodeProcessor.h"
#include "platform/foundation/Text.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

using Chunks = std::vector<std::string>;
using mirelo::testing::thrownBy;
using platform::foundation::Text;

// Words of four letters ("abcd efgh ...") and a full stop, `length` characters long.
std::string sentenceOf(std::size_t length) {
    std::string text;
    // Stops one short of the length to leave room for the full stop. The letter moves on at spaces
    // too, so the words run "abcd", "fghi", "klmn". The length must be at least 2, or back() below
    // would be called on an empty string.
    for (char letter = 'a'; text.size() + 1 < length; ++letter) {
        if (letter > 'z') letter = 'a';
        if (!text.empty() && text.size() % 5 == 4) {
            text += ' ';
        } else {
            text += letter;
        }
    }
    // A space would land last when length % 5 is 1, as for 71; a letter takes its place so that no
    // space stands before the full stop.
    if (text.back() == ' ') text.back() = 'x';
    return text + ".";
}

std::string joined(const Chunks& chunks, const std::string& separator) {
    std::string text;
    for (const auto& chunk : chunks) text += (text.empty() ? "" : separator) + chunk;
    return text;
}

struct Supertonic3TextChunkerCase {
    std::string text;
    int maxLen;
    Chunks expected;
};

// Blank lines always part chunks, even where both sides would fit together. Within a paragraph
// whole sentences are packed up to and including the limit: "One two. Three four." is exactly 20.
// A sentence over the limit is cut at commas, then at words, and its pieces are not merged with
// its neighbours: at 12, "there?" and "Yes." stay apart although they would make 11. The comma at
// a cut is dropped, and a single word over the limit stays whole.
TEST(Supertonic3TextChunker, PrefersTheLargestUnitThatFits) {
    const std::string seventy = sentenceOf(70);
    ASSERT_EQ(seventy.size(), 70U);
    const std::vector<Supertonic3TextChunkerCase> cases = {
        {"", 70, {}},
        {"  \n \n\t ", 70, {}},
        {"  Short text.  ", 70, {"Short text."}},
        {seventy, 70, {seventy}},
        {"Dr. Smith arrived. He sat down.", 70, {"Dr. Smith arrived. He sat down."}},
        {"Dr. Smith arrived. He sat down.", 20, {"Dr. Smith arrived.", "He sat down."}},
        {"One.\n  \t\nTwo.", 70, {"One.", "Two."}},
        {"One.\n\n\n\nTwo.\n\nThree.", 70, {"One.", "Two.", "Three."}},
        {"One two. Three four. Five six.", 20, {"One two. Three four.", "Five six."}},
        {"Hi! Are you there? Yes.", 12, {"Hi!", "Are you", "there?", "Yes."}},
        {"Line one.\nLine two.", 12, {"Line one.", "Line two."}},
        {"a, b, c", 6, {"a, b", "c"}},
        {"first part, second part, third part", 25, {"first part, second part", "third part"}},
        {std::string(80, 'x'), 70, {std::string(80, 'x')}},
        // A lower-case "dr." is no abbreviation of the list.
        {"Ask the dr. He knows.", 12, {"Ask the dr.", "He knows."}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Supertonic3TextChunker::chunk(c.text, c.maxLen), c.expected) << c.text << " @" << c.maxLen;
    }
}

TEST(Supertonic3TextChunker, AParagraphOfSeventyOneCharactersIsPackedByWords) {
    // 71 characters, one over the limit, with no comma or inner sentence end, so only the spaces
    // are left to cut at.
    const std::string text = "x" + sentenceOf(70);
    const auto chunks = Supertonic3TextChunker::chunk(text, 70);
    ASSERT_EQ(chunks.size(), 2U);
    for (const auto& chunk : chunks) EXPECT_LE(chunk.size(), 70U) << chunk;
    EXPECT_EQ(joined(chunks, " "), text);
}

TEST(Supertonic3TextChunker, ALongSentenceWithoutCommasIsPackedByWords) {
    const std::string text = sentenceOf(100);
    const auto chunks = Supertonic3TextChunker::chunk(text, 70);
    ASSERT_EQ(chunks.size(), 2U);
    for (const auto& chunk : chunks) {
        EXPECT_LE(chunk.size(), 70U) << chunk;
        EXPECT_EQ(chunk.find("  "), std::string::npos);
    }
    // Each cut uses up exactly one space, so joining with single spaces must restore the text.
    EXPECT_EQ(joined(chunks, " "), text);
}

TEST(Supertonic3TextChunker, NoneOfTheTwentyOneAbbreviationsEndsASentence) {
    for (const char* abbreviation : {"Dr.", "Mr.", "Mrs.", "Ms.", "Prof.", "Sr.", "Jr.", "St.", "Ave.", "Rd.",
                                     "Blvd.", "Dept.", "Inc.", "Ltd.", "Co.", "Corp.", "etc.", "vs.", "i.e.",
                                     "e.g.", "Ph.D."}) {
        const std::string first = std::string("A ") + abbreviation + " B went home.";
        const std::string text = first + " C came.";
        // One less than the whole text, so it has to be cut once. For "Dr." the text is 26
        // characters, the limit 25 and the first sentence 18; the cut must fall after "home.", not
        // after the abbreviation.
        const auto chunks = Supertonic3TextChunker::chunk(text, static_cast<int>(text.size()) - 1);
        EXPECT_EQ(chunks, (Chunks{first, "C came."})) << abbreviation;
    }
}

TEST(Supertonic3TextChunker, LengthsAreCharactersNotBytesOrScalars) {
    // Ten characters of two bytes each, and ten flags of two scalars each.
    const std::string accented = "\u00e9\u00e9\u00e9\u00e9\u00e9 \u00e9\u00e9\u00e9\u00e9";
    // Nine letters and a space are 10 characters but 19 bytes; counted in bytes the text would be
    // cut at the space.
    EXPECT_EQ(Supertonic3TextChunker::chunk(accented, 10), (Chunks{accented}));
    std::string flags;
    for (int i = 0; i < 10; ++i) flags += "\U0001F1EB\U0001F1F7";
    // Ten flags are 20 scalars and 80 bytes, yet they just fit a limit of 10.
    EXPECT_EQ(Supertonic3TextChunker::chunk(flags, 10), (Chunks{flags}));
    EXPECT_EQ(Supertonic3TextChunker::chunk(flags + " a", 10), (Chunks{flags, "a"}));
}

TEST(Supertonic3TextChunker, IdeographicMarksAreNoSplitPoints) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "\u65e5\u672c\u3001\u8a9e\u3002";
    const auto chunks = Supertonic3TextChunker::chunk(text, 57);
    // With no spaces and no split points the 150 characters count as one word, which stays whole
    // despite the limit of 57.
    ASSERT_EQ(chunks.size(), 1U);
    EXPECT_EQ(Text::characterCount(chunks[0]), 150U);
}

// The measure of the tests: bytes, which are characters for ASCII text.
const Supertonic3TextChunker::Measure bytes = [](const std::string& chunk) { return chunk.size(); };

TEST(Supertonic3TextChunker, ChunksOverTheMeasuredLimitAreCutAgainUntilEveryPieceFits) {
    // 15 characters pass the limit of 70 but measure more than 8, so the chunk is cut again into
    // pieces of 7.
    EXPECT_EQ(Supertonic3TextChunker::chunk("aaa bbb ccc ddd", 70, bytes, 8), (Chunks{"aaa bbb", "ccc ddd"}));
    // With no space to use, the cut falls at the comma, which is dropped; a piece measuring
    // exactly 8 still fits.
    EXPECT_EQ(Supertonic3TextChunker::chunk("abcdefgh,ijklmnop", 70, bytes, 8), (Chunks{"abcdefgh", "ijklmnop"}));
    // Chunks that fit stay as they are, in order around the cut one.
    EXPECT_EQ(Supertonic3TextChunker::chunk("short.\n\naaa bbb ccc ddd\n\nend.", 70, bytes, 8),
              (Chunks{"short.", "aaa bbb", "ccc ddd", "end."}));
    EXPECT_EQ(Supertonic3TextChunker::chunk("", 70, bytes, 8), Chunks{});
}

TEST(Supertonic3TextChunker, AWordThatCannotFitIsTooLong) {
    // With a measured limit an uncuttable word is an error instead of being kept whole, wherever
    // it stands and even if other pieces fit.
    for (const char* text : {"tiny enormousword", "enormousword", "a b c d e f g h i j k l m n enormousword"}) {
        const auto error =
            thrownBy<Supertonic3Error>([&] { Supertonic3TextChunker::chunk(text, 70, bytes, 8); });
        EXPECT_EQ(error.errorCase(), Supertonic3Error::Case::textTooLong) << text;
        // The count is that of the word alone, not of the whole text, and the maximum is the
        // measured limit, not 70.
        EXPECT_EQ(error.charCount(), 12);
        EXPECT_EQ(error.maxLength(), 8);
    }
}

TEST(Supertonic3TextChunker, KoreanPiecesMeasuredByTheProcessorKeepEveryWord) {
    // Words of seven syllables that end in a final consonant: 21 jamo each once decomposed.
    std::string word;
    for (int i = 0; i < 7; ++i) word += "\uAC01";  // 각
    std::string text;
    for (int i = 0; i < 8; ++i) text += (i == 0 ? "" : " ") + word;
    // An empty table is enough here, as only the processed length is asked for.
    const Supertonic3UnicodeProcessor processor({});
    const auto pieces = Supertonic3TextChunker::chunk(
        text, 57, [&](const std::string& chunk) { return processor.processedLength(chunk, "ko"); }, 128);
    // Cut at 57 characters: seven words, then one. No piece of more than five words fits 128
    // positions, so the seven are spoken as five and two. (A word is 21 bytes.)
    EXPECT_EQ(pieces, (Chunks{text.substr(0, 5 * 22 - 1), text.substr(5 * 22, 2 * 22 - 1), text.substr(7 * 22)}));
    for (const auto& piece : pieces) EXPECT_LE(processor.processedLength(piece, "ko"), 128U) << piece;
    EXPECT_EQ(joined(pieces, " "), text);
}

}  // namespace
}  // namespace aurivox
