/*
 * Checks how the offline diarizer's models and their PLDA psi vector are loaded. The psi tests
 * write small JSON files into a temporary folder and call the loader through the access struct, so
 * they need no models. The model set tests first place a repository in the fixture's file store,
 * then call load, which downloads into the fixture's models folder and compiles from there. A
 * second load of the same folder must then manage without file requests. Log text is captured
 * around each load, because the chosen compute units are also reported there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "OfflineReferences.h"
#include "aurivox/diarizer/offline/OfflineDiarizationError.h"
#include "aurivox/diarizer/offline/OfflineDiarizerModels.h"
#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/JsonError.h"
#include "support/TempDir.h"

namespace aurivox {

struct OfflineDiarizerModelsTestAccess {
    static std::vector<double> loadPLDAPsi(const std::filesystem::path& directory) {
        return OfflineDiarizerModels::loadPLDAPsi(directory);
    }
};

}  // namespace aurivox

using namespace aurivox;
using platform::coreml::MLComputeUnits;
using platform::foundation::FileIO;

namespace {

namespace fs = std::filesystem;

// The psi argument is pasted in as raw JSON rather than as a quoted string, so a case can pass an
// object, an array or whatever else it wants the loader to meet.
std::string parameters(const std::string& psi) { return R"({"tensors": {"psi": )" + psi + "}}"; }
// Expects text that is already base64 and does no encoding or escaping. An escape such as \n in
// the argument therefore reaches the JSON parser as an escape and becomes a real line break inside
// the decoded string.
std::string base64(const std::string& text) { return R"({"data_base64": ")" + text + R"("})"; }

struct PsiCase {
    const char* name;
    std::string file;  // "" for no file at all
    std::vector<double> values;  // empty: the error below
    // Holds the exact message, except for "not found": the real text contains the temporary
    // folder's path, which is known only while the test runs.
    std::string error;
};

class PsiFile : public ::testing::TestWithParam<PsiCase> {};

// One body serves both outcomes. A good case must return its values, and a bad one must throw
// processingFailed with its message. If a good case throws, its empty error text fails the message
// comparison.
TEST_P(PsiFile, DecodesOrNamesWhatIsWrong) {
    mirelo::testing::TempDir temp;
    if (!GetParam().file.empty()) FileIO::write(temp / "plda-parameters.json", GetParam().file);
    try {
        EXPECT_EQ(OfflineDiarizerModelsTestAccess::loadPLDAPsi(temp.path()), GetParam().values);
        // Needed for the error cases: their values are empty too, so a loader that returned an
        // empty vector instead of throwing would pass the comparison above.
        EXPECT_TRUE(GetParam().error.empty());
    } catch (const OfflineDiarizationError& error) {
        EXPECT_EQ(error.errorCase(), OfflineDiarizationError::Case::processingFailed);
        std::string expected = GetParam().error;
        if (expected == "not found") expected = "PLDA parameters file not found in " + temp.path().string();
        EXPECT_EQ(error.message(), expected);
    }
}

// 1.0f, -2.5f and 0.5f as little-endian bytes: 0000803f 000020c0 0000003f.
INSTANTIATE_TEST_SUITE_P(
    OfflineDiarizerModels, PsiFile,
    ::testing::Values(
        PsiCase{"threeValues", parameters(base64("AACAPwAAIMAAAAA/")), {1.0, -2.5, 0.5}, ""},
        PsiCase{"lineBreaks", parameters(base64("AACAPwAA\\nIMAAAAA/\\r\\n")), {1.0, -2.5, 0.5}, ""},
        PsiCase{"otherMembersIgnored",
                R"({"version": 2, "tensors": {"mu": 1, "psi": {"shape": [9], "data_base64": "AACAPw=="}}})", {1.0}, ""},
        PsiCase{"sixBytes", parameters(base64("AACAPwAA")), {1.0}, ""},
        PsiCase{"empty", parameters(base64("")), {}, "PLDA psi tensor is empty"},
        PsiCase{"threeBytes", parameters(base64("AACA")), {}, "PLDA psi tensor is empty"},
        PsiCase{"number", parameters(R"({"data_base64": 12})"), {}, "Failed to decode PLDA psi parameters"},
        PsiCase{"psiArray", parameters("[1, 2]"), {}, "Failed to decode PLDA psi parameters"},
        PsiCase{"noTensors", R"({"psi": {"data_base64": "AACAPw=="}})", {}, "Failed to decode PLDA psi parameters"},
        PsiCase{"topArray", "[]", {}, "Failed to decode PLDA psi parameters"},
        PsiCase{"notBase64", parameters(base64("AAC")), {}, "Failed to decode PLDA psi parameters"},
        PsiCase{"paddingInside", parameters(base64("AA==AAAA")), {}, "Failed to decode PLDA psi parameters"},
        PsiCase{"missing", "", {}, "not found"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each location holds a different one-value tensor, so the number returned tells which file was
// read. The sub-folders are checked first, while the top file does not exist yet; adding it must
// change the answer.
TEST(OfflineDiarizerModels, TheTopFileBeatsTheSubFolders) {
    mirelo::testing::TempDir temp;
    fs::create_directories(temp / "speaker-diarization");
    fs::create_directories(temp / "speaker-diarization-offline");
    FileIO::write(temp / "speaker-diarization" / "plda-parameters.json", parameters(base64("AAAgwA==")));
    FileIO::write(temp / "speaker-diarization-offline" / "plda-parameters.json", parameters(base64("AAAAPw==")));
    EXPECT_EQ(OfflineDiarizerModelsTestAccess::loadPLDAPsi(temp.path()), std::vector<double>{-2.5});
    FileIO::write(temp / "plda-parameters.json", parameters(base64("AACAPw==")));
    EXPECT_EQ(OfflineDiarizerModelsTestAccess::loadPLDAPsi(temp.path()), std::vector<double>{1.0});
    // A broken top file is not passed over in favour of the sub-folders, which still hold readable
    // files. The parser's JsonError comes out as it is, not wrapped in an OfflineDiarizationError.
    FileIO::write(temp / "plda-parameters.json", "{not json");
    EXPECT_THROW(OfflineDiarizerModelsTestAccess::loadPLDAPsi(temp.path()), platform::foundation::JsonError);
}

class OfflineModelSetLoading : public aurivox::testing::RepositoryHubTest {
protected:
    // Has to run before load, since it supplies what the download will ask for. A test that wants
    // an incomplete repository removes files afterwards.
    void serveOfflineDiarizer() {
        const fs::path data = aurivox::testing::offlineDiarizerData();
        // These three bundles share one placeholder model, so the tests can check loading and
        // configuration but not what these models compute.
        for (const char* bundle : {"Segmentation.mlmodelc", "FBank.mlmodelc", "Embedding.mlmodelc"})
            files.putFolder(diarizerRepo, diarizerCommit, bundle, data / "Placeholder.mlmodelc");
        files.putFolder(diarizerRepo, diarizerCommit, "PldaRho.mlmodelc", data / "PldaRho.mlmodelc");
        files.put(diarizerRepo, diarizerCommit, "plda-parameters.json", FileIO::read(data / "plda-parameters.json"));
    }
    // The reference psi is read as doubles and compared exactly, so the loader must widen the
    // stored values without rounding them further.
    std::vector<double> expectedPsi() const {
        return aurivox::testing::offlineReferences().at("plda").at("psi").get<std::vector<double>>();
    }
};

TEST_F(OfflineModelSetLoading, AServedRepositoryLoadsWithTheUnitsRecordedPerModel) {
    serveOfflineDiarizer();
    aurivox::testing::LogCapture log;
    // The psi file lies in the repository's folder, one of the places looked at.
    const auto set = OfflineDiarizerModels::load(models, std::nullopt, recordProgress());
    // The capture is released before the checks, so that the text is complete and later output is
    // no longer collected.
    const std::string logged = log.release();
    for (const auto& model : {set.segmentationModel, set.embeddingModel, set.pldaRhoModel})
        EXPECT_EQ(model->configuration().computeUnits, MLComputeUnits::all);
    EXPECT_EQ(set.fbankModel->configuration().computeUnits, MLComputeUnits::cpuOnly);
    EXPECT_EQ(set.pldaPsi, expectedPsi());
    // Compile time differs from run to run, so only its sign can be checked.
    EXPECT_GE(set.compilationDuration, 0);
    EXPECT_FALSE(progress.empty());
    // The download keeps the repository in its own sub-folder of the models folder, and load is
    // given the parent, not that sub-folder.
    EXPECT_TRUE(fs::exists(models / "speaker-diarization" / "PldaRho.mlmodelc" / "model.onnx"));
    EXPECT_NE(logged.find("Loading offline diarization models from " + models.string()), std::string::npos);
    EXPECT_NE(logged.find("computeUnits: segmentation/embedding/plda=.all, fbank=.cpuOnly)"), std::string::npos)
        << logged;

    // From the cache, with the units asked for; the filter bank stays on the processor.
    files.resetCounts();
    aurivox::testing::LogCapture again;
    const auto neural = OfflineDiarizerModels::load(
        models, platform::coreml::MLModelConfiguration{MLComputeUnits::cpuAndNeuralEngine, false});
    const std::string second = again.release();
    for (const auto& model : {neural.segmentationModel, neural.embeddingModel, neural.pldaRhoModel})
        EXPECT_EQ(model->configuration().computeUnits, MLComputeUnits::cpuAndNeuralEngine);
    // The requested units apply to the other three models only; the filter bank ignores the
    // request.
    EXPECT_EQ(neural.fbankModel->configuration().computeUnits, MLComputeUnits::cpuOnly);
    // The counts were reset after the first load, so an empty list means that the second load
    // fetched no file.
    EXPECT_TRUE(files.fileRequests().empty());
    // The message is matched in two pieces because the compile time printed between them varies.
    EXPECT_NE(second.find("Offline diarization models ready (compile: "), std::string::npos);
    EXPECT_NE(second.find("s, computeUnits: segmentation/embedding/plda=.cpuAndNeuralEngine, fbank=.cpuOnly)"),
              std::string::npos)
        << second;
}

// The expected path lies below the fixture's temporary folder, so the default has to be worked out
// from the environment the fixture sets up, not from a fixed location.
TEST_F(OfflineModelSetLoading, TheDefaultFolderIsTheModelsRoot) {
    EXPECT_EQ(OfflineDiarizerModels::defaultModelsDirectory(), temp / "data" / "Aurivox" / "Models");
}

TEST_F(OfflineModelSetLoading, ARepositoryWithoutTheParametersFileIsRefused) {
    // Serving everything and then removing one file leaves the parameters file as the only
    // possible reason for the refusal.
    serveOfflineDiarizer();
    files.remove(diarizerRepo, diarizerCommit, "plda-parameters.json");
    // The file is one of the variant's required names, so the hub's own check refuses the
    // download before any model loads.
    EXPECT_THROW(OfflineDiarizerModels::load(models), DownloadError);
}

}  // namespace
