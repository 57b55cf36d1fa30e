/*
 * Checks how a streaming multilingual recognizer finds its model files, chooses among them and
 * configures them, and what remains of one load when the next succeeds or fails. Most tests build
 * a model folder under a temporary directory, run a real load on it, then compare the captured log
 * and the models seen through the probe with what that folder holds. Lookup, compute-unit
 * overrides and prediction options are also tried directly, without a full load. Where decoding is
 * checked, synthetic tones stand for tokens, so the expected text follows from the input. Several
 * tests load folder after folder into one recognizer, and there the order of the loads is the
 * thing under test.
 */
#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "MultilingualTestSupport.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/download/LogCapture.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/PrivateMounts.h"
#include "support/ScopedEnv.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using namespace aurivox::testing;
using mirelo::testing::ScopedEnv;
using mirelo::testing::thrownBy;
using platform::coreml::MLComputeUnits;
using platform::coreml::MLModelConfiguration;
using Manager = StreamingNemotronMultilingualAsrManager;
using Probe = StreamingNemotronMultilingualAsrManagerProbe;
namespace fs = std::filesystem;

namespace {

using MultilingualBundles = MultilingualTest;
using MultilingualLoading = MultilingualTest;

// A package made of a compiled bundle: the same network and description.
void packageOf(const fs::path& bundle, const fs::path& package) {
    // The copy creates the package directory itself but not missing parents, so the folder has to
    // exist first. Calling this again for a second package in the same folder does no harm.
    fs::create_directories(package.parent_path());
    fs::copy(bundle, package, fs::copy_options::recursive);
}

// The three lookups cover both sources: joint exists in both forms and must resolve to the
// compiled one, while decoder exists as a package alone and must gain a compiled sibling that the
// next lookup finds.
TEST_F(MultilingualBundles, CompiledFirstAndAPackageCompiledOnceBesideIt) {
    Manager recognizer;
    const fs::path folder = temp / "models";
    packageOf(multilingualSet() / "decoder.mlmodelc", folder / "decoder.mlpackage");
    packageOf(multilingualSet() / "joint.mlmodelc", folder / "joint.mlpackage");
    // With both forms present, a lookup that preferred the package would log a compile of joint,
    // which the checks below rule out.
    fs::copy(multilingualSet() / "joint.mlmodelc", folder / "joint.mlmodelc", fs::copy_options::recursive);

    LogCapture log;
    EXPECT_EQ(Probe::locate(recognizer, folder, "joint.mlmodelc", "joint.mlpackage"), folder / "joint.mlmodelc");
    EXPECT_EQ(Probe::locate(recognizer, folder, "decoder.mlmodelc", "decoder.mlpackage"), folder / "decoder.mlmodelc");
    EXPECT_TRUE(fs::exists(folder / "decoder.mlmodelc" / "model.onnx")) << "kept beside the package";
    // This result equals the previous one whether or not a compile happened again. The count of
    // one log line below is what proves the sibling bundle was reused.
    EXPECT_EQ(Probe::locate(recognizer, folder, "decoder.mlmodelc", "decoder.mlpackage"), folder / "decoder.mlmodelc");
    const std::string logged = log.release();
    EXPECT_EQ(occurrences(logged, "Compiling decoder.mlpackage to .mlmodelc (first run only)..."), 1) << logged;
    EXPECT_EQ(logged.find("Compiling joint"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("WARN"), std::string::npos) << logged;

    const auto error = thrownBy<ASRError>([&] { Probe::locate(recognizer, folder, "encoder.mlmodelc", "encoder.mlpackage"); });
    EXPECT_EQ(std::string(error.what()), "ASR processing failed: Could not find encoder.mlmodelc or encoder.mlpackage in " +
                                             folder.string());
}

// Without a writable folder there is nowhere to keep the compiled bundle, so each lookup has to
// compile again and still return something loadable.
TEST_F(MultilingualBundles, AReadOnlyFolderCompilesEveryTimeIntoATemporaryBundle) {
    // Tests run as root, so only a read-only mount stops a write: one in a private mount
    // namespace of a child process.
    const fs::path folder = temp / "readonly";
    // The package is written before the child runs, because afterwards the folder is mounted
    // read-only for it.
    packageOf(multilingualSet() / "decoder.mlmodelc", folder / "decoder.mlpackage");
    // The child reports through its printed lines and its return value; the parent makes the
    // assertions from the collected output and status.
    const auto outcome = mirelo::testing::PrivateMounts::run([&] {
        const char* at = folder.c_str();
        // Two calls are needed: a remount works on an existing mount point, so the folder is first
        // bound onto itself, and the read-only flag then takes effect in the remount.
        if (mount(at, at, nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, at, nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            std::fprintf(stderr, "cannot mount %s read-only\n", at);
            return 2;
        }
        Manager recognizer;
        // Two passes separate "compiled each time" from "compiled once and cached": every
        // per-lookup message is expected twice below.
        for (int load = 0; load < 2; ++load) {
            const fs::path bundle = Probe::locate(recognizer, folder, "decoder.mlmodelc", "decoder.mlpackage");
            // A bundle whose parent is the package's folder would have been cached there. Any
            // other parent counts as the temporary location, and the model file inside shows that
            // the bundle is complete.
            std::fprintf(stderr, "bundle %s %s\n", bundle.parent_path() == folder ? "beside" : "elsewhere",
                         fs::exists(bundle / "model.onnx") ? "loadable" : "missing");
            // Removes the directory around the temporary bundle too, so the second pass cannot
            // succeed by finding what the first one left.
            fs::remove_all(bundle.parent_path());
        }
        std::fprintf(stderr, "cached=%d\n", fs::exists(folder / "decoder.mlmodelc") ? 1 : 0);
        return 0;
    });
    // The skip has to come before the assertion on the same flag. Where skipping is not permitted,
    // a refused mount falls through and fails the test instead of passing unnoticed.
    if (!outcome.ran && mirelo::testing::PrivateMounts::maySkip())
        GTEST_SKIP() << "no private read-only mount on this machine: " << outcome.refusal;
    ASSERT_TRUE(outcome.ran) << outcome.refusal;
    const std::string& output = outcome.output;
    ASSERT_EQ(outcome.status, 0) << output;
    EXPECT_EQ(occurrences(output, "bundle elsewhere loadable"), 2) << output;
    // The text between the brackets is the system's reason, which can vary, so the message is
    // matched as two fixed pieces around it.
    EXPECT_EQ(occurrences(output, "Could not cache compiled model next to .mlpackage ("), 2) << output;
    EXPECT_EQ(occurrences(output, "); using temp path."), 2) << output;
    EXPECT_NE(output.find("cached=0"), std::string::npos) << output;
}

// An accepted value must replace the base configuration, and anything else must return the base
// untouched. The warning separates a value that was not understood from a variable that was not
// set.
TEST(MultilingualComputeUnits, OneVariablePerModelChoosesAFreshConfiguration) {
    using platform::foundation::FixedEnvironment;
    const AppLogger logger(LogCategory::streamingNemotronMultilingualAsrManager);
    // The flag is true here so that it marks the base: a result with false can only come from a
    // newly built configuration, even when the compute units happen to be equal, as in the
    // cpu_and_ne row.
    const MLModelConfiguration base{MLComputeUnits::cpuAndNeuralEngine, true};
    // Letter case is ignored but spaces are not trimmed, so "Cpu_Only" is accepted and " ALL" is
    // refused. "CPU" works as a short form, while "GPU" and "NE" do not. An unset variable and an
    // empty one give the same configuration but differ in the log: the empty one warns.
    const struct {
        std::optional<std::string> value;
        MLComputeUnits units;
        bool overridden;
    } cases[] = {
        {std::nullopt, MLComputeUnits::cpuAndNeuralEngine, false}, {"cpu_and_gpu", MLComputeUnits::cpuAndGPU, true},
        {"CPU", MLComputeUnits::cpuOnly, true},           {"Cpu_Only", MLComputeUnits::cpuOnly, true},
        {"cpu_and_ne", MLComputeUnits::cpuAndNeuralEngine, true}, {"all", MLComputeUnits::all, true},
        {" ALL", MLComputeUnits::cpuAndNeuralEngine, false},      {"GPU", MLComputeUnits::cpuAndNeuralEngine, false},
        {"NE", MLComputeUnits::cpuAndNeuralEngine, false},        {"", MLComputeUnits::cpuAndNeuralEngine, false},
    };
    for (const auto& c : cases) {
        FixedEnvironment environment;
        if (c.value) environment.set("AURIVOX_ENCODER_CU", *c.value);
        LogCapture log;
        const MLModelConfiguration chosen = Manager::computeUnitOverride("AURIVOX_ENCODER_CU", base, logger, environment);
        const std::string logged = log.release();
        EXPECT_EQ(chosen.computeUnits, c.units) << c.value.value_or("(unset)");
        EXPECT_EQ(chosen.allowLowPrecisionAccumulationOnGPU, !c.overridden) << "an override keeps nothing of the base";
        const bool warned = logged.find("Unknown value for AURIVOX_ENCODER_CU: ") != std::string::npos;
        // The optional tests whether the variable was set, not whether its text is non-empty, so
        // the empty string counts as a value and must warn.
        EXPECT_EQ(warned, c.value && !c.overridden) << logged;
    }
    LogCapture log;
    Manager::computeUnitOverride("AURIVOX_JOINT_CU", base, logger, FixedEnvironment{{"AURIVOX_JOINT_CU", "cpu_and_gpu"}});
    // The message shows the value upper-cased with its leading space kept, so " all" appears as "
    // ALL" and the expected text has two spaces after the colon.
    Manager::computeUnitOverride("AURIVOX_JOINT_CU", base, logger, FixedEnvironment{{"AURIVOX_JOINT_CU", " all"}});
    const std::string logged = log.release();
    EXPECT_NE(logged.find("[WARN] [Aurivox.NemotronMultilingualStreaming] Unknown value for AURIVOX_JOINT_CU:  ALL; ignoring"),
              std::string::npos)
        << logged;
    EXPECT_NE(logged.find("AURIVOX_JOINT_CU=CPU_AND_GPU \u2192 MLComputeUnits.1"), std::string::npos) << logged;
}

// An output gets a preallocated array when its shape is fixed and its name is not one that feeds
// back into the next step. If no output qualifies, or there is no model, there are no options at
// all rather than an empty set.
TEST(MultilingualPredictionOptions, FixedOutputsOutsideTheLoopBackNamesAreBacked) {
    const auto mixed = loadBundle(multilingualVariant("outputs_mixed"));
    const auto options = Manager::makePredictionOptions(mixed);
    ASSERT_TRUE(options);
    ASSERT_EQ(options->outputBackings.size(), 1u);
    const auto backing = options->outputBackings.at("fixed");
    EXPECT_EQ(backing->shape(), (std::vector<std::int64_t>{1, 4}));
    EXPECT_EQ(Manager::makePredictionOptions(loadBundle(multilingualVariant("outputs_loopback"))), std::nullopt);
    EXPECT_EQ(Manager::makePredictionOptions(nullptr), std::nullopt);

    // The same array takes the output at every prediction; loop-back outputs come new each time.
    using platform::coreml::MLDictionaryFeatureProvider;
    using platform::coreml::MLFeatureValue;
    auto x = platform::coreml::MLMultiArray::make({1, 4}, platform::coreml::MLMultiArrayDataType::float32);
    const MLDictionaryFeatureProvider input({{"x", MLFeatureValue(x)}});
    const auto first = mixed->prediction(input, *options);
    // Changing the input between the runs makes the second write visible in the shared array.
    x->setValue(0, 5);
    const auto second = mixed->prediction(input, *options);
    // Both results point to the one backing array, so the second prediction has overwritten the
    // values the first result shows. A caller must read a backed output before predicting again.
    EXPECT_EQ(first->featureValue("fixed")->multiArrayValue(), backing);
    EXPECT_EQ(second->featureValue("fixed")->multiArrayValue(), backing);
    EXPECT_EQ(backing->value(0), 7);
    // h_out has no backing, so a state held from the first prediction is still intact after the
    // second.
    EXPECT_NE(first->featureValue("h_out")->multiArrayValue(), second->featureValue("h_out")->multiArrayValue());
}

// Follows one complete folder from the files to a transcript, then repeats the short path with a
// stateful encoder. The log lines are checked as well as the models, since they tell which
// decoding path was chosen.
TEST_F(MultilingualLoading, AFolderLoadsEndToEnd) {
    const fs::path folder = multilingualFolder(temp / "set");
    Manager recognizer;
    LogCapture log;
    recognizer.loadModels(folder);
    const std::string logged = log.release();
    const auto models = Probe::loadedModels(recognizer);
    EXPECT_TRUE(models.encoder && models.decoder && models.joint && models.decoderJoint);
    // These variants are absent from the default folder, and a missing optional model must leave
    // an empty slot rather than fail the load.
    EXPECT_FALSE(models.decoderJointArgmax || models.decoderJointNoEncProj || models.jointNoEncProjBatched);
    EXPECT_TRUE(models.encoderOptions);
    EXPECT_TRUE(models.stepBuffers);
    EXPECT_EQ(recognizer.config().blankIdx, 1024);
    EXPECT_EQ(recognizer.promptId(), 101);
    EXPECT_EQ(recognizer.mlConfiguration().computeUnits, MLComputeUnits::cpuAndNeuralEngine);
    EXPECT_EQ(models.decoder->configuration().computeUnits, MLComputeUnits::cpuAndNeuralEngine);
    EXPECT_TRUE(models.decoder->configuration().allowLowPrecisionAccumulationOnGPU);
    for (const std::string& line :
         {"Loading Nemotron multilingual CoreML models from " + folder.string() + "...",
          std::string("Loaded multilingual config: 1120ms chunks, vocab=1024, 128 prompts, default=101"),
          std::string("Loaded decoder_joint \u2014 using merged inner-loop path"),
          std::string("Smart-spec: assets missing (joint_noencproj_batched.mlpackage); falling back to legacy inner loop"),
          std::string("Model warm-up complete"),
          std::string("Nemotron multilingual models loaded successfully (1120ms chunks).")})
        EXPECT_NE(logged.find(line), std::string::npos) << line << "\n" << logged;
    // The missing batched joint is reported among the lines above, yet it is not a warning as long
    // as nobody asked for that path.
    EXPECT_EQ(logged.find("WARN"), std::string::npos) << logged;

    recognizer.setLanguage("de");
    // The lengths 0.32, 0.24, 0.4 and 0.16 add up to 1.12, exactly one 1120 ms chunk. The tag
    // token sets the detected language and must not show up in the text.
    recognizer.process(tones({{200, 0.32}, {germanTag, 0.24}, {300, 0.4}, {0, 0.16}}));
    EXPECT_EQ(recognizer.finish(), "t200 t300");
    EXPECT_EQ(recognizer.detectedLanguage(), "de");

    // The stateful encoder says so.
    const fs::path stateful = multilingualFolder(temp / "stateful", {{"encoder.mlmodelc", "encoder_stateful"}});
    LogCapture statefulLog;
    Manager other;
    other.loadModels(stateful);
    const std::string lines = statefulLog.release();
    EXPECT_NE(lines.find("Loaded stateful encoder (MLState cache) \u2014 using model-state cache path"),
              std::string::npos);
    // Again 0.32 + 0.8 = 1.12 fills one chunk, so the text is already there as a partial
    // transcript without a call to finish.
    other.process(tones({{200, 0.32}, {0, 0.8}}));
    EXPECT_EQ(other.getPartialTranscript(), "t200");
}

// The default folder already holds the merged model, so each row adds the variants that should win
// over it. Exactly one of the three slots may be filled per load.
TEST_F(MultilingualLoading, AtMostOneFusedVariantInTheOrderArgmaxNoEncProjMerged) {
    const struct {
        const char* name;
        std::map<std::string, std::string> add;
        const char* loaded;
    } cases[] = {
        {"all three", {{"decoder_joint_argmax.mlmodelc", "decoder_joint_argmax"},
                       {"decoder_joint_noencproj.mlmodelc", "decoder_joint_noencproj"}}, "argmax"},
        {"noencproj and merged", {{"decoder_joint_noencproj.mlmodelc", "decoder_joint_noencproj"}}, "noencproj"},
        {"merged", {}, "merged"},
    };
    for (const auto& c : cases) {
        Manager recognizer;
        LogCapture log;
        recognizer.loadModels(multilingualFolder(temp / c.name, c.add));
        const std::string logged = log.release();
        const auto models = Probe::loadedModels(recognizer);
        EXPECT_EQ(models.decoderJointArgmax != nullptr, std::string(c.loaded) == "argmax") << c.name;
        EXPECT_EQ(models.decoderJointNoEncProj != nullptr, std::string(c.loaded) == "noencproj") << c.name;
        EXPECT_EQ(models.decoderJoint != nullptr, std::string(c.loaded) == "merged") << c.name;
        if (std::string(c.loaded) == "argmax") {
            // The log is checked too, because a lower-ranked variant that was loaded and then
            // dropped would leave the slots looking right.
            EXPECT_NE(logged.find("Loaded decoder_joint_argmax \u2014 using triple-fusion inner-loop path"), std::string::npos);
            EXPECT_EQ(logged.find("Loaded decoder_joint_noencproj"), std::string::npos);
            // The dash is part of the search text: "Loaded decoder_joint" alone would also match
            // the arg-max line.
            EXPECT_EQ(logged.find("Loaded decoder_joint \u2014"), std::string::npos);
        }
    }
}

// The second folder lacks the merged model the first one had, so a leftover from the first load
// would show both in the slot and in the decoding path.
TEST_F(MultilingualLoading, AReloadChoosesFromTheNewFolderAlone) {
    Manager recognizer;
    recognizer.loadModels(multilingualFolder(temp / "fused"));
    ASSERT_TRUE(Probe::loadedModels(recognizer).decoderJoint);
    // The bare pair of a folder without fused models decodes; nothing of the first load is kept.
    const fs::path bare = multilingualFolder(temp / "bare", {}, {"decoder_joint.mlmodelc"});
    recognizer.loadModels(bare);
    const auto models = Probe::loadedModels(recognizer);
    EXPECT_FALSE(models.decoderJoint);
    EXPECT_TRUE(models.decoder && models.joint);
    // 0.24 + 0.88 = 1.12, one full chunk, decoded here by the separate decoder and joint.
    recognizer.process(tones({{350, 0.24}, {0, 0.88}}));
    EXPECT_EQ(recognizer.getPartialTranscript(), "t350");
}

// Two failures at different stages leave different things behind: without metadata no models
// remain, while without a tokenizer the new models stay. In both cases no folder may stay on
// record, and setting a vocabulary is how the test detects one.
TEST_F(MultilingualLoading, AFailedReloadKeepsNothingOfTheEarlierFolderAndNamesNoFolder) {
    // Neither folder's arg-max model gives scores; a vocabulary would load the merged model
    // from the folder on record.
    const fs::path argmax =
        multilingualFolder(temp / "argmax", {{"decoder_joint_argmax.mlmodelc", "decoder_joint_argmax"}},
                           {"decoder.mlmodelc", "joint.mlmodelc"});
    const fs::path noMetadata = multilingualFolder(temp / "no_metadata", {}, {"metadata.json"});
    Manager recognizer;
    recognizer.loadModels(argmax);
    ASSERT_TRUE(Probe::loadedModels(recognizer).decoderJointArgmax);
    EXPECT_THROW(recognizer.loadModels(noMetadata), ASRError);
    auto models = Probe::loadedModels(recognizer);
    EXPECT_FALSE(models.encoder || models.decoderJointArgmax || models.decoderJoint) << "the earlier models are let go";
    // Setting a vocabulary is what would fetch the merged model from a recorded folder, so it
    // doubles as a test of whether the first folder was forgotten.
    recognizer.setCustomVocabulary({CustomVocabularyTerm("t77")});
    EXPECT_FALSE(Probe::hasFused(recognizer));
    EXPECT_EQ(thrownBy<ASRError>([&] { recognizer.process(silence(multilingualChunk)); }).kind(),
              ASRError::Kind::notInitialized);

    // A load that fails at the tokenizer keeps the models it loaded, but its folder is not
    // recorded: no merged model is fetched from it for a vocabulary later.
    recognizer.setCustomVocabulary({});
    // A successful load in between puts a folder with a merged model on record. The failing load
    // after it must drop that record too, or the vocabulary would pull in a model from the wrong
    // folder.
    recognizer.loadModels(multilingualFolder(temp / "good"));
    const fs::path noTokenizer =
        multilingualFolder(temp / "no_tokenizer", {{"decoder_joint_argmax.mlmodelc", "decoder_joint_argmax"}},
                           {"decoder.mlmodelc", "joint.mlmodelc", "tokenizer.json"});
    EXPECT_ANY_THROW(recognizer.loadModels(noTokenizer));
    models = Probe::loadedModels(recognizer);
    ASSERT_TRUE(models.decoderJointArgmax);
    // Establishes that the merged model is not there yet, so the check after the vocabulary is set
    // would notice a late fetch.
    EXPECT_FALSE(models.decoderJoint);
    recognizer.setCustomVocabulary({CustomVocabularyTerm("t77")});
    EXPECT_FALSE(Probe::hasFused(recognizer));
    EXPECT_FALSE(Probe::hasVocabularyBias(recognizer));
}

// One recognizer goes through all four loads on purpose: 4 is declared, then kept through a flat
// input and through a folder with no batched joint, until 8 is declared. A new recognizer given
// the flat model reports 8 instead, as the next test shows, so the value depends on load history.
TEST_F(MultilingualLoading, TheBatchedJointsFrameCountIsKeptUntilAnotherIsDeclared) {
    Manager recognizer;
    recognizer.loadModels(
        multilingualFolder(temp / "four", {{"joint_noencproj_batched.mlmodelc", "joint_noencproj_batched"}}));
    ASSERT_EQ(Probe::loadedModels(recognizer).batchedK, 4);
    recognizer.loadModels(
        multilingualFolder(temp / "flat", {{"joint_noencproj_batched.mlmodelc", "joint_noencproj_batched_flat"}}));
    EXPECT_EQ(Probe::loadedModels(recognizer).batchedK, 4) << "a one-dimensional input declares none";
    recognizer.loadModels(multilingualFolder(temp / "plain"));
    EXPECT_EQ(Probe::loadedModels(recognizer).batchedK, 4);
    recognizer.loadModels(
        multilingualFolder(temp / "eight", {{"joint_noencproj_batched.mlmodelc", "joint_noencproj_batched_tone8"}}));
    EXPECT_EQ(Probe::loadedModels(recognizer).batchedK, 8);
}

// The same missing file is plain information when the variable is unset and a warning when it is
// set to something other than a refusal, since the user then asked for the path. An explicit
// refusal is reported as such, even though the file is missing as well.
TEST_F(MultilingualLoading, TheSmartSpeculativeStatusAndK) {
    const fs::path plain = multilingualFolder(temp / "plain");
    const fs::path batched =
        multilingualFolder(temp / "batched", {{"joint_noencproj_batched.mlmodelc", "joint_noencproj_batched"}});
    const fs::path flat =
        multilingualFolder(temp / "flat", {{"joint_noencproj_batched.mlmodelc", "joint_noencproj_batched_flat"}});
    const struct {
        std::optional<std::string> value;
        fs::path folder;
        std::string line;
        bool warning;
        std::int64_t k;
    } cases[] = {
        {std::nullopt, plain, "Smart-spec: assets missing (joint_noencproj_batched.mlpackage); falling back to legacy inner loop", false, 8},
        {"1", plain, "Smart-spec: assets missing (joint_noencproj_batched.mlpackage); falling back to legacy inner loop", true, 8},
        {"", plain, "Smart-spec: assets missing (joint_noencproj_batched.mlpackage); falling back to legacy inner loop", true, 8},
        {"FALSE", plain, "Smart-spec: explicitly disabled via AURIVOX_ENABLE_SMART_SPECULATIVE=FALSE", false, 8},
        {std::nullopt, batched, "Smart-spec: enabled (default-on; assets present; K=4)", false, 4},
        {std::nullopt, flat, "Smart-spec: enabled (default-on; assets present; K=8)", false, 8},
    };
    for (const auto& c : cases) {
        ScopedEnv smart{"AURIVOX_ENABLE_SMART_SPECULATIVE", c.value};
        // A new recognizer per row matters, because the frame count outlives a reload: after the
        // batched row, the flat row would show 4 instead of 8.
        Manager recognizer;
        LogCapture log;
        recognizer.loadModels(c.folder);
        const std::string logged = log.release();
        EXPECT_EQ(Probe::loadedModels(recognizer).batchedK, c.k) << c.line;
        if (c.warning) {
            EXPECT_NE(logged.find("[WARN] [Aurivox.NemotronMultilingualStreaming] " + c.line), std::string::npos) << logged;
        } else {
            EXPECT_EQ(logged.find("WARN"), std::string::npos) << logged;
            EXPECT_NE(logged.find(c.line), std::string::npos) << c.line << "\n" << logged;
        }
        // The line about the input shape is expected where the shape gave the number. The flat
        // row's 8 is the starting value, not a declared one.
        if (c.k == 4) {
            EXPECT_NE(logged.find("Smart-spec K = 4 (from joint_noencproj_batched encoder_proj input shape)"),
                      std::string::npos);
        }
    }
}

// Both variables stay set for both loads. The encoder and the arg-max model must change, while the
// plain decoder and the variant without encoder projection must keep the base configuration.
TEST_F(MultilingualLoading, ComputeUnitVariablesReachTheirModelsOnly) {
    ScopedEnv encoder{"AURIVOX_ENCODER_CU", "cpu"};
    ScopedEnv fused{"AURIVOX_DECODERJOINT_CU", "cpu_and_gpu"};
    Manager argmax;
    argmax.loadModels(multilingualFolder(temp / "argmax", {{"decoder_joint_argmax.mlmodelc", "decoder_joint_argmax"}}));
    auto models = Probe::loadedModels(argmax);
    EXPECT_EQ(models.encoder->configuration().computeUnits, MLComputeUnits::cpuOnly);
    // The cleared flag shows that the override's new configuration reached the model, not just its
    // compute units.
    EXPECT_FALSE(models.encoder->configuration().allowLowPrecisionAccumulationOnGPU);
    EXPECT_EQ(models.decoderJointArgmax->configuration().computeUnits, MLComputeUnits::cpuAndGPU);
    EXPECT_EQ(models.decoder->configuration().computeUnits, MLComputeUnits::cpuAndNeuralEngine);

    Manager merged;
    merged.loadModels(multilingualFolder(temp / "merged", {{"decoder_joint_noencproj.mlmodelc", "decoder_joint_noencproj"}}));
    models = Probe::loadedModels(merged);
    EXPECT_EQ(models.decoderJointNoEncProj->configuration().computeUnits, MLComputeUnits::cpuAndNeuralEngine);
    // The flag still being set confirms that this model received the base itself, although the
    // fused variable is in force.
    EXPECT_TRUE(models.decoderJointNoEncProj->configuration().allowLowPrecisionAccumulationOnGPU);
}

// Warm-up is a best effort: a prediction that fails there must neither abort the load nor be
// logged as an error.
TEST_F(MultilingualLoading, WarmUpNeedsTheStateAndRunsPastAFailingDecoder) {
    // A failing decoder beside the joint: the load goes on to the warm-up's end.
    const fs::path failing = multilingualFolder(temp / "failing", {{"decoder.mlmodelc", "decoder_failing"}},
                                                {"decoder_joint.mlmodelc"});
    Manager recognizer;
    LogCapture log;
    recognizer.loadModels(failing);
    const std::string logged = log.release();
    EXPECT_NE(logged.find("Model warm-up complete"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("ERROR"), std::string::npos) << logged;

    // The load above has already logged the completion line, so this call needs a capture of its
    // own for the absence to mean anything.
    LogCapture quiet;
    Probe::warmUp(recognizer, true);
    EXPECT_EQ(quiet.release().find("Model warm-up complete"), std::string::npos) << "no state: nothing runs";
}

// The messages are compared in full, paths included. One recognizer takes every load in turn, so
// the good load also shows that two failed ones do not block a later success.
TEST_F(MultilingualLoading, WhatAFolderLacksIsSaidExactly) {
    Manager recognizer;
    const fs::path none = multilingualFolder(temp / "none", {}, {"metadata.json"});
    EXPECT_EQ(std::string(thrownBy<ASRError>([&] { recognizer.loadModels(none); }).what()),
              "ASR processing failed: metadata.json not found at " + (none / "metadata.json").string() +
                  ". The multilingual variant requires it for prompt_dictionary and lang_tag_token_ids.");
    const fs::path noEncoder = multilingualFolder(temp / "no_encoder", {}, {"encoder.mlmodelc"});
    EXPECT_EQ(std::string(thrownBy<ASRError>([&] { recognizer.loadModels(noEncoder); }).what()),
              "ASR processing failed: Could not find encoder.mlmodelc or encoder.mlpackage in " + noEncoder.string());

    // A blank id beyond 32 bits leaves the configuration alone.
    recognizer.loadModels(multilingualFolder(temp / "good"));
    const fs::path wide = multilingualFolder(temp / "wide");
    auto metadata = platform::foundation::JsonText::parse(platform::foundation::FileIO::read(wide / "metadata.json"));
    // 4294967296 is 2 to the power 32, whose low 32 bits are all zero. A silent narrowing would
    // turn it into blank id 0, so the load has to refuse it.
    metadata["blank_idx"] = 4294967296LL;
    platform::foundation::FileIO::write(wide / "metadata.json", metadata.dump());
    EXPECT_EQ(std::string(thrownBy<ASRError>([&] { recognizer.loadModels(wide); }).what()),
              "ASR processing failed: metadata.json blank_idx 4294967296 does not fit a 32-bit integer");
    // After this failure the configuration still describes the earlier folder while its models are
    // gone, so a kept configuration does not mean the recognizer can process audio.
    EXPECT_EQ(recognizer.config().blankIdx, 1024) << "the configuration is left as it was";
    EXPECT_FALSE(Probe::loadedModels(recognizer).decoderJoint) << "the earlier models are let go first";
}

}  // namespace
