/*
 * Checks the lookups that turn a model variant, precision or step size into bundle paths,
 * repositories and default settings. The expected values stand as literals, mostly in small case
 * tables, and some names are also looked up in the sets of required models. The Sortformer tests
 * follow a chain: a variant yields its default SortformerConfig, isCompatible() compares a config
 * with a variant, and bundle() leads from a config back to a file path. The tests share no mutable
 * state of their own, so their order doesn't matter.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "aurivox/ModelNames.h"
#include "aurivox/diarizer/sortformer/SortformerConfig.h"

using namespace aurivox;
namespace Sortformer = ModelNames::Sortformer;
namespace LSEEND = ModelNames::LSEEND;

namespace {

// Each precision has to survive the way from raw string to value and back, and its encoder file
// has to be the one the required set asks for.
TEST(ParakeetEncoderPrecision, RawValuesAndEncoders) {
    struct Case {
        const char* raw;
        ParakeetEncoderPrecision precision;
        const char* encoder;
    };
    const Case cases[] = {{"int8", ParakeetEncoderPrecision::int8, "Encoder.mlmodelc"},
                          {"int8-v2", ParakeetEncoderPrecision::int8V2, "Encoder_v2.mlmodelc"},
                          {"int4", ParakeetEncoderPrecision::int4, "EncoderInt4.mlmodelc"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ParakeetEncoderPrecision::fromRawValue(c.raw), std::optional(c.precision)) << c.raw;
        EXPECT_EQ(c.precision.rawValue(), c.raw);
        EXPECT_EQ(c.precision.encoderFileName(), c.encoder);
        // Only the encoder is picked by precision here; the joint decision model is expected with
        // all three.
        const auto names = ModelNames::ASR::requiredModelsV3(c.precision);
        EXPECT_TRUE(names.contains(c.encoder));
        EXPECT_TRUE(names.contains("JointDecisionv3.mlmodelc"));
    }
    // Near misses show that the match is exact: no underscore for the hyphen, no change of case,
    // no trimming of spaces. "fp16" is a valid raw value for Sortformer's precision but not for
    // this type.
    for (const char* other : {"int8_v2", "INT4", "int8 ", "", "fp16"}) {
        EXPECT_EQ(ParakeetEncoderPrecision::fromRawValue(other), std::nullopt) << other;
    }
    // A set folds equal values together, so 3 means three distinct precisions, as many as the case
    // table has. Building it also needs the type's hash and equality to work.
    const std::unordered_set<ParakeetEncoderPrecision> all(ParakeetEncoderPrecision::allCases.begin(),
                                                           ParakeetEncoderPrecision::allCases.end());
    EXPECT_EQ(all.size(), 3u);
    EXPECT_EQ(ModelNames::ASR::vocabulary(Repo::parakeetV2), "parakeet_vocab.json");
    EXPECT_EQ(ModelNames::ASR::vocabulary(Repo::parakeetTdtCtc110m), "parakeet_vocab.json");
}

TEST(SortformerNames, BundlesByVariantAndPrecision) {
    // The order must follow Variant::allCases, because the loop pairs the two lists by index. A
    // new variant needs its name at the same position.
    const std::vector<std::string> names{"Sortformer_v2",           "Sortformer_v2.1",           "SortformerNvidiaLow_v2",
                                         "SortformerNvidiaLow_v2.1", "SortformerNvidiaHigh_v2",  "SortformerNvidiaHigh_v2.1",
                                         "SortformerEfficient_v2.1"};
    // Fatal, because the loop indexes allCases up to names.size().
    ASSERT_EQ(Sortformer::Variant::allCases.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Sortformer::Variant variant = Sortformer::Variant::allCases[i];
        EXPECT_EQ(variant.name(), names[i]);
        // Without an argument the precision is fp16, and the precision becomes a directory in the
        // path, not a part of the file name.
        EXPECT_EQ(variant.fileName(), "v3/fp16/" + names[i] + ".mlmodelc");
        EXPECT_EQ(variant.fileName(Sortformer::ModelPrecision::palettized), "v3/palettized/" + names[i] + ".mlmodelc");
        EXPECT_EQ(Sortformer::bundle(variant), variant.fileName());
    }
    EXPECT_EQ(Sortformer::bundle(Sortformer::Variant::balancedV2, Sortformer::ModelPrecision::palettized),
              "v3/palettized/SortformerNvidiaLow_v2.mlmodelc");
    EXPECT_EQ(Sortformer::defaultBundle, Sortformer::bundle(Sortformer::defaultVariant));
    EXPECT_EQ(Sortformer::defaultBundle, "v3/fp16/Sortformer_v2.1.mlmodelc");
    EXPECT_EQ(Sortformer::offlineBundle(Sortformer::ModelPrecision::fp16), "v3/fp16/SortformerOffline_v2.1.mlmodelc");
    EXPECT_EQ(Sortformer::offlineBundle(Sortformer::ModelPrecision::palettized),
              "v3/palettized/SortformerOffline_v2.1.mlmodelc");
    // Seven is one bundle for each variant at the default precision. The offline bundle has a path
    // of its own and is not in this set.
    EXPECT_EQ(Sortformer::requiredModels().size(), 7u);
    EXPECT_FALSE(Sortformer::requiredModels().contains("v3/fp16/SortformerOffline_v2.1.mlmodelc"));

    // These sizes are the fast variants' defaults (chunk 6, contexts 1 and 7, fifo 40, speaker
    // cache 188, update period 31), yet no bundle is found: the lookup goes by the config's
    // variant field, which is empty here, and doesn't infer a variant from the numbers.
    const SortformerConfig custom(std::nullopt, Sortformer::ModelPrecision::fp16, 6, 1, 7, 40, 188, 31, 0.2f, 3, 0.25f,
                                  0.05f, 0.75f, 1.5f, 0.5f, false);
    EXPECT_EQ(Sortformer::bundle(custom), std::nullopt);
    SortformerConfig config = SortformerConfig::balancedV2();
    // bundle(config) takes the precision from the config as well, so changing this field moves the
    // path from v3/fp16 to v3/palettized.
    config.precision = Sortformer::ModelPrecision::palettized;
    EXPECT_EQ(Sortformer::bundle(config), "v3/palettized/SortformerNvidiaLow_v2.mlmodelc");

    EXPECT_EQ(Sortformer::ModelPrecision::fromRawValue("palettized"),
              std::optional<Sortformer::ModelPrecision>(Sortformer::ModelPrecision::palettized));
    EXPECT_EQ(Sortformer::ModelPrecision::fromRawValue("fp16"),
              std::optional<Sortformer::ModelPrecision>(Sortformer::ModelPrecision::fp16));
    EXPECT_EQ(Sortformer::ModelPrecision::fromRawValue("FP16"), std::nullopt);
    EXPECT_EQ(Sortformer::ModelPrecision(Sortformer::ModelPrecision::fp16).subdirectory(), Sortformer::modelsSubdirectory);
}

TEST(SortformerNames, DefaultConfigurations) {
    struct Case {
        Sortformer::Variant variant;
        // `window` is (chunkLen + left context + right context) * subsampling factor, with a left
        // context of 1 and a factor of 8: (6 + 1 + 7) * 8 = 112, (25 + 1 + 7) * 8 = 264 and (340 +
        // 1 + 40) * 8 = 3048.
        std::int64_t chunkLen, chunkRightContext, fifoLen, spkcacheUpdatePeriod, window;
    };
    const Case cases[] = {
        {Sortformer::Variant::fastV2, 6, 7, 40, 31, 112},
        {Sortformer::Variant::fastV2_1, 6, 7, 40, 31, 112},
        {Sortformer::Variant::balancedV2, 6, 7, 188, 144, 112},
        {Sortformer::Variant::balancedV2_1, 6, 7, 188, 144, 112},
        {Sortformer::Variant::highContextV2, 340, 40, 40, 340, 3048},
        {Sortformer::Variant::highContextV2_1, 340, 40, 40, 340, 3048},
        {Sortformer::Variant::efficientV2_1, 25, 7, 40, 31, 264},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.variant.name()));
        const SortformerConfig config = c.variant.defaultConfiguration();
        // The default config remembers its variant, which is what lets bundle(config) find the
        // file later.
        EXPECT_EQ(config.modelVariant.get(), std::optional(c.variant));
        EXPECT_EQ(config.precision, Sortformer::ModelPrecision::fp16);
        EXPECT_EQ(config.chunkLen, c.chunkLen);
        EXPECT_EQ(config.chunkRightContext, c.chunkRightContext);
        EXPECT_EQ(config.fifoLen, c.fifoLen);
        EXPECT_EQ(config.spkcacheUpdatePeriod, c.spkcacheUpdatePeriod);
        EXPECT_EQ((config.chunkLen + config.chunkLeftContext + config.chunkRightContext) * config.subsamplingFactor,
                  c.window);
        // The fields every variant shares.
        EXPECT_EQ(config.numSpeakers, 4);
        EXPECT_EQ(config.preEncoderDims, 512);
        EXPECT_EQ(config.subsamplingFactor, 8);
        EXPECT_EQ(config.chunkLeftContext, 1);
        EXPECT_EQ(config.spkcacheLen, 188);
        EXPECT_EQ(config.spkcacheSilFramesPerSpk, 3);
        EXPECT_FALSE(config.debugMode);
        EXPECT_EQ(config.sampleRate, 16000);
        EXPECT_EQ(config.melWindow, 400);
        EXPECT_EQ(config.melStride, 160);
        EXPECT_EQ(config.melFeatures, 128);
        EXPECT_FLOAT_EQ(config.silenceThreshold, 0.2f);
        EXPECT_FLOAT_EQ(config.predScoreThreshold, 0.25f);
        EXPECT_FLOAT_EQ(config.scoresBoostLatest, 0.05f);
        EXPECT_FLOAT_EQ(config.strongBoostRate, 0.75f);
        EXPECT_FLOAT_EQ(config.weakBoostRate, 1.5f);
        EXPECT_FLOAT_EQ(config.minPosScoresRate, 0.5f);
        EXPECT_EQ(config.maxIndex, 99999);
        // Ties the two sides together: a variant has to accept the configuration it hands out
        // itself.
        EXPECT_TRUE(c.variant.isCompatible(config));
    }
}

TEST(SortformerNames, CompatibilityLooksAtTheWindowFifoAndSpeakerCacheOnly) {
    const Sortformer::Variant fast = Sortformer::Variant::fastV2_1;
    const SortformerConfig base = fast.defaultConfiguration();
    // Each call edits a fresh copy of the base config, so the edits don't add up and each check
    // shows the effect of its own change.
    const auto changed = [&](auto&& edit) {
        SortformerConfig config = base;
        edit(config);
        return fast.isCompatible(config);
    };
    // The same window split differently still fits.
    EXPECT_TRUE(changed([](SortformerConfig& c) { c.chunkLen = 5, c.chunkLeftContext = 2; }));
    // 7 + 7 + 0 is 14 frames, the same sum as the default 6 + 1 + 7, so the window stays at 112.
    EXPECT_TRUE(changed([](SortformerConfig& c) {
        c.chunkLen = 7, c.chunkLeftContext = 7, c.chunkRightContext = 0;
    }));
    // None of these fields enters the comparison, so even extreme values leave the config
    // compatible.
    EXPECT_TRUE(changed([](SortformerConfig& c) { c.spkcacheUpdatePeriod = 1, c.silenceThreshold = 0.9f, c.debugMode = true; }));
    // One more frame makes 15 * 8 = 120 instead of 112.
    EXPECT_FALSE(changed([](SortformerConfig& c) { c.chunkLen = 7; }));
    EXPECT_FALSE(changed([](SortformerConfig& c) { c.fifoLen = 188; }));
    EXPECT_FALSE(changed([](SortformerConfig& c) { c.spkcacheLen = 187; }));
    // The fifo length of 40 and the speaker cache of 188 agree here; the window alone differs,
    // 3048 against 112.
    EXPECT_FALSE(Sortformer::Variant(Sortformer::Variant::highContextV2).isCompatible(base));
    // The opposite case: window and speaker cache agree, and the fifo length alone differs, 188
    // against 40.
    EXPECT_FALSE(Sortformer::Variant(Sortformer::Variant::balancedV2).isCompatible(base));

    // Window arithmetic beyond 64 bits never fits, even where the wrapped value would.
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    // Here the sum itself already passes the 64-bit limit. The lambdas can name `max` without
    // capturing it because it is constexpr.
    EXPECT_FALSE(changed([](SortformerConfig& c) { c.chunkLen = max, c.chunkLeftContext = 1; }));
    // The sum, 2^62 - 1 + 8, still fits in 64 bits; multiplying it by 8 does not. So the product
    // has to be checked as well as the sum.
    EXPECT_FALSE(changed([](SortformerConfig& c) { c.chunkLen = max / 2; }));
    // 2^61 + 14 frames times 8 wraps to exactly 112.
    EXPECT_FALSE(changed([](SortformerConfig& c) {
        // 8 * 2^61 is 2^64, which vanishes in 64-bit wrapping and leaves 14 * 8 = 112, the fast
        // window. Comparing a wrapped product would accept this config.
        c.chunkLen = (std::int64_t{1} << 61) + 6, c.chunkLeftContext = 1, c.chunkRightContext = 7;
    }));
}

TEST(LSEENDNames, VariantsStepsAndRepositories) {
    struct Case {
        LSEEND::Variant variant;
        const char* name;
        Repo repo;
    };
    const Case cases[] = {{LSEEND::Variant::ami, "ls_eend_ami", Repo::lseendAmi},
                          {LSEEND::Variant::callhome, "ls_eend_ch", Repo::lseendCallHome},
                          {LSEEND::Variant::dihard2, "ls_eend_dih2", Repo::lseendDihard2},
                          {LSEEND::Variant::dihard3, "ls_eend_dih3", Repo::lseendDihard3}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.variant.name(), c.name);
        EXPECT_EQ(c.variant.description(), c.name);
        EXPECT_EQ(c.variant.repo(), c.repo);
    }
    // A step size adds its length to the name, and fileName() also puts the file into a directory
    // named after the step, so "300ms" appears twice in the path below.
    EXPECT_EQ(LSEEND::Variant(LSEEND::Variant::ami).name(LSEEND::StepSize::step100ms), "ls_eend_ami_100ms");
    EXPECT_EQ(LSEEND::Variant(LSEEND::Variant::callhome).fileName(LSEEND::StepSize::step300ms),
              "300ms/ls_eend_ch_300ms.mlmodelc");
    // The default is the dihard3 variant at the 100 ms step, returned as a list with a single
    // entry.
    EXPECT_EQ(LSEEND::defaultBundle(), (std::vector<std::string>{"100ms/ls_eend_dih3_100ms.mlmodelc"}));
    EXPECT_EQ(LSEEND::bundle(LSEEND::Variant::dihard2, LSEEND::StepSize::step500ms),
              (std::vector<std::string>{"500ms/ls_eend_dih2_500ms.mlmodelc"}));
    // Four variants times five step sizes.
    EXPECT_EQ(LSEEND::requiredModels().size(), 20u);
    EXPECT_TRUE(LSEEND::requiredModels().contains("500ms/ls_eend_dih3_500ms.mlmodelc"));

    // The raw value counts steps of 100 ms, so 3 reads as "300ms".
    for (int raw = 1; raw <= 5; ++raw) {
        const auto step = LSEEND::StepSize::fromRawValue(raw);
        ASSERT_TRUE(step.has_value()) << raw;
        EXPECT_EQ(step->rawValue(), raw);
        EXPECT_EQ(step->description(), std::to_string(raw * 100) + "ms");
    }
    // 0 and 6 lie just outside the range. 100 is refused because the raw value is a count and not
    // a number of milliseconds.
    for (const int raw : {0, 6, -1, 100}) EXPECT_EQ(LSEEND::StepSize::fromRawValue(raw), std::nullopt) << raw;
}

TEST(RecognizerNames, UnifiedEncodersAndCanaryPrecisions) {
    namespace U = ModelNames::ParakeetUnified;
    // For "70_13_13" the result must equal the named constants; for another context string, such
    // as "35_6_6" below, the string becomes part of the file name.
    EXPECT_EQ(U::streamingEncoderFile(UnifiedEncoderPrecision::int8, "70_13_13"), U::streamingEncoderInt8File);
    EXPECT_EQ(U::streamingEncoderFile(UnifiedEncoderPrecision::fp16, "70_13_13"), U::streamingEncoderFp16File);
    EXPECT_EQ(U::streamingEncoderFile(UnifiedEncoderPrecision::int8, "35_6_6"),
              "parakeet_unified_encoder_streaming_35_6_6_int8.mlmodelc");
    EXPECT_EQ(U::offlineEncoderFile(UnifiedEncoderPrecision::int8), "parakeet_unified_encoder_int8.mlmodelc");
    // The fp16 offline encoder carries no precision suffix, unlike the int8 one.
    EXPECT_EQ(U::offlineEncoderFile(UnifiedEncoderPrecision::fp16), "parakeet_unified_encoder.mlmodelc");
    EXPECT_EQ(U::requiredModels("offline-fp16").size(), 5u);

    for (const auto precision : {CanaryPrecision::int4, CanaryPrecision::fp16, CanaryPrecision::int8}) {
        const auto names = ModelNames::Canary::requiredModels(precision);
        EXPECT_EQ(names.size(), 5u);
        EXPECT_TRUE(names.contains("Projection.mlmodelc"));
        EXPECT_TRUE(names.contains("vocab.json"));
    }
    // With no variant given, the general lookup for this repository must agree with the int4 set,
    // so a change of default on one side alone fails here.
    EXPECT_EQ(ModelNames::Canary::requiredModels(CanaryPrecision::int4),
              ModelNames::getRequiredModelNames(Repo::canary1bV2, std::nullopt));
}

}  // namespace
