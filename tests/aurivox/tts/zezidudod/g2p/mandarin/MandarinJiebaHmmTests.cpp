#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinJiebaHmm.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using platform::foundation::FileIO;
using platform::foundation::Text;
using Tables = MandarinJiebaHmmTables;
using MandarinJiebaHmmWords = std::vector<std::string>;

const fs::path mandarinJiebaHmmData(AURIVOX_MANDARIN_DATA);
constexpr double inf = std::numeric_limits<double>::infinity();
const double nan = std::nan("");

const MandarinJiebaHmm& debian() {
    static const MandarinJiebaHmm hmm(Tables::load(mandarinJiebaHmmData));
    return hmm;
}

// Every probability 0: every score ties, so only the predecessor order and the last-state rule
// decide.
Tables flat(std::unordered_map<std::string, Tables::Row> emit) {
    return Tables({0, 0, 0, 0}, std::vector<std::vector<double>>(4, std::vector<double>(4, 0)), std::move(emit));
}

const std::unordered_map<std::string, Tables::Row> zeroRows = {
    {"a", {0, 0, 0, 0}}, {"b", {0, 0, 0, 0}}, {"c", {0, 0, 0, 0}}, {"d", {0, 0, 0, 0}}, {"e", {0, 0, 0, 0}}};

// The words jieba's own segmenter (Debian's python3-jieba) cut each sentence into.
TEST(MandarinJiebaHmmTest, CutsEverySentenceAsJiebaDoes) {
    const auto oracle = platform::foundation::JsonText::parse(FileIO::read(mandarinJiebaHmmData / "jieba_oracle.json"));
    const auto& sentences = oracle.at("sentences");
    ASSERT_GE(sentences.size(), 40u);
    for (const auto& sentence : sentences) {
        const auto text = sentence.at("text").get<std::string>();
        const auto words = sentence.at("words").get<MandarinJiebaHmmWords>();
        EXPECT_EQ(debian().segment(text), words) << text;
        EXPECT_EQ(debian().segment(Text::characters(text)), words) << text;
    }
}

TEST(MandarinJiebaHmmTest, ShortTextsComeBackWhole) {
    EXPECT_EQ(debian().segment(""), MandarinJiebaHmmWords{});
    EXPECT_EQ(debian().segment(std::vector<std::string>{}), MandarinJiebaHmmWords{});
    EXPECT_EQ(debian().segment("好"), MandarinJiebaHmmWords{"好"});
    EXPECT_EQ(debian().segment("☃"), MandarinJiebaHmmWords{"☃"});
    // One character of two scalars.
    EXPECT_EQ(debian().segment("e\u0301"), MandarinJiebaHmmWords{"e\u0301"});
}

// A combining sequence is one character, and has no row even where its base letter has one.
TEST(MandarinJiebaHmmTest, ACombiningSequenceIsOneUnknownCharacter) {
    auto emit = debian().tables().emit();
    emit["e"] = {-inf, -inf, -inf, 0};  // always a word of its own
    const auto& base = debian().tables();
    const MandarinJiebaHmm hmm(Tables({base.start().begin(), base.start().end()},
                                      {{base.trans()[0].begin(), base.trans()[0].end()},
                                       {base.trans()[1].begin(), base.trans()[1].end()},
                                       {base.trans()[2].begin(), base.trans()[2].end()},
                                       {base.trans()[3].begin(), base.trans()[3].end()}},
                                      std::move(emit)));
    EXPECT_EQ(hmm.segment("我e你"), (MandarinJiebaHmmWords{"我", "e", "你"}));
    // The unknown value swamps every other score, so the ties decide, as for any unknown character.
    EXPECT_EQ(hmm.segment("我e\u0301你"), (MandarinJiebaHmmWords{"我", "e\u0301你"}));
    EXPECT_EQ(hmm.segment("我☃你"), (MandarinJiebaHmmWords{"我", "☃你"}));
}

struct Segmentation {
    const char* label;
    Tables tables;
    std::string text;
    MandarinJiebaHmmWords words;
};

TEST(MandarinJiebaHmmTest, TiesRoundingAndNaNGiveOneAnswer) {
    auto nanTransition = std::vector<std::vector<double>>(4, std::vector<double>(4, 0));
    nanTransition[2][0] = nan;  // end to begin
    auto nanEmission = zeroRows;
    nanEmission["n"] = {0, 0, nan, 0};  // never an end
    // At "c" (single only) the predecessors single and end bring 1 + 1 and 1.5 + 0 to 2^53, whose
    // neighbours are 2 apart: added to the sum each ties at 2^53 + 2 and single wins; added one
    // term at a time, single rounds down to 2^53 and end would win.
    auto roundingTransition = std::vector<std::vector<double>>(4, std::vector<double>(4, 0));
    roundingTransition[3][3] = 1;
    const std::unordered_map<std::string, Tables::Row> roundingRows = {
        {"a", {0, 0, 0, 0}}, {"b", {0, 0, 1.5, 0}}, {"c", {-inf, -inf, -inf, 9007199254740992.0}}};
    const std::vector<Segmentation> cases = {
        // The last state is end on a tie.
        {"two ties", flat(zeroRows), "ab", {"ab"}},
        // begin follows end before single, end follows begin before middle.
        {"three ties", flat(zeroRows), "abc", {"a", "bc"}},
        {"four ties", flat(zeroRows), "abcd", {"ab", "cd"}},
        {"five ties", flat(zeroRows), "abcde", {"a", "bc", "de"}},
        // A NaN score loses to the other predecessor and is never kept as a score.
        {"NaN transition", Tables({0, 0, 0, 0}, nanTransition, zeroRows), "abcde", {"a", "b", "c", "de"}},
        {"NaN emission", flat(nanEmission), "abn", {"a", "b", "n"}},
        {"grouping", Tables({0, 0, 0, 0}, roundingTransition, roundingRows), "abc", {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(MandarinJiebaHmm(c.tables).segment(c.text), c.words);
    }
}

// With no character known, every state of every position has the same emission, and start and
// transitions alone choose the labels. These favour words of three (B, M, E) and are large enough
// to count beside the unknown value's magnitude.
TEST(MandarinJiebaHmmTest, WithNoKnownCharacterStartAndTransitionsDecide) {
    const double u = 1e30;
    const Tables tables({-1 * u, -inf, -inf, -20 * u},
                        {
                            {-inf, -1 * u, -20 * u, -inf},  // from begin: middle, end
                            {-inf, -20 * u, -1 * u, -inf},  // from middle: middle, end
                            {-1 * u, -inf, -inf, -30 * u},  // from end: begin, single
                            {-20 * u, -inf, -inf, -20 * u},  // from single: begin, single
                        },
                        {});
    const MandarinJiebaHmm hmm(tables);
    const std::vector<std::pair<std::string, MandarinJiebaHmmWords>> cases = {
        {"ab", {"ab"}},
        {"abc", {"abc"}},
        {"abcd", {"abcd"}},
        {"abcdef", {"abc", "def"}},
        {"abcdefghi", {"abc", "def", "ghi"}},
    };
    for (const auto& [text, words] : cases) EXPECT_EQ(hmm.segment(text), words) << text;
}

}  // namespace
}  // namespace aurivox
