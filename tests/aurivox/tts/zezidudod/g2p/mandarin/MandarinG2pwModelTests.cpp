#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinG2pwInferenceError.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinG2pwModel.h"
#include "platform/coreml/Float16.h"
#include "platform/coreml/MLModelError.h"
#include "platform/foundation/Text.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using platform::coreml::MLModel;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::foundation::Text;
using Labels = std::unordered_map<int, std::string>;
using mirelo::testing::thrownBy;

// A generated asset folder: "g2pw" or "variants/<name>/g2pw".
fs::path assets(const std::string& sub) { return fs::path(AURIVOX_G2PW_TEST_MODELS) / sub; }

std::shared_ptr<MLModel> bundle(const std::string& sub) { return MLModel::load(assets(sub) / "g2pw.mlmodelc"); }

MandarinG2pwModel fromAssets(const std::string& sub, int maxLength = MandarinBertTokenizer::defaultMaxLength) {
    return MandarinG2pwModel(bundle(sub), MandarinBertTokenizer::load(assets(sub) / "vocab.txt"),
                             MandarinPolyphoneCatalog::load(assets(sub) / "POLYPHONIC_CHARS.txt"), maxLength);
}

// The model scores label i by -(id - 100 - 2 i)^2, id being the token at the target: an id of
// 100 + 2 i picks label i, 101 + 2 i ties labels i and i + 1.
MandarinBertTokenizer tokenizerWith(std::unordered_map<std::string, std::int32_t> ids) {
    ids.insert({{"[PAD]", 0}, {"[UNK]", 1}, {"[CLS]", 2}, {"[SEP]", 3}});
    return MandarinBertTokenizer(std::move(ids));
}

const std::vector<std::string> sentence = Text::characters("我行长了重还乐得差你");

class MandarinG2pwModelLogits : public ::testing::TestWithParam<const char*> {};

// Each polyphone of the generated vocabulary has the id of the reading the generator chose for it.
TEST_P(MandarinG2pwModelLogits, EveryElementTypeGivesTheSteeredReadings) {
    auto model = fromAssets(GetParam());
    const Labels expected{{1, "ㄏㄤˊ"}, {2, "ㄓㄤˇ"}, {3, "ㄌㄧㄠˇ"}, {4, "ㄔㄨㄥˊ"},
                          {5, "ㄏㄨㄢˊ"}, {6, "ㄩㄝˋ"},  {7, "ㄉㄜ˙"},   {8, "ㄔㄚ"}};
    EXPECT_EQ(model.disambiguate(sentence, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), expected);
}

INSTANTIATE_TEST_SUITE_P(Variants, MandarinG2pwModelLogits,
                         ::testing::Values("g2pw", "variants/float16/g2pw", "variants/float64/g2pw"));

TEST(MandarinG2pwModelChoice, OnlyTheCharactersCandidatesCompeteAndTiesKeepTheEarlierOne) {
    // Labels in model order: 0 ㄉㄜˊ, 1 ㄉㄜ˙, 2 ㄏㄤˊ, 3 ㄒㄧㄥˊ, 4 ㄓㄤˇ.
    MandarinPolyphoneCatalog catalog("行 ㄏㄤˊ\n行 ㄒㄧㄥˊ\n长 ㄓㄤˇ\n得 ㄉㄜ˙\n得 ㄉㄜˊ\n地 ㄉㄜˊ\n地 ㄉㄜ˙\n");
    // 行 points at ㄓㄤˇ, which is not its reading: the nearer of its own, listed second, wins.
    // 得 and 地 tie labels 0 and 1: each keeps the reading it lists first.
    MandarinG2pwModel model(bundle("g2pw"), tokenizerWith({{"行", 108}, {"得", 101}, {"地", 101}}), catalog, 512);
    EXPECT_EQ(model.disambiguate(Text::characters("行得地"), {0, 1, 2}),
              (Labels{{0, "ㄒㄧㄥˊ"}, {1, "ㄉㄜ˙"}, {2, "ㄉㄜˊ"}}));
}

TEST(MandarinG2pwModelChoice, CandidatesBeyondTheScoresArePassedOver) {
    // 40 labels L00 ... L39 against 32 scores.
    std::string text;
    for (int i = 0; i < 40; ++i) text += "丙 L" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\n";
    text += "甲 L35\n甲 L03\n甲 L05\n乙 L33\n乙 L34\n";
    // Both point at label 35: 甲 takes its best reachable candidate, 乙 keeps its first.
    MandarinG2pwModel model(bundle("g2pw"), tokenizerWith({{"甲", 170}, {"乙", 170}}),
                            MandarinPolyphoneCatalog(text), 512);
    EXPECT_EQ(model.disambiguate(Text::characters("甲乙"), {0, 1}), (Labels{{0, "L05"}, {1, "L33"}}));
}

TEST(MandarinG2pwModelTargets, UnusableTargetsAreSkipped) {
    auto model = fromAssets("g2pw");
    std::vector<std::string> characters(600, "我");
    characters[3] = "行";
    characters[520] = "行";  // past the 510 characters that fit in 512 tokens
    EXPECT_EQ(model.disambiguate(characters, {-1, 600, 1000, 520, 0, 3, 3}), (Labels{{3, "ㄏㄤˊ"}}));
    EXPECT_TRUE(model.disambiguate(characters, {}).empty());
}

