/*
 * Tests the functions that build file names and required sets for the speech synthesis models,
 * calling each ModelNames namespace directly instead of going through the repository lookup. Some
 * sets depend on an input, such as a variant, an environment variable, a precision, a placement, a
 * length or a capacity, and those tests pair each input with the set it must give, fallbacks
 * included. Others are fixed and are compared name by name or by size and telling members. The
 * last test checks that a caller may change the set it receives without affecting later calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "aurivox/modelnames/Chatterbox.h"
#include "aurivox/modelnames/ChatterboxWisp.h"
#include "aurivox/modelnames/G2P.h"
#include "aurivox/modelnames/MultilingualG2P.h"
#include "aurivox/modelnames/NeuTts.h"
#include "aurivox/modelnames/Plivet.h"
#include "aurivox/modelnames/PocketTTS.h"
#include "aurivox/modelnames/StyleTTS2.h"
#include "aurivox/modelnames/Supertonic3.h"
#include "aurivox/modelnames/TarnTts.h"
#include "aurivox/modelnames/ZeziduDod.h"
#include "platform/foundation/FixedEnvironment.h"

using namespace aurivox;
using platform::foundation::FixedEnvironment;
using Names = std::set<std::string>;

namespace {

// std::set_intersection needs both inputs sorted by the same order, which iterating a std::set
// guarantees. The results come out sorted too, so the end of the output is always the right hint
// for inserting.
Names intersection(const Names& a, const Names& b) {
    Names out;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
    return out;
}

// White space around the variable's value is dropped and case is ignored, so " ANE\n" selects
// "ane". Inner spaces stay, so "a ne" is unknown and gives "gpu", as an unset variable does.
TEST(SpeechSynthesisNames, TarnTtsVariantFromTheEnvironment) {
    struct Case {
        const char* name;
        // Held by value, so each case carries its own environment and none leaks into the next.
        FixedEnvironment env;
        const char* variant;
    };
    const Case cases[] = {
        {"unset", {}, "gpu"},
        {"ane with white space", {{"AURIVOX_TARNTTS_VARIANT", " ANE\n"}}, "ane"},
        {"gpu upper-case", {{"AURIVOX_TARNTTS_VARIANT", "\tGPU "}}, "gpu"},
        {"unknown", {{"AURIVOX_TARNTTS_VARIANT", "npu"}}, "gpu"},
        {"empty", {{"AURIVOX_TARNTTS_VARIANT", ""}}, "gpu"},
        {"inner space", {{"AURIVOX_TARNTTS_VARIANT", "a ne"}}, "gpu"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ModelNames::TarnTts::defaultVariant(c.env), c.variant) << c.name;
        // A std::string so that the folder can be joined to the file names with +.
        const std::string v = c.variant;
        // With no variant given, requiredFiles must land on the same folder that defaultVariant
        // reports for this environment. The last four names do not depend on it.
        EXPECT_EQ(ModelNames::TarnTts::requiredFiles(std::nullopt, c.env),
                  (Names{v + "/TextEncoder.mlmodelc", v + "/FmDecoder.mlmodelc", "vocoder/Vocoder282.mlmodelc",
                         "vocoder/Vocoder555.mlmodelc", "tokens.txt", "config.json"}))
            << c.name;
    }
    // variantOverride tells "no usable setting" apart from a choice: for "npu" it returns nothing,
    // where defaultVariant fills in "gpu". A recognised value comes back trimmed and in lower
    // case.
    EXPECT_EQ(ModelNames::TarnTts::variantOverride(FixedEnvironment{}), std::nullopt);
    EXPECT_EQ(ModelNames::TarnTts::variantOverride(FixedEnvironment{{"AURIVOX_TARNTTS_VARIANT", "npu"}}), std::nullopt);
    EXPECT_EQ(ModelNames::TarnTts::variantOverride(FixedEnvironment{{"AURIVOX_TARNTTS_VARIANT", " ANE\n"}}), "ane");

    // A given variant is used as it is, whatever the environment says.
    const FixedEnvironment ane{{"AURIVOX_TARNTTS_VARIANT", "ane"}};
    // Unlike the environment value, an argument is not matched against known names: "custom"
    // simply becomes the folder.
    const Names custom = ModelNames::TarnTts::requiredFiles("custom", ane);
    EXPECT_TRUE(custom.contains("custom/TextEncoder.mlmodelc"));
    EXPECT_TRUE(custom.contains("custom/FmDecoder.mlmodelc"));
    // Two files in the variant folder, two vocoders, tokens.txt and config.json.
    EXPECT_EQ(custom.size(), 6u);
    EXPECT_EQ(ModelNames::TarnTts::textEncoderFile("gpu"), "gpu/TextEncoder.mlmodelc");
    EXPECT_EQ(ModelNames::TarnTts::fmDecoderFile("ane"), "ane/FmDecoder.mlmodelc");
}

// Covers the variant lookup first, then the two builders that put together the estimator's name
// and path.
TEST(SpeechSynthesisNames, Supertonic3EstimatorVariants) {
    namespace S = ModelNames::Supertonic3;
    // The five files each variant needs; only the estimator files differ between cases.
    const Names base{"TextEncoder.mlmodelc", "DurationPredictor.mlmodelc", "Vocoder.mlmodelc", "tts.json",
                     "unicode_indexer.json"};
    // Works on a copy, so base is still the plain five names when the next case is built.
    const auto with = [&](std::initializer_list<const char*> extra) {
        Names out = base;
        for (const char* name : extra) out.insert(name);
        return out;
    };
    struct Case {
        std::optional<std::string_view> variant;
        Names expected;
    };
    // "ane" and "fp16" are not variants by themselves and give the plain estimator, as does
    // "DYN-int6" because matching is case-sensitive. "ane-int8" needs one file for each of the
    // lengths 128, 256 and 512, while "dyn-int6" needs a single file with no length in its name.
    const Case cases[] = {
        {std::nullopt, with({"VectorEstimator.mlmodelc"})},
        {"ane", with({"VectorEstimator.mlmodelc"})},
        {"fp16", with({"VectorEstimator.mlmodelc"})},
        {"ane-int8",
         with({"VectorEstimatorVariants/VectorEstimator_L128_int8.mlmodelc",
               "VectorEstimatorVariants/VectorEstimator_L256_int8.mlmodelc",
               "VectorEstimatorVariants/VectorEstimator_L512_int8.mlmodelc"})},
        {"dyn-int6", with({"VectorEstimatorVariants/VectorEstimator_int6.mlmodelc"})},
        {"DYN-int6", with({"VectorEstimator.mlmodelc"})},
    };
    for (const auto& c : cases) EXPECT_EQ(S::requiredFiles(c.variant), c.expected) << c.variant.value_or("none");
    EXPECT_EQ(S::requiredFiles(), with({"VectorEstimator.mlmodelc"}));
    // requiredModels covers the compiled models only; tts.json and unicode_indexer.json appear
    // just in requiredFiles.
    EXPECT_EQ(S::requiredModels(),
              (Names{"TextEncoder.mlmodelc", "DurationPredictor.mlmodelc", "VectorEstimator.mlmodelc", "Vocoder.mlmodelc"}));

    // The length comes before the precision in the name although the arguments are the other way
    // round: "int8" and 256 give the suffix "_L256_int8". A part that is not given leaves no
    // trace, not even its underscore.
    EXPECT_EQ(S::vectorEstimatorName("int8", 256), "VectorEstimator_L256_int8");
    EXPECT_EQ(S::vectorEstimatorName("int6", std::nullopt), "VectorEstimator_int6");
    EXPECT_EQ(S::vectorEstimatorName(std::nullopt, std::nullopt), "VectorEstimator");
    // Either part on its own is enough to move the file into VectorEstimatorVariants/. With
    // neither, the path stays at the top level.
    EXPECT_EQ(S::vectorEstimatorFile(std::nullopt, 256), "VectorEstimatorVariants/VectorEstimator_L256.mlmodelc");
    // The builder does not check that a combination is in use: int4 with 128 gets a path although
    // no required set above lists it.
    EXPECT_EQ(S::vectorEstimatorFile("int4", 128), "VectorEstimatorVariants/VectorEstimator_L128_int4.mlmodelc");
    EXPECT_EQ(S::vectorEstimatorFile(std::nullopt, std::nullopt), "VectorEstimator.mlmodelc");
    EXPECT_EQ(S::vectorEstimatorFile(), "VectorEstimator.mlmodelc");
}

TEST(SpeechSynthesisNames, PocketTtsByPrecisionAndPlacement) {
    namespace P = ModelNames::PocketTTS;
    const Names gpuFp16{"cond_prefill.mlmodelc", "flowlm_step.mlmodelc", "flow_decoder_fused.mlmodelc",
                        "mimi_decoder.mlmodelc", "constants_bin"};
    // Differs from gpuFp16 in the step model alone, flowlm_stepv2 in place of flowlm_step.
    const Names gpuInt8{"cond_prefill.mlmodelc", "flowlm_stepv2.mlmodelc", "flow_decoder_fused.mlmodelc",
                        "mimi_decoder.mlmodelc", "constants_bin"};
    // Here both the prefill and the step model change to their _ane files.
    const Names ane{"cond_prefill_ane.mlmodelc", "flowlm_step_ane.mlmodelc", "flow_decoder_fused.mlmodelc",
                    "mimi_decoder.mlmodelc", "constants_bin"};
    // One model, pocket_state, stands in for the separate prefill, step and flow decoder models.
    const Names aneState{"pocket_state.mlmodelc", "mimi_decoder.mlmodelc", "constants_bin"};
    // The defaults are fp16 and gpu, so calling without arguments, or with a precision only, gives
    // the gpu sets.
    EXPECT_EQ(P::requiredModels(), gpuFp16);
    EXPECT_EQ(P::requiredModels(PocketTtsPrecision::fp16), gpuFp16);
    EXPECT_EQ(P::requiredModels(PocketTtsPrecision::int8), gpuInt8);
    EXPECT_EQ(P::requiredModels(PocketTtsPrecision::int8, PocketTtsModelPlacement::gpu), gpuInt8);
    // Precision matters on the gpu placement only; both other placements must return the same set
    // for fp16 and int8.
    for (const auto precision : {PocketTtsPrecision::fp16, PocketTtsPrecision::int8}) {
        EXPECT_EQ(P::requiredModels(precision, PocketTtsModelPlacement::ane), ane);
        EXPECT_EQ(P::requiredModels(precision, PocketTtsModelPlacement::aneState), aneState);
    }
    EXPECT_EQ(P::flowlmStepFile(), "flowlm_step.mlmodelc");
    EXPECT_EQ(P::flowlmStepFile(PocketTtsPrecision::fp16), "flowlm_step.mlmodelc");
    EXPECT_EQ(P::flowlmStepFile(PocketTtsPrecision::int8), "flowlm_stepv2.mlmodelc");
    EXPECT_EQ(P::StateFunction::writeState, "write_state");
    // Has a name constant but belongs to none of the four required sets above, which list only the
    // decoder.
    EXPECT_EQ(P::mimiEncoderFile, "mimi_encoderv2.mlmodelc");
}

TEST(SpeechSynthesisNames, StyleTts2Buckets) {
    namespace S = ModelNames::StyleTTS2;
    EXPECT_EQ(S::bucketModels(64), (Names{"bert_fp16_t64.mlmodelc", "fused_diffusion_sampler_fp16_t64.mlmodelc"}));
    EXPECT_EQ(S::bucketModels(128), (Names{"bert_fp16_t128.mlmodelc", "fused_diffusion_sampler_fp16_t128.mlmodelc"}));
    EXPECT_EQ(S::bucketModels(256), (Names{"bert_fp16_t256.mlmodelc", "fused_diffusion_sampler_fp16_t256.mlmodelc"}));
    // Sizes other than 64, 128 and 256 give an empty set. They are not rounded to a neighbour, so
    // 96 does not become 128, and zero or negative values do not throw.
    for (const int other : {96, 0, -64, 512}) EXPECT_TRUE(S::bucketModels(other).empty()) << other;
    EXPECT_EQ(S::requiredModels(),
              (Names{"text_encoder_fp16.mlmodelc", "bert_fp16.mlmodelc", "ref_encoder_fp16.mlmodelc",
                     "fused_diffusion_sampler_fp16.mlmodelc", "duration_predictor_fp16.mlmodelc",
                     "fused_f0n_har_source.mlmodelc", "decoder_pre_fp16.mlmodelc", "decoder_upsample_fp16.mlmodelc"}));
    const Names all = S::allModels();
    // The eight models of requiredModels plus two for each of the three buckets: 8 + 3 * 2 = 14.
    EXPECT_EQ(all.size(), 14u);
    for (const int t : {64, 128, 256}) {
        for (const auto& name : S::bucketModels(t)) EXPECT_TRUE(all.contains(name)) << name;
    }
}

TEST(SpeechSynthesisNames, PlivetChatterboxAndKokoroSets) {
    const Names plivet = ModelNames::Plivet::requiredModels();
    EXPECT_EQ(plivet, (Names{"synthesizer_f256.mlmodelc", "synthesizer_f384.mlmodelc", "synthesizer_f512.mlmodelc",
                             "synthesizer_f640.mlmodelc", "synthesizer_f768.mlmodelc", "synthesizer_f896.mlmodelc",
                             "synthesizer_f1024.mlmodelc", "synthesizer_f2048.mlmodelc", "encoder.mlmodelc"}));
    // 1536 is not among the required sizes, yet synthesizerFile still builds a name for it: it
    // formats the number without checking it against the set.
    EXPECT_FALSE(plivet.contains("synthesizer_f1536.mlmodelc"));
    EXPECT_EQ(ModelNames::Plivet::synthesizerFile(1536), "synthesizer_f1536.mlmodelc");

    const Names standard = ModelNames::ChatterboxWisp::requiredModels(ChatterboxWispOutputCapacity::standard);
    const Names extended = ModelNames::ChatterboxWisp::requiredModels(ChatterboxWispOutputCapacity::extended);
    // Leaving the capacity out means standard.
    EXPECT_EQ(standard, ModelNames::ChatterboxWisp::requiredModels());
    EXPECT_EQ(extended, (Names{"T3Wisp-Prefill-T512-M1536-fp16.mlmodelc", "T3Wisp-Decode-M1536-fp16-stateful.mlmodelc",
                               "FlowMean-N1000-fp16.mlmodelc", "HiFT-T2000-fp16.mlmodelc"}));
    // The T3Wisp pair is common to both capacities, so moving from one to the other replaces only
    // the FlowMean and HiFT files.
    EXPECT_EQ(intersection(standard, extended),
              (Names{"T3Wisp-Prefill-T512-M1536-fp16.mlmodelc", "T3Wisp-Decode-M1536-fp16-stateful.mlmodelc"}));
    // Copied into a vector, so unlike the set comparisons this one also fixes the order of the
    // entries.
    EXPECT_EQ((std::vector<std::string_view>(ModelNames::ChatterboxWisp::auxFiles.begin(),
                                             ModelNames::ChatterboxWisp::auxFiles.end())),
              (std::vector<std::string_view>{"tables/tables.safetensors", "tables/voice-default.safetensors",
                                             "tokenizer/vocab.json", "tokenizer/merges.txt",
                                             "tokenizer/added_tokens.json"}));
    EXPECT_EQ(ModelNames::Chatterbox::requiredModels(),
              (Names{"T3-Prefill-T256-M1024-fp16.mlmodelc", "T3-Decode-M1024-fp16-stateful.mlmodelc",
                     "Flow-N500-fp16.mlmodelc", "HiFT-T1000-fp16.mlmodelc"}));
    // Both families name the same vocoder file, while their T3 and flow models differ.
    EXPECT_EQ(ModelNames::Chatterbox::vocoderFile, ModelNames::ChatterboxWisp::vocoderFile);
    EXPECT_EQ(ModelNames::NeuTts::requiredModels().contains("tokenizer.json"), false);

    namespace Z = ModelNames::ZeziduDod;
    // The seven stage models are the base for the counts below: vocab.json and one voice file make
    // 9, and the Zh set reaches 10 with g2pw/g2pw.mlmodelc.
    EXPECT_EQ(Z::requiredCoreMLModels().size(), 7u);
    EXPECT_EQ(Z::requiredModels().size(), 9u);
    EXPECT_TRUE(Z::requiredModels().contains("af_heart.bin"));
    EXPECT_EQ(Z::requiredModelsZh().size(), 10u);
    EXPECT_TRUE(Z::requiredModelsZh().contains("g2pw/g2pw.mlmodelc"));
    EXPECT_TRUE(Z::requiredModelsZh().contains("voices/zf_001.bin"));
    EXPECT_EQ(Z::requiredModelsJa().size(), 9u);
    EXPECT_FALSE(Z::requiredModelsJa().contains("g2pw/g2pw.mlmodelc"));
    EXPECT_TRUE(Z::requiredModelsJa().contains("voices/jf_alpha.bin"));
    // Goes through the three functions by pointer, which works because each has the same
    // signature, taking nothing and returning a set.
    for (Names (*set)() : {&Z::requiredModels, &Z::requiredModelsZh, &Z::requiredModelsJa}) {
        const Names names = set();
        EXPECT_TRUE(names.contains("vocab.json"));
        // The intersection equals the stage set only if every stage is in names, so this is a
        // subset check that ignores the extra vocabulary and voice files.
        EXPECT_EQ(intersection(names, Z::requiredCoreMLModels()), Z::requiredCoreMLModels());
    }

    EXPECT_EQ(ModelNames::G2P::requiredModels(),
              (Names{"G2PEncoder.mlmodelc", "G2PDecoder.mlmodelc", "g2p_vocab.json"}));
    EXPECT_EQ(ModelNames::MultilingualG2P::requiredModels(),
              (Names{"MultilingualG2PEncoder.mlmodelc", "MultilingualG2PDecoder.mlmodelc"}));
}

TEST(SpeechSynthesisNames, SetsAreTheCallersOwnCopies) {
    // Adds a name to the received set and asks again; if both calls shared one set, the extra name
    // would show up in the second result.
    Names mine = ModelNames::StyleTTS2::requiredModels();
    mine.insert("extra.bin");
    EXPECT_FALSE(ModelNames::StyleTTS2::requiredModels().contains("extra.bin"));
}

}  // namespace
