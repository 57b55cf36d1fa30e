/*
 * Tests PocketTtsModelStore on language packs put together on disk from generated bundles, small
 * constant files, a tokenizer and one voice. A test places a pack below a temporary models folder,
 * makes a store for a language, placement and precision, calls loadIfNeeded, and then checks the
 * accessors and the captured log. The voice encoder is loaded by a call of its own, which must
 * come before cloneVoice, and cloned voices are compared with those the cloner makes directly from
 * the same encoder. The main fixture keeps the hub offline, so whatever is not on disk fails; the
 * last test serves a pack from a test hub to check overlapping loads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/ModelHub.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "aurivox/tts/pockettts/PocketTTSError.h"
#include "aurivox/tts/pockettts/PocketTtsEncoderTestModels.h"
#include "aurivox/tts/pockettts/PocketTtsTestModels.h"
#include "aurivox/tts/pockettts/assets/PocketTtsConstantsLoadError.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsLayerKeysDiscoveryError.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsMimiKeysDiscoveryError.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsModelStore.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsVoiceCloner.h"
#include "platform/coreml/MLModel.h"
#include "platform/foundation/FileIO.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"
#include "support/FloatFiles.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using platform::coreml::MLComputeUnits;
using platform::coreml::MLModel;
using platform::foundation::FileIO;
using mirelo::testing::thrownBy;
using testing::LogCapture;
using testing::occurrences;
using Language = PocketTtsLanguage;
using Placement = PocketTtsModelPlacement;
using Precision = PocketTtsPrecision;
using Units = PocketTtsComputeUnits;

// Bundles written at build time by the PocketTTS generators.
fs::path transformerModel(const std::string& name) { return fs::path(AURIVOX_POCKETTTS_TEST_MODELS) / name; }
fs::path decoderModel(const std::string& name) { return fs::path(AURIVOX_POCKETTTS_DECODER_MODELS) / name; }
fs::path stateModel(const std::string& name) { return fs::path(AURIVOX_POCKETTTS_STATE_MODELS) / name; }
fs::path encoderModel(const std::string& name) { return fs::path(AURIVOX_POCKETTTS_ENCODER_MODELS) / name; }
// Holds the tokenizer and the voice file that assemblePack copies into a pack.
fs::path references() { return fs::path(AURIVOX_POCKETTTS_REFERENCES); }

// The raw bytes of count floats that climb from first by step and start over every 211 values. For
// example floatBytes(32, 1.0F, 0.25F) runs from 1.0 to 8.75 and is 128 bytes long.
std::string floatBytes(std::size_t count, float first, float step) {
    std::vector<float> values(count);
    for (std::size_t i = 0; i < count; ++i) values[i] = first + step * static_cast<float>(i % 211);
    // The length has to be passed along: float bytes contain zeros (1.0F has two), and a string
    // built from the pointer alone would end at the first one.
    return {reinterpret_cast<const char*>(values.data()), count * sizeof(float)};
}

using mirelo::testing::floatsOf;

// Three seconds at 24 kHz whose loudness changes from frame to frame.
std::vector<float> pocketTtsStoreRecording() { return testing::steppedTone(72'000, 7); }

// Expected both as the text of the refused clone and as the logged warning, so the store has to
// use the same words for the two.
const std::string germanWarning =
    "PocketTTS live voice cloning for the german (6-layer) pack requires the pack-local mimi_encoderv3.mlmodelc, "
    "which is unavailable \u2014 the shared-encoder fallback produces garbled/truncated output for this pack. Retry "
    "once the encoder can be downloaded, or use the 24-layer variant (german_24l).";
// Names both projection files and the folders they belong in, the same places that placeProjection
// writes to.
const std::string frenchWarning =
    "PocketTTS speaker projection assets missing for french_24l (need encoder_recover_pinv.bin at repo root and "
    "speaker_proj_weight.bin in constants_bin). Live voice cloning will not place the voice correctly until they "
    "are available.";

// Compares the bare text. The what() of this error case wraps it as "Model ... not found", which
// the accessor test checks once.
void expectModelNotFound(const std::function<void()>& work, const std::string& text) {
    const auto error = thrownBy<PocketTTSError>(work);
    EXPECT_EQ(error.errorCase(), PocketTTSError::Case::modelNotFound);
    EXPECT_EQ(error.text(), text);
}

// The store's lines as the system log's echo shows them: in the speech-synthesis subsystem.
std::string info(const std::string& message) { return "[org.mirelo.aurivox.tts:PocketTtsModelStore] " + message; }
// Warnings carry a level and a different tag from the lines info() builds, so the two kinds can be
// counted apart in one log.
std::string pocketTtsModelStoreWarning(const std::string& message) { return "[WARN] [Aurivox.PocketTtsModelStore] " + message; }

// Every message must occur exactly once in the whole log and after the one before it. Other lines
// may stand in between, and a message may be just the start of a line, as with "All PocketTTS
// models loaded in ", which is followed by a time that varies.
void expectInOrder(const std::string& logged, const std::vector<std::string>& messages) {
    std::size_t at = 0;
    for (const auto& message : messages) {
        const std::string line = info(message);
        EXPECT_EQ(occurrences(logged, line), 1) << line << "\n" << logged;
        const std::size_t found = logged.find(line, at);
        EXPECT_NE(found, std::string::npos) << "out of order: " << line << "\n" << logged;
        // Searching on from behind the match is what enforces the order. After a miss the position
        // stays put, so one missing line does not make the later ones fail as well.
        if (found != std::string::npos) at = found + line.size();
    }
}

// A compiled bundle is a folder. The old one has to go first, because fs::copy with nothing but
// the recursive option raises an error on a file that already exists, as when a test replaces a
// good bundle with a broken one.
void placeBundle(const fs::path& at, const fs::path& source) {
    fs::remove_all(at);
    // The copy creates the bundle's own folder but not the folders above it.
    fs::create_directories(at.parent_path());
    fs::copy(source, at, fs::copy_options::recursive);
}

// A language folder holding every name the placement needs at this precision, so that the
// downloader counts it as cached: the generated bundles, small constants, the tokenizer and the
// voice "alba".
void assemblePack(const fs::path& root, Placement placement, Precision precision) {
    // The placement decides which transformer bundles a pack holds; the Mimi decoder and the
    // constants further down go into every pack.
    switch (placement) {
        case Placement::gpu:
            placeBundle(root / "cond_prefill.mlmodelc", transformerModel("cond_prefill.mlmodelc"));
            // The precision changes just the folder name the store looks for. The same generated
            // model stands behind both names, so the expected output names do not depend on the
            // precision.
            placeBundle(root / (precision == Precision::int8 ? "flowlm_stepv2.mlmodelc" : "flowlm_step.mlmodelc"),
                        transformerModel("flowlm_step.mlmodelc"));
            break;
        case Placement::ane:
            // These names are the same for both precisions.
            placeBundle(root / "cond_prefill_ane.mlmodelc", transformerModel("cond_prefill_ane.mlmodelc"));
            placeBundle(root / "flowlm_step_ane.mlmodelc", transformerModel("flowlm_step_ane.mlmodelc"));
            break;
        case Placement::aneState:
            // A single bundle holds both steps of the state pipeline, as the functions "prefill"
            // and "generate".
            placeBundle(root / "pocket_state.mlmodelc", stateModel("pocket_state.mlmodelc"));
            break;
    }
    // The state pipeline has no separate flow decoder, and the store reports it as not loaded in
    // that placement.
    if (placement != Placement::aneState) {
        placeBundle(root / "flow_decoder_fused.mlmodelc", decoderModel("flow_decoder_fused.mlmodelc"));
    }
    placeBundle(root / "mimi_decoder.mlmodelc", decoderModel("mimi_decoder.mlmodelc"));
    const fs::path constants = root / "constants_bin";
    fs::create_directories(constants);
    // The placement test computes the same 32 floats again and compares them with the loaded
    // constants.
    FileIO::write(constants / "bos_emb.bin", floatBytes(32, 1.0F, 0.25F));
    FileIO::write(constants / "text_embed_table.bin", floatBytes(3 * 1024, -2.0F, 0.01F));
    FileIO::write(constants / "bos_before_voice.bin", floatBytes(1024, 5.0F, 0.5F));
    // copy_file without options fails when the target exists. A pack can therefore not be
    // assembled twice in the same folder, and tests that loop over cases remove the models folder
    // first.
    fs::copy_file(references() / "tokenizer" / "tokenizer.model", constants / "tokenizer.model");
    fs::copy_file(references() / "voices" / "alba.safetensors", constants / "alba.safetensors");
}

// Language folders assembled from the generated bundles below a models folder of the test's
// own. Every required name is present, so the downloader counts the pack as cached; the hub's
// offline switch is on, so any request it tried would fail the load.
class PocketTtsModelStoreTest : public ::testing::Test {
protected:
    // The switch belongs to ModelHub and not to a store, so it outlasts the test. TearDown has to
    // turn it off again, or later tests in the same process that fetch from a hub would be
    // refused.
    void SetUp() override { ModelHub::setOfflineMode(true); }
    void TearDown() override { ModelHub::setOfflineMode(false); }

    fs::path models() const { return temp / "models"; }
    // The store is given models() and adds this path itself, so packs have to be placed exactly
    // here to be found.
    fs::path repo() const { return models() / "Models" / "pocket-tts"; }
    fs::path languageRoot(Language language) const { return repo() / language.repoSubdirectory(); }
    fs::path constantsBin(Language language) const { return languageRoot(language) / "constants_bin"; }

    // Places a complete pack and returns its folder, which is also what repoDir() gives after a
    // load.
    fs::path placePack(Language language, Placement placement, Precision precision = Precision::fp16) {
        const fs::path root = languageRoot(language);
        assemblePack(root, placement, precision);
        return root;
    }

    // The shared encoder lies at the root of the repository, next to the language folders, while a
    // pack's own encoder lies inside its language folder.
    void placeSharedEncoder() { placeBundle(repo() / "mimi_encoderv2.mlmodelc", encoderModel("mimi_encoderv2.mlmodelc")); }
    void placePackEncoder(Language language) {
        placeBundle(languageRoot(language) / "mimi_encoderv3.mlmodelc", encoderModel("mimi_encoderv3.mlmodelc"));
    }
    // The two projection matrices, or files of the given sizes.
    void placeProjection(Language language, std::size_t pinvBytes = 131'072, std::size_t targetBytes = 131'072) {
        // Makes the folder if need be, so the projection can be placed without relying on a pack
        // being there.
        fs::create_directories(constantsBin(language));
        // 32,768 floats make the 131,072 bytes of a well-formed file. A smaller size cuts the
        // bytes off (131,071 loses the last one) and a larger one adds zeros (131,073 adds one).
        // The condition keeps the unsigned subtraction from wrapping when the size is smaller.
        FileIO::write(repo() / "encoder_recover_pinv.bin", floatBytes(32'768, -0.05F, 0.0005F).substr(0, pinvBytes) +
                                                               std::string(pinvBytes > 131'072 ? pinvBytes - 131'072 : 0, '\0'));
        // The start and slope differ from those of the other file, so mixing up the two matrices
        // would change the cloned voice.
        FileIO::write(constantsBin(language) / "speaker_proj_weight.bin",
                      floatBytes(32'768, 0.04F, -0.0004F).substr(0, targetBytes) +
                          std::string(targetBytes > 131'072 ? targetBytes - 131'072 : 0, '\0'));
    }
    // Reads the two matrices of the english pack back from disk. Tests that cover other languages
    // build theirs with constantsBin instead.
    PocketTtsVoiceCloner::SpeakerProjection projection() const {
        return {floatsOf(FileIO::read(repo() / "encoder_recover_pinv.bin")),
                floatsOf(FileIO::read(repo() / "v2.1" / "english" / "constants_bin" / "speaker_proj_weight.bin"))};
    }

    // Making a store loads nothing; the accessors fail until loadIfNeeded has run.
    std::unique_ptr<PocketTtsModelStore> makeStore(Language language, Placement placement,
                                                   Precision precision = Precision::fp16, Units units = {}) {
        return std::make_unique<PocketTtsModelStore>(language, models(), precision, placement, units);
    }

    // The voice the cloner makes with the generated encoder itself.
    static std::vector<float> clonedWith(const std::string& encoder,
                                         const std::optional<PocketTtsVoiceCloner::SpeakerProjection>& projection) {
        // The encoder is loaded straight from the generated bundle and not through the store, so
        // the expected voice does not depend on which encoder the store picks. Without a
        // projection the cloner gets an empty optional.
        const auto model = MLModel::load(encoderModel(encoder));
        return PocketTtsVoiceCloner::cloneVoice(pocketTtsStoreRecording(), *model, projection).audioPrompt;
    }

    // Has to stay above the two environment members: members are built in the order they are
    // declared, and both of those take their paths from this folder.
    mirelo::testing::TempDir temp;
    // Together with the cache folder below, this keeps the test away from the home and cache
    // folders of whoever runs it.
    mirelo::testing::ScopedEnv home{"HOME", (temp / "home").string()};
    mirelo::testing::ScopedEnv cacheHome{"XDG_CACHE_HOME", (temp / "cache").string()};
};

TEST_F(PocketTtsModelStoreTest, CheckedAccessorsNameWhatIsMissingBeforeALoad) {
    // The constructor arguments are deliberately not the defaults, so the checks at the end show
    // that the store keeps what it was given. No pack is placed, so the accessors have to fail
    // without one.
    auto store = makeStore(Language::german24L, Placement::ane, Precision::int8, Units::avoidNeuralEngine());
    // Each accessor with the text of its failure. Two rows show which check comes first: voiceData
    // asks for the repository before it looks at the name, and cloning from a file that does not
    // exist complains about the encoder, not about the file.
    const std::vector<std::pair<std::function<void()>, std::string>> accessors = {
        {[&] { store->stateModels(); }, "PocketTTS state models not loaded"},
        {[&] { store->condStep(); }, "PocketTTS cond_step model not loaded"},
        {[&] { store->condPrefill(); }, "PocketTTS cond_prefill model not loaded"},
        {[&] { store->flowlmStep(); }, "PocketTTS flowlm_step model not loaded"},
        {[&] { store->flowDecoder(); }, "PocketTTS flow_decoder model not loaded"},
        {[&] { store->mimiDecoder(); }, "PocketTTS mimi_decoder model not loaded"},
        {[&] { store->constants(); }, "PocketTTS constants not loaded"},
        {[&] { store->condStepLayerKeys(); }, "PocketTTS cond_step layer keys not discovered"},
        {[&] { store->flowLMStepLayerKeys(); }, "PocketTTS flowlm_step layer keys not discovered"},
        {[&] { store->mimiDecoderKeys(); }, "PocketTTS mimi_decoder keys not discovered"},
        {[&] { store->repoDir(); }, "PocketTTS repository not loaded"},
        {[&] { store->voiceData("alba"); }, "PocketTTS repository not loaded"},
        {[&] { store->mimiEncoder(); }, "Mimi encoder not loaded. Call loadMimiEncoderIfNeeded() first."},
        {[&] { store->cloneVoice(pocketTtsStoreRecording()); }, "Mimi encoder not loaded. Call loadMimiEncoderIfNeeded() first."},
        {[&] { store->cloneVoice(temp / "missing.wav"); },
         "Mimi encoder not loaded. Call loadMimiEncoderIfNeeded() first."},
    };
    for (const auto& [access, text] : accessors) {
        SCOPED_TRACE(text);
        expectModelNotFound(access, text);
    }
    // The message is wrapped for what(), which is why "not loaded" and "not found" both appear in
    // it.
    const auto error = thrownBy<PocketTTSError>([&] { store->condStep(); });
    EXPECT_STREQ(error.what(), "Model PocketTTS cond_step model not loaded not found");
    // These queries report what is missing through their result and do not throw, so they can be
    // called before a load.
    EXPECT_FALSE(store->hasCondPrefill());
    EXPECT_FALSE(store->condPrefillStepLayerKeys().has_value());
    EXPECT_FALSE(store->isMimiEncoderAvailable());
    EXPECT_EQ(store->language(), Language::german24L);
    EXPECT_EQ(store->precision(), Precision::int8);
    EXPECT_EQ(store->placement(), Placement::ane);
    EXPECT_EQ(store->computeUnits(), Units::avoidNeuralEngine());
}

struct PlacementCase {
    const char* name;
    Placement placement;
    Precision precision;
    Units units;
    // Log messages in the order they must appear. A case may list just the ones it is about, as
    // the last one does.
    std::vector<std::string> lines;
};

TEST_F(PocketTtsModelStoreTest, EachPlacementLoadsItsModelsWithTheResolvedComputeUnits) {
    // Three of the choices are set. The Mimi decoder is left open, so its row has to show that it
    // keeps its default, cpuOnly.
    Units mixed;
    mixed.conditioner = MLComputeUnits::cpuAndGPU;
    mixed.flowLM = MLComputeUnits::cpuOnly;
    // Not one of the named values: the load must still succeed, and the log must print the number
    // as "unknown(9)".
    mixed.flowDecoder = static_cast<MLComputeUnits>(9);
    // Empty units leave the choice to the placement. On the ane placement int8 shows up in the
    // first line but not in the bundle names, unlike on gpu, where it selects flowlm_stepv2.
    const std::vector<PlacementCase> cases = {
        {"gpu fp16", Placement::gpu, Precision::fp16, {},
         {"Loading PocketTTS CoreML models (language=english, precision=fp16)...",
          "Loaded cond_prefill.mlmodelc (computeUnits=all)", "Loaded flowlm_step.mlmodelc (computeUnits=all)",
          "Loaded flow_decoder_fused.mlmodelc (computeUnits=all)",
          "Loaded mimi_decoder.mlmodelc (computeUnits=cpuOnly)", "All PocketTTS models loaded in ",
          "PocketTTS constants loaded"}},
        {"gpu int8", Placement::gpu, Precision::int8, mixed,
         {"Loading PocketTTS CoreML models (language=english, precision=int8)...",
          "Loaded cond_prefill.mlmodelc (computeUnits=cpuAndGPU)",
          "Loaded flowlm_stepv2.mlmodelc (computeUnits=cpuOnly)",
          "Loaded flow_decoder_fused.mlmodelc (computeUnits=unknown(9))",
          "Loaded mimi_decoder.mlmodelc (computeUnits=cpuOnly)", "All PocketTTS models loaded in ",
          "PocketTTS constants loaded"}},
        {"ane", Placement::ane, Precision::int8, {},
         {"Loading PocketTTS CoreML models (language=english, precision=int8)...",
          "Loaded cond_prefill_ane.mlmodelc (computeUnits=all)",
          "Loaded flowlm_step_ane.mlmodelc (computeUnits=cpuAndNeuralEngine)",
          "Loaded flow_decoder_fused.mlmodelc (computeUnits=all)",
          "Loaded mimi_decoder.mlmodelc (computeUnits=cpuOnly)", "All PocketTTS models loaded in ",
          "PocketTTS constants loaded"}},
        {"aneState", Placement::aneState, Precision::fp16, {},
         {"Loading PocketTTS CoreML models (language=english, precision=fp16)...",
          "Loaded pocket_state.mlmodelc (functions: prefill, generate; computeUnits=cpuAndNeuralEngine)",
          "Loaded mimi_decoder.mlmodelc (computeUnits=cpuOnly)", "PocketTTS state-pipeline models loaded in ",
          "PocketTTS constants loaded"}},
        {"aneState avoiding the Neural Engine", Placement::aneState, Precision::fp16, Units::uniform(MLComputeUnits::cpuAndGPU),
         {"Loaded pocket_state.mlmodelc (functions: prefill, generate; computeUnits=cpuAndGPU)",
          "Loaded mimi_decoder.mlmodelc (computeUnits=cpuAndGPU)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the bundles of the case before would remain, and a wrong bundle name could
        // go unnoticed.
        fs::remove_all(models());
        const fs::path root = placePack(Language::english, c.placement, c.precision);
        auto store = makeStore(Language::english, c.placement, c.precision, c.units);
        // Started after the store is made, so the log holds the lines of the load alone.
        LogCapture log;
        // The checks that follow need loaded models, so a failure here ends the test.
        ASSERT_NO_THROW(store->loadIfNeeded());
        const std::string logged = log.release();
        expectInOrder(logged, c.lines);

        EXPECT_EQ(store->repoDir(), root);
        EXPECT_EQ(store->constants().bosEmbedding, floatsOf(floatBytes(32, 1.0F, 0.25F)));
        // The store must hold the same keys that discovery finds when it is run directly on the
        // decoder in the pack.
        EXPECT_EQ(store->mimiDecoderKeys(), PocketTtsMimiKeys::discover(*MLModel::load(root / "mimi_decoder.mlmodelc")));
        // Fills the choices left open in the units with the defaults of the placement.
        const auto resolved = c.units.resolved(c.placement);
        if (c.placement == Placement::aneState) {
            const auto state = store->stateModels();
            ASSERT_TRUE(state.prefill && state.generate);
            // Both come from one bundle but must be two models, each set to its own function; a
            // shared one would run the same function for both steps.
            EXPECT_NE(state.prefill, state.generate);
            EXPECT_EQ(state.prefill->configuration().functionName, "prefill");
            EXPECT_EQ(state.generate->configuration().functionName, "generate");
            // The state pipeline follows the flow-LM choice and uses cpuAndNeuralEngine when there
            // is none. In the last case the uniform units turn that into cpuAndGPU.
            EXPECT_EQ(state.generate->configuration().computeUnits,
                      c.units.flowLM.value_or(MLComputeUnits::cpuAndNeuralEngine));
            // The separate models and their keys stay unset in this placement, and each accessor
            // has to say so.
            expectModelNotFound([&] { store->condStep(); }, "PocketTTS cond_step model not loaded");
            expectModelNotFound([&] { store->flowlmStep(); }, "PocketTTS flowlm_step model not loaded");
            expectModelNotFound([&] { store->flowDecoder(); }, "PocketTTS flow_decoder model not loaded");
            expectModelNotFound([&] { store->condStepLayerKeys(); }, "PocketTTS cond_step layer keys not discovered");
            expectModelNotFound([&] { store->flowLMStepLayerKeys(); },
                                "PocketTTS flowlm_step layer keys not discovered");
            EXPECT_FALSE(store->hasCondPrefill());
            EXPECT_FALSE(store->condPrefillStepLayerKeys().has_value());
            // The remaining checks concern the separate models, which the state pipeline does not
            // have.
            continue;
        }
        expectModelNotFound([&] { store->stateModels(); }, "PocketTTS state models not loaded");
        // One conditioning model serves both accessors. Comparing the pointers shows that it was
        // not loaded twice.
        EXPECT_EQ(store->condStep(), store->condPrefill());
        EXPECT_TRUE(store->hasCondPrefill());
        EXPECT_EQ(store->condStep()->configuration().computeUnits, resolved.conditioner);
        EXPECT_EQ(store->flowlmStep()->configuration().computeUnits, resolved.flowLM);
        EXPECT_EQ(store->flowDecoder()->configuration().computeUnits, resolved.flowDecoder);
        EXPECT_EQ(store->mimiDecoder()->configuration().computeUnits, resolved.mimiDecoder);
        EXPECT_EQ(store->condPrefillStepLayerKeys(), store->condStepLayerKeys());
        using Kind = PocketTtsLayerKeys::ModelKind;
        // For the ane placement the names are the fixed ones for six layers. For gpu they are
        // discovered from the model, so they have to match the names in the generated bundle.
        if (c.placement == Placement::ane) {
            EXPECT_EQ(store->condStepLayerKeys(), PocketTtsLayerKeys::aneKeys(6, Kind::cond));
            EXPECT_EQ(store->flowLMStepLayerKeys(), PocketTtsLayerKeys::aneKeys(6, Kind::flowlm));
        } else {
            EXPECT_EQ(store->condStepLayerKeys().cacheKeys, testing::listedNames("cacheOutputs"));
            EXPECT_EQ(store->condStepLayerKeys().positionKeys, testing::listedNames("positionOutputs"));
            EXPECT_EQ(store->flowLMStepLayerKeys().transformerOut, "hidden_out");
            EXPECT_EQ(store->flowLMStepLayerKeys().eosLogit, "stop_logit");
        }
    }
}

// Once loaded, the store never looks at the disk again for its models: a second load with the
// whole cache gone returns at once and logs nothing.
TEST_F(PocketTtsModelStoreTest, ASecondLoadReturnsAtOnceAndLogsNothing) {
    // The state pipeline reports its load with a different line than the separate models, so the
    // early return is checked for both kinds of placement.
    for (Placement placement : {Placement::gpu, Placement::aneState}) {
        SCOPED_TRACE(std::string(placement.rawValue()));
        placePack(Language::english, placement);
        auto store = makeStore(Language::english, placement);
        store->loadIfNeeded();
        const auto decoder = store->mimiDecoder();
        // With the files gone and the hub offline, a load that looked for its models again would
        // fail.
        fs::remove_all(models());
        LogCapture log;
        EXPECT_NO_THROW(store->loadIfNeeded());
        EXPECT_EQ(log.release(), "");
        // The same pointer as before: the decoder was kept and not loaded anew.
        EXPECT_EQ(store->mimiDecoder(), decoder);
    }
}

struct BrokenPackCase {
    const char* name;
    Placement placement;
    // Changes a complete pack so that the load fails at a late step.
    std::function<void(const fs::path& root)> breakPack;
    // Runs the load and checks the type of its error, and for the first case its details too.
    std::function<void(const std::function<void()>& load)> expectFailure;
};

// A load that fails after the models loaded keeps none of them, so the next load does the
// whole work again and then succeeds.
TEST_F(PocketTtsModelStoreTest, AFailedLoadKeepsNothingAndIsRepeated) {
    // The three cases fail at different points: finding the step outputs, reading the constants
    // and finding the decoder's audio output. The missing tokenizer is expected as an error of the
    // constants loader and not as a refused download.
    const std::vector<BrokenPackCase> cases = {
        {"flow-LM step without an end-of-speech output", Placement::gpu,
         [](const fs::path& root) {
             placeBundle(root / "flowlm_step.mlmodelc", transformerModel("described/flowlm_no_eos.mlmodelc"));
         },
         [](const std::function<void()>& load) {
             const auto error = thrownBy<PocketTtsLayerKeysDiscoveryError>(load);
             EXPECT_EQ(error.errorCase(), PocketTtsLayerKeysDiscoveryError::Case::missingFlowLMOutputs);
             EXPECT_EQ(error.modelName(), "flowlm_step");
         }},
        {"constants without a tokenizer", Placement::gpu,
         [](const fs::path& root) { fs::remove(root / "constants_bin" / "tokenizer.model"); },
         [](const std::function<void()>& load) { thrownBy<PocketTtsConstantsLoader::LoadError>(load); }},
        {"state pipeline whose decoder has no audio output", Placement::aneState,
         [](const fs::path& root) {
             placeBundle(root / "mimi_decoder.mlmodelc", transformerModel("described/mimi_no_audio.mlmodelc"));
         },
         [](const std::function<void()>& load) { thrownBy<PocketTtsMimiKeysDiscoveryError>(load); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(models());
        const fs::path root = placePack(Language::english, c.placement);
        // An intact copy for the repair further down. It lies outside models(), so it has to be
        // cleared separately for each case.
        const fs::path good = temp / "good";
        fs::remove_all(good);
        fs::copy(root, good, fs::copy_options::recursive);
        c.breakPack(root);

        auto store = makeStore(Language::english, c.placement);
        c.expectFailure([&] { store->loadIfNeeded(); });
        // Whatever could be loaded before the failure must not be visible. Otherwise a caller
        // could work with half a pack.
        expectModelNotFound([&] { store->condStep(); }, "PocketTTS cond_step model not loaded");
        expectModelNotFound([&] { store->stateModels(); }, "PocketTTS state models not loaded");
        expectModelNotFound([&] { store->mimiDecoder(); }, "PocketTTS mimi_decoder model not loaded");
        expectModelNotFound([&] { store->mimiDecoderKeys(); }, "PocketTTS mimi_decoder keys not discovered");
        expectModelNotFound([&] { store->constants(); }, "PocketTTS constants not loaded");
        // The folder is the exception: it stays known after a failed load.
        EXPECT_EQ(store->repoDir(), root);
        // The same store fails again in the same way, so the first failure did not count as a
        // finished load.
        c.expectFailure([&] { store->loadIfNeeded(); });

        // Replaces the whole folder instead of mending the broken file, and then goes on with the
        // same store to show that it recovers.
        fs::remove_all(root);
        fs::copy(good, root, fs::copy_options::recursive);
        LogCapture log;
        ASSERT_NO_THROW(store->loadIfNeeded());
        const std::string logged = log.release();
        // Exactly one such line in this log means that the decoder was loaded again during this
        // call and not carried over from a failed one.
        EXPECT_EQ(occurrences(logged, info("Loaded mimi_decoder.mlmodelc (computeUnits=cpuOnly)")), 1) << logged;
        EXPECT_EQ(occurrences(logged, info("PocketTTS constants loaded")), 1) << logged;
        EXPECT_NO_THROW(store->mimiDecoderKeys());
        EXPECT_NO_THROW(store->constants());
        if (c.placement == Placement::aneState) {
            EXPECT_NO_THROW(store->stateModels());
        } else {
            EXPECT_NO_THROW(store->flowLMStepLayerKeys());
            EXPECT_EQ(store->condStep(), store->condPrefill());
        }
    }
}

// A voice is resolved once per name as given: the cached entry needs no file, while another
// spelling of the same voice is looked up on its own.
TEST_F(PocketTtsModelStoreTest, VoicesAreCachedUnderTheNameAsGiven) {
    const fs::path root = placePack(Language::english, Placement::gpu);
    auto store = makeStore(Language::english, Placement::gpu);
    store->loadIfNeeded();

    const PocketTtsVoiceData alba = store->voiceData("alba");
    ASSERT_TRUE(alba.cacheSnapshot.has_value());
    // One entry for each of the six layers that the other tests expect of an english pack.
    EXPECT_EQ(alba.cacheSnapshot->layers.size(), 6U);
    // Kept aside so that the voice can be put back later in the test.
    fs::copy_file(root / "constants_bin" / "alba.safetensors", temp / "alba.safetensors");
    fs::remove(root / "constants_bin" / "alba.safetensors");

    const PocketTtsVoiceData again = store->voiceData("alba");
    ASSERT_TRUE(again.cacheSnapshot.has_value());
    // With the file removed, this data can only come from the store's cache. The last layer is
    // compared here, and the first one at the end of the test.
    EXPECT_EQ(again.cacheSnapshot->layers[5].cache, alba.cacheSnapshot->layers[5].cache);
    // The file is gone and the hub is off limits: "Alba!" cleans to the same file but is a new
    // name, so it has to be fetched.
    const auto refused = thrownBy<DownloadError>([&] { store->voiceData("alba!"); });
    // This kind of error shows that the store turned to the hub for the new spelling, instead of
    // answering from the entry for "alba".
    EXPECT_EQ(refused.kind(), DownloadError::Kind::networkDisabled);

    // With the file back, the spelling that was just refused succeeds, so a failed lookup is not
    // remembered.
    fs::copy_file(temp / "alba.safetensors", root / "constants_bin" / "alba.safetensors");
    const PocketTtsVoiceData spelled = store->voiceData("alba!");
    ASSERT_TRUE(spelled.cacheSnapshot.has_value());
    EXPECT_EQ(spelled.cacheSnapshot->layers[0].cache, alba.cacheSnapshot->layers[0].cache);
}

struct EncoderCase {
    const char* name;
    Language language;
    // Whether the pack's own encoder is placed; the next field does the same for the shared one.
    bool packEncoder;
    bool sharedEncoder;
    // What isMimiEncoderAvailable must answer once the pack is loaded.
    bool available;
    const char* loads;  // the encoder bundle the store ends up with; null: the load fails
};

TEST_F(PocketTtsModelStoreTest, TheEncoderIsLoadedOnlyForCloningAndPrefersThePacksOwn) {
    // English uses the shared encoder even with the other one in its folder, while german prefers
    // its own and falls back to the shared one when it is missing.
    const std::vector<EncoderCase> cases = {
        {"english takes the shared encoder", Language::english, true, true, true, "mimi_encoderv2.mlmodelc"},
        {"german takes its own", Language::german, true, false, true, "mimi_encoderv3.mlmodelc"},
        {"german without its own falls back", Language::german, false, true, true, "mimi_encoderv2.mlmodelc"},
        {"no encoder at all", Language::german, false, false, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(models());
        placePack(c.language, Placement::gpu);
        if (c.packEncoder) placePackEncoder(c.language);
        if (c.sharedEncoder) placeSharedEncoder();
        // Projection files, so the shared encoder clones a german voice too.
        placeProjection(c.language);
        // Handed to the german stores only. English keeps the default units, so the loop checks
        // both the default, cpuAndGPU, and a choice of the caller, cpuOnly.
        Units units;
        units.mimiEncoder = MLComputeUnits::cpuOnly;
        auto store = makeStore(c.language, Placement::gpu, Precision::fp16,
                               c.language == Language::english ? Units{} : units);
        // False even where encoder files are already in place, because the store has not loaded
        // its pack yet.
        EXPECT_FALSE(store->isMimiEncoderAvailable());
        store->loadIfNeeded();
        // Being available means that the files are there, not that the encoder is loaded: the
        // accessor below still fails after loadIfNeeded.
        EXPECT_EQ(store->isMimiEncoderAvailable(), c.available);
        expectModelNotFound([&] { store->mimiEncoder(); },
                            "Mimi encoder not loaded. Call loadMimiEncoderIfNeeded() first.");

        // With neither encoder on disk the store tries to fetch one, which the offline hub
        // refuses. The accessor must still report the encoder as missing afterwards.
        if (!c.loads) {
            const auto error = thrownBy<DownloadError>([&] { store->loadMimiEncoderIfNeeded(); });
            EXPECT_EQ(error.kind(), DownloadError::Kind::networkDisabled);
            expectModelNotFound([&] { store->mimiEncoder(); },
                                "Mimi encoder not loaded. Call loadMimiEncoderIfNeeded() first.");
            continue;
        }
        LogCapture log;
        store->loadMimiEncoderIfNeeded();
        const std::string logged = log.release();
        const bool packLocal = std::string(c.loads) == "mimi_encoderv3.mlmodelc";
        // The line for a pack's own encoder names the language, while the one for the shared
        // encoder does not.
        expectInOrder(logged, {packLocal ? "Loading pack-local Mimi encoder (german)..."
                                         : "Loading Mimi encoder for voice cloning...",
                               "Mimi encoder loaded in "});
        EXPECT_EQ(store->mimiEncoder()->configuration().computeUnits,
                  c.language == Language::english ? MLComputeUnits::cpuAndGPU : MLComputeUnits::cpuOnly);
        // The pack's own encoder needs no projection; the shared one is projected.
        std::optional<PocketTtsVoiceCloner::SpeakerProjection> expectedProjection;
        if (!packLocal) {
            expectedProjection = PocketTtsVoiceCloner::SpeakerProjection{
                floatsOf(FileIO::read(repo() / "encoder_recover_pinv.bin")),
                floatsOf(FileIO::read(constantsBin(c.language) / "speaker_proj_weight.bin"))};
        }
        // The floats are compared exactly, so the wrong encoder or a projection used in the wrong
        // case would show up as a different prompt.
        EXPECT_EQ(store->cloneVoice(pocketTtsStoreRecording()).audioPrompt, clonedWith(c.loads, expectedProjection));

        const auto encoder = store->mimiEncoder();
        // Both bundles are removed to show that a second call keeps the encoder it already has.
        fs::remove_all(repo() / "mimi_encoderv2.mlmodelc");
        fs::remove_all(languageRoot(c.language) / "mimi_encoderv3.mlmodelc");
        EXPECT_NO_THROW(store->loadMimiEncoderIfNeeded());
        EXPECT_EQ(store->mimiEncoder(), encoder);
        // Availability looks at the disk each time and not at the loaded encoder, so it turns
        // false here although mimiEncoder() still works.
        EXPECT_FALSE(store->isMimiEncoderAvailable());
    }
}

struct ProjectionCase {
    const char* name;
    // No value means that the file is missing altogether.
    std::optional<std::size_t> pinvBytes;
    std::size_t targetBytes;
    std::vector<std::string> warnings;
    // Whether the clone is expected to use the projection.
    bool projected;
};

// Projection files of the wrong size are ignored with a warning and a missing one silently;
// english then clones without the projection.
TEST_F(PocketTtsModelStoreTest, ProjectionFilesOfTheWrongSizeAreIgnoredWithAWarning) {
    // The wrong sizes differ from 131,072 by a single byte in either direction, once for each
    // file. One unusable file is enough to drop the whole projection, even if the other is well
    // formed.
    const std::vector<ProjectionCase> cases = {
        {"both well formed", 131'072, 131'072, {}, true},
        {"one byte short",
         131'071,
         131'072,
         {"PocketTTS projection file encoder_recover_pinv.bin has 131071 bytes, expected 131072; ignoring."},
         false},
        {"one byte over",
         131'072,
         131'073,
         {"PocketTTS projection file speaker_proj_weight.bin has 131073 bytes, expected 131072; ignoring."},
         false},
        {"missing", std::nullopt, 131'072, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(models());
        placePack(Language::english, Placement::gpu);
        placeSharedEncoder();
        placeProjection(Language::english, c.pinvBytes.value_or(131'072), c.targetBytes);
        // placeProjection writes both files every time, so the missing one is taken away
        // afterwards.
        if (!c.pinvBytes) fs::remove(repo() / "encoder_recover_pinv.bin");
        auto store = makeStore(Language::english, Placement::gpu);
        store->loadIfNeeded();
        store->loadMimiEncoderIfNeeded();

        std::optional<PocketTtsVoiceCloner::SpeakerProjection> expected;
        // Read only when both files are well formed; in the other cases the expected voice is made
        // without a projection.
        if (c.projected) expected = projection();
        // Started after both loads: the warnings are expected from cloneVoice itself.
        LogCapture log;
        const auto voice = store->cloneVoice(pocketTtsStoreRecording());
        const std::string logged = log.release();
        EXPECT_EQ(voice.audioPrompt, clonedWith("mimi_encoderv2.mlmodelc", expected));
        // Counting every warning also proves the silent cases, since a missing file must not add
        // one.
        EXPECT_EQ(occurrences(logged, "[WARN]"), static_cast<int>(c.warnings.size())) << logged;
        for (const auto& text : c.warnings) EXPECT_EQ(occurrences(logged, pocketTtsModelStoreWarning(text)), 1) << logged;
    }
}

struct RefusalCase {
    const char* name;
    Language language;
    Placement placement;
    // Whether loadIfNeeded runs before the clone. The encoder is loaded in either case.
    bool loaded;
    bool projectionFiles;
    // The text of the expected error; no value means that the clone succeeds.
    std::optional<std::string> refusal;
    // Kept apart from the refusal, because a clone can be refused without a warning being logged.
    bool warned;
};

// Outside english, the shared encoder without the projection gives a garbled voice: such a
// clone is refused with the warning's text instead of being returned.
TEST_F(PocketTtsModelStoreTest, ACloneKnownToBeWrongIsRefused) {
    // Just the shared encoder is placed, so german never has its own here. In the row before the
    // pack is loaded both projection files are on disk, yet the clone is refused, because the
    // store does not know the pack's folder yet. English is never refused and simply clones
    // without the projection.
    const std::vector<RefusalCase> cases = {
        {"german without its encoder", Language::german, Placement::gpu, true, false, germanWarning, true},
        {"german with the projection", Language::german, Placement::gpu, true, true, std::nullopt, false},
        {"french_24l without the projection", Language::french24L, Placement::ane, true, false, frenchWarning, true},
        {"french_24l with the projection", Language::french24L, Placement::ane, true, true, std::nullopt, false},
        {"german before its pack is loaded", Language::german, Placement::gpu, false, true, germanWarning, false},
        {"english without the projection", Language::english, Placement::gpu, true, false, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(models());
        placePack(c.language, c.placement);
        placeSharedEncoder();
        if (c.projectionFiles) placeProjection(c.language);
        auto store = makeStore(c.language, c.placement);
        if (c.loaded) store->loadIfNeeded();
        // The shared encoder can be loaded without loadIfNeeded, which the row with the pack not
        // loaded depends on.
        store->loadMimiEncoderIfNeeded();

        LogCapture log;
        if (c.refusal) {
            const auto error = thrownBy<PocketTTSError>([&] { store->cloneVoice(pocketTtsStoreRecording()); });
            // A different case from the missing encoder: the encoder is there, but its result
            // would be wrong.
            EXPECT_EQ(error.errorCase(), PocketTTSError::Case::processingFailed);
            EXPECT_EQ(error.text(), *c.refusal);
            // The recording is not even read.
            const auto fromFile = thrownBy<PocketTTSError>([&] { store->cloneVoice(temp / "missing.wav"); });
            EXPECT_EQ(fromFile.text(), *c.refusal);
        } else {
            std::optional<PocketTtsVoiceCloner::SpeakerProjection> expected;
            if (c.projectionFiles) {
                expected = PocketTtsVoiceCloner::SpeakerProjection{
                    floatsOf(FileIO::read(repo() / "encoder_recover_pinv.bin")),
                    floatsOf(FileIO::read(constantsBin(c.language) / "speaker_proj_weight.bin"))};
            }
            EXPECT_EQ(store->cloneVoice(pocketTtsStoreRecording()).audioPrompt, clonedWith("mimi_encoderv2.mlmodelc", expected));
        }
        const std::string logged = log.release();
        // A refused case clones twice, once from samples and once from a file, and each attempt
        // warns again. That makes two warnings, or none where the refusal is silent or the clone
        // succeeds.
        EXPECT_EQ(occurrences(logged, "[WARN]"), c.warned ? 2 : 0) << logged;
        if (c.refusal && c.warned) {
            EXPECT_EQ(occurrences(logged, pocketTtsModelStoreWarning(*c.refusal)), 2) << logged;
        }
    }
}


// A load that arrives while another one is fetching the pack waits for it and takes its models,
// instead of downloading into the same folder a second time.
class PocketTtsModelStoreHubTest : public testing::RepositoryHubTest {};

TEST_F(PocketTtsModelStoreHubTest, ALoadArrivingDuringAnotherTakesItsOutcome) {
    const fs::path source = temp / "source" / "english";
    assemblePack(source, Placement::gpu, Precision::fp16);
    // The pack is assembled outside the models folder and served by the test hub, so the store has
    // to download it.
    files.putFolder("Orvella/pocket-tts-coreml", "main", "v2.1/english", source);
    PocketTtsModelStore store(Language::english, models, Precision::fp16, Placement::gpu);
    LogCapture log;
    // Runs the same load twice on one store so that the calls overlap, and returns the error of
    // each.
    const auto [firstError, secondError] = overlappingLoads([&] { store.loadIfNeeded(); });
    const std::string logged = log.release();
    // An empty error means success. The second call has to succeed too, although it does no
    // loading of its own.
    EXPECT_FALSE(firstError);
    EXPECT_FALSE(secondError);

    const auto requests = files.fileRequests();
    // One constants file stands for the pack: a second download into the same folder would request
    // it again and make the count 2.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "v2.1/english/constants_bin/bos_emb.bin"), 1);
    EXPECT_EQ(store.repoDir(), models / "Models" / "pocket-tts" / "v2.1" / "english");
    EXPECT_EQ(store.condStepLayerKeys().cacheKeys, testing::listedNames("cacheOutputs"));
    // The line appears once for two calls, so the second took over the models of the first instead
    // of loading them from disk again.
    EXPECT_EQ(occurrences(logged, info("PocketTTS constants loaded")), 1) << logged;
}

}  // namespace
}  // namespace aurivox
