/*
 * Tests how Canary model sets are named, found, fetched and loaded at each precision. A precision
 * selects the encoder, the decoder and their compute units, while the preprocessor, projection and
 * vocabulary are shared. The fixture has two sources: placeCanary copies a full set to a local
 * folder, and serveCanary offers it on a test hub whose request count shows whether anything was
 * fetched. A set that is present is used as it is, unless force asks for a new download.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../OfflineAsrTestSupport.h"
#include "aurivox/ModelNames.h"
#include "aurivox/asr/canary/CanaryModels.h"
#include "aurivox/modelnames/Canary.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/HFClient.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "platform/foundation/FileIO.h"
#include "support/ScopedEnv.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using aurivox::testing::LogCapture;
using platform::coreml::MLComputeUnits;

namespace {

namespace fs = std::filesystem;

// Files are served under this name, so it must equal the repository that the download asks for.
constexpr const char* canaryRepo = "Orvella/canary-1b-v2-coreml";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(CanaryPrecision, RawValuesStemsAndUnits) {
    struct Row {
        CanaryPrecision precision;
        const char* raw;
        const char* encoder;
        const char* decoder;
        MLComputeUnits units;
    };
    const Row table[] = {
        {CanaryPrecision::int4, "int4", "EncoderInt4", "DecoderInt4", MLComputeUnits::cpuAndNeuralEngine},
        {CanaryPrecision::fp16, "fp16", "Encoder", "Decoder", MLComputeUnits::cpuAndNeuralEngine},
        {CanaryPrecision::int8, "int8", "EncoderInt8", "DecoderInt8", MLComputeUnits::cpuOnly},
    };
    // A wrong count stops the test here, before the loop indexes allCases up to 2.
    ASSERT_EQ(CanaryPrecision::allCases.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const Row& row = table[i];
        EXPECT_EQ(CanaryPrecision::allCases[i], row.precision);
        EXPECT_EQ(row.precision.rawValue(), row.raw);
        EXPECT_EQ(CanaryPrecision::fromRawValue(row.raw), row.precision);
        EXPECT_EQ(row.precision.encoderStem(), row.encoder);
        EXPECT_EQ(row.precision.decoderStem(), row.decoder);
        EXPECT_EQ(row.precision.encoderDecoderComputeUnits(), row.units);
        // Two of the five names vary with the precision, so a set is complete with one encoder and
        // one decoder.
        EXPECT_EQ(ModelNames::Canary::requiredModels(row.precision),
                  (std::set<std::string>{"Preprocessor.mlmodelc", "Projection.mlmodelc", std::string(row.encoder) + ".mlmodelc",
                                         std::string(row.decoder) + ".mlmodelc", "vocab.json"}));
    }
    // Raw values match exactly: other case, a leading space or an unknown name gives no precision.
    for (const char* text : {"INT8", "Int4", "fp32", "", " int4"}) EXPECT_FALSE(CanaryPrecision::fromRawValue(text)) << text;
}

class CanarySet : public aurivox::testing::RepositoryHubTest {
protected:
    fs::path root() const { return temp / "data" / "Aurivox" / "Models"; }
    // Where download looks for a present set and stores a new one. Tests also compare its return
    // value with this path.
    fs::path folder() const { return root() / "canary-1b-v2"; }

    void serveCanary() {
        for (const auto& item : fs::directory_iterator(aurivox::testing::canarySet())) {
            const std::string name = item.path().filename().string();
            // The models are folders and are served as trees, while a plain file such as
            // vocab.json is served as its bytes.
            if (item.is_directory())
                files.putFolder(canaryRepo, "main", name, item.path());
            else
                files.put(canaryRepo, "main", name, platform::foundation::FileIO::read(item.path()));
        }
    }
    void placeCanary(const fs::path& at) {
        // The recursive copy creates the target folder itself but not missing parents, so those
        // are made first.
        fs::create_directories(at.parent_path());
        fs::copy(aurivox::testing::canarySet(), at, fs::copy_options::recursive);
    }
};

TEST_F(CanarySet, LoadsEachModelWithItsUnits) {
    placeCanary(folder());
    for (const auto precision : CanaryPrecision::allCases) {
        // Started anew for each precision, so the line logged by an earlier load cannot satisfy
        // the check.
        LogCapture log;
        const auto models = CanaryModels::load(folder(), precision);
        const std::string logged = log.release();
        const auto units = CanaryPrecision(precision).encoderDecoderComputeUnits();
        // The preprocessor's units, like the projection's below, do not change with the precision.
        EXPECT_EQ(models.preprocessor->configuration().computeUnits, MLComputeUnits::cpuOnly);
        EXPECT_EQ(models.encoder->configuration().computeUnits, units);
        EXPECT_EQ(models.decoder->configuration().computeUnits, units);
        EXPECT_EQ(models.projection->configuration().computeUnits, MLComputeUnits::cpuAndNeuralEngine);
        EXPECT_EQ(models.tokenizer->idToToken().at(25), "\xe2\x96\x81Hello");
        EXPECT_TRUE(contains(logged, "Loaded Canary (encoder/decoder: " +
                                         std::string(CanaryPrecision(precision).rawValue()) + ")"))
            << logged;
    }
    // States the int8 units literally, because the loop takes its expected value from the
    // precision's own function.
    EXPECT_EQ(CanaryModels::load(folder(), CanaryPrecision::int8).encoder->configuration().computeUnits,
              MLComputeUnits::cpuOnly);
}

TEST_F(CanarySet, AMissingModelIsNamedByItsStem) {
    placeCanary(folder());
    // This breaks int8 alone: int4 uses a decoder of its own and still counts as present.
    fs::remove_all(folder() / "DecoderInt8.mlmodelc");
    EXPECT_FALSE(CanaryModels::modelsExist(folder(), CanaryPrecision::int8));
    EXPECT_TRUE(CanaryModels::modelsExist(folder(), CanaryPrecision::int4));
    const auto error = mirelo::testing::thrownBy<ASRError>([&] { CanaryModels::load(folder(), CanaryPrecision::int8); });
    EXPECT_EQ(error.kind(), ASRError::Kind::processingFailed);
    EXPECT_EQ(error.message(), "Canary model not found: DecoderInt8");
}

TEST_F(CanarySet, APackageIsCompiledWhenNoCompiledEncoderExists) {
    // Sends temporary files to a folder the test can list, and so has to be set before load runs.
    const mirelo::testing::ScopedEnv scratch("TMPDIR", temp.path().string());
    placeCanary(folder());
    fs::rename(folder() / "Encoder.mlmodelc", folder() / "Encoder.mlpackage");
    // A package does not count as present, since compiled names are required, yet the load below
    // succeeds with it.
    EXPECT_FALSE(CanaryModels::modelsExist(folder(), CanaryPrecision::fp16));
    const auto models = CanaryModels::load(folder(), CanaryPrecision::fp16);
    EXPECT_TRUE(models.encoder->modelDescription().inputDescriptionsByName.contains("features"));
    // The compiled copy went into a private folder that is gone again.
    for (const auto& item : fs::directory_iterator(temp.path()))
        EXPECT_FALSE(contains(item.path().filename().string(), "Encoder")) << item.path();
}

TEST_F(CanarySet, APresentSetIsUsedWithoutARequest) {
    placeCanary(folder());
    LogCapture log;
    // Nothing is served in this test, so the set can come from disk only.
    EXPECT_EQ(CanaryModels::download(CanaryPrecision::int4, false), folder());
    const std::string logged = log.release();
    EXPECT_EQ(files.requests(), 0);
    EXPECT_TRUE(contains(logged, "Canary models already present at: " + folder().string())) << logged;
}

TEST_F(CanarySet, FetchesThePrecisionsFilesAndLoadsThem) {
    serveCanary();
    const auto models = CanaryModels::downloadAndLoad(CanaryPrecision::int8, recordProgress());
    EXPECT_EQ(models.encoder->configuration().computeUnits, MLComputeUnits::cpuOnly);
    EXPECT_TRUE(fs::exists(folder() / "EncoderInt8.mlmodelc" / "model.onnx"));
    EXPECT_TRUE(fs::exists(folder() / "vocab.json"));
    // The hub offers the int4 encoder too, so its absence shows that the download selects by
    // precision.
    EXPECT_FALSE(fs::exists(folder() / "EncoderInt4.mlmodelc"));
    EXPECT_FALSE(progress.empty());

    // Present now: offline, nothing more is asked for.
    const int requests = files.requests();
    // The request count was taken after the first download, so it is the baseline for both offline
    // attempts below.
    HFClient::setOfflineMode(true);
    EXPECT_EQ(CanaryModels::download(CanaryPrecision::int8, false), folder());
    EXPECT_EQ(files.requests(), requests);
    // Another precision is missing, and offline it cannot be fetched.
    EXPECT_THROW(CanaryModels::download(CanaryPrecision::fp16, false), DownloadError);
    // The failed attempt was refused before a request went out.
    EXPECT_EQ(files.requests(), requests);
}

TEST_F(CanarySet, ForceRemovesTheFolderAndFetchesAgain) {
    placeCanary(folder());
    // The hub does not offer this file. If it is gone afterwards, the folder was removed and not
    // just written over.
    platform::foundation::FileIO::write(folder() / "stale.txt", "old");
    serveCanary();
    EXPECT_EQ(CanaryModels::download(CanaryPrecision::fp16, true), folder());
    EXPECT_GT(files.requests(), 0);
    EXPECT_FALSE(fs::exists(folder() / "stale.txt"));
    EXPECT_TRUE(CanaryModels::modelsExist(folder(), CanaryPrecision::fp16));
    // The placed set held this encoder, so it went with the old folder, and fetching fp16 did not
    // bring it back.
    EXPECT_FALSE(fs::exists(folder() / "EncoderInt8.mlmodelc"));
}

}  // namespace
