/*
 * Checks how a set of CTC models is named, found, downloaded and loaded, and how its vocabulary
 * file is read. The hub fixture serves the repository and counts requests, so the tests can tell a
 * set taken from disk from one that was fetched. The download and load calls work with a folder
 * named after the repository, while the direct load reads exactly the folder it is given. Offline
 * mode and environment variables are shared by the whole process, so tests that change them
 * restore them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "CtcTestSupport.h"
#include "aurivox/asr/AsrModelsError.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcModels.h"
#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/HFClient.h"
#include "aurivox/shared/download/LogCapture.h"
#include "platform/coreml/MLModelError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/JsonError.h"
#include "support/ScopedEnv.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using aurivox::testing::LogCapture;
using mirelo::testing::thrownBy;
using platform::coreml::MLComputeUnits;
using platform::foundation::FileIO;

namespace {

namespace fs = std::filesystem;

// Looks for a substring, so an expected message may be cut short before a path.
bool ctcModelsContains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// An info line as the system log echoes it to standard error.
std::string info(const std::string& message) { return ":CtcModels] " + message; }

TEST(CtcModelVariant, NamesItsRepositoryAndFolder) {
    struct Row {
        CtcModelVariant variant;
        const char* raw;
        const char* display;
        const char* repository;
        const char* folder;
    };
    const Row rows[] = {
        {CtcModelVariant::ctc110m, "ctc110m", "Parakeet CTC 110M (hybrid)", "Orvella/parakeet-ctc-110m-coreml",
         "parakeet-ctc-110m-coreml"},
        {CtcModelVariant::ctc06b, "ctc06b", "Parakeet CTC 0.6B (pure)", "Orvella/parakeet-ctc-0.6b-coreml",
         "parakeet-ctc-0.6b-coreml"},
    };
    // The default cache folder depends on this variable, so the override has to stay in place for
    // the whole loop; ctc110m then resolves to /data/Aurivox/Models/parakeet-ctc-110m-coreml.
    mirelo::testing::ScopedEnv data{"XDG_DATA_HOME", "/data"};
    for (const auto& row : rows) {
        EXPECT_EQ(row.variant.rawValue(), row.raw);
        EXPECT_EQ(CtcModelVariant::fromRawValue(row.raw), row.variant);
        EXPECT_EQ(row.variant.displayName(), row.display);
        EXPECT_EQ(row.variant.repo().rawValue(), row.repository);
        EXPECT_EQ(row.variant.repo().folderName(), row.folder);
        EXPECT_EQ(CtcModels::defaultCacheDirectory(row.variant), fs::path("/data/Aurivox/Models") / row.folder);
    }
    // Raw values are matched with their case, and an unknown one gives no variant instead of a
    // default.
    EXPECT_EQ(CtcModelVariant::fromRawValue("CTC110M"), std::nullopt);
    EXPECT_EQ(CtcModelVariant::fromRawValue(""), std::nullopt);
    // The order of allCases is part of what is checked, with ctc110m first.
    EXPECT_EQ(CtcModelVariant::allCases[0], CtcModelVariant::ctc110m);
    EXPECT_EQ(CtcModelVariant::allCases[1], CtcModelVariant::ctc06b);
}

using CtcModelSet = aurivox::testing::CtcHubTest;

TEST_F(CtcModelSet, APresentSetMakesNoRequestAndLoadsForTheNeuralEngine) {
    // The hub could deliver the files, so a count of zero requests shows that the set on disk was
    // enough and not that there was nothing to fetch.
    serveCtc();
    placeCtc(defaultCtcFolder());
    LogCapture log;
    // Without a folder the call falls back on the default one for the variant, which was filled
    // just above.
    const CtcModels models = CtcModels::downloadAndLoad(std::nullopt, CtcModelVariant::ctc110m, config);
    const std::string logged = log.release();
    EXPECT_EQ(files.requests(), 0);
    EXPECT_EQ(models.variant, CtcModelVariant::ctc110m);
    EXPECT_EQ(models.configuration.computeUnits, MLComputeUnits::cpuAndNeuralEngine);
    EXPECT_TRUE(models.configuration.allowLowPrecisionAccumulationOnGPU);
    // The compute units are checked on each loaded model as well as on the returned configuration,
    // since the two could drift apart.
    for (const auto& model : {models.melSpectrogram, models.encoder}) {
        ASSERT_TRUE(model);
        EXPECT_EQ(model->configuration().computeUnits, MLComputeUnits::cpuAndNeuralEngine);
    }
    EXPECT_EQ(models.vocabulary.size(), 32u);
    // U+2581 is the mark SentencePiece puts where a word begins, so id 1 is a bare word start and
    // id 31 is "the" opening a word.
    EXPECT_EQ(models.vocabulary.at(1), "\u2581");
    EXPECT_EQ(models.vocabulary.at(31), "\u2581the");
    const std::string folder = defaultCtcFolder().string();
    EXPECT_TRUE(ctcModelsContains(logged, info("Preparing CTC models (Parakeet CTC 110M (hybrid)) at: " + folder)));
    EXPECT_TRUE(ctcModelsContains(logged, info("CTC models already present at: " + folder)));
    EXPECT_TRUE(ctcModelsContains(logged, info("Loading CTC models (Parakeet CTC 110M (hybrid)) from: " + folder)));
    EXPECT_TRUE(ctcModelsContains(logged, info("Loaded CTC vocabulary with 32 tokens from " + folder + "/vocab.json")));
    EXPECT_TRUE(ctcModelsContains(logged, info("Successfully loaded CTC models (Parakeet CTC 110M (hybrid)) and vocabulary")));
    // That message belongs to a real download, as the next test shows, and must not appear when
    // the set was already there.
    EXPECT_FALSE(ctcModelsContains(logged, "Successfully downloaded"));
}

TEST_F(CtcModelSet, AnEmptyCacheDownloadsTheWholeRepository) {
    serveCtc();
    LogCapture log;
    // The third argument is the force flag; with false, an existing complete set would be kept.
    EXPECT_EQ(CtcModels::download(std::nullopt, CtcModelVariant::ctc110m, false, config), defaultCtcFolder());
    const std::string logged = log.release();
    EXPECT_TRUE(CtcModels::modelsExist(defaultCtcFolder()));
    EXPECT_TRUE(fs::exists(defaultCtcFolder() / "tokenizer.json"));
    EXPECT_TRUE(ctcModelsContains(logged, info("Successfully downloaded CTC models (Parakeet CTC 110M (hybrid))")));
}

TEST_F(CtcModelSet, ASetLackingOnlyItsVocabularyFetchesIt) {
    serveCtc();
    placeCtc(defaultCtcFolder());
    fs::remove(defaultCtcFolder() / "vocab.json");
    // A set counts as present only with its vocabulary, even when both model bundles are in place.
    EXPECT_FALSE(CtcModels::modelsExist(defaultCtcFolder()));

    // The switch is static and outlives the test, so it is turned off again below; otherwise later
    // downloads would be refused too.
    HFClient::setOfflineMode(true);
    EXPECT_EQ(thrownBy<DownloadError>([&] { CtcModels::download(std::nullopt, CtcModelVariant::ctc110m, false, config); })
                  .kind(),
              DownloadError::Kind::networkDisabled);
    HFClient::setOfflineMode(false);

    CtcModels::download(std::nullopt, CtcModelVariant::ctc110m, false, config);
    // Only the vocabulary travels: the bundles in place are kept.
    EXPECT_EQ(files.fileRequests(), (std::vector<std::string>{"vocab.json"}));
    EXPECT_TRUE(CtcModels::modelsExist(defaultCtcFolder()));
}

TEST_F(CtcModelSet, ForceReplacesTheSetButSparesAFolderNamedOtherwise) {
    serveCtc();
    placeCtc(defaultCtcFolder());
    // A file of the test's own marks the old folder. Its disappearance shows that force removes
    // the folder itself and does not merely overwrite the files in it.
    FileIO::write(defaultCtcFolder() / "stale.txt", "old");
    CtcModels::download(std::nullopt, CtcModelVariant::ctc110m, true, config);
    EXPECT_FALSE(fs::exists(defaultCtcFolder() / "stale.txt"));
    EXPECT_TRUE(CtcModels::modelsExist(defaultCtcFolder()));
    // More than the vocabulary has to travel this time, unlike the repair of a set that lacks one
    // file.
    EXPECT_GT(files.fileRequests().size(), 4u);

    // When the given folder does not bear the repository's name, the set lives in a sibling that
    // does. The call still returns the given folder, so a caller must not expect to find the
    // models inside it.
    const fs::path mine = modelsRoot() / "mine";
    fs::create_directories(mine);
    FileIO::write(mine / "keep.txt", "mine");
    // Without this the requests of the first forced download would satisfy the count below.
    files.resetCounts();
    EXPECT_EQ(CtcModels::download(mine, CtcModelVariant::ctc110m, true, config), mine);
    EXPECT_EQ(FileIO::read(mine / "keep.txt"), "mine");
    EXPECT_GT(files.fileRequests().size(), 4u);  // the set beside it was removed and fetched again
    EXPECT_TRUE(CtcModels::modelsExist(defaultCtcFolder()));
}

TEST_F(CtcModelSet, LoadTakesTheModelsBesideAFolderNamedOtherwiseButItsOwnVocabulary) {
    placeCtc(defaultCtcFolder());
    const fs::path custom = modelsRoot() / "custom";
    fs::create_directories(custom);
    // A single entry that the placed set does not have, so the result tells which of the two
    // vocabularies was read.
    FileIO::write(custom / "vocab.json", R"({"5": "x"})");
    const CtcModels models = CtcModels::load(custom, CtcModelVariant::ctc110m, config);
    EXPECT_EQ(files.requests(), 0);
    EXPECT_TRUE(models.melSpectrogram && models.encoder);
    // One entry and not 32: the vocabulary is taken from the given folder and is not merged with
    // the one beside the models.
    EXPECT_EQ(models.vocabulary, (CtcModels::Vocabulary{{5, "x"}}));
}

// Adds a complete set in a folder whose name is not that of a repository. A direct load must find
// the models there, where an ordinary load would look beside it.
class DirectLoad : public CtcModelSet {
protected:
    fs::path folder = temp / "direct";
    void SetUp() override {
        // The base set-up runs first, so that what it prepares is ready when the set is placed.
        CtcModelSet::SetUp();
        placeCtc(folder);
    }
};

TEST_F(DirectLoad, LoadsTheFolderWithItsComputeUnits) {
    LogCapture log;
    // The placed set loads as ctc06b here and as ctc110m in the tests below, so the variant does
    // not decide which file names are looked up.
    const CtcModels models = CtcModels::loadDirect(folder, CtcModelVariant::ctc06b);
    const std::string logged = log.release();
    EXPECT_EQ(models.variant, CtcModelVariant::ctc06b);
    EXPECT_EQ(models.encoder->configuration().computeUnits, MLComputeUnits::cpuAndNeuralEngine);
    EXPECT_EQ(models.vocabulary.size(), 32u);
    EXPECT_TRUE(ctcModelsContains(logged, info("Loading CTC models directly from: " + folder.string())));
    EXPECT_TRUE(ctcModelsContains(logged, info("Loaded MelSpectrogram directly from: " + folder.string())));
    EXPECT_TRUE(ctcModelsContains(logged, info("Loaded AudioEncoder directly from: " + folder.string())));
    EXPECT_TRUE(ctcModelsContains(logged, info("CTC models loaded with computeUnits: cpuAndNeuralEngine")));
    EXPECT_TRUE(ctcModelsContains(logged, info("Successfully loaded CTC models directly (32 vocab tokens)")));
}

TEST_F(DirectLoad, FailsAtTheFirstMissingPieceInOrder) {
    struct Row {
        const char* removed;
        const char* name;
        bool melLoaded;
    };
    // The pieces are tried in this order: mel model, encoder, vocabulary. With the first one
    // missing, the message about a loaded mel model must be absent; with a later one missing, it
    // must already have been written.
    const Row rows[] = {{"MelSpectrogram.mlmodelc", "MelSpectrogram", false},
                        {"AudioEncoder.mlmodelc", "AudioEncoder", true},
                        {"vocab.json", "vocab.json", true}};
    for (const auto& row : rows) {
        // The folder is rebuilt for each row, so that exactly one piece is missing and not those
        // of earlier rows as well.
        fs::remove_all(folder);
        placeCtc(folder);
        // The model bundles are directories and the vocabulary is a plain file; remove_all handles
        // both, while remove would fail on a directory that is not empty.
        fs::remove_all(folder / row.removed);
        LogCapture log;
        const auto error = thrownBy<AsrModelsError>([&] { CtcModels::loadDirect(folder, CtcModelVariant::ctc110m); });
        const std::string logged = log.release();
        EXPECT_EQ(error.errorCase(), AsrModelsError::Case::modelNotFound) << row.name;
        // The error names a model without its .mlmodelc ending, while its location carries the
        // full file name.
        EXPECT_EQ(error.message(), row.name);
        EXPECT_EQ(error.location(), folder / row.removed);
        EXPECT_EQ(std::string(error.what()),
                  std::string("ASR model '") + row.name + "' not found at: " + (folder / row.removed).string());
        EXPECT_EQ(ctcModelsContains(logged, "Loaded MelSpectrogram directly"), row.melLoaded) << row.name;
    }
}

TEST_F(DirectLoad, ABundleThatDoesNotLoadIsCompiledAndItsErrorPassesOn) {
    const fs::path scratch = temp / "scratch";
    // The folder must exist beforehand, because is_empty at the end throws on a missing path.
    fs::create_directories(scratch);
    // Temporary files are steered into a folder of the test's own before the load begins; only
    // then does an empty folder afterwards show that the compiled copy was cleared away.
    mirelo::testing::ScopedEnv tmp{"TMPDIR", scratch.string()};
    // Only the encoder is spoilt, so the mel model loads first and its message is expected below.
    FileIO::write(folder / "AudioEncoder.mlmodelc" / "model.onnx", "not a network");
    LogCapture log;
    // The error of the model layer arrives as it is and is not turned into an AsrModelsError,
    // unlike a missing piece or a malformed vocabulary.
    thrownBy<platform::coreml::MLModelError>([&] { CtcModels::loadDirect(folder, CtcModelVariant::ctc110m); });
    const std::string logged = log.release();
    EXPECT_TRUE(ctcModelsContains(logged, info("Loaded MelSpectrogram directly from: ")));
    EXPECT_TRUE(ctcModelsContains(logged, info("Direct load failed, attempting compilation...")));
    EXPECT_TRUE(fs::is_empty(scratch));  // no compiled copy is left behind
}

TEST_F(DirectLoad, AVocabularyWithANumberValueFails) {
    // One value that is not a string fails the whole vocabulary, although the entry for id 0 is
    // well formed.
    FileIO::write(folder / "vocab.json", R"({"0": "a", "1": 2})");
    const auto error = thrownBy<AsrModelsError>([&] { CtcModels::loadDirect(folder, CtcModelVariant::ctc110m); });
    EXPECT_EQ(error.errorCase(), AsrModelsError::Case::loadingFailed);
    EXPECT_EQ(std::string(error.what()),
              "Failed to load ASR models: Invalid CTC vocab.json at " + (folder / "vocab.json").string());
}

TEST(CtcVocabulary, KeysAreDecimalIdsAndOtherShapesFail) {
    mirelo::testing::TempDir temp;
    struct Row {
        const char* json;
        std::optional<CtcModels::Vocabulary> vocabulary;  // none: loadingFailed
    };
    // A bad key and a bad value are treated differently. Keys that are not whole decimal numbers,
    // such as "x", " 4" or "1.0", are dropped, as is 99999999999, which exceeds the 32-bit limit
    // of 2147483647; a sign is accepted, so "+3" becomes 3. A value that is not a string fails the
    // load, and so does an object left without a usable key.
    const Row rows[] = {
        {R"({"0": "a", "x": "b", "-1": "c"})", CtcModels::Vocabulary{{0, "a"}, {-1, "c"}}},
        {R"({"+3": "p", " 4": "q", "5 ": "r", "1.0": "s", "": "t"})", CtcModels::Vocabulary{{3, "p"}}},
        {R"({"99999999999": "big", "1": "b"})", CtcModels::Vocabulary{{1, "b"}}},
        {R"({"0": "a", "1": 2})", std::nullopt},
        {R"({"x": "a"})", std::nullopt},
        {R"({})", std::nullopt},
        {R"(["a", "b"])", std::nullopt},
        {R"("a")", std::nullopt},
    };
    for (const auto& row : rows) {
        // The loader takes the folder and not the file, so each row overwrites the same
        // vocab.json.
        FileIO::write(temp / "vocab.json", row.json);
        if (row.vocabulary) {
            EXPECT_EQ(CtcModels::loadVocabulary(temp.path()), *row.vocabulary) << row.json;
        } else {
            EXPECT_EQ(thrownBy<AsrModelsError>([&] { CtcModels::loadVocabulary(temp.path()); }).errorCase(),
                      AsrModelsError::Case::loadingFailed)
                << row.json;
        }
    }
    // Two keys for one id: one of the two pieces is kept.
    FileIO::write(temp / "vocab.json", R"({"7": "p", "007": "q"})");
    // Leading zeros do not count, so "007" and "7" both become id 7. The test accepts either
    // piece, so code that uses the vocabulary cannot rely on which one is kept.
    const auto twice = CtcModels::loadVocabulary(temp.path());
    ASSERT_EQ(twice.size(), 1u);
    EXPECT_TRUE(twice.at(7) == "p" || twice.at(7) == "q");

    // Text cut off in the middle is not JSON at all, and the parser's own error comes through;
    // loadingFailed is kept for valid JSON of the wrong shape.
    FileIO::write(temp / "vocab.json", "{\"0\": ");
    thrownBy<platform::foundation::JsonError>([&] { CtcModels::loadVocabulary(temp.path()); });
}

}  // namespace
