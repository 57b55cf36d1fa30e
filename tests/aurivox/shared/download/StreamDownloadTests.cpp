/*
 * Runs FileDownloader::streamDownload against a scripted HTTP server and checks what reaches the
 * partial file, the response, the progress reports and the head callback. A test first sets up the
 * answer with files.put(), files.on() or drip(), may fill the partial file as an earlier attempt
 * would have left it, and then calls stream() or, where it needs callbacks of its own, the
 * downloader itself. The last test leaves out the server and feeds a StreamingDownloadDelegate by
 * hand, so that its stall checks fall at known byte counts.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/FileDownloader.h"
#include "aurivox/shared/download/HubTestSupport.h"
#include "aurivox/shared/download/ScriptedFileHub.h"
#include "aurivox/shared/download/StreamingDownloadDelegate.h"
#include "platform/foundation/CancellationError.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "support/FdCapture.h"
#include "support/TempDir.h"

using namespace aurivox;
using aurivox::testing::patternBody;
using aurivox::testing::ScriptedFileHub;
using mirelo::testing::FdCapture;
using mirelo::testing::TempDir;
using platform::foundation::FileIO;
using platform::foundation::HttpRequest;
using platform::foundation::HttpResponse;

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class StreamDownload : public aurivox::testing::HubTest {
protected:
    void SetUp() override { start(); }

    // A range comes with If-Range "v1", so the server honours it only while the file still has
    // that tag; a test that wants a full answer to a range request serves another tag.
    HttpRequest requestFor(const std::string& path, const std::string& range = "") {
        HttpRequest request;
        request.url = *platform::foundation::Url::parse(url(std::string(ScriptedFileHub::prefix) + path));
        if (!range.empty()) request.headers = {{"Range", range}, {"If-Range", "\"v1\""}};
        return request;
    }

    struct Run {
        HttpResponse response;
        std::vector<std::pair<std::int64_t, std::int64_t>> progress;
        std::vector<int> heads;
    };

    // When the download throws, the Run is lost with its records, so failure tests look at the
    // exception and the file instead. The defaults of zero leave the stall watchdog off. The
    // resume offset is passed apart from the Range header, so a resuming caller has to keep the
    // two in step.
    Run stream(const HttpRequest& request, std::int64_t resumeOffset, std::int64_t minStallBytes = 0,
               double stallWindow = 0, std::stop_token stop = {}) {
        Run run;
        run.response = FileDownloader::streamDownload(
            request, partial_, resumeOffset, "a.bin", minStallBytes, stallWindow, std::nullopt,
            [&](std::int64_t bytes, std::int64_t total) { run.progress.emplace_back(bytes, total); },
            [&](const HttpResponse& head) { run.heads.push_back(head.status); }, stop);
        return run;
    }

    // A 200 answer that sends `first` bytes at once, then one byte every 50 ms, `dripped` in all.
    void drip(const std::string& path, size_t first, size_t dripped = 200) {
        // The provider is called repeatedly with the number of bytes sent so far as its offset.
        // With first = 2000 and the default 200 drips it ends at offset 2200, after about ten
        // seconds unless `released` is set earlier; tests use that length to prove that a transfer
        // was cut short.
        files.on(path, [this, first, dripped](const httplib::Request&, httplib::Response& response) {
            response.set_header("ETag", "\"v1\"");
            response.set_chunked_content_provider("application/octet-stream",
                                                  [this, first, dripped](size_t offset, httplib::DataSink& sink) {
                                                      if (files.released || offset >= first + dripped) {
                                                          sink.done();
                                                          return true;
                                                      }
                                                      // With first = 0 this branch has to be skipped:
                                                      // writing no bytes would leave the offset at 0 and
                                                      // lead back here without end.
                                                      if (offset == 0 && first > 0) {
                                                          const std::string head = patternBody(first);
                                                          return sink.write(head.data(), head.size());
                                                      }
                                                      std::this_thread::sleep_for(50ms);
                                                      return sink.write("z", 1);
                                                  });
        });
    }

    // Declaration order matters, as partial_ is built from temp. Nothing is created at that path
    // here, so a test starts without a partial file unless it writes one.
    TempDir temp;
    fs::path partial_ = temp / "a.bin.partial";
    ScriptedFileHub files{hub};
};

TEST_F(StreamDownload, A206AppendsFromTheResumeOffset) {
    const std::string body = patternBody(5000);
    files.put("a.bin", {body});
    FileIO::write(partial_, body.substr(0, 1000));
    const auto run = stream(requestFor("a.bin", "bytes=1000-"), 1000);
    EXPECT_EQ(run.response.status, 206);
    EXPECT_EQ(FileIO::read(partial_), body);
    ASSERT_FALSE(run.progress.empty());
    // Progress covers the whole file, resumed bytes included: the first report is already above
    // 1000 and the last is 5000 of 5000, not 4000 of 4000.
    EXPECT_GT(run.progress.front().first, 1000);
    EXPECT_EQ(run.progress.back(), std::make_pair(std::int64_t{5000}, std::int64_t{5000}));
    EXPECT_EQ(run.heads, std::vector<int>{206});
}

TEST_F(StreamDownload, AnUnknownTotalFallsBackToOffsetPlusLength) {
    files.on("a.bin", [](const httplib::Request&, httplib::Response& response) {
        response.status = 206;
        // The * hides the full size, so the total has to come from the resume offset and the body
        // length: 1000 + 1000 = 2000.
        response.set_header("Content-Range", "bytes 1000-1999/*");
        response.set_content(std::string(1000, 'n'), "application/octet-stream");
    });
    FileIO::write(partial_, std::string(1000, 'o'));
    const auto run = stream(requestFor("a.bin", "bytes=1000-"), 1000);
    ASSERT_FALSE(run.progress.empty());
    EXPECT_EQ(run.progress.back(), std::make_pair(std::int64_t{2000}, std::int64_t{2000}));

    // A chunked body announces no length at all.
    files.on("b.bin", [](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
            // The first call, at offset 0, writes three bytes; the next sees offset 3 and ends the
            // body with done(), since no length tells the client where it stops.
            if (offset > 0) {
                sink.done();
                return true;
            }
            return sink.write("abc", 3);
        });
    });
    // Offset 0 starts over although the partial file still holds the first transfer's bytes, so
    // the count is 3. With neither a Content-Range nor a length, the total is reported as -1.
    const auto chunked = stream(requestFor("b.bin"), 0);
    ASSERT_FALSE(chunked.progress.empty());
    EXPECT_EQ(chunked.progress.back(), std::make_pair(std::int64_t{3}, std::int64_t{-1}));
}

TEST_F(StreamDownload, A200ToARangeRequestRewritesTheFileFromTheStart) {
    const std::string body = patternBody(3000);
    files.put("a.bin", {body, "\"v2\""});  // the request asks If-Range "v1": the range does not apply
    FileIO::write(partial_, std::string(2500, 'o'));
    bool sawOldFile = false;
    // Called directly because stream() records just the status of a head, while this callback has
    // to read the file at that moment. Afterwards the file must be exactly the new 3000 bytes;
    // appending would have given 5500.
    const auto response = FileDownloader::streamDownload(
        requestFor("a.bin", "bytes=2500-"), partial_, 2500, "a.bin", 0, 0, std::nullopt, {},
        [&](const HttpResponse&) { sawOldFile = FileIO::read(partial_) == std::string(2500, 'o'); });
    EXPECT_EQ(response.status, 200);
    EXPECT_TRUE(sawOldFile) << "the head is handed on before anything is written";
    EXPECT_EQ(FileIO::read(partial_), body);
}

// A 404 comes back as a response, not as an exception, and its body must neither end up in the
// partial file nor count as progress.
TEST_F(StreamDownload, AnErrorStatusWritesNothingAndIsReturned) {
    FileIO::write(partial_, "kept");
    const auto run = stream(requestFor("missing.bin"), 4);
    EXPECT_EQ(run.response.status, 404);
    EXPECT_EQ(run.heads, std::vector<int>{404});
    EXPECT_TRUE(run.progress.empty());
    EXPECT_EQ(FileIO::read(partial_), "kept");

    fs::remove(partial_);
    // With no partial file to begin with, an error must not leave an empty one behind either.
    stream(requestFor("missing.bin"), 0);
    EXPECT_FALSE(fs::exists(partial_));
}

TEST_F(StreamDownload, TheWatchdogCancelsATransferThatBarelyMoves) {
    // One byte every 50 ms gives about 20 bytes in the one-second window, far below the required
    // 1048576. Left alone, the drip would run for ten seconds, so ending within five shows that
    // the watchdog cut it off.
    drip("slow.bin", 0);
    FdCapture stderrCapture(2);
    const auto started = std::chrono::steady_clock::now();
    try {
        stream(requestFor("slow.bin"), 0, 1048576, 1.0);
        FAIL() << "no stall";
    } catch (const DownloadError& error) {
        EXPECT_EQ(error.kind(), DownloadError::Kind::stalled);
        EXPECT_EQ(error.window(), 1.0);
        EXPECT_EQ(error.errorDescription(),
                  "Download of a.bin stalled (no meaningful progress for 1s); cancelled for retry.");
    }
    const std::string logged = stderrCapture.release();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_NE(logged.find("[WARN] [Aurivox.DownloadUtils] Download of a.bin stalled (<1048576 bytes in 1s); "
                          "cancelling for retry."),
              std::string::npos)
        << logged;
    EXPECT_GT(fs::file_size(partial_), 0u);  // what arrived stays for a resume
}

TEST_F(StreamDownload, WithoutLimitsThereIsNoWatchdog) {
    drip("slow.bin", 100, 8);  // 0.4 s of next to nothing: several windows of 50 ms
    // Each pair sets one of the two limits to zero, and either zero alone must switch the watchdog
    // off. A stall would surface as an exception from stream() and fail the test.
    for (const auto& [bytes, window] : {std::pair<std::int64_t, double>{0, 0.05}, {1048576, 0.0}}) {
        const auto run = stream(requestFor("slow.bin"), 0, bytes, window);
        EXPECT_EQ(run.response.status, 200);
    }
}

TEST_F(StreamDownload, CancellingBeforeTheStartSendsNothing) {
    files.put("a.bin", {patternBody(100)});
    std::stop_source stop;
    // The stop is requested ahead of the call, so it must be noticed before a request is sent or
    // the file is opened.
    stop.request_stop();
    EXPECT_THROW(stream(requestFor("a.bin"), 0, 0, 0, stop.get_token()), platform::foundation::CancellationError);
    EXPECT_TRUE(files.seen().empty());
    EXPECT_FALSE(fs::exists(partial_));
}

TEST_F(StreamDownload, CancellingDuringTheTransferStopsItAndKeepsThePartialFile) {
    drip("slow.bin", 2000);
    std::stop_source stop;
    const auto started = std::chrono::steady_clock::now();
    try {
        FileDownloader::streamDownload(
            requestFor("slow.bin"), partial_, 0, "a.bin", 0, 0, std::nullopt,
            [&](std::int64_t bytes, std::int64_t) {
                // The first 2000 bytes come at once, so 2003 is reached with the third dripped
                // byte, when the transfer is well under way. Later reports may ask again;
                // repeating request_stop() has no effect.
                if (bytes >= 2003) stop.request_stop();
            },
            {}, stop.get_token());
        FAIL() << "no cancellation";
    } catch (const platform::foundation::CancellationError&) {
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    // The count that triggered the stop had already been reported, so at least that many bytes
    // must be in the file for a later resume.
    EXPECT_GE(fs::file_size(partial_), 2003u);
}

TEST_F(StreamDownload, AWriteFailureEndsTheTransferWithThatError) {
    files.put("a.bin", {patternBody(5000)});
    fs::create_symlink("/dev/full", partial_);  // every write fails, the file cannot be cut
    // Tries a resume from offset 10 and a fresh start from 0. ADD_FAILURE, unlike FAIL, lets the
    // second case run even when the first did not throw.
    for (const std::string range : {"bytes=10-", ""}) {
        try {
            stream(requestFor("a.bin", range), range.empty() ? 0 : 10);
            ADD_FAILURE() << "no error for range '" << range << "'";
        } catch (const platform::foundation::FileError& error) {
            EXPECT_NE(std::string(error.what()).find("a.bin.partial"), std::string::npos) << error.what();
        }
    }
}

TEST_F(StreamDownload, AfterAResumeTheFirstWindowCountsTheResumedBytes) {
    // The delegate alone, ticked by hand: the window is too long for its own timer to fire.
    auto delegate = std::make_shared<StreamingDownloadDelegate>(partial_, 10000, "a.bin", 5000, 3600, nullptr, nullptr);
    auto continuation = std::make_shared<StreamingDownloadDelegate::Continuation>();
    StreamingDownloadDelegate::Task task;
    // Attaching comes first: the stall check stops the transfer through this task, and the outcome
    // is delivered through this continuation.
    delegate->attach(continuation, task);
    HttpResponse head;
    head.status = 206;
    head.headers = {{"Content-Range", "bytes 10000-19999/20000"}, {"Content-Length", "10000"}};
    EXPECT_EQ(delegate->didReceiveResponse(head), platform::foundation::HttpStreamDelegate::Disposition::allow);
    delegate->didReceiveData("tiny");
    delegate->checkStall();  // 10,004 bytes since the baseline of 0
    EXPECT_FALSE(task.stop_requested());
    FdCapture stderrCapture(2);
    delegate->didReceiveData("more");
    // The earlier check moved the baseline to 10,004, and 10,008 - 10,004 = 4 is below the minimum
    // of 5000, so the task is asked to stop.
    delegate->checkStall();  // 4 bytes in the second window
    stderrCapture.release();
    EXPECT_TRUE(task.stop_requested());
    // The stopped transfer ends with a CancellationError, but the waiting caller must get the
    // stall that caused it, so the delegate has to replace the error.
    delegate->didComplete(head, std::make_exception_ptr(platform::foundation::CancellationError()));
    const auto result = continuation->wait();
    ASSERT_TRUE(result);
    ASSERT_TRUE(std::holds_alternative<std::exception_ptr>(*result));
    try {
        std::rethrow_exception(std::get<std::exception_ptr>(*result));
    } catch (const DownloadError& error) {
        EXPECT_EQ(error.kind(), DownloadError::Kind::stalled);
    }
    // Completion is answered once only.
    delegate->didComplete(head, nullptr);
    // Both pieces were written from the start of a new file: the resume offset of 10000 entered
    // the byte counts but left no gap in front of the data.
    EXPECT_EQ(FileIO::read(partial_), "tinymore");
}

}  // namespace
