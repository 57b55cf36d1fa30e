/*
 * Checks how a model repository is listed, filtered and copied into its cache folder. A test hub
 * serves the files and records listings, file requests and byte ranges; after ModelHub::download
 * each test compares those records with the tree on disk, the progress reports and the log. The
 * order of steps is part of what is checked: offline mode and the listing come before any change
 * to the cache, the revision marker decides whether old files stay, and missing names are reported
 * last. A table at the end covers the rule that picks paths from a listing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/ModelHub.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "platform/foundation/CancellationError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using aurivox::testing::LogCapture;
using aurivox::testing::occurrences;
using aurivox::testing::patternBody;
using mirelo::testing::thrownBy;
using platform::foundation::FileIO;
using platform::foundation::Json;

namespace {

namespace fs = std::filesystem;

// Two repositories serve as samples: the diarizer, pinned to a commit and laid out from its root,
// and the 160ms variant of a larger repository, which follows "main" and lives in a sub path.
class RepositoryDownload : public aurivox::testing::RepositoryHubTest {
protected:
    fs::path diarizerFolder() const { return models / "speaker-diarization"; }
    fs::path eouFolder() const { return models / "parakeet-eou-streaming" / "160ms"; }

    void downloadDiarizer(const std::set<std::string>& additional = {}) {
        // Progress reports pile up in `progress` from call to call, so a test that downloads twice
        // clears it in between.
        ModelHub::download(Repo::diarizer, models, std::nullopt, additional, config, recordProgress());
    }

    // The files below a folder, by their relative paths.
    static std::vector<std::string> tree(const fs::path& folder) {
        // Directory iteration has no fixed order, so the paths are sorted before they are
        // compared. Folders are left out, which means an empty one does not show up. The folder
        // has to exist, because the iterator throws otherwise.
        std::vector<std::string> out;
        for (const auto& item : fs::recursive_directory_iterator(folder)) {
            if (item.is_regular_file()) out.push_back(item.path().lexically_relative(folder).generic_string());
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(RepositoryDownload, FetchesTheRequiredFilesOfAPinnedRepositoryOneAfterAnother) {
    serveDiarizer();
    LogCapture log;
    downloadDiarizer();
    const std::string logged = log.release();

    // Five served files and the marker, which is written locally and not requested.
    EXPECT_EQ(tree(diarizerFolder()),
              (std::vector<std::string>{".aurivox-revision", "config.json", "pyannote_segmentation.mlmodelc/metadata.json",
                                        "pyannote_segmentation.mlmodelc/model.onnx", "wespeaker_v2.mlmodelc/model.onnx",
                                        "wespeaker_v2.mlmodelc/weights/weight.bin"}));
    EXPECT_EQ(FileIO::read(diarizerFolder() / ".aurivox-revision"), std::string(diarizerCommit) + "\n");
    EXPECT_EQ(FileIO::read(diarizerFolder() / "pyannote_segmentation.mlmodelc" / "model.onnx"),
              FileIO::read(testModel("scale_add.mlmodelc") / "model.onnx"));
    // Folders that hold nothing required are skipped while listing, and not only when files are
    // picked.
    for (const auto& listing : files.listings()) EXPECT_EQ(listing.find("unused"), std::string::npos) << listing;
    EXPECT_EQ(files.fileRequests().size(), 5u);

    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), (DownloadProgress{0, DownloadPhase::listing()}));
    // A download fills the lower half of the range; the upper half is left for compiling when a
    // load follows.
    EXPECT_EQ(progress.back(), (DownloadProgress{0.5, DownloadPhase::downloading(5, 5)}));
    double last = 0;
    for (const auto& report : progress) {
        EXPECT_LE(report.fractionCompleted, 0.5);
        if (report.phase.kind() == DownloadPhase::Kind::downloading) {
            // Progress must not run backwards; the small tolerance allows for rounding in the
            // floating-point sums.
            EXPECT_GE(report.fractionCompleted, last - 1e-12);
        }
        last = report.fractionCompleted;
    }
    for (const char* line : {"Downloading speaker-diarization from HuggingFace...", "Found 5 files to download",
                             "Downloaded 5/5 files", "Downloaded all required models for speaker-diarization"})
        EXPECT_EQ(occurrences(logged, std::string(":DownloadUtils] ") + line), 1) << line << "\n" << logged;
}

TEST_F(RepositoryDownload, ACompleteCacheCostsOneListingAndNoFileRequest) {
    serveDiarizer();
    downloadDiarizer();
    // One pass over the repository may take several listing requests, so the number is measured
    // here and expected to double below.
    const size_t listings = files.listings().size();
    const size_t requests = files.fileRequests().size();
    progress.clear();
    LogCapture log;
    downloadDiarizer();
    const std::string logged = log.release();
    EXPECT_EQ(files.fileRequests().size(), requests);
    EXPECT_EQ(files.listings().size(), 2 * listings);
    // With nothing to transfer, the listing report is the only one; there is no closing report at
    // 0.5.
    EXPECT_EQ(progress, (std::vector<DownloadProgress>{{0, DownloadPhase::listing()}}));
    EXPECT_NE(logged.find("Found 5 files to download"), std::string::npos);
    EXPECT_EQ(logged.find("Downloaded 5/5"), std::string::npos);
    // The final line appears even when every file was already there, unlike the count of
    // downloaded files.
    EXPECT_NE(logged.find("Downloaded all required models for speaker-diarization"), std::string::npos);
}

TEST_F(RepositoryDownload, AFailedTransferKeepsWhatArrivedAndTheNextCallResumes) {
    serveDiarizer();
    const std::string weights = "wespeaker_v2.mlmodelc/weights/weight.bin";
    // A 404 on a single file ends the call as downloadFailed.
    files.failWith(weights, 404);
    const auto error = thrownBy<DownloadError>([&] { downloadDiarizer(); });
    EXPECT_EQ(error.kind(), DownloadError::Kind::downloadFailed);
    // Files are fetched one after another, so the bundle listed earlier is complete when the
    // weights fail.
    EXPECT_TRUE(fs::exists(diarizerFolder() / "pyannote_segmentation.mlmodelc" / "model.onnx"));
    EXPECT_FALSE(fs::exists(diarizerFolder() / weights));

    // An interrupted transfer of the weights: its first 1000 bytes and the server's validator.
    files.failWith(weights, 0);
    // The partial file lies beside its target under the same name with .partial added, and the
    // validator beside that. Both are needed to continue: one gives the offset, the other ties the
    // bytes to the server's version of the file.
    FileIO::write(diarizerFolder() / (weights + ".partial"), patternBody(3000).substr(0, 1000));
    FileIO::write(diarizerFolder() / (weights + ".partial.etag"), "\"v1\"");
    const size_t before = files.fileRequests().size();
    downloadDiarizer();
    const auto requests = files.fileRequests();
    // An ASSERT, because the lines below read the last element.
    ASSERT_EQ(requests.size(), before + 1) << "only the weights are fetched again";
    EXPECT_EQ(requests.back(), weights);
    // Bytes 0 to 999 are on disk, so the request starts at offset 1000 and asks for the remaining
    // 2000.
    EXPECT_EQ(files.ranges().back(), "bytes=1000-");
    // Comparing the whole content shows that the kept part and the fetched part were joined
    // without a gap or an overlap.
    EXPECT_EQ(FileIO::read(diarizerFolder() / weights), patternBody(3000));
    EXPECT_FALSE(fs::exists(diarizerFolder() / (weights + ".partial")));
}

TEST_F(RepositoryDownload, APinnedRevisionWithAnotherMarkerIsFetchedAgainFromScratch) {
    serveDiarizer();
    fs::create_directories(diarizerFolder() / "pyannote_segmentation.mlmodelc");
    FileIO::write(diarizerFolder() / ".aurivox-revision", "0123456789abcdef\n");
    // Has the name of a required file, so going by names alone would keep it; only the marker
    // shows that it belongs to another revision.
    FileIO::write(diarizerFolder() / "pyannote_segmentation.mlmodelc" / "model.onnx", "an older network");
    // The repository has no such file. Its removal shows that the folder is emptied and not just
    // written over.
    FileIO::write(diarizerFolder() / "stale.bin", "left over");
    downloadDiarizer();
    EXPECT_FALSE(fs::exists(diarizerFolder() / "stale.bin"));
    EXPECT_EQ(FileIO::read(diarizerFolder() / "pyannote_segmentation.mlmodelc" / "model.onnx"),
              FileIO::read(testModel("scale_add.mlmodelc") / "model.onnx"));
    EXPECT_EQ(FileIO::read(diarizerFolder() / ".aurivox-revision"), std::string(diarizerCommit) + "\n");
    EXPECT_EQ(files.fileRequests().size(), 5u);
}

TEST_F(RepositoryDownload, AFailedListingLeavesTheCacheAlone) {
    fs::create_directories(diarizerFolder());
    // This marker would normally get the folder emptied. That kept.bin survives shows the listing
    // has to succeed before anything is deleted.
    FileIO::write(diarizerFolder() / ".aurivox-revision", "other\n");
    FileIO::write(diarizerFolder() / "kept.bin", "x");
    EXPECT_ANY_THROW(downloadDiarizer());  // the hub has no such repository: 404 on the listing
    EXPECT_TRUE(fs::exists(diarizerFolder() / "kept.bin"));
}

TEST_F(RepositoryDownload, HostileListedPathsAreNeverFetchedOrWritten) {
    serveDiarizer();
    // An absolute path, a climb out of the folder, a climb hidden behind a required bundle's name,
    // a leading dot and an empty path. The third resolves to ../evil.json although it starts like
    // a wanted file, so a check of the beginning alone would accept it.
    for (const char* path : {"/tmp/evil.json", "../evil.json", "pyannote_segmentation.mlmodelc/../../evil.json",
                             "./evil.json", ""}) {
        files.listExtra(diarizerRepo, diarizerCommit, "", Json{{"type", "file"}, {"path", path}, {"size", 4}});
    }
    // A folder entry would lead to a further listing rather than to a file request, so the
    // listings are checked as well.
    files.listExtra(diarizerRepo, diarizerCommit, "", Json{{"type", "directory"}, {"path", "../up"}});
    downloadDiarizer();
    for (const auto& request : files.fileRequests()) EXPECT_EQ(request.find("evil"), std::string::npos) << request;
    for (const auto& listing : files.listings()) EXPECT_EQ(listing.find("up"), std::string::npos) << listing;
    EXPECT_FALSE(fs::exists(temp / "evil.json"));
    EXPECT_FALSE(fs::exists(models / "evil.json"));
    // The five regular files and the marker, counted from the models root so that a stray file
    // beside the repository's folder would show too.
    EXPECT_EQ(tree(models).size(), 6u);
}

TEST_F(RepositoryDownload, NothingIsWrittenThroughALinkLeadingOutOfTheCacheFolder) {
    serveDiarizer();
    const fs::path elsewhere = temp / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directories(diarizerFolder());
    // The marker has to match, or the folder would be emptied and the link would be gone before
    // the download reaches it.
    FileIO::write(diarizerFolder() / ".aurivox-revision", std::string(diarizerCommit) + "\n");
    // Seen by name, the bundle's files lie inside the cache folder; only resolving the link shows
    // that they would land elsewhere.
    fs::create_directory_symlink(elsewhere, diarizerFolder() / "wespeaker_v2.mlmodelc");
    LogCapture log;
    downloadDiarizer();
    const std::string logged = log.release();
    EXPECT_TRUE(fs::is_empty(elsewhere));
    // The skipped file leaves a warning with its listed path, and the call still returns normally.
    EXPECT_NE(logged.find("[WARN] [Aurivox.DownloadUtils] Skipping listed path outside " + diarizerFolder().string() +
                          ": wespeaker_v2.mlmodelc/model.onnx"),
              std::string::npos)
        << logged;
    // The path is rejected before the transfer, so the file is not even requested.
    for (const auto& request : files.fileRequests()) EXPECT_FALSE(request.starts_with("wespeaker")) << request;
}

TEST_F(RepositoryDownload, ASubPathRepositoryLaysFilesDownWithoutItAndFindsRootFiles) {
    serveEou();
    LogCapture log;
    ModelHub::download(Repo::parakeetEou160, models, std::nullopt, {}, config, recordProgress());
    const std::string logged = log.release();
    // The sub path is already part of the cache folder, so 160ms/decoder.mlmodelc/model.onnx is
    // stored as decoder.mlmodelc/model.onnx below it.
    EXPECT_EQ(tree(eouFolder()),
              (std::vector<std::string>{"config.json", "decoder.mlmodelc/model.onnx", "empty.json",
                                        "joint_decision.mlmodelc/model.onnx", "streaming_encoder.mlmodelc/model.onnx",
                                        "vocab.json"}));
    EXPECT_EQ(FileIO::read(eouFolder() / "vocab.json"), "[\"a\",\"b\"]");
    EXPECT_EQ(FileIO::read(eouFolder() / "empty.json"), "");
    // This repository follows "main", which leaves no marker.
    EXPECT_FALSE(fs::exists(eouFolder() / ".aurivox-revision"));
    const auto requests = files.fileRequests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "160ms/empty.json"), 0) << "an empty file needs no request";
    // vocab.json lies at the hub's root, outside 160ms, and is requested there under its bare
    // name.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "vocab.json"), 1);
    for (const auto& listing : files.listings()) {
        EXPECT_EQ(listing.find("320ms"), std::string::npos) << listing;
        EXPECT_EQ(listing.find("unused"), std::string::npos) << listing;
    }
    // The empty file counts as one of the six although it is created without a request.
    EXPECT_NE(logged.find("Found 6 files to download"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Downloaded 6/6 files"), std::string::npos) << logged;
}

TEST_F(RepositoryDownload, ARequiredNameTheHubDoesNotHaveIsNamedAtTheEnd) {
    serveEou();
    const auto error = thrownBy<DownloadError>([&] {
        // Neither extra name exists on the hub. The error names a/missing.json, the first in
        // sorted order, although it is given second.
        ModelHub::download(Repo::parakeetEou160, models, std::nullopt, {"sub/x.json", "a/missing.json"}, config);
    });
    EXPECT_EQ(error.kind(), DownloadError::Kind::modelNotFound);
    EXPECT_EQ(error.path(), "a/missing.json");
    EXPECT_EQ(error.errorDescription(), "Model file not found: a/missing.json");
    // The check for missing names comes after the transfers, so the files that do exist are in
    // place when the error is thrown.
    EXPECT_TRUE(fs::exists(eouFolder() / "vocab.json"));
}

TEST_F(RepositoryDownload, ProgressAndLogCountListPositionsNotTransfers) {
    serveDiarizer();
    // Adds c10.json to c29.json: twenty files on top of the usual five. They sort ahead of
    // config.json, so c10.json is the first entry and c16.json the seventh.
    for (int i = 0; i < 20; ++i) files.put(diarizerRepo, diarizerCommit, "c" + std::to_string(10 + i) + ".json", "{}");
    downloadDiarizer();  // 25 entries
    // Only the 7th entry in listing order (c16.json) is missing now.
    fs::remove(diarizerFolder() / "c16.json");
    progress.clear();
    LogCapture log;
    downloadDiarizer();
    const std::string logged = log.release();
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress.front(), (DownloadProgress{0, DownloadPhase::listing()}));
    // One file is transferred, but the report gives its place in the listing, 7 of 25.
    EXPECT_EQ(progress.back().phase, DownloadPhase::downloading(7, 25));
    // Leaves out the listing report at the front and the finished entry at the back. While the
    // seventh entry is running, six are behind it. Writing i + 1 < size avoids a subtraction on an
    // unsigned size.
    for (size_t i = 1; i + 1 < progress.size(); ++i)
        EXPECT_EQ(progress[i].phase, DownloadPhase::downloading(6, 25)) << "byte reports of the 7th entry";
    // The log gives a count at every tenth entry and at the last one, and 7 is neither.
    EXPECT_EQ(logged.find("Downloaded 7/25"), std::string::npos) << logged;

    fs::remove_all(diarizerFolder());
    progress.clear();
    LogCapture full;
    downloadDiarizer();
    const std::string all = full.release();
    for (const char* line : {"Downloaded 10/25 files", "Downloaded 20/25 files", "Downloaded 25/25 files"})
        EXPECT_NE(all.find(line), std::string::npos) << line;
    // The counts are 10, 20 and 25; the closing line about all required models begins with the
    // same word.
    EXPECT_EQ(occurrences(all, ":DownloadUtils] Downloaded "), 4) << all;  // three counts and the final line
    EXPECT_EQ(progress.back(), (DownloadProgress{0.5, DownloadPhase::downloading(25, 25)}));
}

TEST_F(RepositoryDownload, OfflineNothingHappensAtAll) {
    serveDiarizer();
    HFClient::setOfflineMode(true);
    LogCapture log;
    const auto error = thrownBy<DownloadError>([&] { downloadDiarizer(); });
    EXPECT_EQ(error.kind(), DownloadError::Kind::networkDisabled);
    EXPECT_EQ(error.errorDescription(), "Aurivox offline mode: download(speaker-diarization) blocked");
    EXPECT_EQ(log.release(), "");
    EXPECT_EQ(files.requests(), 0);
    EXPECT_TRUE(progress.empty());
    // The offline check comes first: there is no listing, no progress report and not even an empty
    // models folder.
    EXPECT_FALSE(fs::exists(models));
}

TEST_F(RepositoryDownload, CancellationStopsTheDownload) {
    serveDiarizer();
    std::stop_source stop;
    stop.request_stop();
    // The stop was requested before the call, so the download must notice it before its first file
    // request.
    EXPECT_THROW(ModelHub::download(Repo::diarizer, models, std::nullopt, {}, config, {}, std::nullopt,
                                    stop.get_token()),
                 platform::foundation::CancellationError);
    EXPECT_EQ(files.fileRequests().size(), 0u);
}

// One row of the table: the sub path and patterns a rule is built from, then a path to put to it.
// `path` is counted from the repository root, sub path included, and `isFolder` matters because
// folders and files are judged differently.
struct RuleCase {
    std::optional<std::string> subPath;
    std::vector<std::string> patterns;
    std::string path;
    bool isFolder;
    bool expected;
};

class IncludeRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(IncludeRule, DecidesLikeTheTable) {
    const RuleCase& c = GetParam();
    // repoIncludeRule returns a callable, so the rule is built once per row and applied at once to
    // the path and the folder flag.
    EXPECT_EQ(ModelHub::repoIncludeRule(c.subPath, c.patterns)(c.path, c.isFolder), c.expected)
        << c.path << (c.isFolder ? " (folder)" : " (file)");
}

// Patterns end in a slash for single files as well as for bundles, though the paths put to the
// rule carry none.
const std::vector<std::string> rootPatterns{"Encoder.mlmodelc/", "config.json/"};
// With a sub path the patterns include it, just as the listed paths do.
const std::vector<std::string> subPatterns{"160ms/encoder.mlmodelc/", "160ms/vocab.json/"};

// Without a sub path, unmatched .json and .txt files pass while README.md and model.bin do not.
// Under 160ms, weights.bin and tokens.model pass without a pattern but tokens.txt does not, and a
// .bin inside a bundle that was not asked for is refused. The folder 160ms itself must pass, or
// nothing below it would be reached. Without patterns everything passes, though a sub path still
// shuts out 320ms and the root's vocab.json.
INSTANTIATE_TEST_SUITE_P(
    RepositoryListing, IncludeRule,
    ::testing::Values(
        RuleCase{std::nullopt, rootPatterns, "Encoder.mlmodelc", true, true},
        RuleCase{std::nullopt, rootPatterns, "Encoder.mlmodelc/weights", true, true},
        RuleCase{std::nullopt, rootPatterns, "Decoder.mlmodelc", true, false},
        RuleCase{std::nullopt, rootPatterns, "Encoder.mlmodelc/weights/weight.bin", false, true},
        RuleCase{std::nullopt, rootPatterns, "config.json", false, true},
        RuleCase{std::nullopt, rootPatterns, "other.json", false, true},
        RuleCase{std::nullopt, rootPatterns, "notes.txt", false, true},
        RuleCase{std::nullopt, rootPatterns, "README.md", false, false},
        RuleCase{std::nullopt, rootPatterns, "model.bin", false, false},
        RuleCase{std::string("160ms"), subPatterns, "160ms/encoder.mlmodelc", true, true},
        RuleCase{std::string("160ms"), subPatterns, "160ms/decoder.mlmodelc", true, false},
        RuleCase{std::string("160ms"), subPatterns, "160ms/extra", true, true},
        RuleCase{std::string("160ms"), subPatterns, "160ms", true, true},
        RuleCase{std::string("160ms"), subPatterns, "320ms", true, false},
        RuleCase{std::string("160ms"), subPatterns, "160ms/encoder.mlmodelc/coremldata.bin", false, true},
        RuleCase{std::string("160ms"), subPatterns, "160ms/decoder.mlmodelc/coremldata.bin", false, false},
        RuleCase{std::string("160ms"), subPatterns, "160ms/vocab.json", false, true},
        RuleCase{std::string("160ms"), subPatterns, "160ms/weights.bin", false, true},
        RuleCase{std::string("160ms"), subPatterns, "160ms/tokens.model", false, true},
        RuleCase{std::string("160ms"), subPatterns, "160ms/tokens.txt", false, false},
        RuleCase{std::string("160ms"), subPatterns, "320ms/x.json", false, false},
        RuleCase{std::nullopt, {}, "anything/at/all", true, true},
        RuleCase{std::nullopt, {}, "README.md", false, true},
        RuleCase{std::string("160ms"), {}, "160ms/decoder.mlmodelc", true, true},
        RuleCase{std::string("160ms"), {}, "160ms/decoder.mlmodelc/coremldata.bin", false, true},
        RuleCase{std::string("160ms"), {}, "320ms/decoder.mlmodelc", true, false},
        RuleCase{std::string("160ms"), {}, "vocab.json", false, false}));

}  // namespace
