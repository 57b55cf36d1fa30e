/*
 * Checks how the Paraformer and SenseVoice model sets are found on disk, compiled, downloaded and
 * opened with the right compute units and vocabulary. Each test lays out bundles in a temporary
 * folder or serves them from a local repository, then loads the set and looks at the models, the
 * log or the error. The bundles are small test models, so what counts is which names are opened
 * and how, not what they compute. The load tests work on folders they fill themselves, while the
 * download tests use the default models folder under the same temporary root.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "aurivox/asr/paraformer/ParaformerModels.h"
#include "aurivox/asr/sensevoice/SenseVoiceModels.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/ModelHub.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "platform/foundation/FileIO.h"
#include "support/ScopedEnv.h"

using namespace aurivox;
using aurivox::testing::LogCapture;
using platform::coreml::MLComputeUnits;
using platform::foundation::FileIO;

namespace {

namespace fs = std::filesystem;

constexpr const char* paraformerRepo = "Orvella/paraformer-large-zh-coreml";
constexpr const char* senseVoiceRepo = "Orvella/sensevoice-small-coreml";

const std::vector<std::string> paraformerStems{"ParaformerPreprocessor", "ParaformerEncoder", "ParaformerEncoder_int8",
                                               "ParaformerCifAlphas",    "ParaformerDecoder", "ParaformerDecoder_int8"};

class OfflineModelSet : public aurivox::testing::RepositoryHubTest {
protected:
    // Initialized after the base class, so temp already exists when this path is built.
    fs::path folder = temp / "models" / "paraformer-large-zh";
    fs::path defaultRoot() const { return temp / "data" / "Aurivox" / "Models"; }

    // Places only the bundles named, which lets a test leave one out on purpose, but always writes
    // a vocabulary of four entries. In a list the position is the id, so the last entry has id 3;
    // it is spelled as UTF-8 bytes to be independent of the source encoding.
    void placeParaformer(const fs::path& at, const std::vector<std::string>& stems) {
        for (const auto& stem : stems) placeBundle(at / (stem + ".mlmodelc"), "no_metadata.mlmodelc");
        FileIO::write(at / "vocab.json", "[\"<blank>\", \"<s>\", \"</s>\", \"\xe4\xbd\xa0\"]");
    }
    // Passes only for an ASRError with the right kind and the exact message. An exception of
    // another type is not caught here and fails the calling test by itself.
    void expectProcessingFailed(const std::function<void()>& run, const std::string& message) {
        try {
            run();
            ADD_FAILURE() << "no error";
        } catch (const ASRError& error) {
            EXPECT_EQ(error.kind(), ASRError::Kind::processingFailed);
            EXPECT_EQ(error.message(), message);
        }
    }
};

TEST_F(OfflineModelSet, ParaformerLoadsThePrecisionsModelsWithTheirComputeUnits) {
    placeParaformer(folder, {"ParaformerPreprocessor", "ParaformerEncoder_int8", "ParaformerCifAlphas",
                             "ParaformerDecoder_int8"});
    LogCapture log;
    const auto models = ParaformerModels::load(folder, ParaformerPrecision::int8);
    const std::string logged = log.release();
    EXPECT_EQ(models.preprocessor->configuration().computeUnits, MLComputeUnits::cpuOnly);
    // Only the preprocessor is kept on the CPU. The precision changes the names of the encoder and
    // decoder, while the preprocessor and the alphas model have one name for both.
    for (const auto& model : {models.encoder, models.cifAlphas, models.decoder})
        EXPECT_EQ(model->configuration().computeUnits, MLComputeUnits::cpuAndNeuralEngine);
    EXPECT_EQ(models.vocabulary.size(), 4u);
    EXPECT_EQ(models.vocabulary.at(3), "\xe4\xbd\xa0");
    EXPECT_NE(logged.find("ParaformerModels] Loaded Paraformer (encoder/decoder: int8, vocab: 4)"),
              std::string::npos)
        << logged;
    // The folder holds only int8 files, so fp16 lacks both its encoder and its decoder. The
    // message names the encoder, which is therefore the first to be reported.
    expectProcessingFailed([&] { ParaformerModels::load(folder, ParaformerPrecision::fp16); },
                           "Paraformer model not found: ParaformerEncoder");
}

TEST_F(OfflineModelSet, AModelPackageIsCompiledWhenNoCompiledBundleExists) {
    // Has to stay in scope during the load, since the variable is read while the package is being
    // compiled.
    const mirelo::testing::ScopedEnv scratch("TMPDIR", temp.path().string());  // where the compiled copy goes
    placeParaformer(folder, {"ParaformerPreprocessor", "ParaformerEncoder", "ParaformerCifAlphas"});
    fs::copy(testModel("scale_add.mlpackage"), folder / "ParaformerDecoder.mlpackage", fs::copy_options::recursive);
    const auto models = ParaformerModels::load(folder, ParaformerPrecision::fp16);
    EXPECT_EQ(models.decoder->modelDescription().inputDescriptionsByName.size(), 2u);
}

TEST_F(OfflineModelSet, TheVocabularyIsAListOrAnObjectOfDecimalIds) {
    placeParaformer(folder, {"ParaformerPreprocessor", "ParaformerEncoder", "ParaformerCifAlphas",
                             "ParaformerDecoder"});
    // Keys are read as signed decimal numbers: "+8" becomes 8 and "-1" stays negative. "x9" is not
    // a number and is skipped without failing the load.
    FileIO::write(folder / "vocab.json", R"({"7":"seven","+8":"eight","x9":"nine","-1":"minus"})");
    EXPECT_EQ(ParaformerModels::load(folder, ParaformerPrecision::fp16).vocabulary,
              (std::map<std::int64_t, std::string>{{-1, "minus"}, {7, "seven"}, {8, "eight"}}));
    // A bare number, a list or object whose values are not strings, and text that is not JSON all
    // end in the same error. The models stay in place, so the vocabulary alone causes it.
    for (const char* text : {"42", "[1, 2]", "{\"1\": 2}", "not json"}) {
        FileIO::write(folder / "vocab.json", text);
        expectProcessingFailed([&] { ParaformerModels::load(folder, ParaformerPrecision::fp16); },
                               "Failed to parse vocab.json (expected array or dict)");
    }
}

TEST_F(OfflineModelSet, ParaformerDownloadsIntoTheModelsFolderThenLoadsOfflineFromIt) {
    // All six bundles are served although fp16 is asked for. The int8 encoder must land on disk as
    // well, because the offline load below asks for int8 and can only use what the first download
    // left there.
    for (const auto& stem : paraformerStems)
        files.putFolder(paraformerRepo, "main", stem + ".mlmodelc", testModel("no_metadata.mlmodelc"));
    files.put(paraformerRepo, "main", "vocab.json", "[\"a\", \"b\"]");
    const auto models = ParaformerModels::downloadAndLoad(ParaformerPrecision::fp16, recordProgress());
    EXPECT_EQ(models.vocabulary.size(), 2u);
    EXPECT_TRUE(fs::exists(defaultRoot() / "paraformer-large-zh" / "ParaformerEncoder_int8.mlmodelc" / "model.onnx"));
    EXPECT_FALSE(progress.empty());

    // Counted before going offline, so that an unchanged number afterwards proves the second load
    // sent no request.
    const int requests = files.requests();
    HFClient::setOfflineMode(true);
    EXPECT_EQ(ParaformerModels::downloadAndLoad(ParaformerPrecision::int8).vocabulary.size(), 2u);
    EXPECT_EQ(files.requests(), requests);
}

TEST_F(OfflineModelSet, SenseVoiceLoadsItsEncoderByPrecision) {
    const fs::path at = temp / "models" / "sensevoice-small";
    placeBundle(at / "SenseVoicePreprocessor.mlmodelc", "no_metadata.mlmodelc");
    placeBundle(at / "SenseVoiceSmall_fp32.mlmodelc", "no_metadata.mlmodelc");
    FileIO::write(at / "vocab.json", R"({"0":"<blank>","1":"a"})");
    LogCapture log;
    const auto models = SenseVoiceModels::load(at, SenseVoiceEncoderPrecision::fp32);
    const std::string logged = log.release();
    EXPECT_EQ(models.preprocessor->configuration().computeUnits, MLComputeUnits::cpuOnly);
    // The fp32 encoder may run on all compute units, whereas the int8 one in the next test is
    // limited to the CPU and the Neural Engine.
    EXPECT_EQ(models.encoder->configuration().computeUnits, MLComputeUnits::all);
    EXPECT_EQ(models.vocabulary.size(), 2u);
    EXPECT_NE(logged.find("SenseVoiceModels] Loaded SenseVoice (encoder: fp32, vocab: 2)"), std::string::npos)
        << logged;
    expectProcessingFailed([&] { SenseVoiceModels::load(at, SenseVoiceEncoderPrecision::int8); },
                           "SenseVoice model not found: SenseVoiceSmall_int8");
    EXPECT_EQ(SenseVoiceEncoderPrecision::fromRawValue("fp32"), SenseVoiceEncoderPrecision::fp32);
    // Raw values are matched with their letter case, and an unknown one gives an empty optional
    // instead of a default precision.
    EXPECT_FALSE(SenseVoiceEncoderPrecision::fromRawValue("FP32"));
    EXPECT_FALSE(ParaformerPrecision::fromRawValue("Int8"));
}

TEST_F(OfflineModelSet, SenseVoiceFetchesOnlyThePrecisionsEncoder) {
    // Two encoders are offered and only the int8 one may be fetched, unlike the Paraformer
    // download, which brings both precisions.
    for (const char* stem : {"SenseVoicePreprocessor", "SenseVoiceSmall", "SenseVoiceSmall_int8"})
        files.putFolder(senseVoiceRepo, "main", std::string(stem) + ".mlmodelc", testModel("no_metadata.mlmodelc"));
    files.put(senseVoiceRepo, "main", "vocab.json", "[\"a\"]");
    const auto models = SenseVoiceModels::downloadAndLoad(SenseVoiceEncoderPrecision::int8);
    EXPECT_EQ(models.encoder->configuration().computeUnits, MLComputeUnits::cpuAndNeuralEngine);
    EXPECT_TRUE(fs::exists(defaultRoot() / "sensevoice-small" / "SenseVoiceSmall_int8.mlmodelc"));
    EXPECT_FALSE(fs::exists(defaultRoot() / "sensevoice-small" / "SenseVoiceSmall.mlmodelc"));
}

}  // namespace
