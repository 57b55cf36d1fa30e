#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "aurivox/asr/parakeet/slidingwindow/ctc/ARPALanguageModel.h"
#include "aurivox/asr/parakeet/slidingwindow/ctc/CtcDecoding.h"
#include "platform/coreml/MLMultiArray.h"
#include "platform/foundation/FileIO.h"
#include "support/TempDir.h"

using namespace aurivox;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

namespace {

constexpr float inf = std::numeric_limits<float>::infinity();

// Pieces: 0 "▁a", 1 "b", 2 "▁c", blank 3.
const CtcVocabulary abc{{0, "\u2581a"}, {1, "b"}, {2, "\u2581c"}};
constexpr int abcBlank = 3;

// A frame of `width` values where `winner` has -0.1 and everything else -5.
std::vector<float> peak(int winner, int width = 4) {
    std::vector<float> frame(static_cast<std::size_t>(width), -5.0f);
    frame[static_cast<std::size_t>(winner)] = -0.1f;
    return frame;
}

std::shared_ptr<MLMultiArray> asArray(const CtcLogProbs& frames, MLMultiArrayDataType type = MLMultiArrayDataType::float32) {
    const auto t = static_cast<std::int64_t>(frames.size());
    const auto v = static_cast<std::int64_t>(frames.front().size());
    auto array = MLMultiArray::make({1, t, v}, type);
    for (std::int64_t i = 0; i < t; ++i)
        for (std::int64_t j = 0; j < v; ++j)
            array->setValue(i * v + j, frames[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
    return array;
}

TEST(CtcDecoding, LogAddExp) {
    EXPECT_EQ(logAddExp(-inf, -2.0f), -2.0f);
    EXPECT_EQ(logAddExp(-3.0f, -inf), -3.0f);
    EXPECT_EQ(logAddExp(-inf, -inf), -inf);
    EXPECT_FLOAT_EQ(logAddExp(std::log(0.25f), std::log(0.5f)), std::log(0.75f));
    EXPECT_FLOAT_EQ(logAddExp(-1000.0f, -1000.0f), -1000.0f + std::log(2.0f));  // no underflow
}

TEST(CtcDecoding, TokenIdsBecomeText) {
    const CtcVocabulary words{{0, "\u2581hello"}, {1, "\u2581world"}, {2, "\u2581"}, {3, "\n"}};
    EXPECT_EQ(decodeCtcTokenIds({0, 1}, words), "hello world");
    EXPECT_EQ(decodeCtcTokenIds({0, 7, 1}, words), "hello world");
    EXPECT_EQ(decodeCtcTokenIds({2, 0, 2, 2, 1, 3}, words), "hello   world\n");
    EXPECT_EQ(decodeCtcTokenIds({}, words), "");
}

TEST(CtcDecoding, GreedyCollapsesRepeatsAndDropsBlanks) {
    const struct {
        const char* name;
        CtcLogProbs frames;
        const char* text;
    } cases[] = {
        {"a a blank a", {peak(0), peak(0), peak(abcBlank), peak(0)}, "a a"},
        {"a a a", {peak(0), peak(0), peak(0)}, "a"},
        {"an empty frame separates nothing", {peak(0), {}, peak(0)}, "a"},
        {"a b blank c", {peak(0), peak(1), peak(abcBlank), peak(2)}, "ab c"},
        {"all blank", {peak(abcBlank), peak(abcBlank)}, ""},
        {"a tie takes the lower id", {{-1.0f, -1.0f, -5.0f, -5.0f}}, "a"},
        {"no frames", {}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ctcGreedyDecode(c.frames, abc, abcBlank), c.text) << c.name;
        bool rectangular = !c.frames.empty();
        for (const auto& frame : c.frames) rectangular = rectangular && frame.size() == 4;
        if (rectangular) {
            EXPECT_EQ(ctcGreedyDecode(*asArray(c.frames), abc, abcBlank), c.text) << c.name;
        }
    }
}

TEST(CtcDecoding, GreedyOverAnArrayReadsItsShapeAndType) {
    // A frame of negative infinities, or of not-a-number values, is id 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const CtcLogProbs frames{{-inf, -inf, -inf, -inf}, peak(abcBlank), {nan, nan, nan, nan}, peak(1)};
    EXPECT_EQ(ctcGreedyDecode(*asArray(frames), abc, abcBlank), "a ab");
    // 16-bit floats are read through the array's own element access.
    EXPECT_EQ(ctcGreedyDecode(*asArray({peak(2), peak(1)}, MLMultiArrayDataType::float16), abc, abcBlank), "cb");
    EXPECT_EQ(ctcGreedyDecode(*MLMultiArray::make({4, 4}, MLMultiArrayDataType::float32), abc, abcBlank), "");
    EXPECT_EQ(ctcGreedyDecode(*MLMultiArray::make({1, 0, 4}, MLMultiArrayDataType::float32), abc, abcBlank), "");
}

// Random frames of log-probabilities over two tokens and the blank (id 2).
CtcLogProbs randomFrames(unsigned seed, int count) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> logit(-3.0f, 3.0f);
    CtcLogProbs frames;
    for (int t = 0; t < count; ++t) {
        std::vector<float> frame{logit(random), logit(random), logit(random)};
        float sum = 0.0f;
        for (float v : frame) sum += std::exp(v);
        for (float& v : frame) v -= std::log(sum);
        frames.push_back(frame);
    }
    return frames;
}

// The most probable labelling by summing every alignment (3^T of them), and the margin to the
// next one.
std::pair<std::vector<int>, double> bestLabelling(const CtcLogProbs& frames) {
    std::map<std::vector<int>, double> mass;
    const int count = static_cast<int>(frames.size());
    int paths = 1;
    for (int t = 0; t < count; ++t) paths *= 3;
    for (int path = 0; path < paths; ++path) {
        std::vector<int> labels;
        double probability = 1.0;
        int previous = -1;
        for (int t = 0, rest = path; t < count; ++t, rest /= 3) {
            const int symbol = rest % 3;
            probability *= std::exp(static_cast<double>(frames[static_cast<std::size_t>(t)][static_cast<std::size_t>(symbol)]));
            if (symbol != 2 && symbol != previous) labels.push_back(symbol);
            previous = symbol;
        }
        mass[labels] += probability;
    }
    std::vector<int> best;
    double first = -1.0, second = -1.0;
    for (const auto& [labels, probability] : mass) {
        if (probability > first) {
            second = first;
            first = probability;
            best = labels;
        } else if (probability > second) {
            second = probability;
        }
    }
    return {best, (first - second) / first};
}

TEST(CtcBeamSearch, AWideBeamWithoutAModelFindsTheMostProbableLabelling) {
    const CtcVocabulary xy{{0, "\u2581x"}, {1, "\u2581y"}};
    int compared = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        const CtcLogProbs frames = randomFrames(seed, 6);
        const auto [labels, margin] = bestLabelling(frames);
        if (margin < 1e-3) continue;  // too close to call in single precision
        ++compared;
        const std::string expected = decodeCtcTokenIds(labels, xy);
        EXPECT_EQ(ctcBeamSearch(frames, xy, nullptr, 1000, 0.0f, 0.0f, 2, 2), expected) << seed;
        // Without a model the weight and the bonus change nothing.
        EXPECT_EQ(ctcBeamSearch(frames, xy, nullptr, 1000, 7.5f, -3.0f, 2, 2), expected) << seed;
        EXPECT_EQ(ctcBeamSearch(*asArray(frames), xy, nullptr, 1000, 0.0f, 0.0f, 2, 2), expected) << seed;
    }
    EXPECT_GE(compared, 8);
}

class WithModel : public ::testing::Test {
protected:
    void SetUp() override {
        platform::foundation::FileIO::write(temp / "words.arpa",
                                            "\\data\\\nngram 1=4\nngram 2=1\n\n\\1-grams:\n"
                                            "-1.0\tthe\t-1.0\n-1.0\tcat\t0\n-3.0\that\t0\n-1.0\tcats\t0\n"
                                            "\\2-grams:\n-0.1\tthe cat\n\\end\\\n");
        model = ARPALanguageModel::load(temp / "words.arpa");
    }

