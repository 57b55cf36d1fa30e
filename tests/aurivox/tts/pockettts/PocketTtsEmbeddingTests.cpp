/*
 * Checks how token ids become rows of the text embedding table and how 32-value frames become Core
 * ML arrays. The table built by bundleWithRows gives every cell its own value, so a returned row
 * identifies itself and row() can state the expected one without the bundle. Ids outside the table
 * are not errors but warnings on standard error, which warningsOf captures around the call under
 * test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "aurivox/tts/pockettts/PocketTTSError.h"
#include "aurivox/tts/pockettts/SentencePieceTestModels.h"
#include "aurivox/tts/pockettts/assets/PocketTtsConstantsBundle.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizer.h"
#include "platform/coreml/MLMultiArray.h"
#include "support/FdCapture.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

using namespace aurivox::testing;
namespace synth = PocketTtsSynthesizer;
using platform::coreml::MLMultiArrayDataType;

constexpr std::size_t width = 1024;

// A bundle around the trained tokenizer whose table row r holds r * 1024 + j at column j.
PocketTtsConstantsBundle bundleWithRows(std::size_t rows) {
    // The largest table here has 4,001 rows, so its values stay below 4,097,024. A float holds
    // integers exactly up to 16,777,216, which is why the comparisons need no tolerance.
    std::vector<float> table(rows * width);
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<float>(i);
    return {std::vector<float>(32, 0.5F), std::move(table), trainedTokenizer("byte_fallback"), std::nullopt};
}

std::vector<float> row(std::size_t r) {
    std::vector<float> values(width);
    for (std::size_t j = 0; j < width; ++j) values[j] = static_cast<float>(r * width + j);
    return values;
}

// Standard-error lines written by the work, without their time stamps.
std::vector<std::string> warningsOf(const std::function<void()>& work) {
    // The capture has to be in place before the work runs, and the text is read back only after it
    // has finished.
    mirelo::testing::FdCapture capture(STDERR_FILENO);
    work();
    std::istringstream text(capture.release());
    std::vector<std::string> lines;
    // Cuts through the first "] ", which closes the time stamp, so each line starts at its
    // "[WARN]" tag and compares equal on every run.
    for (std::string line; std::getline(text, line);) lines.push_back(line.substr(line.find("] ") + 2));
    return lines;
}

std::vector<float> valuesOf(const platform::coreml::MLMultiArray& array) {
    std::vector<float> values;
    for (std::int64_t i = 0; i < array.count(); ++i) values.push_back(static_cast<float>(array.value(i)));
    return values;
}

TEST(PocketTtsEmbedding, CopiesTheRowOfEachTokenOfTheTrainedModel) {
    const auto bundle = bundleWithRows(400);
    const auto ids = bundle.tokenizer.encode("Hello world.");
    ASSERT_GE(ids.size(), 3U);
    std::vector<std::vector<float>> expected;
    // Expected rows come from whatever ids the tokenizer yields, so no ids are written into the
    // test. The empty warning list below proves that each id fell inside the 400 rows and none was
    // clamped.
    for (const auto id : ids) expected.push_back(row(static_cast<std::size_t>(id)));
    const auto lines = warningsOf([&] { EXPECT_EQ(synth::embedTokens(ids, bundle), expected); });
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(synth::embedTokens({}, bundle).empty());
}

TEST(PocketTtsEmbedding, ClampsIdsOutsideTheTableWithAWarning) {
    const auto bundle = bundleWithRows(4001);
    // With 4,001 rows the valid ids are 0 to 4000. So 4001 and 9000 become 4000, -3 becomes 0, and
    // 4000 itself passes without a warning. Results and warnings keep the order of the input.
    const std::vector<std::int64_t> ids{4001, -3, 17, 4000, 9000};
    std::vector<std::vector<float>> embeddings;
    const auto lines = warningsOf([&] { embeddings = synth::embedTokens(ids, bundle); });
    EXPECT_EQ(embeddings, (std::vector<std::vector<float>>{row(4000), row(0), row(17), row(4000), row(4000)}));
    const std::string prefix = "[WARN] [Aurivox.PocketTtsSynthesizer] ";
    EXPECT_EQ(lines, (std::vector<std::string>{prefix + "Token ID 4001 out of range [0, 4001), clamping",
                                               prefix + "Token ID -3 out of range [0, 4001), clamping",
                                               prefix + "Token ID 9000 out of range [0, 4001), clamping"}));
}

TEST(PocketTtsEmbedding, RowsAreWholeMultiplesOfTheWidth) {
    auto bundle = bundleWithRows(2);
    // 3,048 floats make 3048 / 1024 = 2 rows, so id 2 is clamped to row 1 and the 1,000 leftover
    // floats are never used.
    bundle.textEmbedTable.resize(2 * width + 1000);  // a partial third row does not count
    std::vector<std::vector<float>> embeddings;
    const auto lines = warningsOf([&] { embeddings = synth::embedTokens(std::vector<std::int64_t>{2}, bundle); });
    EXPECT_EQ(embeddings, std::vector<std::vector<float>>{row(1)});
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_NE(lines[0].find("Token ID 2 out of range [0, 2), clamping"), std::string::npos);

    // 1,023 floats make no row at all. Clamping then has nothing to clamp to, so even id 0 throws.
    bundle.textEmbedTable.resize(width - 1);
    const auto error = mirelo::testing::thrownBy<PocketTTSError>(
        [&] { synth::embedTokens(std::vector<std::int64_t>{0}, bundle); });
    EXPECT_EQ(error.text(), "PocketTTS text embedding table holds no rows");
}

TEST(PocketTtsEmbedding, BuildsTheLatentNaNAndStartOfSequenceArrays) {
    std::vector<float> latent(32);
    for (std::size_t i = 0; i < latent.size(); ++i) latent[i] = static_cast<float>(i) - 7.25F;

    const auto sequence = synth::createSequenceFromLatent(latent);
    EXPECT_EQ(sequence->shape(), (std::vector<std::int64_t>{1, 1, 32}));
    EXPECT_EQ(sequence->dataType(), MLMultiArrayDataType::float32);
    EXPECT_EQ(valuesOf(*sequence), latent);

    const auto nan = synth::createNaNSequence();
    EXPECT_EQ(nan->shape(), (std::vector<std::int64_t>{1, 1, 32}));
    EXPECT_EQ(nan->dataType(), MLMultiArrayDataType::float32);
    // NaN never compares equal, not even to itself, so each element is tested with isnan where the
    // other arrays use EXPECT_EQ.
    for (const float value : valuesOf(*nan)) EXPECT_TRUE(std::isnan(value));

    const auto bos = synth::createBosEmbedding(latent);
    // The start-of-sequence array is flat, while the two sequence arrays carry two leading
    // dimensions of 1 around the same 32 values.
    EXPECT_EQ(bos->shape(), (std::vector<std::int64_t>{32}));
    EXPECT_EQ(bos->dataType(), MLMultiArrayDataType::float32);
    EXPECT_EQ(valuesOf(*bos), latent);
}

TEST(PocketTtsEmbedding, ArraysRefuseFramesOfAnotherWidth) {
    // One frame is a value short and the other a value long; each function names its own input and
    // the count it received.
    const std::vector<float> shortFrame(31);
    const std::vector<float> longFrame(33);
    EXPECT_EQ(mirelo::testing::thrownBy<PocketTTSError>([&] { synth::createSequenceFromLatent(shortFrame); }).text(),
              "PocketTTS latent frame must hold 32 values, got 31");
    EXPECT_EQ(mirelo::testing::thrownBy<PocketTTSError>([&] { synth::createBosEmbedding(longFrame); }).text(),
              "PocketTTS BOS embedding must hold 32 values, got 33");
}

}  // namespace
}  // namespace aurivox
