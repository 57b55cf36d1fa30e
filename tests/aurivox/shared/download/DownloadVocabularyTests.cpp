/*
 * Checks the parts of the download layer that need no network: error texts, default limits and
 * progress fractions. The progress tests give a recording handler to a ProgressReporter, which
 * turns byte or file counts into a fraction of its share of the work. ConcurrentProgress uses such
 * a reporter for files that load in parallel and adds up their bytes before reporting. The
 * recorded sequence is then compared, so the number of reports matters as well as their values.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "aurivox/shared/download/ConcurrentProgress.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/ProgressReporter.h"
#include "platform/foundation/NSError.h"

using namespace aurivox;

namespace {

struct DescriptionCase {
    DownloadError error;
    std::string text;
};

TEST(DownloadError, EveryCaseHasItsFixedText) {
    const auto http404 = std::make_exception_ptr(platform::foundation::NSError("HTTP", 404));
    const std::vector<DescriptionCase> cases = {
        {DownloadError::rateLimited(429, "Rate limited while listing files (HTTP 429)"),
         "Hugging Face rate limit encountered: Rate limited while listing files (HTTP 429)"},
        {DownloadError::downloadFailed("a/b.bin", http404),
         "Failed to download a/b.bin: The operation couldn't be completed. (HTTP error 404.)"},
        {DownloadError::modelNotFound("Encoder.mlmodelc"), "Model file not found: Encoder.mlmodelc"},
        {DownloadError::htmlErrorResponse("sub", "<!DOCTYPE html>"),
         "HuggingFace returned HTML instead of JSON for sub (rate limit or server issue): <!DOCTYPE html>"},
        {DownloadError::invalidArtifact("w.bin", "empty file"),
         "Downloaded artifact for w.bin is invalid (empty file); refusing to cache it."},
        {DownloadError::stalled("w.bin", 120.0),
         "Download of w.bin stalled (no meaningful progress for 120s); cancelled for retry."},
        {DownloadError::stalled("w.bin", 0.75),
         "Download of w.bin stalled (no meaningful progress for 0s); cancelled for retry."},
        {DownloadError::networkDisabled("download(w.bin)"), "Aurivox offline mode: download(w.bin) blocked"},
        {DownloadError::modelMissing("speaker-diarization", {"a.mlmodelc", "b.mlmodelc"}),
         "Aurivox offline mode: required models missing for speaker-diarization: a.mlmodelc, b.mlmodelc"},
        {DownloadError::invalidResponse(), "Received an invalid response from Hugging Face."},
    };
    // Both ways of reading the message must agree. The second stalled case shows that the window
    // is cut to whole seconds, not rounded: 0.75 becomes 0s.
    for (const auto& [error, text] : cases) {
        EXPECT_EQ(error.errorDescription(), text);
        EXPECT_STREQ(error.what(), text.c_str());
    }
    EXPECT_EQ(cases[0].error.statusCode(), 429);
    EXPECT_EQ(cases[5].error.window(), 120.0);
}

TEST(DownloadConfig, DefaultsAreTheDocumentedLimits) {
    const auto config = DownloadConfig::defaultConfig();
    EXPECT_EQ(config.timeout, 1800.0);
    EXPECT_EQ(config.minStallBytes, 1048576);
    EXPECT_EQ(config.stallWindow, 120.0);
    EXPECT_EQ(config.maxConcurrentFiles, 4);
    EXPECT_FALSE(config.retryWait);
}

// Records progress reports in the order of the handler calls. The handler keeps a pointer to this
// object, which must therefore outlive the reporter. The mutex covers calls from several threads;
// the tests read values without it once those calls have ended.
struct Collected {
    std::mutex mutex;
    std::vector<DownloadProgress> values;
    DownloadProgress::Handler handler() {
        return [this](const DownloadProgress& progress) {
            std::lock_guard lock(mutex);
            values.push_back(progress);
        };
    }
};

// The share is 0.5, so 250 of 1000 bytes gives 0.25 * 0.5 = 0.125; without a byte total, 1 of 4
// files gives the same. 5000 of 1000 bytes is held at the full share, and zero files count as done
// instead of dividing by zero.
TEST(ProgressReporter, WholeFileReportsFillTheDownloadPhaseOnly) {
    Collected seen;
    const ProgressReporter reporter{seen.handler(), 0.5};
    reporter.reportDownload(0, 0, 0, 0);        // no files: done at once
    reporter.reportDownload(250, 1000, 1, 4);   // by bytes
    reporter.reportDownload(0, 0, 1, 4);        // sizes unknown: by files
    reporter.reportDownload(5000, 1000, 4, 4);  // capped
    ASSERT_EQ(seen.values.size(), 4u);
    EXPECT_EQ(seen.values[0], (DownloadProgress{0.5, DownloadPhase::downloading(0, 0)}));
    EXPECT_EQ(seen.values[1], (DownloadProgress{0.125, DownloadPhase::downloading(1, 4)}));
    EXPECT_EQ(seen.values[2], (DownloadProgress{0.125, DownloadPhase::downloading(1, 4)}));
    EXPECT_EQ(seen.values[3], (DownloadProgress{0.5, DownloadPhase::downloading(4, 4)}));
}

TEST(ProgressReporter, ByteCallbacksCountFromTheFilesBeforeAndStaySilentWithoutTotals) {
    Collected seen;
    const ProgressReporter reporter{seen.handler(), 0.5};
    // 600 of 1000 bytes were there before this file, so 200 more give 800 / 1000 * 0.5 = 0.4.
    auto live = reporter.liveBytesCallback(600, 1000, 2, 3);
    ASSERT_TRUE(live);
    live(200, 400);
    live(900, 400);  // past the total: capped
    ASSERT_EQ(seen.values.size(), 2u);
    EXPECT_EQ(seen.values[0], (DownloadProgress{0.4, DownloadPhase::downloading(2, 3)}));
    EXPECT_EQ(seen.values[1], (DownloadProgress{0.5, DownloadPhase::downloading(2, 3)}));

    // With a byte total of 0 there is nothing to divide by: the callback can be called but reports
    // nothing.
    reporter.liveBytesCallback(0, 0, 0, 3)(500, -1);
    EXPECT_EQ(seen.values.size(), 2u);

    // Without a handler the callback itself is empty, so a caller must test it before calling.
    EXPECT_FALSE(ProgressReporter{}.liveBytesCallback(0, 1000, 0, 1));
    ProgressReporter{}.reportDownload(1, 2, 1, 2);  // no handler: nothing happens
}

// Bytes in flight are kept per file and added to the completed ones. When the second file falls
// from 200 to 0 the sum drops from 500 to 300, yet the reported fraction holds at 0.5. Completing
// the first file replaces its 300 bytes in flight with its final 500, so they are not counted
// twice.
TEST(ConcurrentProgress, NeverGoesBackWhenAFileRestarts) {
    Collected seen;
    ConcurrentProgress progress(ProgressReporter{seen.handler(), 1.0}, 1000, 2);
    auto first = progress.liveBytesCallback(0);
    auto second = progress.liveBytesCallback(1);
    first(300, -1);
    second(200, -1);
    second(0, -1);  // the second file starts again
    EXPECT_EQ(progress.fileCompleted(0, 500), 1);
    ASSERT_EQ(seen.values.size(), 4u);
    EXPECT_DOUBLE_EQ(seen.values[0].fractionCompleted, 0.3);
    EXPECT_DOUBLE_EQ(seen.values[1].fractionCompleted, 0.5);
    EXPECT_DOUBLE_EQ(seen.values[2].fractionCompleted, 0.5);  // stays at the maximum
    EXPECT_DOUBLE_EQ(seen.values[3].fractionCompleted, 0.5);  // 500 done, 0 in flight
    EXPECT_EQ(seen.values[3].phase, DownloadPhase::downloading(1, 2));
    EXPECT_EQ(progress.fileCompleted(1, -1), 2);  // a missing size counts 0 bytes
    EXPECT_EQ(progress.counters().completedBytes, 500);
    EXPECT_TRUE(progress.counters().inFlightBytes.empty());
}

TEST(ConcurrentProgress, WithoutSizesOnlyWholeFilesCount) {
    Collected seen;
    ConcurrentProgress progress(ProgressReporter{seen.handler(), 1.0}, 0, 4);
    // Without a byte total, 12345 bytes say nothing about the fraction; the first report comes
    // with the first whole file, 1 of 4.
    progress.liveBytesCallback(0)(12345, -1);
    EXPECT_TRUE(seen.values.empty());
    progress.fileCompleted(0, -1);
    ASSERT_EQ(seen.values.size(), 1u);
    EXPECT_DOUBLE_EQ(seen.values[0].fractionCompleted, 0.25);
    EXPECT_FALSE(ConcurrentProgress(ProgressReporter{}, 10, 1).liveBytesCallback(0));
}

// The fraction must be computed and handed over as one step: if another thread could get in
// between, a smaller value might be recorded after a larger one. The mutex in Collected protects
// the vector but does not order the fractions.
TEST(ConcurrentProgress, ParallelFilesSeeARisingFraction) {
    Collected seen;
    ConcurrentProgress progress(ProgressReporter{seen.handler(), 1.0}, 8 * 1000, 8);
    std::vector<std::thread> tasks;
    for (int file = 0; file < 8; ++file) {
        tasks.emplace_back([&progress, file] {
            auto live = progress.liveBytesCallback(file);
            for (int bytes = 0; bytes <= 1000; bytes += 50) live(bytes, 1000);
            progress.fileCompleted(file, 1000);
        });
    }
    for (auto& task : tasks) task.join();
    ASSERT_FALSE(seen.values.empty());
    for (size_t i = 1; i < seen.values.size(); ++i)
        EXPECT_GE(seen.values[i].fractionCompleted, seen.values[i - 1].fractionCompleted);
    EXPECT_DOUBLE_EQ(seen.values.back().fractionCompleted, 1.0);
    EXPECT_EQ(progress.counters().completedFiles, 8);
}

}  // namespace
