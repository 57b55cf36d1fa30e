/*
 * Downloads one folder of a repository with ModelHub::download from a scripted hub, and checks the
 * requests the hub saw against the files on disk, the progress reports and the log. A test fills
 * the hub, may delay or fail files, and then calls download(), which records progress in the
 * fixture. Progress and the hub's request counts add up over several downloads in one test, so a
 * test that compares runs clears them or works with the sums.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/ModelHub.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "platform/foundation/CancellationError.h"
#include "platform/foundation/FileIO.h"

using namespace aurivox;
using aurivox::testing::LogCapture;
using aurivox::testing::occurrences;
using aurivox::testing::patternBody;
using platform::foundation::FileIO;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Has to be the remote path that Repo::vad stands for, because the hub looks its files up by
// repository and revision.
constexpr const char* vadRepo = "Orvella/silero-vad-coreml";

class SubfolderDownload : public aurivox::testing::RepositoryHubTest {
protected:
    // Files keep their repository path below this folder, so voice(0) lands in to() / "voices" /
    // "v00.bin".
    fs::path to() const { return models / "silero-vad"; }

    // `count` files "voices/v00.bin", ... of 2000 bytes each.
    void serveVoices(int count) {
        // The index also goes into patternBody(), so a test that compares contents has to pass the
        // same index again.
        for (int i = 0; i < count; ++i) files.put(vadRepo, "main", voice(i), patternBody(2000, static_cast<char>(i)));
    }
    // The zero padding makes text order equal to number order for 0 to 99, which lets a test
    // compare paths with <= to tell which files come earlier.
    static std::string voice(int i) { return "voices/v" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".bin"; }

    void download(int width, const ModelHub::ShouldSkip& skip = {}, std::stop_token stop = {},
                  const std::string& subdirectory = "voices") {
        // The width stays in the shared config, so it also holds for later downloads in the same
        // test that use the config directly.
        config.maxConcurrentFiles = width;
        ModelHub::download(Repo::vad, subdirectory, to(), config, recordProgress(), skip, std::nullopt,
                           std::move(stop));
    }

    // Equal neighbours are allowed. An empty or single-entry list passes, so tests check the
    // number of reports or the last one separately.
    void expectMonotonic() {
        for (size_t i = 1; i < progress.size(); ++i)
            EXPECT_GE(progress[i].fractionCompleted, progress[i - 1].fractionCompleted) << "report " << i;
    }

    // The logger's tag in front pins the message to its start, so a text found in the middle of
    // another message does not count.
    static std::string info(const std::string& message) { return ":DownloadUtils] " + message; }
};

TEST_F(SubfolderDownload, NeverRunsMoreTransfersThanItsWidth) {
    serveVoices(10);
    // The delay keeps transfers open long enough to overlap; without it, a file could be finished
    // before the fourth one starts and the maximum of 4 would not be reached.
    files.delayFiles(250ms);
    LogCapture log;
    download(4);
    const std::string logged = log.release();
    EXPECT_EQ(files.maxFilesInFlight(), 4) << "the server saw four transfers at once, never more";
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(FileIO::read(to() / voice(i)), patternBody(2000, static_cast<char>(i))) << voice(i);
    // The files come from the branch "main" and not from a pinned commit, so no revision marker is
    // written.
    EXPECT_FALSE(fs::exists(to() / "voices" / ".aurivox-revision"));

    // One listing report, one initial report and ten completions make at least 12.
    ASSERT_GE(progress.size(), 12u);
    EXPECT_EQ(progress[0], (DownloadProgress{0, DownloadPhase::listing()}));
    EXPECT_EQ(progress[1], (DownloadProgress{0, DownloadPhase::downloading(0, 10)}));
    EXPECT_EQ(progress.back(), (DownloadProgress{1.0, DownloadPhase::downloading(10, 10)}));
    expectMonotonic();
    for (const char* line : {"Found 10 files in voices", "Downloaded 5/10 voices files",
                             "Downloaded 10/10 voices files", "Downloaded voices from silero-vad"})
        EXPECT_EQ(occurrences(logged, info(line)), 1) << line << "\n" << logged;
}

TEST_F(SubfolderDownload, AWidthBelowOneMeansOneAtATimeAndAShortListStartsAtOnce) {
    serveVoices(3);
    files.delayFiles(100ms);
    for (const auto& [width, expected] : {std::pair{0, 1}, std::pair{-2, 1}, std::pair{4, 3}}) {
        // Files left from the previous width would be taken as present and cost no request, so the
        // folder is emptied and the counts are reset for each round.
        fs::remove_all(to());
        files.resetCounts();
        // Three side by side are waited for; that no second one comes can only be seen over time.
        files.holdFilesUntilInFlight(expected == 1 ? 0 : expected);
        download(width);
        EXPECT_EQ(files.maxFilesInFlight(), expected) << "width " << width;
        EXPECT_EQ(files.fileRequests().size(), 3u);
    }
}

TEST_F(SubfolderDownload, TwelveFetchedFilesLogEveryFifthAndTheLast) {
    serveVoices(12);
    LogCapture log;
    download(3);
    const std::string logged = log.release();
    EXPECT_EQ(occurrences(logged, info("Downloaded 5/12 voices files")), 1) << logged;
    EXPECT_EQ(occurrences(logged, info("Downloaded 10/12 voices files")), 1) << logged;
    EXPECT_EQ(occurrences(logged, info("Downloaded 12/12 voices files")), 1) << logged;
    // Three progress lines, at 5, 10 and 12, plus the closing "Downloaded voices from silero-vad"
    // make four.
    EXPECT_EQ(occurrences(logged, info("Downloaded ")), 4) << logged;
    expectMonotonic();
}

TEST_F(SubfolderDownload, FilesAlreadyPresentCostNoTransferButStillCount) {
    serveVoices(12);
    download(4);
    // The first run's request count is the baseline: the second run must add nothing to it.
    const size_t requests = files.fileRequests().size();
    progress.clear();
    LogCapture log;
    download(4);
    const std::string logged = log.release();
    EXPECT_EQ(files.fileRequests().size(), requests);
    ASSERT_EQ(progress.size(), 14u) << "listing, the initial report and twelve completions";
    EXPECT_EQ(progress.back(), (DownloadProgress{1.0, DownloadPhase::downloading(12, 12)}));
    expectMonotonic();
    // The counting lines are for fetched files, so a run that finds everything in place logs none
    // of them but still logs its closing line.
    EXPECT_EQ(logged.find("/12 voices files"), std::string::npos) << logged;
    EXPECT_NE(logged.find(info("Downloaded voices from silero-vad")), std::string::npos);
}

TEST_F(SubfolderDownload, AnEmptyFileNeedsNoRequestAndASkippedFolderIsNeverListed) {
    serveVoices(2);
    files.put(vadRepo, "main", "voices/empty.txt", "");
    files.put(vadRepo, "main", "voices/deep/d.bin", "deep");
    // The filter sees the folder's own path, without a trailing slash, and turning it down has to
    // spare the listing request for that folder as well as its files.
    download(4, [](const std::string& path) { return path == "voices/deep"; });
    EXPECT_EQ(FileIO::read(to() / "voices" / "empty.txt"), "");
    EXPECT_FALSE(fs::exists(to() / "voices" / "deep"));
    const auto requests = files.fileRequests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "voices/empty.txt"), 0);
    for (const auto& listing : files.listings()) EXPECT_EQ(listing.find("deep"), std::string::npos) << listing;
    // The total is 3: two voices and the empty file, which is created locally but still counted.
    // The skipped file is not part of it.
    EXPECT_EQ(progress.back(), (DownloadProgress{1.0, DownloadPhase::downloading(3, 3)}));
}

TEST_F(SubfolderDownload, AnEmptyListingCompletesAtOnce) {
    // One voice makes the repository known to the hub. Without it the listing would answer 404
    // instead of an empty list, and the test would meet an error.
    serveVoices(1);
    LogCapture log;
    download(4, {}, {}, "nothing");
    const std::string logged = log.release();
    // With no files, 0 of 0 gives no usable fraction, so completion has to be reported as 1
    // outright.
    EXPECT_EQ(progress, (std::vector<DownloadProgress>{{0, DownloadPhase::listing()},
                                                       {1, DownloadPhase::downloading(0, 0)}}));
    EXPECT_TRUE(files.fileRequests().empty());
    EXPECT_NE(logged.find(info("Found 0 files in nothing")), std::string::npos) << logged;
    EXPECT_NE(logged.find(info("Downloaded nothing from silero-vad")), std::string::npos) << logged;
}

TEST_F(SubfolderDownload, OfflineNothingHappens) {
    serveVoices(2);
    HFClient::setOfflineMode(true);
    try {
        download(4);
        FAIL() << "no error";
    } catch (const DownloadError& error) {
        EXPECT_EQ(error.kind(), DownloadError::Kind::networkDisabled);
        EXPECT_EQ(error.errorDescription(), "Aurivox offline mode: download(silero-vad/voices) blocked");
    }
    // The offline check comes before everything else: no listing is requested, no progress is
    // reported and the target folder is not created.
    EXPECT_EQ(files.requests(), 0);
    EXPECT_TRUE(progress.empty());
    EXPECT_FALSE(fs::exists(to()));
}

TEST_F(SubfolderDownload, TheFirstFailureCancelsTheRunningTransfersAndStartsNoMore) {
    serveVoices(10);
    files.delayFiles(300ms);
    // The hub answers a failure at once, without the delay, so the 404 arrives while the other
    // three of the first four files are still held for 300 ms.
    files.failWith(voice(2), 404);
    try {
        download(4);
        FAIL() << "no error";
    } catch (const DownloadError& error) {
        EXPECT_EQ(error.kind(), DownloadError::Kind::downloadFailed);
        EXPECT_EQ(error.path(), voice(2));
    }
    // Only the first four entries ever started; the others were cancelled before or while
    // their request was on its way.
    const auto requests = files.fileRequests();
    // A single request for the failing file shows that a 404 is not retried.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), voice(2)), 1);
    for (const auto& request : requests) EXPECT_LE(request, voice(3)) << request;
    // These three were in flight when the failure came, and a cancelled transfer must not leave a
    // file under its final name.
    for (int i : {0, 1, 3}) EXPECT_FALSE(fs::exists(to() / voice(i))) << "cancelled: " << voice(i);
}

TEST_F(SubfolderDownload, FilesFinishedBeforeAFailureStayInPlace) {
    serveVoices(5);
    files.failWith(voice(2), 404);
    // Width 1 fixes the order: v00 and v01 are finished before v02 fails, and v03 is not asked
    // for, which gives three requests.
    EXPECT_THROW(download(1), DownloadError);
    EXPECT_TRUE(fs::exists(to() / voice(0)));
    EXPECT_TRUE(fs::exists(to() / voice(1)));
    EXPECT_EQ(files.fileRequests().size(), 3u);

    // Status 0 lifts the failure. The second run then needs just v02, v03 and v04, so the sum is 3
    // + 3 = 6.
    files.failWith(voice(2), 0);
    download(2);
    EXPECT_EQ(files.fileRequests().size(), 6u) << "the finished files are not fetched again";
}

TEST_F(SubfolderDownload, TheCallersCancellationStopsEveryTransfer) {
    serveVoices(10);
    std::stop_source stop;
    files.onFile([&stop](const std::string& path) {
        // The hook runs on a server thread while the download is going on; request_stop() may be
        // called from there. With width 2 the fifth file is reached well before the list ends.
        if (path == voice(4)) stop.request_stop();
    });
    EXPECT_THROW(download(2, {}, stop.get_token()), platform::foundation::CancellationError);
    EXPECT_LT(files.fileRequests().size(), 10u);
}

TEST_F(SubfolderDownload, APinnedTargetWithAnotherMarkerIsFetchedAgainAndTheCacheAboveIsLeftAlone) {
    for (int i = 0; i < 3; ++i) files.put(diarizerRepo, diarizerCommit, voice(i), patternBody(100));
    const fs::path cache = models / "speaker-diarization";
    fs::create_directories(cache / "voices");
    FileIO::write(cache / ".aurivox-revision", "cache marker\n");
    FileIO::write(cache / "kept.bin", "kept");
    // This marker names another revision than the pinned commit, so the whole voices folder counts
    // as outdated, including a file that the repository no longer has.
    FileIO::write(cache / "voices" / ".aurivox-revision", "other\n");
    FileIO::write(cache / "voices" / "stale.bin", "stale");
    FileIO::write(cache / voice(0), "an older voice");
    // Called directly because download() is tied to Repo::vad and to(), while this test needs the
    // pinned repository and a target that already holds a cache.
    ModelHub::download(Repo::diarizer, "voices", cache, config);
    EXPECT_FALSE(fs::exists(cache / "voices" / "stale.bin"));
    EXPECT_EQ(FileIO::read(cache / voice(0)), patternBody(100));
    EXPECT_EQ(FileIO::read(cache / "voices" / ".aurivox-revision"), std::string(diarizerCommit) + "\n");
    // The marker and the file one level up belong to the whole repository's cache; replacing a
    // subfolder must touch neither.
    EXPECT_EQ(FileIO::read(cache / ".aurivox-revision"), "cache marker\n");
    EXPECT_EQ(FileIO::read(cache / "kept.bin"), "kept");
    EXPECT_EQ(files.fileRequests().size(), 3u);
}

}  // namespace
