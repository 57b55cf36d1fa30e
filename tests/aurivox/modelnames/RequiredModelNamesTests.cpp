/*
 * Checks getRequiredModelNames against a table of repository, optional variant and the exact set
 * of names expected back. The constants below hold the sets that several rows share, and rows()
 * combines them into the table. The first test walks the table and then checks that each case in
 * Repo::allCases() has a row without a variant. The second swaps in an environment that sets
 * AURIVOX_TARNTTS_VARIANT, and the third makes the same lookups from eight threads at once.
 * Environments are always passed in as FixedEnvironment objects, so the variables of the machine
 * running the tests play no part.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "aurivox/ModelNames.h"
#include "platform/foundation/FixedEnvironment.h"

using aurivox::Repo;
using aurivox::ModelNames::getRequiredModelNames;
using platform::foundation::FixedEnvironment;
using Names = std::set<std::string>;

namespace {

struct Row {
    Repo repo;
    // The view owns no text. The rows fill it from string literals, which live as long as the
    // program, so it stays valid after rows() returns; a view of a temporary std::string would
    // dangle.
    std::optional<std::string_view> variant;
    // Compared as a whole set: the order in which names are listed has no effect, and a surplus
    // name fails a row just as a lacking one does.
    Names expected;
};

// Expected without a variant and also for near misses of "offline", such as "Offline" or one with
// a leading space.
const Names diarizerOnline{"pyannote_segmentation.mlmodelc", "wespeaker_v2.mlmodelc"};
// Shares no name with diarizerOnline, so a lookup that picks the wrong branch cannot match even in
// part.
const Names diarizerOffline{"Segmentation.mlmodelc", "FBank.mlmodelc", "Embedding.mlmodelc", "PldaRho.mlmodelc",
                            "plda-parameters.json"};
// The default for parakeetV3 and its fallback for unknown variants. parakeetBrisle expects it even
// for "int4", because that repository has no variants of its own. The three v3 sets differ in the
// encoder name alone.
const Names v3Int8{"Preprocessor.mlmodelc", "Encoder.mlmodelc", "Decoder.mlmodelc", "JointDecisionv3.mlmodelc"};
// The variant is spelled "int8-v2" with a hyphen while the file name has an underscore; "int8_v2"
// is not recognised and falls back to v3Int8.
const Names v3Int8V2{"Preprocessor.mlmodelc", "Encoder_v2.mlmodelc", "Decoder.mlmodelc", "JointDecisionv3.mlmodelc"};
const Names v3Int4{"Preprocessor.mlmodelc", "EncoderInt4.mlmodelc", "Decoder.mlmodelc", "JointDecisionv3.mlmodelc"};
const Names ctc{"MelSpectrogram.mlmodelc", "AudioEncoder.mlmodelc"};
// Shared by the three parakeetEou repositories. Passing "160ms" to parakeetEou1280 changes
// nothing, since the repository alone decides.
const Names eou{"streaming_encoder.mlmodelc", "decoder.mlmodelc", "joint_decision.mlmodelc", "vocab.json"};
// Entries are paths relative to the repository, not bare file names: the encoder sits in a
// subfolder while the other models are at the top.
const Names nemotron{"preprocessor.mlmodelc", "encoder/encoder_int8.mlmodelc", "decoder.mlmodelc", "joint.mlmodelc",
                     "decoder_joint.mlmodelc", "tokenizer.json", "metadata.json"};
// Holds no encoder. The offline variants add one through plus(): "offline" and "offline-int8" the
// int8 file, "offline-fp16" the one without a suffix. No variant, "streaming" and unknown text get
// this base alone.
const Names unifiedBase{"parakeet_unified_decoder.mlmodelc", "parakeet_unified_joint_decision_single_step.mlmodelc",
                        "vocab.json", "metadata.json"};
// The seven models common to the three zeziduDod repositories. Each adds vocab.json and one voice
// file, and zeziduDodZh also adds g2pw/g2pw.mlmodelc.
const Names kokoroStages{"KokoroAlbert.mlmodelc",  "KokoroPostAlbert.mlmodelc", "KokoroAlignment.mlmodelc",
                         "KokoroProsody.mlmodelc", "KokoroNoise_v2.mlmodelc",   "KokoroVocoder.mlmodelc",
                         "KokoroTail_v2.mlmodelc"};
// Expected only without a variant. A given variant is itself the path of one model and replaces
// the whole set.
const Names sortformerAll{"v3/fp16/Sortformer_v2.mlmodelc",
                          "v3/fp16/Sortformer_v2.1.mlmodelc",
                          "v3/fp16/SortformerNvidiaLow_v2.mlmodelc",
                          "v3/fp16/SortformerNvidiaLow_v2.1.mlmodelc",
                          "v3/fp16/SortformerNvidiaHigh_v2.mlmodelc",
                          "v3/fp16/SortformerNvidiaHigh_v2.1.mlmodelc",
                          "v3/fp16/SortformerEfficient_v2.1.mlmodelc"};
// The default for canary1bV2 is int4, so the unknown "FP16" lands here and not on the fp16 files.
// Preprocessor, Projection and vocab.json keep their names in each precision; only encoder and
// decoder change.
const Names canaryInt4{"Preprocessor.mlmodelc", "Projection.mlmodelc", "EncoderInt4.mlmodelc", "DecoderInt4.mlmodelc",
                       "vocab.json"};
// Expected for no variant and for unknown ones such as "t96" or "T128". The variant "all" adds to
// these eight names, whereas "t64", "t128" and "t256" replace them with just two.
const Names styleTts2{"text_encoder_fp16.mlmodelc",       "bert_fp16.mlmodelc",
                      "ref_encoder_fp16.mlmodelc",        "fused_diffusion_sampler_fp16.mlmodelc",
                      "duration_predictor_fp16.mlmodelc", "fused_f0n_har_source.mlmodelc",
                      "decoder_pre_fp16.mlmodelc",        "decoder_upsample_fp16.mlmodelc"};
// The variants "dyn-int6" and "ane-int8" keep the first five names and swap
// VectorEstimator.mlmodelc for files under VectorEstimatorVariants/.
const Names supertonic{"TextEncoder.mlmodelc", "DurationPredictor.mlmodelc", "Vocoder.mlmodelc", "tts.json",
                       "unicode_indexer.json", "VectorEstimator.mlmodelc"};
// Only the text encoder and FmDecoder live in a folder named after the variant. The two vocoders,
// tokens.txt and config.json are the same for "gpu" and "ane".
const Names tarnGpu{"gpu/TextEncoder.mlmodelc",     "gpu/FmDecoder.mlmodelc", "vocoder/Vocoder282.mlmodelc",
                    "vocoder/Vocoder555.mlmodelc", "tokens.txt",             "config.json"};
const Names plivet{"synthesizer_f256.mlmodelc", "synthesizer_f384.mlmodelc",  "synthesizer_f512.mlmodelc",
                   "synthesizer_f640.mlmodelc", "synthesizer_f768.mlmodelc",  "synthesizer_f896.mlmodelc",
                   "synthesizer_f1024.mlmodelc", "synthesizer_f2048.mlmodelc", "encoder.mlmodelc"};
// The standard capacity. The exact text "extended" swaps FlowMean-N500 for FlowMean-N1000 and
// HiFT-T1000 for HiFT-T2000, and leaves both T3Wisp models as they are.
const Names wisp{"T3Wisp-Prefill-T512-M1536-fp16.mlmodelc", "T3Wisp-Decode-M1536-fp16-stateful.mlmodelc",
                 "FlowMean-N500-fp16.mlmodelc", "HiFT-T1000-fp16.mlmodelc"};

// Builds four codes times five steps, so 20 names. Each lseend repository expects all of them when
// no variant is given, not just those with its own code.
Names lseendAll() {
    Names out;
    for (const char* code : {"ami", "ch", "dih2", "dih3"}) {
        for (const char* step : {"100ms", "200ms", "300ms", "400ms", "500ms"}) {
            // The step goes in twice, as folder and as suffix: "ch" with "200ms" gives
            // "200ms/ls_eend_ch_200ms.mlmodelc". The first operand has to be a std::string,
            // because two plain character pointers cannot be joined with +.
            out.insert(std::string(step) + "/ls_eend_" + code + "_" + step + ".mlmodelc");
        }
    }
    return out;
}

// Takes base by value, so the shared constants passed in stay unchanged for the rows that follow.
// With the four names of unifiedBase and one extra it returns five.
Names plus(Names base, std::initializer_list<const char*> extra) {
    for (const char* name : extra) base.insert(name);
    return base;
}

// Every repository with no variant, then the variants each one reads (and look-alikes that
// must fall back).
std::vector<Row> rows() {
    const auto none = std::nullopt;
    // Variants match exactly, including case. Some repositories use the text as a path instead of
    // choosing from a list: sortformer and nemotron3Diarization return it unchanged, while the
    // lseend ones append the extension, so "100ms/ls_eend_ami_100ms" becomes
    // "100ms/ls_eend_ami_100ms.mlmodelc". For pocketTts "int8" has no effect here and still gives
    // flowlm_step.mlmodelc.
    return {
        {Repo::selvixS1Forms, none, {"selvix_s1_forms_fp16_options32.mlmodelc"}},
        {Repo::selvixS1Forms, "fp32", {"selvix_s1_forms_fp16_options32.mlmodelc"}},
        {Repo::vad, none, {"silero-vad-unified-256ms-v6.2.1.mlmodelc"}},
        {Repo::parakeetV3, none, v3Int8},
        {Repo::parakeetV3, "int8", v3Int8},
        {Repo::parakeetV3, "int8-v2", v3Int8V2},
        {Repo::parakeetV3, "int4", v3Int4},
        {Repo::parakeetV3, "INT4", v3Int8},
        {Repo::parakeetV3, "int8_v2", v3Int8},
        {Repo::parakeetBrisle, none, v3Int8},
        {Repo::parakeetBrisle, "int4", v3Int8},
        {Repo::parakeetVantor, none, v3Int8},
        {Repo::parakeetV2, none, {"Preprocessor.mlmodelc", "Encoder.mlmodelc", "Decoder.mlmodelc", "JointDecision.mlmodelc"}},
        {Repo::parakeetV2, "int4", {"Preprocessor.mlmodelc", "Encoder.mlmodelc", "Decoder.mlmodelc", "JointDecision.mlmodelc"}},
        {Repo::parakeetCtc110m, none, ctc},
        {Repo::parakeetCtc06b, none, ctc},
        {Repo::senseVoiceSmall, none, {"SenseVoicePreprocessor.mlmodelc", "SenseVoiceSmall.mlmodelc"}},
        {Repo::senseVoiceSmall, "int8", {"SenseVoicePreprocessor.mlmodelc", "SenseVoiceSmall_int8.mlmodelc"}},
        {Repo::senseVoiceSmall, "fp32", {"SenseVoicePreprocessor.mlmodelc", "SenseVoiceSmall_fp32.mlmodelc"}},
        {Repo::senseVoiceSmall, "fp16", {"SenseVoicePreprocessor.mlmodelc", "SenseVoiceSmall.mlmodelc"}},
        {Repo::senseVoiceSmall, "FP32", {"SenseVoicePreprocessor.mlmodelc", "SenseVoiceSmall.mlmodelc"}},
        {Repo::campPlus, none, {"CamPlusPreprocessor.mlmodelc", "CamPlusPlus.mlmodelc"}},
        {Repo::fsmnVad, none, {"FsmnVadPreprocessor.mlmodelc", "FsmnVad.mlmodelc"}},
        {Repo::paraformerLargeZh, none,
         {"ParaformerPreprocessor.mlmodelc", "ParaformerEncoder.mlmodelc", "ParaformerEncoder_int8.mlmodelc",
          "ParaformerCifAlphas.mlmodelc", "ParaformerDecoder.mlmodelc", "ParaformerDecoder_int8.mlmodelc"}},
        {Repo::parakeetJa, none, {"Preprocessor.mlmodelc", "Encoder.mlmodelc", "Decoderv2.mlmodelc", "Jointerv2.mlmodelc"}},
        {Repo::parakeetEou160, none, eou},
        {Repo::parakeetEou320, none, eou},
        {Repo::parakeetEou1280, none, eou},
        {Repo::parakeetEou1280, "160ms", eou},
        {Repo::nemotronStreaming2240, none, nemotron},
        {Repo::nemotronStreaming1120, none, nemotron},
        {Repo::nemotronStreaming560, none, nemotron},
        {Repo::parakeetUnified, none, unifiedBase},
        {Repo::parakeetUnified, "streaming", unifiedBase},
        {Repo::parakeetUnified, "offline", plus(unifiedBase, {"parakeet_unified_encoder_int8.mlmodelc"})},
        {Repo::parakeetUnified, "offline-fp16", plus(unifiedBase, {"parakeet_unified_encoder.mlmodelc"})},
        {Repo::parakeetUnified, "offline-int8", plus(unifiedBase, {"parakeet_unified_encoder_int8.mlmodelc"})},
        {Repo::parakeetUnified, "Offline-fp16", unifiedBase},
        {Repo::nemotronMultilingual, none,
         {"preprocessor.mlmodelc", "encoder.mlmodelc", "decoder.mlmodelc", "joint.mlmodelc", "decoder_joint.mlmodelc",
          "decoder_joint_noencproj.mlmodelc", "joint_noencproj_batched.mlmodelc"}},
        {Repo::diarizer, none, diarizerOnline},
        {Repo::diarizer, "offline", diarizerOffline},
        {Repo::diarizer, "Offline", diarizerOnline},
        {Repo::diarizer, " offline", diarizerOnline},
        {Repo::kokoro, none, {"G2PEncoder.mlmodelc", "G2PDecoder.mlmodelc", "g2p_vocab.json"}},
        {Repo::zeziduDod, none, plus(kokoroStages, {"vocab.json", "af_heart.bin"})},
        {Repo::zeziduDodZh, none, plus(kokoroStages, {"vocab.json", "voices/zf_001.bin", "g2pw/g2pw.mlmodelc"})},
        {Repo::zeziduDodJa, none, plus(kokoroStages, {"vocab.json", "voices/jf_alpha.bin"})},
        {Repo::sortformer, none, sortformerAll},
        {Repo::sortformer, "v3/palettized/Sortformer_v2.1.mlmodelc", {"v3/palettized/Sortformer_v2.1.mlmodelc"}},
        {Repo::sortformer, "", {""}},
        {Repo::nemotron3Diarization, none, {"learnable_sil_emb.bin", "pre_encode_proj_t.bin"}},
        {Repo::nemotron3Diarization, "encoder.mlmodelc", {"encoder.mlmodelc"}},
        {Repo::lseendAmi, none, lseendAll()},
        {Repo::lseendAmi, "100ms/ls_eend_ami_100ms", {"100ms/ls_eend_ami_100ms.mlmodelc"}},
        {Repo::lseendCallHome, none, lseendAll()},
        {Repo::lseendDihard2, none, lseendAll()},
        {Repo::lseendDihard2, "200ms/ls_eend_dih2_200ms", {"200ms/ls_eend_dih2_200ms.mlmodelc"}},
        {Repo::lseendDihard3, none, lseendAll()},
        {Repo::pocketTts, none,
         {"cond_prefill.mlmodelc", "flowlm_step.mlmodelc", "flow_decoder_fused.mlmodelc", "mimi_decoder.mlmodelc",
          "constants_bin"}},
        {Repo::pocketTts, "int8",
         {"cond_prefill.mlmodelc", "flowlm_step.mlmodelc", "flow_decoder_fused.mlmodelc", "mimi_decoder.mlmodelc",
          "constants_bin"}},
        {Repo::multilingualG2p, none, {"MultilingualG2PEncoder.mlmodelc", "MultilingualG2PDecoder.mlmodelc"}},
        {Repo::parakeetTdtCtc110m, none, {"Preprocessor.mlmodelc", "Decoder.mlmodelc", "JointDecision.mlmodelc"}},
        {Repo::cohereTranscribeCoreml, none,
         {"cohere_encoder.mlmodelc", "cohere_decoder_cache_external_v2.mlmodelc", "vocab.json"}},
        {Repo::cohereTranscribeCoreml, "legacy",
         {"cohere_encoder.mlmodelc", "cohere_decoder_cache_external_v2.mlmodelc", "vocab.json"}},
        {Repo::canary1bV2, none, canaryInt4},
        {Repo::canary1bV2, "int4", canaryInt4},
        {Repo::canary1bV2, "fp16",
         {"Preprocessor.mlmodelc", "Projection.mlmodelc", "Encoder.mlmodelc", "Decoder.mlmodelc", "vocab.json"}},
        {Repo::canary1bV2, "int8",
         {"Preprocessor.mlmodelc", "Projection.mlmodelc", "EncoderInt8.mlmodelc", "DecoderInt8.mlmodelc", "vocab.json"}},
        {Repo::canary1bV2, "FP16", canaryInt4},
        {Repo::styletts2, none, styleTts2},
        {Repo::styletts2, "all",
         plus(styleTts2, {"bert_fp16_t64.mlmodelc", "bert_fp16_t128.mlmodelc", "bert_fp16_t256.mlmodelc",
                          "fused_diffusion_sampler_fp16_t64.mlmodelc", "fused_diffusion_sampler_fp16_t128.mlmodelc",
                          "fused_diffusion_sampler_fp16_t256.mlmodelc"})},
        {Repo::styletts2, "t64", {"bert_fp16_t64.mlmodelc", "fused_diffusion_sampler_fp16_t64.mlmodelc"}},
        {Repo::styletts2, "t128", {"bert_fp16_t128.mlmodelc", "fused_diffusion_sampler_fp16_t128.mlmodelc"}},
        {Repo::styletts2, "t256", {"bert_fp16_t256.mlmodelc", "fused_diffusion_sampler_fp16_t256.mlmodelc"}},
        {Repo::styletts2, "t96", styleTts2},
        {Repo::styletts2, "T128", styleTts2},
        {Repo::supertonic3, none, supertonic},
        {Repo::supertonic3, "dyn-int6",
         {"TextEncoder.mlmodelc", "DurationPredictor.mlmodelc", "Vocoder.mlmodelc", "tts.json", "unicode_indexer.json",
          "VectorEstimatorVariants/VectorEstimator_int6.mlmodelc"}},
        {Repo::supertonic3, "ane-int8",
         {"TextEncoder.mlmodelc", "DurationPredictor.mlmodelc", "Vocoder.mlmodelc", "tts.json", "unicode_indexer.json",
          "VectorEstimatorVariants/VectorEstimator_L128_int8.mlmodelc",
          "VectorEstimatorVariants/VectorEstimator_L256_int8.mlmodelc",
          "VectorEstimatorVariants/VectorEstimator_L512_int8.mlmodelc"}},
        {Repo::neuTts, none,
         {"LM-Prefill-T768-M2048-fp16.mlmodelc", "LM-Decode-M2048-fp16-stateful.mlmodelc",
          "NeuCodec-Decoder-fp16.mlmodelc"}},
        {Repo::tarntts, none, tarnGpu},
        {Repo::tarntts, "ane",
         {"ane/TextEncoder.mlmodelc", "ane/FmDecoder.mlmodelc", "vocoder/Vocoder282.mlmodelc",
          "vocoder/Vocoder555.mlmodelc", "tokens.txt", "config.json"}},
        {Repo::plivetMicro, none, plivet},
        {Repo::plivetNano, none, plivet},
        {Repo::plivetNano, "micro", plivet},
        {Repo::chatterbox, none,
         {"T3-Prefill-T256-M1024-fp16.mlmodelc", "T3-Decode-M1024-fp16-stateful.mlmodelc", "Flow-N500-fp16.mlmodelc",
          "HiFT-T1000-fp16.mlmodelc"}},
        {Repo::chatterboxWisp, none, wisp},
        {Repo::chatterboxWisp, "standard", wisp},
        {Repo::chatterboxWisp, "Extended", wisp},
        {Repo::chatterboxWisp, "extended",
         {"T3Wisp-Prefill-T512-M1536-fp16.mlmodelc", "T3Wisp-Decode-M1536-fp16-stateful.mlmodelc",
          "FlowMean-N1000-fp16.mlmodelc", "HiFT-T2000-fp16.mlmodelc"}},
    };
}

// Uses EXPECT checks throughout, so one wrong row is reported and the rest of the table still
// runs.
TEST(RequiredModelNames, EveryRepositoryAndVariant) {
    // With no entry to read, the tarntts row without a variant has to come out as the gpu set.
    const FixedEnvironment env;  // no AURIVOX_TARNTTS_VARIANT
    std::set<Repo::Case> withoutVariant;
    for (const auto& row : rows()) {
        // Only rows without a variant count towards coverage. A repository that appears solely
        // with variants still fails the loop below.
        if (!row.variant) withoutVariant.insert(row.repo);
        EXPECT_EQ(getRequiredModelNames(row.repo, row.variant, env), row.expected)
            << row.repo.rawValue() << " variant " << (row.variant ? std::string(*row.variant) : "none");
    }
    // Makes the table keep up with the enumeration: a case added to Repo without a matching row
    // fails here by name.
    for (const Repo repo : Repo::allCases()) {
        EXPECT_TRUE(withoutVariant.contains(repo)) << "no row without a variant for " << repo.rawValue();
    }
}

TEST(RequiredModelNames, OnlyTarnTtsReadsTheEnvironment) {
    const FixedEnvironment ane{{"AURIVOX_TARNTTS_VARIANT", "ane"}};
    // Passing no variant is what lets the environment decide; the names then move from the gpu/
    // folder to ane/.
    const Names names = getRequiredModelNames(Repo::tarntts, std::nullopt, ane);
    EXPECT_TRUE(names.contains("ane/TextEncoder.mlmodelc"));
    EXPECT_TRUE(names.contains("ane/FmDecoder.mlmodelc"));
    // An explicit variant wins over the environment: "gpu" is asked for while the variable says
    // "ane".
    EXPECT_EQ(getRequiredModelNames(Repo::tarntts, "gpu", ane), tarnGpu);
    const FixedEnvironment empty;
    for (const Repo repo : Repo::allCases()) {
        // Left out because its result is meant to differ here, ane/ paths against gpu/ paths.
        if (repo == Repo::tarntts) continue;
        // Compares the lookup with itself under two environments, so no expected names are needed
        // and new repositories are covered without an edit.
        EXPECT_EQ(getRequiredModelNames(repo, std::nullopt, ane), getRequiredModelNames(repo, std::nullopt, empty))
            << repo.rawValue();
    }
}

TEST(RequiredModelNames, SharedSetsAreBuiltOnceUnderConcurrentFirstUse) {
    // Whichever thread comes first builds a shared set; all of them read the same names.
    std::vector<Names> seen(8);
    // The vector of results has its full size before a thread starts and never grows, so the
    // reference each thread holds stays valid. Each thread writes its own element, which needs no
    // lock.
    std::vector<std::thread> threads;
    for (auto& out : seen) {
        // The capture refers to the element of the results vector, not to the loop variable, so it
        // outlives the iteration that started the thread.
        threads.emplace_back([&out] {
            Names all;
            // merge moves the nodes out of the returned set. A name already collected, such as
            // vocab.json from an earlier repository, stays behind and is dropped with the
            // temporary.
            for (const Repo repo : Repo::allCases()) all.merge(getRequiredModelNames(repo, std::nullopt, FixedEnvironment{}));
            out = std::move(all);
        });
    }
    // Joining comes before the comparison: it makes the writes of the threads visible here, and
    // destroying a thread that is still joinable would end the program.
    for (auto& t : threads) t.join();
    // Checks only that the threads agree with one another; the names themselves are checked by the
    // table test.
    for (const auto& names : seen) EXPECT_EQ(names, seen.front());
}

}  // namespace
