/*
 * Runs downloading, loading, recovery and validation of model sets against real folders on disk. A
 * test arranges two sides separately: what the hub can serve and what already lies in the folder.
 * It then calls an entry point of AsrModels and judges it by the returned models, the files left
 * behind, the number of requests and the captured log. Because the sides are separate, a set that
 * is placed but not served shows that a load stayed local. A derived fixture does the same for
 * loads from a folder outside the default models root.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "TdtTestSupport.h"
#include "aurivox/asr/AsrModelsError.h"
#include "aurivox/asr/parakeet/AsrModels.h"
#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/HFClient.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "platform/coreml/MLModelError.h"
#include "platform/foundation/FileIO.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using aurivox::testing::LogCapture;
using aurivox::testing::occurrences;
using aurivox::testing::tdtModel;
using mirelo::testing::thrownBy;
using platform::coreml::MLComputeUnits;
using platform::foundation::FileIO;

namespace {

namespace fs = std::filesystem;

// The prefix carries the level and the category, so a match also proves which component logged the
// message. Callers pass just the fixed start of a message where the text of an error follows it.
std::string hubWarning(const std::string& message) { return "[WARN] [Aurivox.DownloadUtils] " + message; }
std::string setWarning(const std::string& message) { return "[WARN] [Aurivox.AsrModels] " + message; }

// A served hub holding the generated set of each version, and the models folder of a
// temporary home.
class AsrModelLoading : public aurivox::testing::RepositoryHubTest {
protected:
    // The folder name a version has in the models root is also its name under the test sets, so v2
    // is read from sets/parakeet-tdt-0.6b-v2.
    static fs::path generatedSet(AsrModelVersion version) { return tdtModel("sets/" + folderName(version)); }

    // Publishes the version's set at revision main, the revision that repo(version) reports. Only
    // the top level is walked: a directory is handed over whole as a bundle, while a plain file
    // such as the vocabulary is put by its content.
    void serve(AsrModelVersion version) {
        const std::string repository(repo(version).rawValue());
        for (const auto& item : fs::directory_iterator(generatedSet(version))) {
            const std::string name = item.path().filename().string();
            if (item.is_directory()) {
                files.putFolder(repository, "main", name, item.path());
            } else {
                files.put(repository, "main", name, FileIO::read(item.path()));
            }
        }
    }
    // All three bundles hold the same joint model under different names. That is enough here,
    // since the test that serves them checks that a head is loaded and stored, not what it
    // computes.
    void serveCtcRepository() {
        for (const char* bundle : {"MelSpectrogram.mlmodelc", "AudioEncoder.mlmodelc", "CtcHead.mlmodelc"})
            files.putFolder("Orvella/parakeet-ctc-110m-coreml", "main", bundle, tdtModel("scripted_joint.mlmodelc"));
    }
    // The version's generated set copied into a folder.
    static void place(AsrModelVersion version, const fs::path& at) {
        // Only the parent is created, because the recursive copy makes the target folder itself.
        // The copy does not overwrite, so the target must not already hold files of the set.
        fs::create_directories(at.parent_path());
        fs::copy(generatedSet(version), at, fs::copy_options::recursive);
    }
    // Swaps a bundle for one that exists but cannot be opened. The old bundle must go first, since
    // the copy would fail on files already there. Removing a path that does not exist is no error,
    // so this also works after a test has deleted the bundle.
    static void breakBundle(const fs::path& bundle) {
        fs::remove_all(bundle);
        fs::create_directories(bundle.parent_path());
        fs::copy(tdtModel("broken.mlmodelc"), bundle, fs::copy_options::recursive);
    }
    fs::path defaultFolder(AsrModelVersion version) const { return defaultRoot() / folderName(version); }
    // Must equal the root AsrModels derives when it is given no directory. The download test below
    // compares the two.
    fs::path defaultRoot() const { return temp / "data" / "Aurivox" / "Models"; }

    // Loads with int8 and the standard configuration from an explicit folder. The fixture's config
    // is read at the moment of the call, so a test that changes it, as the stall test does with
    // stallWindow, must do so beforehand.
    AsrModels loadDefault(AsrModelVersion version,
                          std::optional<MLComputeUnits> encoderUnits = std::nullopt) {
        return AsrModels::load(defaultFolder(version), std::nullopt, version, ParakeetEncoderPrecision::int8,
                               encoderUnits, {}, {}, config);
    }
};

// Nothing is served, so the set on disk is the sole source and the request count of zero confirms
// it. The two leading nullopts select the default folder and the default configuration.
TEST_F(AsrModelLoading, ACompleteFolderLoadsWithoutARequestAndWithItsComputeUnits) {
    place(AsrModelVersion::v2, defaultFolder(AsrModelVersion::v2));
    LogCapture log;
    const AsrModels models = AsrModels::downloadAndLoad(std::nullopt, std::nullopt, AsrModelVersion::v2,
                                                        ParakeetEncoderPrecision::int8, MLComputeUnits::cpuAndGPU, {},
                                                        {}, config);
    const std::string logged = log.release();
    EXPECT_EQ(files.requests(), 0);
    EXPECT_EQ(models.version, AsrModelVersion::v2);
    // Without a fused encoder the preprocessor is pinned to the CPU. The explicit cpuAndGPU
    // reaches the encoder alone, while decoder and joint keep the general cpuAndNeuralEngine.
    EXPECT_EQ(models.preprocessor->configuration().computeUnits, MLComputeUnits::cpuOnly);
    EXPECT_EQ(models.encoder->configuration().computeUnits, MLComputeUnits::cpuAndGPU);
    EXPECT_EQ(models.decoder->configuration().computeUnits, MLComputeUnits::cpuAndNeuralEngine);
    EXPECT_EQ(models.joint->configuration().computeUnits, MLComputeUnits::cpuAndNeuralEngine);
    EXPECT_TRUE(models.joint->configuration().allowLowPrecisionAccumulationOnGPU);
    EXPECT_FALSE(models.ctcHead);
    EXPECT_EQ(models.vocabulary.size(), 1024u);
    // The stored configuration is the general one, so the encoder's override does not show up in
    // it.
    EXPECT_EQ(models.configuration.computeUnits, MLComputeUnits::cpuAndNeuralEngine);
    for (const char* line : {"ASR models already present at: ",
                             "Loaded Preprocessor.mlmodelc with compute units: cpuOnly",
                             "Loaded Encoder.mlmodelc with compute units: cpuAndGPU", "Loaded JointDecision.mlmodelc",
                             "Successfully loaded all ASR models with optimized compute units"})
        EXPECT_NE(logged.find(line), std::string::npos) << line << "\n" << logged;

    // A value with no named enumerator does not stop the load. It appears in the log by its
    // number, here unknown(9).
    LogCapture unknown;
    loadDefault(AsrModelVersion::v2, static_cast<MLComputeUnits>(9));
    const std::string unknownLogged = unknown.release();
    EXPECT_NE(unknownLogged.find("Loaded Encoder.mlmodelc with compute units: unknown(9)"), std::string::npos);
}

TEST_F(AsrModelLoading, DownloadFetchesThePrecisionsEncoderIntoTheDefaultFolder) {
    serve(AsrModelVersion::v3);
    const fs::path target = AsrModels::download(std::nullopt, false, AsrModelVersion::v3, ParakeetEncoderPrecision::int4,
                                                recordProgress(), {}, config);
    EXPECT_EQ(target, defaultFolder(AsrModelVersion::v3));
    EXPECT_TRUE(fs::exists(target / "EncoderInt4.mlmodelc" / "model.onnx"));
    // Encoder_v2.mlmodelc is the encoder of int8V2. Its absence shows that int4 fetched its own
    // bundle and not that of another precision.
    EXPECT_FALSE(fs::exists(target / "Encoder_v2.mlmodelc"));
    EXPECT_TRUE(fs::exists(target / "parakeet_vocab.json"));
    EXPECT_FALSE(progress.empty());
    EXPECT_TRUE(AsrModels::modelsExist(target, AsrModelVersion::v3, ParakeetEncoderPrecision::int4));

    // The count is taken after the download, so finding it unchanged below means the load itself
    // asked the hub for nothing.
    const int requests = files.requests();
    const AsrModels models = AsrModels::load(target, std::nullopt, AsrModelVersion::v3, ParakeetEncoderPrecision::int4,
                                             std::nullopt, {}, {}, config);
    EXPECT_EQ(files.requests(), requests);
    // The shape identifies the bundle that was opened. Encoder.mlmodelc of the same version
    // reports {1, 1024, 188}, as the last test in this suite expects.
    EXPECT_EQ(models.encoder->modelDescription().outputDescriptionsByName.at("encoder").multiArrayConstraint->shape,
              (std::vector<std::int64_t>{1, 188, 1024}));  // the time-major variant
    EXPECT_EQ(models.vocabulary.size(), 8192u);
}

// Follows one recovery: the joint fails to open, the cached folder is deleted, the repository is
// fetched again and the load is retried. The set must be served as well as placed, or the retry
// would have nothing to fetch.
TEST_F(AsrModelLoading, ACorruptJointIsPurgedOnceAndTheEarlierModelsAreKept) {
    serve(AsrModelVersion::v2);
    const fs::path folder = defaultFolder(AsrModelVersion::v2);
    place(AsrModelVersion::v2, folder);
    breakBundle(folder / "JointDecision.mlmodelc");
    LogCapture log;
    const AsrModels models = loadDefault(AsrModelVersion::v2);
    const std::string logged = log.release();
    EXPECT_EQ(occurrences(logged, hubWarning("First load failed: ")), 1) << logged;
    EXPECT_TRUE(models.preprocessor && models.encoder && models.decoder && models.joint);
    EXPECT_EQ(models.vocabulary.size(), 1024u);  // fetched again with the repository
    EXPECT_TRUE(fs::exists(folder / "parakeet_vocab.json"));
    const auto requested = files.fileRequests();
    // The joint existed on disk before the load, although broken, so a request for its file proves
    // that the replacement came from the hub.
    EXPECT_NE(std::find(requested.begin(), requested.end(), "JointDecision.mlmodelc/model.onnx"), requested.end());
    EXPECT_EQ(occurrences(logged, "Deleting cache and re-downloading\u2026"), 1);
    // One log line for two attempts means the preprocessor opened in the first attempt is reused
    // in the second. Reloading everything after the purge would make the count 2.
    EXPECT_EQ(occurrences(logged, "Loaded Preprocessor.mlmodelc with compute units"), 1);
}

// The hub does hold the set, so zero requests are due to offline mode and not to missing content.
// Recovery would delete the folder before fetching, which offline would lose a set that cannot be
// replaced.
TEST_F(AsrModelLoading, OfflineALoadFailureLeavesTheFolder) {
    serve(AsrModelVersion::v2);
    const fs::path folder = defaultFolder(AsrModelVersion::v2);
    place(AsrModelVersion::v2, folder);
    breakBundle(folder / "JointDecision.mlmodelc");
    HFClient::setOfflineMode(true);
    LogCapture log;
    // The caller gets the model's own error, not a DownloadError about the blocked download.
    EXPECT_THROW(loadDefault(AsrModelVersion::v2), platform::coreml::MLModelError);
    const std::string logged = log.release();
    EXPECT_EQ(occurrences(logged, hubWarning("Offline mode: load failed and re-download blocked. ")), 1) << logged;
    EXPECT_EQ(logged.find("First load failed"), std::string::npos);
    // The intact bundles are still there, so no purge took place.
    EXPECT_TRUE(fs::exists(folder / "Preprocessor.mlmodelc" / "model.onnx"));
    EXPECT_EQ(files.requests(), 0);
}

TEST_F(AsrModelLoading, AStalledTransferGetsNoSecondAttempt) {
    serve(AsrModelVersion::v2);
    const fs::path folder = defaultFolder(AsrModelVersion::v2);
    place(AsrModelVersion::v2, folder);
    // The bundle is removed and not broken, so the load has to fetch it and the failure arises in
    // the transfer, not in opening a model.
    fs::remove_all(folder / "JointDecision.mlmodelc");
    // The 700 ms delay must exceed the stall window, or the transfer would complete and no error
    // would be thrown. Both are set before the load begins.
    config.stallWindow = 0.2;
    files.delayFiles(std::chrono::milliseconds(700));
    LogCapture log;
    const auto error = thrownBy<DownloadError>([&] { loadDefault(AsrModelVersion::v2); });
    const std::string logged = log.release();
    EXPECT_EQ(error.kind(), DownloadError::Kind::stalled);
    // A stall counts as a transient network error, which takes another branch than a corrupt
    // model: it is reported once, without a purge or a second attempt.
    EXPECT_EQ(occurrences(logged, hubWarning("Load failed with transient network error; preserving model cache for "
                                             "resume. ")),
              1)
        << logged;
    EXPECT_EQ(logged.find("First load failed"), std::string::npos);
    // The bundles already on disk survive, so a later load has just the missing one to fetch.
    EXPECT_TRUE(fs::exists(folder / "Encoder.mlmodelc" / "model.onnx"));
}

// The head is added to the folder by hand. The next test shows that a missing one is fetched, so
// zero requests here mean the local copy takes precedence.
TEST_F(AsrModelLoading, TheFusedSetTakesALocalCtcHeadWithoutAskingTheHub) {
    const fs::path folder = defaultFolder(AsrModelVersion::tdtCtc110m);
    place(AsrModelVersion::tdtCtc110m, folder);
    fs::copy(tdtModel("scripted_joint.mlmodelc"), folder / "CtcHead.mlmodelc", fs::copy_options::recursive);
    LogCapture log;
    const AsrModels models = loadDefault(AsrModelVersion::tdtCtc110m);
    const std::string logged = log.release();
    // This version's encoder is fused, so there is no separate encoder model. The preprocessor
    // then runs on cpuAndNeuralEngine and not on cpuOnly as in a split set.
    EXPECT_FALSE(models.encoder);
    EXPECT_FALSE(models.usesSplitFrontend());
    EXPECT_EQ(models.preprocessor->configuration().computeUnits, MLComputeUnits::cpuAndNeuralEngine);
    // An assertion that ends the test, because the following lines dereference the head.
    ASSERT_TRUE(models.ctcHead);
    EXPECT_EQ(models.ctcHead->configuration().computeUnits, MLComputeUnits::cpuAndNeuralEngine);
    // The head does not take over the general configuration, under which the joint of the v2 test
    // has this flag set.
    EXPECT_FALSE(models.ctcHead->configuration().allowLowPrecisionAccumulationOnGPU);
    EXPECT_EQ(files.requests(), 0);
    EXPECT_NE(logged.find("[Beta] Loaded CTC head model from local directory"), std::string::npos);
}

// The fused set itself is on disk and is not served. The head comes from a different repository.
TEST_F(AsrModelLoading, TheFusedSetFetchesItsCtcHeadFromTheCtcRepository) {
    serveCtcRepository();
    place(AsrModelVersion::tdtCtc110m, defaultFolder(AsrModelVersion::tdtCtc110m));
    const AsrModels models = loadDefault(AsrModelVersion::tdtCtc110m);
    EXPECT_TRUE(models.ctcHead);
    // The fetched head is stored in its own repository's folder, a sibling of the fused set's
    // folder under the models root.
    EXPECT_TRUE(fs::exists(defaultRoot() / "parakeet-ctc-110m-coreml" / "CtcHead.mlmodelc" / "model.onnx"));
}

// The head is optional: failing to fetch it leaves ctcHead empty and the load still returns the
// other models.
TEST_F(AsrModelLoading, AnUnreachableHubLeavesTheFusedSetWithoutACtcHead) {
    place(AsrModelVersion::tdtCtc110m, defaultFolder(AsrModelVersion::tdtCtc110m));
    registry.emplace("REGISTRY_URL", "http://127.0.0.1:1");  // nothing listens there
    LogCapture log;
    const AsrModels models = loadDefault(AsrModelVersion::tdtCtc110m);
    const std::string logged = log.release();
    EXPECT_FALSE(models.ctcHead);
    EXPECT_TRUE(models.preprocessor && models.decoder && models.joint);
    // One failure gives two warnings. The download layer classes it as transient, and AsrModels
    // then reports that it goes on without a head.
    EXPECT_EQ(occurrences(logged, setWarning("CTC head model not available: ")), 1) << logged;
    EXPECT_EQ(occurrences(logged, hubWarning("Load failed with transient network error")), 1) << logged;
}

TEST_F(AsrModelLoading, AMissingVocabularyIsFetchedDirectlyAndOfflineThatFails) {
    const fs::path folder = defaultFolder(AsrModelVersion::v2);
    place(AsrModelVersion::v2, folder);
    fs::remove(folder / "parakeet_vocab.json");
    // The hub offers this one file. Its two pieces differ from the 1024 of the generated set, so
    // the comparison of the content below shows that the file was really fetched.
    files.put("Orvella/parakeet-tdt-0.6b-v2-coreml", "main", "parakeet_vocab.json", R"(["a", "b"])");

    HFClient::setOfflineMode(true);
    // All bundles are present, so the download gets as far as the vocabulary and fails there with
    // networkDisabled, writing no file.
    const auto offline = thrownBy<DownloadError>([&] {
        AsrModels::download(std::nullopt, false, AsrModelVersion::v2, ParakeetEncoderPrecision::int8, {}, {}, config);
    });
    EXPECT_EQ(offline.kind(), DownloadError::Kind::networkDisabled);
    EXPECT_FALSE(fs::exists(folder / "parakeet_vocab.json"));
    // Has to be switched back before the second download, which needs the hub.
    HFClient::setOfflineMode(false);

    LogCapture log;
    AsrModels::download(std::nullopt, false, AsrModelVersion::v2, ParakeetEncoderPrecision::int8, {}, {}, config);
    const std::string logged = log.release();
    // Exactly one file request over both attempts: the bundles on disk were not fetched again, and
    // the offline attempt requested no file.
    EXPECT_EQ(files.fileRequests(), (std::vector<std::string>{"parakeet_vocab.json"}));
    EXPECT_EQ(FileIO::read(folder / "parakeet_vocab.json"), R"(["a", "b"])");
    EXPECT_NE(logged.find("Vocabulary parakeet_vocab.json missing after model download; fetching directly"),
              std::string::npos);
    // The document is 10 bytes long, so its size in whole kilobytes is logged as 0.
    EXPECT_NE(logged.find("Downloaded vocabulary parakeet_vocab.json (0 KB)"), std::string::npos);
}

// The counterpart of the previous test. download repairs a missing vocabulary, while load throws
// modelNotFound before it sends any request.
TEST_F(AsrModelLoading, LoadNeverFetchesAMissingVocabulary) {
    const fs::path folder = defaultFolder(AsrModelVersion::v2);
    place(AsrModelVersion::v2, folder);
    fs::remove(folder / "parakeet_vocab.json");
    const auto error = thrownBy<AsrModelsError>([&] { loadDefault(AsrModelVersion::v2); });
    EXPECT_EQ(error.errorCase(), AsrModelsError::Case::modelNotFound);
    EXPECT_EQ(files.requests(), 0);
}

TEST_F(AsrModelLoading, ForceRemovesTheSetsFolderButNeverAnotherTarget) {
    serve(AsrModelVersion::v2);
    const fs::path folder = defaultFolder(AsrModelVersion::v2);
    place(AsrModelVersion::v2, folder);
    // A marker that belongs to no set. Were the files merely overwritten, it would survive, so its
    // absence shows that force removed the whole folder.
    FileIO::write(folder / "stale.txt", "old");
    AsrModels::download(std::nullopt, true, AsrModelVersion::v2, ParakeetEncoderPrecision::int8, {}, {}, config);
    EXPECT_FALSE(fs::exists(folder / "stale.txt"));
    EXPECT_TRUE(fs::exists(folder / "JointDecision.mlmodelc" / "model.onnx"));
    // The v2 set has four bundles and a vocabulary, so a full fetch needs at least five file
    // requests.
    EXPECT_GT(files.fileRequests().size(), 4u);

    // A target that is only a folder of the user's: the set goes beside it.
    const fs::path mine = temp / "mine" / "downloads";
    fs::create_directories(mine);
    FileIO::write(mine / "keep.txt", "mine");
    // The call returns the directory it was given, not the folder it filled. With
    // temp/mine/downloads as target, the set lands in temp/mine/parakeet-tdt-0.6b-v2, and force
    // does not touch the target. modelsExist accepts the same directory because it looks beside it
    // too.
    EXPECT_EQ(AsrModels::download(mine, true, AsrModelVersion::v2, ParakeetEncoderPrecision::int8, {}, {}, config), mine);
    EXPECT_EQ(FileIO::read(mine / "keep.txt"), "mine");
    EXPECT_TRUE(AsrModels::modelsExist(mine, AsrModelVersion::v2, ParakeetEncoderPrecision::int8));
    EXPECT_TRUE(fs::exists(temp / "mine" / "parakeet-tdt-0.6b-v2" / "Decoder.mlmodelc"));
}

// Loads from a folder that neither bears a set's name nor lies in the default root. loadLocal gets
// no hub config from these tests.
class LocalLoad : public AsrModelLoading {
protected:
    fs::path folder = temp / "local";
    // Writes an array whose index is the piece's id: a count of 2 gives ["p0","p1"]. Call it after
    // place, whose copy fails on a file that already exists.
    void writePieces(int count) {
        std::string json = "[";
        for (int i = 0; i < count; ++i) json += (i ? ",\"p" : "\"p") + std::to_string(i) + "\"";
        FileIO::write(folder / "parakeet_vocab.json", json + "]");
    }
};

// The blank id of v3 is 8192, so ids 0 to 8191 must all have a piece. With 8191 pieces the last id
// is 8190 and 8191 is missing, one short of the limit.
TEST_F(LocalLoad, EveryPieceBelowTheBlankIdMustBeThere) {
    place(AsrModelVersion::v3, folder);
    writePieces(8191);
    const auto error = thrownBy<AsrModelsError>([&] { AsrModels::loadLocal(folder, AsrModelVersion::v3); });
    EXPECT_EQ(error.message(), "Local vocabulary must contain every token before the blank ID");

    writePieces(8192);
    // The caller's configuration reaches the encoder and the joint, but the preprocessor of a
    // split set stays on the CPU even when the GPU is asked for.
    platform::coreml::MLModelConfiguration configuration{MLComputeUnits::cpuAndGPU, false};
    const AsrModels models = AsrModels::loadLocal(folder, AsrModelVersion::v3, configuration);
    EXPECT_EQ(models.vocabulary.size(), 8192u);
    EXPECT_EQ(models.preprocessor->configuration().computeUnits, MLComputeUnits::cpuOnly);
    EXPECT_EQ(models.encoder->configuration().computeUnits, MLComputeUnits::cpuAndGPU);
    EXPECT_FALSE(models.joint->configuration().allowLowPrecisionAccumulationOnGPU);
    EXPECT_FALSE(models.ctcHead);
    EXPECT_EQ(files.requests(), 0);
}

// A head found in the folder is loaded even for v2, which is not a fused version.
TEST_F(LocalLoad, ReadsTheFolderItselfWithAnyCtcHead) {
    place(AsrModelVersion::v2, folder);
    fs::copy(tdtModel("scripted_joint.mlmodelc"), folder / "CtcHead.mlmodelc", fs::copy_options::recursive);
    EXPECT_TRUE(AsrModels::loadLocal(folder, AsrModelVersion::v2).ctcHead);

    // A missing bundle and a broken one fail differently: the first is modelNotFound with the
    // exact path, the second is the error raised on opening the model.
    fs::remove_all(folder / "Decoder.mlmodelc");
    const auto error = thrownBy<AsrModelsError>([&] { AsrModels::loadLocal(folder, AsrModelVersion::v2); });
    EXPECT_EQ(error.errorCase(), AsrModelsError::Case::modelNotFound);
    EXPECT_EQ(error.location(), folder / "Decoder.mlmodelc");

    breakBundle(folder / "Decoder.mlmodelc");
    EXPECT_THROW(AsrModels::loadLocal(folder, AsrModelVersion::v2), platform::coreml::MLModelError);
}

// isModelValid takes no folder, so it looks in the default one and answers false while that is
// empty. The broken joint still exists as a bundle, so a check of presence alone would pass it.
TEST_F(AsrModelLoading, ValidationOpensEveryModelOfTheDefaultFolder) {
    EXPECT_FALSE(AsrModels::isModelValid(AsrModelVersion::tdtJa));
    place(AsrModelVersion::tdtJa, defaultFolder(AsrModelVersion::tdtJa));
    EXPECT_TRUE(AsrModels::isModelValid(AsrModelVersion::tdtJa));
    breakBundle(defaultFolder(AsrModelVersion::tdtJa) / "Jointerv2.mlmodelc");
    LogCapture log;
    EXPECT_FALSE(AsrModels::isModelValid(AsrModelVersion::tdtJa));
    // The log names the model's role, Joint, and not its file, which is Jointerv2.mlmodelc for
    // this version.
    EXPECT_NE(log.release().find("[ERROR] [Aurivox.AsrModels] Model validation failed: Joint - "), std::string::npos);
}

TEST_F(AsrModelLoading, TheConvenienceEntriesLoadTheirFolders) {
    place(AsrModelVersion::v3, defaultFolder(AsrModelVersion::v3));
    EXPECT_EQ(AsrModels::loadFromCache(std::nullopt, AsrModelVersion::v3, std::nullopt, {}, {}, config)
                  .encoder->modelDescription()
                  .outputDescriptionsByName.at("encoder")
                  .multiArrayConstraint->shape,
              (std::vector<std::int64_t>{1, 1024, 188}));  // always Encoder.mlmodelc
    // No version is passed and the result is v3, which is therefore the default of this entry.
    EXPECT_EQ(AsrModels::loadWithAutoRecovery(std::nullopt, std::nullopt, std::nullopt, {}, {}, config).version,
              AsrModelVersion::v3);
    EXPECT_EQ(files.requests(), 0);
}

}  // namespace
