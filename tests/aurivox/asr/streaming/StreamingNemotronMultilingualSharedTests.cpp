/*
 * Checks the way a set of multilingual models reaches the recognizers that use it: found in the
 * cache or fetched from a hub, its tokenizer examined, then loaded once for several consumers.
 * Manager::downloadVariant chooses a folder by language and chunk length, Manager::preloadShared
 * turns such a folder into a set, and loadFromShared gives a recognizer its own stream state on
 * top of the common models. The hub tests count requests and listings, which tells an answer from
 * the cache apart from a download.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "MultilingualTestSupport.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/download/HFClient.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using namespace aurivox::testing;
using mirelo::testing::thrownBy;
using platform::coreml::MLComputeUnits;
using platform::foundation::FileIO;
using Manager = StreamingNemotronMultilingualAsrManager;
using Probe = StreamingNemotronMultilingualAsrManagerProbe;
namespace fs = std::filesystem;

namespace {

using MultilingualShared = MultilingualTest;

// A set needs a way to decode: a fused model, or the bare decoder and joint together. The batched
// joint is an extra on top of the bare pair and can't stand on a fused model alone.
TEST_F(MultilingualShared, TheOptionalModelsDecideWhetherASetIsMade) {
    const struct {
        const char* name;
        // Bundle name in the folder, mapped to the test model that is put there.
        std::map<std::string, std::string> add;
        std::vector<std::string> remove;
        const char* error;  // nullptr: a set is made
        // Whether the log must say that only the fused path is available, which holds when the
        // bare pair is left out.
        bool lean;
    } cases[] = {
        {"fused only", {}, {"decoder.mlmodelc", "joint.mlmodelc"}, nullptr, true},
        {"bare only", {}, {"decoder_joint.mlmodelc"}, nullptr, false},
        {"decoder only", {}, {"decoder_joint.mlmodelc", "joint.mlmodelc"},
         "No decode path in <folder>: provide a fused decoder_joint (B1/B3) or both bare decoder.mlmodelc + "
         "joint.mlmodelc.", false},
        {"fused and batched", {{"joint_noencproj_batched.mlmodelc", "joint_noencproj_batched"}},
         {"decoder.mlmodelc", "joint.mlmodelc"},
         "Smart-spec asset joint_noencproj_batched present but bare decoder/joint missing \u2014 K=4 needs both. "
         "Either add them or remove the smart-spec asset.", false},
        {"bare and batched", {{"joint_noencproj_batched.mlmodelc", "joint_noencproj_batched"}},
         {"decoder_joint.mlmodelc"}, nullptr, false},
    };
    for (const auto& c : cases) {
        // Each case gets its own folder under temp, so bundles removed for one case are still
        // there for the next.
        const fs::path folder = multilingualFolder(temp / c.name, c.add, c.remove);
        LogCapture log;
        if (c.error) {
            std::string expected = c.error;
            // The message names the folder, whose path is known only at run time, so the eight
            // characters of the placeholder are replaced. Messages without it stay as they are.
            if (const auto at = expected.find("<folder>"); at != std::string::npos) expected.replace(at, 8, folder.string());
            EXPECT_EQ(std::string(thrownBy<ASRError>([&] { Manager::preloadShared(folder); }).what()),
                      "ASR processing failed: " + expected) << c.name;
            continue;
        }
        const auto shared = Manager::preloadShared(folder);
        const std::string logged = log.release();
        EXPECT_TRUE(shared.encoder) << c.name;
        EXPECT_FALSE(shared.encoderIsStateful);
        EXPECT_EQ(logged.find("Lean B1 ship: bare decoder/joint omitted; using fused decode path only.") !=
                      std::string::npos,
                  c.lean)
            << c.name;
        EXPECT_NE(logged.find("Shared models preload complete \u2014 ready for N consumers"), std::string::npos);
    }

    // The batched joint's compute units are worked out before its files are looked for.
    LogCapture overrideLog;
    // This folder has no batched joint, yet the override is logged, which shows the order of the
    // two steps. The value is given in small letters and reported in capitals.
    Manager::preloadShared(multilingualFolder(temp / "plain"), std::nullopt,
                           platform::foundation::FixedEnvironment{{"AURIVOX_JOINT_BATCHED_CU", "cpu"}});
    const std::string overrideLines = overrideLog.release();
    EXPECT_NE(overrideLines.find("AURIVOX_JOINT_BATCHED_CU=CPU \u2192 MLComputeUnits.0"), std::string::npos)
        << overrideLines;

    // At most one fused model; the missing metadata and encoder are said.
    const auto all = Manager::preloadShared(multilingualFolder(
        temp / "all", {{"decoder_joint_argmax.mlmodelc", "decoder_joint_argmax"},
                       {"decoder_joint_noencproj.mlmodelc", "decoder_joint_noencproj"}}));
    EXPECT_TRUE(all.decoderJointArgmax);
    EXPECT_FALSE(all.decoderJointNoEncProj || all.decoderJoint);
    const fs::path none = multilingualFolder(temp / "none", {}, {"metadata.json"});
    EXPECT_EQ(std::string(thrownBy<ASRError>([&] { Manager::preloadShared(none); }).what()),
              "ASR processing failed: metadata.json not found at " + (none / "metadata.json").string() + ".");
    // Both accepted encoder forms are named in the message, because either would have been enough.
    const fs::path noEncoder = multilingualFolder(temp / "no_encoder", {}, {"encoder.mlmodelc"});
    EXPECT_EQ(std::string(thrownBy<ASRError>([&] { Manager::preloadShared(noEncoder); }).what()),
              "ASR processing failed: Neither encoder.mlmodelc nor encoder.mlpackage found in " + noEncoder.string());
}

TEST_F(MultilingualShared, ConsumersShareModelsNotState) {
    // The stateful encoder is put in under the usual encoder name, so it has to be recognized by
    // its content and not by its file name.
    const fs::path folder = multilingualFolder(temp / "set", {{"encoder.mlmodelc", "encoder_stateful"},
                                                              {"joint_noencproj_batched.mlmodelc", "joint_noencproj_batched"}});
    // The batched override is worked out for the set.
    const auto shared = Manager::preloadShared(
        folder, std::nullopt, platform::foundation::FixedEnvironment{{"AURIVOX_JOINT_BATCHED_CU", "cpu"}});
    EXPECT_TRUE(shared.encoderIsStateful);
    // The override reaches the batched joint alone; the decoder keeps the units it would have had.
    EXPECT_EQ(shared.jointNoEncProjBatched->configuration().computeUnits, MLComputeUnits::cpuOnly);
    EXPECT_EQ(shared.decoder->configuration().computeUnits, MLComputeUnits::cpuAndNeuralEngine);

    Manager first, second;
    // Setting the language may choose a prompt itself, so 9 is set again afterwards. The
    // recognizer thus enters loadFromShared with a prompt that is surely not the default, and the
    // 101 below must come from loading. The language, in contrast, survives.
    second.setPromptId(9);
    second.setLanguage("de");
    second.setPromptId(9);
    first.loadFromShared(shared);
    second.loadFromShared(shared);
    EXPECT_EQ(second.promptId(), 101) << "the prompt goes back to the default";
    EXPECT_EQ(Probe::currentLanguageCode(second), "de");
    const auto a = Probe::loadedModels(first);
    const auto b = Probe::loadedModels(second);
    // Equal pointers mean one loaded model for both recognizers, while the caches and decoder
    // states below must be different objects.
    EXPECT_EQ(a.encoder, b.encoder);
    EXPECT_EQ(a.decoder, shared.decoder);
    EXPECT_EQ(a.batchedK, 4);
    EXPECT_TRUE(a.stepBuffers);
    EXPECT_TRUE(Probe::hasEncoderState(first));
    EXPECT_NE(Probe::cacheLen(first), Probe::cacheLen(second));
    EXPECT_NE(Probe::hState(first), Probe::hState(second));

    // 0.32 + 0.8 = 1.12 seconds fill exactly one chunk, so the word is decoded without a call to
    // finish().
    first.process(tones({{200, 0.32}, {0, 0.8}}));
    EXPECT_EQ(first.getPartialTranscript(), "t200");
    EXPECT_EQ(second.getPartialTranscript(), "") << "streaming one leaves the other";
    // Cleaning up one consumer must leave the models usable for the other, which decodes its first
    // audio only after this.
    first.cleanup();
    second.process(tones({{300, 0.32}, {0, 0.8}}));
    EXPECT_EQ(second.finish(), "t300");
}

// A code is judged by how it begins, whatever its case, separator or region, so "english" goes the
// same way as "EN-US". Everything else, a single letter and the empty string included, falls to
// the multilingual folder; so does "nl", although Dutch is written in Latin letters.
TEST(MultilingualLanguageGroups, FiveLatinLanguagesAndTheRest) {
    for (const char* code : {"EN-US", "pt-BR", "de_CH", "english", "es", "fr", "it"})
        EXPECT_EQ(Manager::languageDirectory(code), "latin") << code;
    for (const char* code : {"ja", "zh", "", "nl", "e"}) EXPECT_EQ(Manager::languageDirectory(code), "multilingual") << code;
}

// The metadata says which id is the blank. A tokenizer is defective when a second id also carries
// "<blank>", as 1024 does beside 13087.
TEST(MultilingualDefectCheck, OnlyAnotherIdForBlankIsADefect) {
    mirelo::testing::TempDir temp;
    // Written once for the whole table; each case replaces only the tokenizer.
    FileIO::write(temp / "metadata.json", R"({"blank_idx": 13087})");
    const struct {
        const char* tokenizer;
        bool corrupt;
    } cases[] = {
        {R"({"13087": "<blank>", "1": "a"})", false},
        {R"({"13087": "<blank>", "1024": "<blank>"})", true},
        {R"({"13087": "<blank>", "+1024": "<blank>"})", true},
        {R"({"13087": "<blank>", "x": "<blank>"})", false},
        {R"({"1024": "<blank>", "2": 7})", false},
        {R"([1])", false},
        {R"({"1024": )", false},
    };
    for (const auto& c : cases) {
        FileIO::write(temp / "tokenizer.json", c.tokenizer);
        EXPECT_EQ(Manager::tokenizerHasCorruptBlankEntry(temp / "tokenizer.json", temp / "metadata.json"), c.corrupt)
            << c.tokenizer;
    }
    // Without the metadata there is no blank id to compare with, and without the tokenizer nothing
    // to examine. Both give false, so a file that can't be read doesn't count as defective.
    FileIO::write(temp / "tokenizer.json", R"({"1024": "<blank>"})");
    EXPECT_FALSE(Manager::tokenizerHasCorruptBlankEntry(temp / "tokenizer.json", temp / "missing.json"));
    EXPECT_FALSE(Manager::tokenizerHasCorruptBlankEntry(temp / "missing.json", temp / "metadata.json"));
}

// The hub serving the multilingual repository's latin/1120ms folder, with packages beside the
// bundles and a tokenizer.json whose "<blank>" is listed twice.
class MultilingualHub : public RepositoryHubTest {
protected:
    static constexpr const char* repository = "Orvella/Nemotron-3.5-ASR-Streaming-Multilingual-0.6b-CoreML";

    // Serves every file of the test set under the given subfolder. An empty tokenizer leaves the
    // set's own file; any other text is put under the same path after it.
    void serveVariant(const std::string& sub, const std::string& tokenizer = "") {
        for (const auto& item : fs::recursive_directory_iterator(multilingualSet())) {
            // The walk also yields the directories, which have no content to read.
            if (!item.is_regular_file()) continue;
            // Hub paths use forward slashes on every platform, hence generic_string().
            const std::string relative = item.path().lexically_relative(multilingualSet()).generic_string();
            files.put(repository, "main", sub + "/" + relative, FileIO::read(item.path()));
        }
        // A package beside the compiled bundle of the same name, there to show that a download
        // leaves it out.
        files.putFolder(repository, "main", sub + "/decoder.mlpackage", multilingualSet() / "decoder.mlmodelc");
        if (!tokenizer.empty()) files.put(repository, "main", sub + "/tokenizer.json", tokenizer);
    }
    // Downloads into the fixture's models folder and records progress, so a test can see whether
    // anything was transferred.
    fs::path download(const std::string& language, int chunkMs) {
        return Manager::downloadVariant(language, chunkMs, models, recordProgress(), config);
    }
    std::string fixedTokenizer() const { return FileIO::read(multilingualSet() / "tokenizer.json"); }
};

TEST_F(MultilingualHub, AVariantArrivesWithoutPackagesAndIsThenUsedFromTheCache) {
    serveVariant("latin/1120ms");
    // A second variant is on offer, so that the check of the listings below can show that only the
    // requested folder is looked at.
    serveVariant("multilingual/1120ms");
    const fs::path folder = download("fr", 1120);
    EXPECT_EQ(folder, models / "nemotron-multilingual" / "latin" / "1120ms");
    EXPECT_TRUE(fs::exists(folder / "encoder.mlmodelc" / "model.onnx"));
    EXPECT_TRUE(fs::exists(folder / "tokenizer.json"));
    EXPECT_FALSE(fs::exists(folder / "decoder.mlpackage"));
    EXPECT_FALSE(progress.empty());
    for (const auto& listing : files.listings()) EXPECT_EQ(listing.find("multilingual/1120ms"), std::string::npos);

    // A sound cache asks nothing, also offline.
    const int requests = files.requests();
    progress.clear();
    // Offline mode belongs to the class and not to one client, so it is switched off again before
    // the later downloads.
    HFClient::setOfflineMode(true);
    LogCapture log;
    // Another language of the same group leads to the same folder, so "pt-BR" finds what "fr" has
    // downloaded.
    EXPECT_EQ(download("pt-BR", 1120), folder);
    const std::string logged = log.release();
    EXPECT_EQ(files.requests(), requests);
    EXPECT_TRUE(progress.empty());
    EXPECT_NE(logged.find("Using cached multilingual variant at " + folder.string()), std::string::npos) << logged;
    HFClient::setOfflineMode(false);

    // Without a folder of the caller's: the user's models folder.
    const fs::path defaults = Manager::downloadVariant("zh", 1120, std::nullopt, {}, config);
    EXPECT_EQ(defaults, temp / "data" / "Aurivox" / "Models" / "nemotron-multilingual" / "multilingual" / "1120ms");
    // "de" belongs to the latin group as well, so this loads the set from the folder already
    // filled.
    const auto shared = Manager::downloadAndPreloadShared("de", 1120, models, std::nullopt, {}, config);
    EXPECT_TRUE(shared.decoderJoint);
}

TEST_F(MultilingualHub, ADefectiveTokenizerIsFetchedAgainAndKeptWhenTheHubFails) {
    serveVariant("latin/560ms");
    const fs::path folder = download("en", 560);
    // The blank appears under 1024 and again under 7, which is the defect the check looks for.
    const std::string defective = R"({"1024": "<blank>", "7": "<blank>", "200": "\u2581t200"})";
    FileIO::write(folder / "tokenizer.json", defective);
    // A backup left over from an earlier attempt; it must not get in the way of the repair, which
    // uses the same name.
    FileIO::write(folder / "tokenizer.json.corrupt", "old");

    LogCapture log;
    // The bundles are already there, so the repair concerns the tokenizer alone and the path
    // returned is the same as before.
    EXPECT_EQ(download("en", 560), folder);
    const std::string logged = log.release();
    EXPECT_EQ(FileIO::read(folder / "tokenizer.json"), fixedTokenizer());
    EXPECT_FALSE(fs::exists(folder / "tokenizer.json.corrupt"));
    EXPECT_NE(logged.find("[WARN] [Aurivox.NemotronMultilingualStreaming] Cached tokenizer.json at " +
                          (folder / "tokenizer.json").string() +
                          " has a corrupt duplicate '<blank>' entry \u2014 re-downloading the fixed file"),
              std::string::npos)
        << logged;
    EXPECT_NE(logged.find("Repaired tokenizer.json for latin/560ms"), std::string::npos) << logged;

    // The hub gone: the cached copy comes back, with a warning, and the folder is returned.
    FileIO::write(folder / "tokenizer.json", defective);
    hub.stop();
    LogCapture down;
    EXPECT_EQ(download("en", 560), folder);
    const std::string lines = down.release();
    // A defective tokenizer is still better than none, so the set aside copy returns to its place,
    // byte for byte, and no backup is left behind.
    EXPECT_EQ(FileIO::read(folder / "tokenizer.json"), defective);
    EXPECT_FALSE(fs::exists(folder / "tokenizer.json.corrupt"));
    EXPECT_NE(lines.find("Could not re-download tokenizer.json ("), std::string::npos) << lines;
    EXPECT_NE(lines.find("); keeping the cached copy"), std::string::npos) << lines;

    // A fresh download that fails is thrown.
    EXPECT_ANY_THROW(download("ja", 560));
}

}  // namespace
