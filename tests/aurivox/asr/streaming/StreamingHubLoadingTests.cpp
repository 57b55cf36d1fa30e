/*
 * Loads two streaming recognizers through a scripted hub and checks which files land on disk,
 * which requests the hub sees and that the fetched models decode. The fixture publishes generated
 * model folders in the hub; an engine then downloads them, either into the default cache or into a
 * folder the test names, and transcribes a short tone. A folder has to be served before
 * loadModels() runs. The hub's request count carries over between the engines of one test, so the
 * order of the loads matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "StreamingTestSupport.h"
#include "aurivox/asr/parakeet/streaming/eou/StreamingEouAsrManager.h"
#include "aurivox/asr/parakeet/streaming/nemotron/StreamingNemotronAsrManager.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/FixedEnvironment.h"

using namespace aurivox;
using aurivox::testing::ToneSegment;
using aurivox::testing::floatBuffer;
using platform::coreml::MLComputeUnits;
namespace fs = std::filesystem;

namespace {

// A scripted hub serving the generated streaming folders under their repositories' sub paths.
class StreamingHub : public aurivox::testing::RepositoryHubTest {
protected:
    // Paths are made relative to the folder and written with forward slashes, so a nested file
    // such as decoder.mlmodelc/model.onnx is published as 320ms/decoder.mlmodelc/model.onnx on
    // every platform. Directories are skipped because the hub holds files alone.
    void serveFolder(const std::string& repository, const std::string& subPath, const fs::path& folder) {
        for (const auto& item : fs::recursive_directory_iterator(folder)) {
            if (!item.is_regular_file()) continue;
            files.put(repository, "main", subPath + "/" + item.path().lexically_relative(folder).generic_string(),
                      platform::foundation::FileIO::read(item.path()));
        }
    }
    // Where the files are expected when loadModels() is called without a folder.
    fs::path modelsRoot() const { return temp / "data" / "Aurivox" / "Models"; }

    platform::foundation::FixedEnvironment environment;
};

TEST_F(StreamingHub, TheEndOfUtteranceEngineFetchesItsVariant) {
    serveFolder(eouRepo, "320ms", aurivox::testing::eouSet("320ms"));
    // 0.32 s of tone and 0.64 s of silence make 0.96 s, or 15360 samples: the length of three 320
    // ms chunks.
    const auto audio = aurivox::testing::toneAudio(temp.path(), {{200, 0.32}, {0, 0.64}});

    // Into the default cache, whose variant folder repeats the family's folder name.
    StreamingEouAsrManager engine({}, StreamingChunkSize::ms320, 1280, false, environment);
    engine.loadModels();
    const fs::path folder = modelsRoot() / "parakeet-eou-streaming" / "parakeet-eou-streaming" / "320ms";
    for (const char* name : {"streaming_encoder.mlmodelc/model.onnx", "decoder.mlmodelc/model.onnx",
                             "joint_decision.mlmodelc/model.onnx", "vocab.json"})
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    EXPECT_FALSE(fs::exists(folder / "decoder_joint_decision_fused.mlmodelc")) << "not a required file";
    engine.appendAudio(floatBuffer(audio));
    engine.processBufferedAudio();
    EXPECT_EQ(engine.getPartialTranscript(), "t200");
    // Taken after the first load, so the later comparison shows that an empty target folder causes
    // new requests even though the default cache is already filled.
    const int requests = files.requests();

    // Into a folder of the caller's, with a configuration that replaces the engine's.
    StreamingEouAsrManager other({}, StreamingChunkSize::ms320, 1280, false, environment);
    // The constructor got an empty configuration; the one passed here must win, which the compute
    // units on the next line show.
    other.loadModels(models, platform::coreml::MLModelConfiguration{MLComputeUnits::cpuOnly, false}, recordProgress());
    EXPECT_EQ(other.configuration().computeUnits, MLComputeUnits::cpuOnly);
    EXPECT_TRUE(fs::exists(models / "parakeet-eou-streaming" / "320ms" / "vocab.json"));
    EXPECT_GT(files.requests(), requests);
    EXPECT_FALSE(progress.empty());
    other.appendAudio(floatBuffer(audio));
    EXPECT_EQ(other.finish(), "t200");

    // Present files are not fetched again.
    const int before = files.requests();
    // A new engine with the same target folder: an unchanged count means the load made no request
    // at all, not even a listing.
    StreamingEouAsrManager again({}, StreamingChunkSize::ms320, 1280, false, environment);
    again.loadModels(models, std::nullopt, {});
    EXPECT_EQ(files.requests(), before);
}

TEST_F(StreamingHub, TheNemotronRecognizerFetchesItsChunkSize) {
    const std::string repository = "Orvella/nemotron-speech-streaming-en-0.6b-coreml";
    serveFolder(repository, "nemotron_coreml_560ms", aurivox::testing::nemotronSet(560));
    // The fused model is served separately, under the same 560ms sub path, because nemotronSet()
    // does not bring it along.
    serveFolder(repository, "nemotron_coreml_560ms/decoder_joint.mlmodelc",
                aurivox::testing::nemotronVariant("decoder_joint"));
    // A neighbour in the same repository. Without it, the check that no listing mentions 1120ms
    // could not fail.
    serveFolder(repository, "nemotron_coreml_1120ms", aurivox::testing::nemotronSet(1120));

    StreamingNemotronAsrManager engine(std::nullopt, NemotronChunkSize::ms560);
    aurivox::testing::LogCapture log;
    engine.loadModels();
    const std::string logged = log.release();
    const fs::path folder = modelsRoot() / "nemotron-streaming" / "560ms";
    for (const char* name : {"encoder/encoder_int8.mlmodelc/model.onnx", "decoder.mlmodelc/model.onnx",
                             "joint.mlmodelc/model.onnx", "decoder_joint.mlmodelc/model.onnx", "tokenizer.json",
                             "metadata.json", "preprocessor.mlmodelc/model.onnx"})
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    for (const auto& listing : files.listings()) EXPECT_EQ(listing.find("1120ms"), std::string::npos) << listing;
    EXPECT_NE(logged.find("Loaded fused decoder_joint (B1)"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Nemotron models loaded successfully (560ms chunks)."), std::string::npos) << logged;
    EXPECT_EQ(engine.displayName(), "Nemotron 0.6B (560ms)");
    // 0.16 s + 0.4 s is 0.56 s, exactly one chunk of 8960 samples, so the token comes from a whole
    // chunk without padding.
    engine.appendAudio(floatBuffer(aurivox::testing::toneAudio(temp.path(), {{0, 0.16}, {550, 0.4}})));
    EXPECT_EQ(engine.finish(), "t550");
}

}  // namespace
