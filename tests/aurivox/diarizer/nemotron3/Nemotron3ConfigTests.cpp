/*
 * Checks the sizes and texts the diarizer is configured with: the preset lookup by name, the
 * lengths and durations derived from a preset, the buffers of a fresh streaming state, and the
 * error messages. The lookup is driven by a table in which a row without a chunk length means that
 * the name must not resolve. The remaining tests compare constants and derived values directly, so
 * no model is run and no audio is read.
 */
#include "aurivox/diarizer/nemotron3/Nemotron3Config.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "aurivox/diarizer/nemotron3/Nemotron3Error.h"
#include "aurivox/diarizer/nemotron3/Nemotron3StreamingState.h"

namespace aurivox {
namespace {

struct PresetCase {
    const char* name;
    // Also selects the kind of row: when empty, the fields below keep their defaults and are not
    // compared.
    std::optional<int> chunkLen;  // none: no configuration
    int rightContext = 0;
    int fifoLen = 0;
    int updatePeriod = 0;
    const char* modelFileName = "";
    bool splitGraph = false;
};

class PresetNames : public ::testing::TestWithParam<PresetCase> {};

// Names must match exactly, including case and blanks. A trailing -int8 keeps the sizes of the
// preset before it and adds _int8 to its file name, so fast-int8 has the sizes of fast and the
// file Nemotron3Diarizer_fast_int8.mlmodelc. The suffix may repeat, but after an unknown name such
// as medium it gives nothing.
TEST_P(PresetNames, ResolveExactlyWithTheInt8Rule) {
    const auto& expected = GetParam();
    const auto config = Nemotron3Config::preset(expected.name);
    if (!expected.chunkLen) {
        EXPECT_FALSE(config.has_value());
        // Without this return the comparisons below would read an empty optional.
        return;
    }
    ASSERT_TRUE(config.has_value());
    EXPECT_EQ(config->chunkLen, *expected.chunkLen);
    EXPECT_EQ(config->chunkLeftContext, 0);
    EXPECT_EQ(config->chunkRightContext, expected.rightContext);
    EXPECT_EQ(config->fifoLen, expected.fifoLen);
    EXPECT_EQ(config->spkcacheLen, 264);
    EXPECT_EQ(config->spkcacheUpdatePeriod, expected.updatePeriod);
    EXPECT_EQ(config->modelFileName, expected.modelFileName);
    EXPECT_EQ(config->splitGraph, expected.splitGraph);
    EXPECT_EQ(config->hubSubdirectory(), expected.splitGraph ? "split" : "monolithic");
}

INSTANTIATE_TEST_SUITE_P(
    Table, PresetNames,
    ::testing::Values(
        PresetCase{"offline", 340, 40, 40, 300, "Nemotron3Diarizer_offline.mlmodelc"},
        PresetCase{"low", 9, 4, 264, 222, "Nemotron3Diarizer_low.mlmodelc"},
        PresetCase{"verylow", 6, 2, 264, 222, "Nemotron3Diarizer_verylow.mlmodelc"},
        PresetCase{"vantor", 3, 1, 264, 222, "Nemotron3Diarizer_vantor.mlmodelc"},
        PresetCase{"fast", 9, 4, 40, 40, "Nemotron3Diarizer_fast.mlmodelc"},
        PresetCase{"fast24", 24, 4, 40, 40, "Nemotron3Diarizer_fast24.mlmodelc"},
        PresetCase{"fast32", 32, 4, 40, 40, "Nemotron3Diarizer_fast32.mlmodelc"},
        PresetCase{"fast128", 128, 4, 40, 40, "Nemotron3Diarizer_fast128.mlmodelc"},
        PresetCase{"efficient", 48, 4, 264, 222, "Nemotron3Diarizer_efficient.mlmodelc"},
        PresetCase{"fast32-split", 32, 4, 40, 40, "Nemotron3Diarizer_s32_split.mlmodelc", true},
        PresetCase{"fast32-split-w8a8", 32, 4, 40, 40, "Nemotron3Diarizer_s32_split_w8a8.mlmodelc", true},
        PresetCase{"c128-split", 128, 4, 40, 40, "Nemotron3Diarizer_c128_split.mlmodelc", true},
        PresetCase{"c128-split-w8a8", 128, 4, 40, 40, "Nemotron3Diarizer_c128_split_w8a8.mlmodelc", true},
        PresetCase{"c192-split", 192, 4, 40, 40, "Nemotron3Diarizer_c192_split.mlmodelc", true},
        PresetCase{"c256-split", 256, 4, 40, 40, "Nemotron3Diarizer_c256_split.mlmodelc", true},
        PresetCase{"fast-int8", 9, 4, 40, 40, "Nemotron3Diarizer_fast_int8.mlmodelc"},
        PresetCase{"fast-int8-int8", 9, 4, 40, 40, "Nemotron3Diarizer_fast_int8_int8.mlmodelc"},
        PresetCase{"fast32-split-w8a8-int8", 32, 4, 40, 40, "Nemotron3Diarizer_s32_split_w8a8_int8.mlmodelc", true},
        PresetCase{"c128-split-int8", 128, 4, 40, 40, "Nemotron3Diarizer_c128_split_int8.mlmodelc", true},
        PresetCase{"Fast", std::nullopt}, PresetCase{" fast", std::nullopt}, PresetCase{"fast ", std::nullopt},
        PresetCase{"vantorLow", std::nullopt}, PresetCase{"veryLow", std::nullopt},
        PresetCase{"medium-int8", std::nullopt}, PresetCase{"-int8", std::nullopt}, PresetCase{"", std::nullopt}),
    [](const auto& info) {
        std::string name;
        // isalnum is defined for values in the unsigned char range, so a negative char has to be
        // converted first.
        for (const char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        // GoogleTest wants unique, non-empty names made of letters, digits and underscores. The
        // index keeps the empty preset name valid, as n26_, and separates names that become equal
        // once their symbols are replaced.
        return "n" + std::to_string(info.index) + "_" + name;
    });

TEST(Nemotron3ConfigTest, PresetsAndDerivedValues) {
    const auto& fast = Nemotron3Config::fast;
    // 9 core steps and 4 of right context make 13 encoder frames; at 8 mel frames each that is
    // 104.
    EXPECT_EQ(fast.chunkEncFrames(), 13);
    EXPECT_EQ(fast.chunkMelFrames(), 104);
    EXPECT_EQ(fast.packedFrames(), 264 + 40 + 13);
    // The chunk duration counts the core alone, 9 x 8 x 0.01 s = 0.72 s. Latency adds the right
    // context, 13 x 0.08 s = 1.04 s.
    EXPECT_NEAR(fast.chunkSeconds(), 0.72, 1e-12);
    EXPECT_NEAR(fast.latencySeconds(), 1.04, 1e-12);
    EXPECT_NEAR(Nemotron3Config::offline.chunkSeconds(), 27.2, 1e-9);
    EXPECT_NEAR(Nemotron3Config::offline.latencySeconds(), 30.4, 1e-9);
    EXPECT_NEAR(Nemotron3Config::vantorLow.latencySeconds(), 0.32, 1e-12);
    EXPECT_FLOAT_EQ(Nemotron3Config::outputFrameSeconds, 0.01f);
    EXPECT_FLOAT_EQ(fast.predScoreThreshold, 0.25f);
    EXPECT_EQ(fast.spkcacheSilFramesPerSpk, 1);
    // The lookup name and the constant differ: vantor gives vantorLow, while the table above
    // expects no result for the name vantorLow.
    EXPECT_EQ(Nemotron3Config::preset("vantor"), Nemotron3Config::vantorLow);

    // The initialiser keeps what it is given, even sizes no chunk can run with.
    const Nemotron3Config odd(0, -1, 0, -5, 0, 0, "x.mlmodelc", true);
    EXPECT_EQ(odd.chunkLen, 0);
    EXPECT_EQ(odd.chunkLeftContext, -1);
    EXPECT_EQ(odd.fifoLen, -5);
}

TEST(Nemotron3ConfigTest, FreshStateSizes) {
    for (const auto* config : {&Nemotron3Config::fast, &Nemotron3Config::low, &Nemotron3Config::offline}) {
        const Nemotron3StreamingState state(*config);
        EXPECT_EQ(state.spkcache.size(), 135168u);
        EXPECT_EQ(state.spkcachePreds.size(), 2112u);
        EXPECT_EQ(state.fifo.size(), static_cast<size_t>(config->fifoLen) * 512);
        EXPECT_EQ(state.fifoPreds.size(), static_cast<size_t>(config->fifoLen) * 8);
        EXPECT_EQ(state.spkcacheLength, 0);
        EXPECT_EQ(state.fifoLength, 0);
        EXPECT_FALSE(state.spkcacheCompressed);
    }
    EXPECT_EQ(Nemotron3StreamingState(Nemotron3Config::fast).fifo.size(), 20480u);
}

TEST(Nemotron3ConfigTest, ErrorTexts) {
    // what() puts a sentence chosen by the error case before the text, and message() returns the
    // text alone.
    EXPECT_STREQ(Nemotron3Error::modelLoadFailed("m").what(), "Failed to load Nemotron 3 diarization model: m");
    EXPECT_STREQ(Nemotron3Error::inferenceFailed("m").what(), "Nemotron 3 diarization inference failed: m");
    EXPECT_STREQ(Nemotron3Error::invalidState("m").what(), "Invalid Nemotron 3 diarization state: m");
    EXPECT_EQ(Nemotron3Error::invalidState("m").errorCase(), Nemotron3Error::Case::invalidState);
    EXPECT_EQ(Nemotron3Error::invalidState("m").message(), "m");
}

}  // namespace
}  // namespace aurivox