    mirelo::testing::TempDir temp;
    ARPALanguageModel model;
    // 0 "▁the", 1 "▁cat", 2 "▁hat", 3 "s" (continues a word), 4 without a piece; blank 5.
    const CtcVocabulary words{{0, "\u2581the"}, {1, "\u2581cat"}, {2, "\u2581hat"}, {3, "s"}};
    static constexpr int blank = 5;

    static std::vector<float> frame(std::map<int, float> probabilities) {
        std::vector<float> values(6, std::log(1e-6f));
        for (const auto& [id, p] : probabilities) values[static_cast<std::size_t>(id)] = std::log(p);
        return values;
    }
    // "the", then "hat" a little likelier than "cat".
    CtcLogProbs theHatOrCat() const {
        return {frame({{0, 0.9f}, {blank, 0.1f}}), frame({{blank, 0.9f}}), frame({{2, 0.55f}, {1, 0.45f}}),
                frame({{blank, 0.9f}})};
    }
};

TEST_F(WithModel, ABigramFlipsTheWinner) {
    const CtcLogProbs frames = theHatOrCat();
    EXPECT_EQ(ctcBeamSearch(frames, words, nullptr, 8, 1.0f, 0.0f, blank, 5), "the hat");
    EXPECT_EQ(ctcGreedyDecode(frames, words, blank), "the hat");
    EXPECT_EQ(ctcBeamSearch(frames, words, &model, 8, 1.0f, 0.0f, blank, 5), "the cat");
    // A weight of 0 leaves acoustics alone; the bonus is the same for either word.
    EXPECT_EQ(ctcBeamSearch(frames, words, &model, 8, 0.0f, 2.0f, blank, 5), "the hat");
}

TEST_F(WithModel, TheLastWordIsScoredAtTheEnd) {
    // One word only: it never meets a following mark, so only the closing score can prefer
    // "cat" (unigram 10^-1) over "hat" (10^-3).
    const CtcLogProbs frames{frame({{2, 0.55f}, {1, 0.45f}}), frame({{blank, 0.9f}})};
    EXPECT_EQ(ctcBeamSearch(frames, words, nullptr, 4, 1.0f, 0.0f, blank, 5), "hat");
    EXPECT_EQ(ctcBeamSearch(frames, words, &model, 4, 1.0f, 0.0f, blank, 5), "cat");
}

TEST_F(WithModel, PiecesWithoutAMarkOrWithoutTextContinueTheWord) {
    // "cat" + "s" + a token without a piece spell the one word "cats", which the model knows;
    // the piece-less token adds no text.
    const CtcLogProbs frames{frame({{1, 0.9f}}), frame({{3, 0.9f}}), frame({{4, 0.9f}}), frame({{blank, 0.9f}})};
    EXPECT_EQ(ctcBeamSearch(frames, words, &model, 4, 1.0f, 0.0f, blank, 6), "cats");
    EXPECT_EQ(ctcGreedyDecode(frames, words, blank), "cats");
}

TEST(CtcBeamSearch, EdgeCasesGiveEmptyTextOrTheFirstOfEquals) {
    const CtcVocabulary xy{{0, "\u2581x"}, {1, "\u2581y"}};
    const CtcLogProbs frames{{-0.1f, -3.0f, -3.0f}, {-3.0f, -0.1f, -3.0f}};
    EXPECT_EQ(ctcBeamSearch(frames, xy, nullptr, 8, 0.0f, 0.0f, 2, 2), "x y");
    EXPECT_EQ(ctcBeamSearch(frames, xy, nullptr, 0, 0.0f, 0.0f, 2, 2), "");
    EXPECT_EQ(ctcBeamSearch(frames, xy, nullptr, 8, 0.0f, 0.0f, 2, 0), "");
    EXPECT_EQ(ctcBeamSearch(CtcLogProbs{}, xy, nullptr, 8, 0.0f, 0.0f, 2, 2), "");
    EXPECT_EQ(ctcBeamSearch(CtcLogProbs{{}, {-0.1f, -3.0f, -3.0f}}, xy, nullptr, 8, 0.0f, 0.0f, 2, 2), "");
    // Equal values: the lower id is the one candidate; equal totals: the first hypothesis.
    EXPECT_EQ(ctcBeamSearch(CtcLogProbs{{-1.0f, -1.0f, -5.0f}}, xy, nullptr, 1, 0.0f, 0.0f, 2, 1), "x");
    EXPECT_EQ(ctcBeamSearch(CtcLogProbs{{-1.0f, -1.0f, -inf}}, xy, nullptr, 2, 0.0f, 0.0f, 2, 2), "x");
    // Not-a-number values rank below every number.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(ctcBeamSearch(CtcLogProbs{{nan, -2.0f, -5.0f}}, xy, nullptr, 2, 0.0f, 0.0f, 2, 1), "y");
}

TEST(CtcBeamSearch, WithoutABlankARepeatedTokenNeverDoubles) {
    const CtcVocabulary xy{{0, "\u2581x"}, {1, "\u2581y"}};
    // The blank id lies outside the frames: no hypothesis ends in a blank after the first
    // frame, so "x x" would need a blank between the two and only ever has no mass.
    const CtcLogProbs frames{{-0.1f, -4.0f}, {-0.1f, -4.0f}, {-0.1f, -4.0f}};
    EXPECT_EQ(ctcBeamSearch(frames, xy, nullptr, 8, 0.0f, 0.0f, 9, 2), "x");
    // With a blank between them the two occurrences are kept apart.
    EXPECT_EQ(ctcBeamSearch(CtcLogProbs{{-0.1f, -4.0f, -4.0f}, {-4.0f, -4.0f, -0.1f}, {-0.1f, -4.0f, -4.0f}}, xy,
                            nullptr, 8, 0.0f, 0.0f, 2, 2),
              "x x");
}

}  // namespace