TEST(MandarinG2pwModelTargets, NoModelRunsWhenNoTargetIsUsable) {
    // This bundle has no "logits": any prediction would fail.
    auto model = fromAssets("variants/unnamed/g2pw");
    EXPECT_TRUE(model.disambiguate(sentence, {}).empty());
    EXPECT_TRUE(model.disambiguate(sentence, {0, 9, -3, 42}).empty());
}

TEST(MandarinG2pwModelErrors, AMissingOutputFailsTheWholeCall) {
    auto model = fromAssets("variants/unnamed/g2pw");
    const auto error = thrownBy<MandarinG2pwInferenceError>([&] { model.disambiguate(sentence, {1}); });
    EXPECT_EQ(error.errorCase(), MandarinG2pwInferenceError::Case::missingOutput);
    EXPECT_STREQ(error.what(), "g2pW model output 'logits' is missing");
}

TEST(MandarinG2pwModelErrors, TheModelsOwnErrorPassesThrough) {
    // Inputs of 256 tokens do not fit the model's [1, 512].
    auto model = fromAssets("g2pw", 256);
    EXPECT_THROW(model.disambiguate(sentence, {1}), platform::coreml::MLModelError);
}

TEST(MandarinG2pwModelErrors, ConstructionRefusesWhatCannotRun) {
    const auto tokenizer = tokenizerWith({});
    const MandarinPolyphoneCatalog catalog("");
    EXPECT_THROW(MandarinG2pwModel(nullptr, tokenizer, catalog, 512), std::invalid_argument);
    EXPECT_THROW(MandarinG2pwModel(bundle("g2pw"), tokenizer, catalog, 1), std::invalid_argument);
}

TEST(MandarinG2pwModelArrays, Int32ArraysMustFillTheirShape) {
    const auto array = MandarinG2pwModel::makeInt32Array({1, 3}, {7, -8, 9});
    EXPECT_EQ(array->shape(), (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(array->dataType(), MLMultiArrayDataType::int32);
    EXPECT_EQ(array->value(1), -8);
    const auto error =
        thrownBy<MandarinG2pwInferenceError>([] { MandarinG2pwModel::makeInt32Array({1, 512}, {1, 2, 3}); });
    EXPECT_EQ(error.errorCase(), MandarinG2pwInferenceError::Case::shapeMismatch);
    EXPECT_STREQ(error.what(), "g2pW shape mismatch: expected 512 elements for shape [1, 512], got 3");
}

TEST(MandarinG2pwModelArrays, FlattenReadsEveryElementTypeThroughItsStrides) {
    // A [2, 2] view over rows of 3: the third element of each row is padding.
    const std::vector<double> stored{1.5, -2.0, 99.0, 3.25, 4.0, 99.0};
    const std::vector<float> expected{1.5f, -2.0f, 3.25f, 4.0f};
    for (const auto type : {MLMultiArrayDataType::float16, MLMultiArrayDataType::float32,
                            MLMultiArrayDataType::float64}) {
        std::vector<unsigned char> storage(stored.size() * 8);
        for (std::size_t i = 0; i < stored.size(); ++i) {
            if (type == MLMultiArrayDataType::float16)
                reinterpret_cast<std::uint16_t*>(storage.data())[i] =
                    platform::coreml::Float16::fromFloat(static_cast<float>(stored[i]));
            else if (type == MLMultiArrayDataType::float32)
                reinterpret_cast<float*>(storage.data())[i] = static_cast<float>(stored[i]);
            else
                reinterpret_cast<double*>(storage.data())[i] = stored[i];
        }
        const auto view = MLMultiArray::make(storage.data(), {2, 2}, type, {3, 1});
        EXPECT_EQ(MandarinG2pwModel::flatten(*view), expected) << platform::coreml::toString(type);
    }
    const auto ints = MandarinG2pwModel::makeInt32Array({3}, {5, -6, 7});
    EXPECT_EQ(MandarinG2pwModel::flatten(*ints), (std::vector<float>{5.0f, -6.0f, 7.0f}));
}

TEST(MandarinG2pwModelConcurrency, CallsFromSeveralThreadsEachGetTheirAnswer) {
    auto model = fromAssets("g2pw");
    const std::vector<std::pair<std::string, std::string>> asks{{"行", "ㄏㄤˊ"}, {"长", "ㄓㄤˇ"}, {"乐", "ㄩㄝˋ"},
                                                                {"得", "ㄉㄜ˙"}};
    std::vector<Labels> answers(asks.size());
    std::vector<std::jthread> threads;
    for (std::size_t t = 0; t < asks.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round) answers[t] = model.disambiguate({"我", asks[t].first}, {1});
        });
    }
    threads.clear();
    for (std::size_t t = 0; t < asks.size(); ++t) EXPECT_EQ(answers[t], (Labels{{1, asks[t].second}}));
}

}  // namespace
}  // namespace aurivox
