/*
 * Checks how word pieces are grouped into words and how the overlap of two decoding windows is
 * resolved, by calling static AsrManager functions on hand-written lists. The WordPieces tests
 * cover the building blocks: punctuation, word starts, extents, normalised cores and the trailing
 * word. The Seam cases then give reconcileFinalWindowSeam two lists of timed pieces. The expected
 * pair holds the pieces to drop from the end of the previous window, then those to cut from the
 * front of the current one.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/asr/parakeet/AsrManager.h"

using namespace aurivox;

namespace {

using Pieces = std::vector<std::string>;

// One leading word mark is stripped before the rest is judged, so a mark plus a comma counts but
// two marks plus a comma do not. A bare mark and the empty piece give false.
TEST(WordPieces, PunctuationPieces) {
    const std::pair<const char*, bool> cases[] = {
        {"\u2581,", true}, {".", true},  {"\u2581", false}, {"", false},     {"\u2581 ?! ", true},
        {"\u2581t", false}, {"'", true}, {"\u2581\u2581,", false},           {"\u2019", true},
    };
    for (const auto& [piece, punctuation] : cases) EXPECT_EQ(AsrManager::isPunctuationPiece(piece), punctuation) << piece;
}

// Expected answers for the pieces from index 0 on. A row needs at least two pieces, since the
// failure text reads pieces[1].
struct WordCase {
    Pieces pieces;
    bool starts;
    std::size_t extent;
    std::string core;
};

// A mark alone does not settle a word start: a marked apostrophe starts a word before an unmarked
// s, but not before another marked piece. Apostrophes and hyphens join letters across pieces,
// while a full stop ends the extent. An empty piece is passed over yet counted, hence extent 3 in
// the last row.
TEST(WordPieces, WordsStartExtendAndNormalise) {
    const WordCase cases[] = {
        {{"\u2581don", "'", "t"}, true, 3, "don't"},
        {{"\u2581well", "-", "known"}, true, 3, "well-known"},
        {{"\u2581'", "s"}, true, 2, "s"},
        {{"\u2581'", "\u2581s"}, false, 1, ""},
        {{"\u2581Hello", ","}, true, 1, "hello"},
        {{"\u2581Rock", "\u2019", "n"}, true, 3, "rock'n"},
        {{"\u2581", "."}, true, 1, ""},
        {{"ing", "\u2581home"}, false, 1, "ing"},
        {{"\u2581end", ".", "x"}, true, 1, "end"},
        {{"\u2581a", "", "b"}, true, 3, "ab"},
    };
    for (const WordCase& c : cases) {
        EXPECT_EQ(AsrManager::startsWordPiece(c.pieces, 0), c.starts) << c.pieces[0] << " " << c.pieces[1];
        EXPECT_EQ(AsrManager::wordExtent(c.pieces, 0), c.extent) << c.pieces[0] << " " << c.pieces[1];
        // The span is cut by the expected extent, so a wrong computed extent does not fail this
        // check too.
        EXPECT_EQ(AsrManager::wordCore(std::span(c.pieces).first(c.extent)), c.core) << c.pieces[0];
    }
    EXPECT_EQ(AsrManager::wordCore(Pieces{"\u2581Rock", "\u2019", "n"}), "rock'n");
    EXPECT_EQ(AsrManager::wordCore(Pieces{"\u2581", "."}), "");
}

TEST(WordPieces, TimedWordsAndTheFirstWord) {
    const Pieces pieces{".", "\u2581Don", "'", "t", "\u2581go", "!", "\u2581x"};
    // A word's time is the frame of its first piece, so don't gets 2. The x at frame 7 lies beyond
    // the limit 6.
    EXPECT_EQ(AsrManager::words(pieces, {1, 2, 3, 4, 5, 6, 7}, 6),
              (std::vector<AsrManager::TimedWord>{{"don't", 2}, {"go", 5}}));
    // With three frames for seven pieces, reading stops after the apostrophe, which is then
    // trimmed from the core.
    EXPECT_EQ(AsrManager::words(pieces, {1, 2, 3}, 10), (std::vector<AsrManager::TimedWord>{{"don", 2}}));
    EXPECT_EQ(AsrManager::firstWordPieces(pieces), (Pieces{"\u2581Don", "'", "t"}));
    EXPECT_EQ(AsrManager::firstWordPieces(Pieces{"ing", ","}), Pieces{});
}

// The last marked piece counts even if it holds just punctuation, as in the third check. A start
// at index 0 gives nullopt, like a list without marks.
TEST(WordPieces, TrailingWordStart) {
    EXPECT_EQ(AsrManager::trailingWordStartIndex(Pieces{"\u2581the", "\u2581cat"}), 1u);
    EXPECT_EQ(AsrManager::trailingWordStartIndex(Pieces{"\u2581the", "\u2581cat", "s", "."}), 1u);
    EXPECT_EQ(AsrManager::trailingWordStartIndex(Pieces{"\u2581a", "b", "\u2581,"}), 2u);
    EXPECT_EQ(AsrManager::trailingWordStartIndex(Pieces{"\u2581hello"}), std::nullopt);
    EXPECT_EQ(AsrManager::trailingWordStartIndex(Pieces{"hello", "world"}), std::nullopt);
    EXPECT_EQ(AsrManager::trailingWordStartIndex(Pieces{}), std::nullopt);
}

// A piece with its global frame.
struct Timed {
    std::string piece;
    int frame;
};

struct SeamCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::vector<Timed> previous;
    std::vector<Timed> current;
    std::vector<Timed> suppressed;
    std::optional<int> trailingWordStart;  // found from the previous pieces when absent
    AsrManager::SeamReconciliation expected;
};

class Seam : public ::testing::TestWithParam<SeamCase> {};

TEST_P(Seam, Reconciles) {
    const SeamCase& c = GetParam();
    std::map<std::string, int> ids;  // one id per distinct piece, as a vocabulary has
    const auto split = [&](const std::vector<Timed>& timed, std::vector<int>& tokens, std::vector<int>& frames,
                           Pieces& pieces) {
        for (const Timed& t : timed) {
            // A piece seen before keeps its id, and a new one takes the current map size. The
            // three lists share the map, so equal pieces match across windows.
            tokens.push_back(ids.emplace(t.piece, static_cast<int>(ids.size())).first->second);
            frames.push_back(t.frame);
            pieces.push_back(t.piece);
        }
    };
    std::vector<int> previousTokens, previousFrames, currentTokens, currentFrames, suppressedTokens, suppressedFrames;
    Pieces previousPieces, currentPieces, suppressedPieces;
    split(c.previous, previousTokens, previousFrames, previousPieces);
    split(c.current, currentTokens, currentFrames, currentPieces);
    split(c.suppressed, suppressedTokens, suppressedFrames, suppressedPieces);
    // A missing trailing word becomes 0, for which the TrailingWordStartZero case expects no
    // change.
    const int start = c.trailingWordStart.value_or(
        static_cast<int>(AsrManager::trailingWordStartIndex(previousPieces).value_or(0)));
    EXPECT_EQ(AsrManager::reconcileFinalWindowSeam(previousTokens, previousFrames, start, currentTokens, currentFrames,
                                                   currentPieces, previousPieces, suppressedPieces, suppressedFrames, 5,
                                                   10),
              c.expected);
}

// The and the get different ids here, so cutting both repeated words depends on comparing
// normalised words, not tokens.
const std::vector<Timed> satOnThe{{"\u2581sat", 100}, {"\u2581on", 112}, {"\u2581The", 115}};
const std::vector<Timed> onTheMat{{"\u2581on", 113}, {"\u2581the", 116}, {"\u2581mat", 121}};
// The next window reads this as walking. The old piece is dropped if that window runs to frame
// 125, but stays if it ends at 120, 5 frames after walk.
const std::vector<Timed> walk{{"\u2581we", 105}, {"\u2581walk", 115}};

INSTANTIATE_TEST_SUITE_P(
    Cases, Seam,
    ::testing::Values(
        SeamCase{"RepeatedEarlierWordAndTrailingWordCut", satOnThe, onTheMat, {}, {}, {0, 2}},
        SeamCase{"AlreadySuppressedTrailingWordStays", satOnThe, onTheMat, {{"\u2581the", 108}}, {}, {0, 1}},
        SeamCase{"ALongerReadingReplacesTheTrailingWord",
                 walk,
                 {{"\u2581walking", 116}, {"\u2581to", 120}, {"\u2581school", 125}},
                 {},
                 {},
                 {1, 0}},
        SeamCase{"NoDropWithoutPassingTheCoverageLimit",
                 walk,
                 {{"\u2581walking", 116}, {"\u2581to", 120}},
                 {},
                 {},
                 {0, 0}},
        SeamCase{"TrailingWordAndItsPunctuationCut",
                 {{"\u2581the", 100}, {"\u2581end", 112}, {".", 114}},
                 {{"\u2581end", 113}, {".", 115}, {"\u2581Then", 125}},
                 {},
                 {},
                 {0, 2}},
        SeamCase{"DanglingContinuationCut",
                 walk,
                 {{"ing", 116}, {"\u2581home", 118}, {"\u2581now", 126}},
                 {},
                 {},
                 {0, 1}},
        SeamCase{"RepeatedWordsBeforeAndAtTheTrailingWordCut",
                 {{"\u2581a", 90}, {"\u2581big", 100}, {"\u2581dog", 110}},
                 {{"\u2581big", 101}, {"\u2581dog", 111}, {"\u2581ran", 113}, {"\u2581off", 130}},
                 {},
                 {},
                 {0, 2}},
        SeamCase{"PiecesTheKeptTranscriptHoldsCut",
                 {{"\u2581x", 80}, {"\u2581sun", 100}, {"ny", 104}, {",", 106}},
                 {{"ny", 105}, {",", 106}, {"\u2581day", 120}},
                 {},
                 {},
                 {0, 2}},
        SeamCase{"TrailingWordStartZero", satOnThe, onTheMat, {}, 0, {0, 0}},
        SeamCase{"TrailingWordStartAtTheEnd", satOnThe, onTheMat, {}, 3, {0, 0}},
        SeamCase{"EmptyWindow", satOnThe, {}, {}, {}, {0, 0}}),
    [](const ::testing::TestParamInfo<SeamCase>& info) { return std::string(info.param.name); });

// In turn, the previous frames, current frames, current pieces and previous pieces disagree in
// length with their tokens. Each time the answer is no change, although b occurs in both windows.
TEST(Seam, MismatchedListsChangeNothing) {
    const Pieces pieces{"\u2581a", "\u2581b"};
    const Pieces current{"\u2581b"};
    EXPECT_EQ(AsrManager::reconcileFinalWindowSeam({1, 2}, {10}, 1, {2}, {11}, current, pieces, {}, {}, 5, 10),
              (AsrManager::SeamReconciliation{0, 0}));
    EXPECT_EQ(AsrManager::reconcileFinalWindowSeam({1, 2}, {10, 11}, 1, {2}, {11, 12}, current, pieces, {}, {}, 5, 10),
              (AsrManager::SeamReconciliation{0, 0}));
    EXPECT_EQ(AsrManager::reconcileFinalWindowSeam({1, 2}, {10, 11}, 1, {2}, {11}, Pieces{}, pieces, {}, {}, 5, 10),
              (AsrManager::SeamReconciliation{0, 0}));
    EXPECT_EQ(AsrManager::reconcileFinalWindowSeam({1, 2}, {10, 11}, 1, {2}, {11}, current, Pieces{"\u2581a"}, {}, {}, 5,
                                                   10),
              (AsrManager::SeamReconciliation{0, 0}));
}

}  // namespace
