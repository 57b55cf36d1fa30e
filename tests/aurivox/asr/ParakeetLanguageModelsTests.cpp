/*
 * Checks that ParakeetLanguageModels, a template driven by a family struct, fetches, detects and
 * loads the set which that struct describes. The three families differ in encoders and joint but
 * inherit one repo, so they share a folder, and a set fetched through one can be loaded through
 * another. The loader tests first fill the fixture's hub with serveFamily, then download, and
 * after that load from the folder or alter it. The encoder that was loaded is told by its number
 * of inputs, and network use by the hub's request counter.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string_view>

#include "aurivox/asr/AsrModelsError.h"
#include "aurivox/asr/parakeet/ParakeetLanguageModels.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "platform/foundation/FileIO.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using aurivox::testing::LogCapture;
using platform::coreml::MLComputeUnits;
using platform::foundation::FileIO;

namespace {

namespace fs = std::filesystem;

// A family with both encoders and a joint, whose vocabulary file is not called vocab.json.
struct VariantFamily {
    // Comes back unchanged as blankId of the loaded set.
    static constexpr int blankTokenId = 3072;
    static constexpr Repo::Case repo = Repo::parakeetJa;
    static constexpr std::string_view displayName = "Parakeet Test";
    static constexpr std::string_view loggerCategory = "ParakeetTestModels";
    static constexpr std::string_view preprocessorFile = "Preprocessor.mlmodelc";
    static constexpr std::string_view encoderFile = "Encoder.mlmodelc";
    static constexpr std::string_view decoderFile = "Decoderv2.mlmodelc";
    static constexpr std::string_view vocabularyFile = "tokens.json";
    // Optional: with nullopt the loaded set has an empty joint, and the log line about the loaded
    // models does not mention one.
    static constexpr std::optional<std::string_view> jointFile = "Jointerv2.mlmodelc";
    static constexpr bool hasEncoderVariants = true;
    static constexpr std::optional<std::string_view> fp32EncoderFile = "EncoderFp32.mlmodelc";
};

// One encoder, no joint.
struct PlainFamily : VariantFamily {
    // These members hide the inherited ones. That works because the template reads them through
    // the family type it is given, so a new family needs to state just what differs.
    static constexpr std::optional<std::string_view> jointFile = std::nullopt;
    static constexpr bool hasEncoderVariants = false;
    static constexpr std::optional<std::string_view> fp32EncoderFile = std::nullopt;
};

// Encoder variants without an fp32 file.
struct Int8OnlyFamily : VariantFamily {
    static constexpr std::optional<std::string_view> fp32EncoderFile = std::nullopt;
};

// Makes a family that no longer fits the concept fail here, at compile time.
static_assert(ParakeetLanguageModelConfig<VariantFamily>);

// Each file of the set a symbolic link into another folder: the set is there while every
// link leads to something, and not while any one of them dangles.
TEST(ParakeetLanguagePresence, ALinkCountsOnlyWhenItsTargetExists) {
    using Models = ParakeetLanguageModels<VariantFamily>;
    const mirelo::testing::TempDir temp;
    const fs::path folder = temp.path() / "set";
    const fs::path targets = temp.path() / "targets";
    fs::create_directories(folder);
    fs::create_directories(targets);
    // The fp32 encoder is left out on purpose: for a family with encoder variants, one encoder is
    // enough for the set to count as present.
    const char* names[] = {"Preprocessor.mlmodelc", "Encoder.mlmodelc", "Decoderv2.mlmodelc", "Jointerv2.mlmodelc",
                           "tokens.json"};
    for (const std::string name : names) {
        if (name.ends_with(".mlmodelc")) fs::create_directories(targets / name);
        else FileIO::write(targets / name, "{}");
        fs::create_symlink(targets / name, folder / name);
    }
    EXPECT_TRUE(Models::modelsExist(folder));
    for (const std::string name : names) {
        // Moving the target away leaves the link itself in place but dangling. It is moved back
        // before the next round, so a single broken link is what makes each check fail.
        fs::rename(targets / name, targets / (name + ".gone"));
        EXPECT_FALSE(Models::modelsExist(folder)) << name;
        fs::rename(targets / (name + ".gone"), targets / name);
    }
    EXPECT_TRUE(Models::modelsExist(folder));
}

class ParakeetLanguageLoader : public aurivox::testing::RepositoryHubTest {
protected:
    static constexpr const char* repo = "Orvella/parakeet-0.6b-ja-coreml";

    // The fp32 encoder is the bundle with two inputs, so a loaded set shows which it holds.
    void serveFamily() {
        for (const char* name : {"Preprocessor.mlmodelc", "Encoder.mlmodelc", "Decoderv2.mlmodelc", "Jointerv2.mlmodelc",
                                 "Unused.mlmodelc"})
            files.putFolder(repo, "main", name, testModel("no_metadata.mlmodelc"));
        files.putFolder(repo, "main", "EncoderFp32.mlmodelc", testModel("scale_add.mlmodelc"));
        // Keys are read as integers: "+1" becomes id 1, and "x", which is no number, is skipped
        // without an error. Two of the three entries remain, which is the token count expected in
        // the log.
        files.put(repo, "main", "tokens.json", R"({"0": "a", "+1": "b", "x": "c"})");
    }
    fs::path defaultFolder() const { return temp / "data" / "Aurivox" / "Models" / "parakeet-ja"; }
    static std::size_t encoderInputs(const std::shared_ptr<platform::coreml::MLModel>& encoder) {
        return encoder->modelDescription().inputDescriptionsByName.size();
    }
};

TEST_F(ParakeetLanguageLoader, BothEncodersAndTheJointAreFetchedAndEitherEncoderLoads) {
    serveFamily();
    using Models = ParakeetLanguageModels<VariantFamily>;
    EXPECT_EQ(Models::defaultCacheDirectory(), defaultFolder());
    // The arguments are the folder (nullopt takes the default one), the int8 encoder, both
    // encoders, and force. Asking for both is what brings EncoderFp32.mlmodelc along with
    // Encoder.mlmodelc.
    const fs::path folder = Models::download(std::nullopt, true, true, false);
    EXPECT_EQ(folder, defaultFolder());
    for (const char* name : {"Preprocessor.mlmodelc", "Decoderv2.mlmodelc", "Encoder.mlmodelc", "EncoderFp32.mlmodelc",
                             "Jointerv2.mlmodelc", "tokens.json"})
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    // The hub offers this bundle too, but a download takes the files of the set and not the whole
    // repository.
    EXPECT_FALSE(fs::exists(folder / "Unused.mlmodelc"));
    EXPECT_TRUE(Models::modelsExist(folder));

    LogCapture log;
    const auto fp32 = Models::load(folder, false);
    const auto int8 = Models::load(folder, true, Models::defaultConfiguration());
    const std::string logged = log.release();
    // Two inputs mean the fp32 bundle and none the int8 one, so a mix-up of the two flags or files
    // would show here.
    EXPECT_EQ(encoderInputs(fp32.encoder), 2u);
    EXPECT_EQ(encoderInputs(int8.encoder), 0u);
    ASSERT_TRUE(fp32.joint);
    EXPECT_EQ(fp32.blankId, 3072);
    EXPECT_EQ(fp32.vocabulary, (std::map<std::int64_t, std::string>{{0, "a"}, {1, "b"}}));
    EXPECT_TRUE(fp32.configuration.allowLowPrecisionAccumulationOnGPU);
    EXPECT_EQ(fp32.configuration.computeUnits, MLComputeUnits::cpuAndNeuralEngine);
    EXPECT_EQ(fp32.encoder->configuration().computeUnits, MLComputeUnits::cpuAndNeuralEngine);
    for (const char* line : {"ParakeetTestModels] Loaded preprocessor, encoder (fp32), decoder, and joint",
                             "ParakeetTestModels] Loaded preprocessor, encoder (int8), decoder, and joint",
                             "ParakeetTestModels] Successfully loaded Parakeet Test models with 2 tokens"})
        EXPECT_NE(logged.find(line), std::string::npos) << line << "\n" << logged;

    // Only the compute units of a given configuration reach the models; the rest is kept.
    platform::coreml::MLModelConfiguration cpu;
    cpu.computeUnits = MLComputeUnits::cpuOnly;
    const auto onCpu = Models::downloadAndLoad(std::nullopt, false, cpu);
    EXPECT_EQ(onCpu.encoder->configuration().computeUnits, MLComputeUnits::cpuOnly);
    // A given configuration is not merged with the default one, which sets this flag to true, as
    // checked above.
    EXPECT_FALSE(onCpu.configuration.allowLowPrecisionAccumulationOnGPU);
}

TEST_F(ParakeetLanguageLoader, EncoderChoiceFollowsTheFamily) {
    serveFamily();
    // Both encoders are asked for, yet a family without variants gets a single one. The same
    // folder then serves Int8OnlyFamily below.
    const fs::path folder = ParakeetLanguageModels<PlainFamily>::download(std::nullopt, false, true, false);
    EXPECT_FALSE(fs::exists(folder / "EncoderFp32.mlmodelc"));  // no second encoder without variants

    LogCapture log;
    const auto plain = ParakeetLanguageModels<PlainFamily>::load(folder, false);
    const auto int8Only = ParakeetLanguageModels<Int8OnlyFamily>::load(folder, false);
    const std::string logged = log.release();
    EXPECT_EQ(encoderInputs(plain.encoder), 0u);
    EXPECT_FALSE(plain.joint);
    EXPECT_EQ(encoderInputs(int8Only.encoder), 0u);  // Encoder.mlmodelc, called fp32
    EXPECT_NE(logged.find("Loaded preprocessor, encoder (default), decoder"), std::string::npos) << logged;
    // Needed beside the check before it, because that text is also the beginning of the line
    // logged when a joint is loaded.
    EXPECT_EQ(logged.find("encoder (default), decoder, and joint"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Loaded preprocessor, encoder (fp32), decoder, and joint"), std::string::npos) << logged;

    // With variants and an fp32 name, either encoder is enough for the presence check.
    fs::remove_all(folder / "Encoder.mlmodelc");
    EXPECT_FALSE(ParakeetLanguageModels<PlainFamily>::modelsExist(folder));
    EXPECT_FALSE(ParakeetLanguageModels<VariantFamily>::modelsExist(folder));  // no fp32 encoder either
    // An empty directory is enough here: modelsExist tells that the names are there, not that a
    // bundle can be loaded.
    fs::create_directories(folder / "EncoderFp32.mlmodelc");
    EXPECT_TRUE(ParakeetLanguageModels<VariantFamily>::modelsExist(folder));
}

TEST_F(ParakeetLanguageLoader, VocabularyErrorsNameVocabJson) {
    serveFamily();
    using Models = ParakeetLanguageModels<VariantFamily>;
    const fs::path folder = Models::download(std::nullopt, true, false, false);
    fs::remove(folder / "tokens.json");
    EXPECT_FALSE(Models::modelsExist(folder));
    // load throws although the hub still serves the file, so a missing vocabulary is not fetched
    // again at this point.
    const auto missing = mirelo::testing::thrownBy<AsrModelsError>([&] { Models::load(folder, true); });
    EXPECT_EQ(missing.errorCase(), AsrModelsError::Case::modelNotFound);
    // The quoted name is fixed text, while the path shows the family's real file name.
    EXPECT_EQ(std::string(missing.what()), "ASR model 'vocab.json' not found at: " + (folder / "tokens.json").string());

    // An array or object holding a non-string value, a bare number and broken JSON all end in the
    // same message. Unlike a key that is no number, a wrong value rejects the whole file.
    for (const char* text : {"[\"a\", 2]", "{\"1\": 2}", "7", "{nope"}) {
        FileIO::write(folder / "tokens.json", text);
        const auto wrong = mirelo::testing::thrownBy<AsrModelsError>([&] { Models::load(folder, true); });
        EXPECT_EQ(std::string(wrong.what()),
                  "Failed to load ASR models: Failed to parse vocab.json - expected array or dictionary format")
            << text;
    }
    // A plain array is the other accepted form, with one entry per element.
    FileIO::write(folder / "tokens.json", R"(["x", "y", "z"])");
    EXPECT_EQ(Models::load(folder, true).vocabulary.size(), 3u);
}

TEST_F(ParakeetLanguageLoader, ForceRemovesOnlyTheHubsFolder) {
    serveFamily();
    using Models = ParakeetLanguageModels<VariantFamily>;
    // The two folders are siblings. A forced download with "mine" returns that path and leaves its
    // content alone, while the set lands in the hub's folder, whose old content is removed first.
    const fs::path hubFolder = models / "parakeet-ja";
    const fs::path mine = models / "mine";
    fs::create_directories(mine);
    fs::create_directories(hubFolder);
    FileIO::write(mine / "keep.txt", "mine");
    FileIO::write(hubFolder / "stale.txt", "old");

    const int before = files.requests();
    EXPECT_EQ(Models::download(mine, true, false, true), mine);
    EXPECT_GT(files.requests(), before);
    EXPECT_EQ(FileIO::read(mine / "keep.txt"), "mine");
    EXPECT_FALSE(fs::exists(hubFolder / "stale.txt"));
    EXPECT_TRUE(Models::modelsExist(hubFolder));

    // Without force a complete folder is returned as it is.
    const int fetched = files.requests();
    // An unchanged request count shows that the presence check alone settles this call, without
    // asking the hub.
    EXPECT_EQ(Models::download(hubFolder, true, false, false), hubFolder);
    EXPECT_EQ(files.requests(), fetched);
}

}  // namespace
