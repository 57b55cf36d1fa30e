/*
 * Runs the downloader against a local scripted hub and checks what it requests, what it leaves on
 * disk and how long it would wait between attempts. A file goes from the hub into a ".partial"
 * file with a validator beside it, and moves to its destination once it passes the checks. Later
 * attempts and later runs resume from that pair, so many tests plant it first or inspect it after
 * a failure. Waits are recorded instead of slept. The last group covers small files, which are
 * returned in memory under similar retry and content rules.
 */
#include <gtest/gtest.h>

#include <syslog.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "aurivox/ModelRegistry.h"
#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/FileDownloader.h"
#include "aurivox/shared/download/HubTestSupport.h"
#include "aurivox/shared/download/ModelHub.h"
#include "aurivox/shared/download/ScriptedFileHub.h"
#include "platform/foundation/CancellationError.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/HttpError.h"
#include "platform/foundation/NSError.h"
#include "support/FdCapture.h"
#include "support/ScopedEnv.h"
#include "support/SyslogScope.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using aurivox::testing::patternBody;
using aurivox::testing::ScriptedFileHub;
using mirelo::testing::FdCapture;
using mirelo::testing::ScopedEnv;
using mirelo::testing::SyslogScope;
using mirelo::testing::TempDir;
using mirelo::testing::thrownBy;
using platform::foundation::FileIO;
using platform::foundation::Url;

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Fixture for the download tests: a running hub, an empty place for the cache and a config whose
// waits go into a list. Handlers can be added or replaced after the hub has started, so each test
// scripts its own answers.
class FileDownload : public aurivox::testing::HubTest {
protected:
    void SetUp() override {
        start();
        // Retries call this hook instead of sleeping, so the tests can compare exact waits and
        // need not sit through them.
        config.retryWait = recordWaits();
    }

    FileDownloader::Outcome ensure(const RemoteFile& file, bool recovering = false, std::stop_token stop = {},
                                   DownloadProgress::BytesCallback onBytes = {}) {
        return FileDownloader::ensure(file, "Orvella/repo", cache / file.path, "main", recovering, config, std::nullopt,
                                      onBytes, stop);
    }

    // Both names are derived from the destination and must match what the downloader writes, or
    // planted files would be ignored and the checks for removed files would pass for nothing.
    fs::path partial(const std::string& path) const { return cache / (path + ".partial"); }
    fs::path validator(const std::string& path) const { return cache / (path + ".partial.etag"); }

    // Leaves a partial download of `path` behind.
    void leavePartial(const std::string& path, const std::string& bytes, const std::optional<std::string>& tag) {
        fs::create_directories(partial(path).parent_path());
        FileIO::write(partial(path), bytes);
        // No tag means no validator file at all, which is a different case from a file that holds
        // nothing but blanks.
        if (tag) FileIO::write(validator(path), *tag);
    }

    TempDir temp;
    // Built from temp, which must therefore be declared first. The folder is not created here;
    // tests that write straight into it create it themselves.
    fs::path cache = temp / "cache";
    DownloadConfig config = DownloadConfig::defaultConfig();
    ScriptedFileHub files{hub};
};

// After success the destination holds the body and both helper files are gone. The last progress
// call must reach the full size, and the request carries no Range because there was nothing to
// resume.
TEST_F(FileDownload, FetchesAFileThroughItsPartialFileIntoPlace) {
    const std::string body = patternBody(5000);
    files.put("sub/a.bin", {body});
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    EXPECT_EQ(ensure({"sub/a.bin", 5000}, false, {},
                     [&](std::int64_t bytes, std::int64_t total) { progress.emplace_back(bytes, total); }),
              FileDownloader::Outcome::downloaded);
    EXPECT_EQ(FileIO::read(cache / "sub/a.bin"), body);
    EXPECT_FALSE(fs::exists(partial("sub/a.bin")));
    EXPECT_FALSE(fs::exists(validator("sub/a.bin")));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), std::make_pair(std::int64_t{5000}, std::int64_t{5000}));
    ASSERT_EQ(files.seen().size(), 1u);
    EXPECT_EQ(files.seen()[0].range, "");
}

// Presence alone decides: a folder, an empty file and a 1-byte file all pass although 5000 bytes
// are listed. A damaged file therefore has to be removed before ensure will fetch it again.
TEST_F(FileDownload, AnythingAtTheDestinationCountsAsPresent) {
    fs::create_directories(cache / "folder.mlmodelc");
    FileIO::write(cache / "empty.bin", "");
    FileIO::write(cache / "short.bin", "x");
    for (const char* path : {"folder.mlmodelc", "empty.bin", "short.bin"})
        EXPECT_EQ(ensure({path, 5000}), FileDownloader::Outcome::alreadyPresent) << path;
    EXPECT_EQ(FileIO::read(cache / "short.bin"), "x");
    EXPECT_TRUE(files.seen().empty());
}

// A listed size of 0 is settled before the offline check, since there is nothing to transfer.
// Missing parent folders are created on the way.
TEST_F(FileDownload, AnEmptyRemoteFileIsCreatedWithoutTheNetworkEvenOffline) {
    HFClient::setOfflineMode(true);
    EXPECT_EQ(ensure({"deep/er/empty.txt", 0}), FileDownloader::Outcome::createdEmpty);
    EXPECT_EQ(FileIO::read(cache / "deep/er/empty.txt"), "");
    EXPECT_TRUE(files.seen().empty());
}

// The hub has the file, so the offline switch alone stops the request. The refusal is final: with
// no recorded wait, it was not retried.
TEST_F(FileDownload, OfflineEveryAttemptIsRefusedBeforeTheNetwork) {
    files.put("a.bin", {patternBody(10)});
    HFClient::setOfflineMode(true);
    const auto error = thrownBy<DownloadError>([&] { ensure({"a.bin", 10}); });
    EXPECT_EQ(error.kind(), DownloadError::Kind::networkDisabled);
    EXPECT_EQ(error.errorDescription(), "Aurivox offline mode: download(a.bin) blocked");
    EXPECT_TRUE(files.seen().empty());
    EXPECT_TRUE(waits.empty());
}

// Without a validator nothing ties the old bytes to the current remote file, and appending to them
// could mix two versions. A validator of pure whitespace counts as none, because it is trimmed
// before use. Both requests go out plain and the stale bytes are replaced.
TEST_F(FileDownload, APartialFileWithoutAUsableValidatorStartsOver) {
    const std::string body = patternBody(3000);
    files.put("a.bin", {body});
    files.put("b.bin", {body});
    leavePartial("a.bin", "stale bytes", std::nullopt);
    leavePartial("b.bin", "stale bytes", std::string(" \n\t"));
    EXPECT_EQ(ensure({"a.bin", 3000}), FileDownloader::Outcome::downloaded);
    EXPECT_EQ(ensure({"b.bin", 3000}), FileDownloader::Outcome::downloaded);
    EXPECT_EQ(FileIO::read(cache / "a.bin"), body);
    EXPECT_EQ(FileIO::read(cache / "b.bin"), body);
    for (const auto& seen : files.seen()) {
        EXPECT_EQ(seen.range, "");
        EXPECT_EQ(seen.ifRange, "");
    }
}

// The opposite half of the pair: a validator alone gives no offset to resume from, so it must not
// lead to a Range header, and it is gone after success.
TEST_F(FileDownload, AValidatorWithoutPartialFileAsksForTheWholeFile) {
    files.put("a.bin", {patternBody(100)});
    fs::create_directories(cache);
    FileIO::write(validator("a.bin"), "\"old\"");
    EXPECT_EQ(ensure({"a.bin", 100}), FileDownloader::Outcome::downloaded);
    ASSERT_EQ(files.seen().size(), 1u);
    EXPECT_EQ(files.seen()[0].range, "");
    EXPECT_FALSE(fs::exists(validator("a.bin")));
}

// The newline after the stored tag must be trimmed before it goes into If-Range. That header makes
// resuming possible without mixing versions: a server whose file has changed answers with the
// whole file instead of the range. Progress includes the bytes already on disk, so the first
// report is above 1000.
TEST_F(FileDownload, ResumesWithRangeAndIfRangeAndSaysSo) {
    const std::string body = patternBody(5000);
    files.put("a.bin", {body, "\"abc\""});
    leavePartial("a.bin", body.substr(0, 1000), std::string("\"abc\"\n"));
    // The level lets debug messages through, as the resume notice is looked for in the captured
    // stderr. The optional allows the scope to end before the checks.
    std::optional<SyslogScope> syslog(std::in_place, LOG_UPTO(LOG_DEBUG), true);
    FdCapture stderrCapture(2);
    std::vector<std::int64_t> progress;
    EXPECT_EQ(ensure({"a.bin", 5000}, false, {}, [&](std::int64_t bytes, std::int64_t) { progress.push_back(bytes); }),
              FileDownloader::Outcome::downloaded);
    const std::string logged = stderrCapture.release();
    syslog.reset();
    EXPECT_EQ(FileIO::read(cache / "a.bin"), body);
    ASSERT_EQ(files.seen().size(), 1u);
    EXPECT_EQ(files.seen()[0].range, "bytes=1000-");
    EXPECT_EQ(files.seen()[0].ifRange, "\"abc\"");
    ASSERT_FALSE(progress.empty());
    EXPECT_GT(progress.front(), 1000);
    EXPECT_NE(logged.find("Resuming a.bin from byte 1000 (attempt 1)"), std::string::npos) << logged;
}

// A size of -1 means that none was listed. The 4000 bytes cannot be judged complete or too long,
// so the downloader asks the server for the rest.
TEST_F(FileDownload, WithoutAListedSizeEveryPartialFileIsResumed) {
    const std::string body = patternBody(5000);
    files.put("a.bin", {body});
    leavePartial("a.bin", body.substr(0, 4000), std::string("\"v1\""));
    EXPECT_EQ(ensure({"a.bin", -1}), FileDownloader::Outcome::downloaded);
    EXPECT_EQ(files.seen().at(0).range, "bytes=4000-");
    EXPECT_EQ(FileIO::read(cache / "a.bin"), body);
}

// With 2000 bytes listed, a partial file of 2000 is complete and only needs moving; asking for
// bytes=2000- would request an empty range. One of 2005 cannot be a prefix of the file, so it is
// dropped and fetched whole.
TEST_F(FileDownload, ACompletePartialFileNeedsNoRequestAndAnOversizedOneStartsOver) {
    const std::string body = patternBody(2000);
    files.put("a.bin", {body});
    files.put("b.bin", {body});
    leavePartial("a.bin", body, std::string("\"v1\""));
    leavePartial("b.bin", body + "extra", std::string("\"v1\""));
    EXPECT_EQ(ensure({"a.bin", 2000}), FileDownloader::Outcome::downloaded);
    EXPECT_TRUE(files.seen().empty());
    EXPECT_EQ(ensure({"b.bin", 2000}), FileDownloader::Outcome::downloaded);
    ASSERT_EQ(files.seen().size(), 1u);
    EXPECT_EQ(files.seen()[0].range, "");
    EXPECT_EQ(FileIO::read(cache / "b.bin"), body);
    EXPECT_FALSE(fs::exists(validator("a.bin")));
}

// A 404 will not change on a retry, so there is one request and no wait. The error says nothing
// about the bytes already on disk, so the partial file and its validator stay for a later run.
TEST_F(FileDownload, ANotFoundFailsAtOnceAndKeepsWhatWasThere) {
    leavePartial("gone.bin", "half", std::string("\"v1\""));
    const auto error = thrownBy<DownloadError>([&] { ensure({"gone.bin", 100}); });
    EXPECT_EQ(error.kind(), DownloadError::Kind::downloadFailed);
    try {
        // The cause is stored as an exception pointer and has to be rethrown to be read. A cause
        // of another type would escape the catch and fail the test.
        std::rethrow_exception(error.underlying());
    } catch (const platform::foundation::NSError& underlying) {
        EXPECT_EQ(underlying.domain(), "HTTP");
        EXPECT_EQ(underlying.code(), 404);
    }
    EXPECT_EQ(files.seen().size(), 1u);
    EXPECT_TRUE(waits.empty());
    EXPECT_EQ(FileIO::read(partial("gone.bin")), "half");
    EXPECT_EQ(FileIO::read(validator("gone.bin")), "\"v1\"");
}

// A refused body costs four attempts with waits of 1, 2 and 4 seconds, and none after the last.
// The helper files must go as well, or the next run would resume from bytes that were already
// refused.
TEST_F(FileDownload, HtmlAndWrongSizesAreRefusedRetriedAndCleanedUp) {
    struct Case {
        const char* path;
        ScriptedFileHub::File file;
        std::int64_t listed;
        const char* reason;
    };
    // The first page starts with blanks, so the markup check has to skip them. The second has a
    // harmless body and is refused for its content type alone. An empty body is an error here
    // because the size is unknown; a listed size of 0 would have created the file.
    const std::vector<Case> cases = {
        {"page.bin", {"\n <!DOCTYPE html><html>Login</html>"}, -1, "response body begins with HTML markup"},
        {"typed.bin",
         {"{}", "\"v1\"", "", "text/html; charset=utf-8"},
         -1,
         "server returned Content-Type: text/html; charset=utf-8"},
        {"short.bin", {patternBody(4999)}, 5000, "size mismatch (expected 5000 bytes, got 4999)"},
        {"empty.bin", {""}, -1, "empty file"},
    };
    for (const auto& c : cases) {
        files.put(c.path, c.file);
        // The list grows across cases, so without this the second case would also see the waits of
        // the first.
        waits.clear();
        const auto error = thrownBy<DownloadError>([&] { ensure({c.path, c.listed}); });
        EXPECT_EQ(error.kind(), DownloadError::Kind::invalidArtifact) << c.path;
        EXPECT_EQ(error.reason(), c.reason) << c.path;
        EXPECT_EQ(waits, (std::vector<double>{1.0, 2.0, 4.0})) << c.path;
        EXPECT_FALSE(fs::exists(cache / c.path)) << c.path;
        EXPECT_FALSE(fs::exists(partial(c.path))) << c.path;
        EXPECT_FALSE(fs::exists(validator(c.path))) << c.path;
    }
}

TEST_F(FileDownload, AStalledTransferResumesOnTheNextAttempt) {
    const std::string body = patternBody(6000);
    std::atomic<int> calls{0};
    files.on("slow.bin", [&](const httplib::Request& request, httplib::Response& response) {
        // The counter is atomic because the hub calls this handler on its own threads. From the
        // second request on, the normal answer is served, including ranges.
        if (++calls > 1) return ScriptedFileHub::serve({body}, request, response);
        // The first answer sends 3000 bytes, then a byte every 50 ms for longer than two windows.
        // The server may still ask this provider for a byte after the test body has ended (the
        // client gave up on it), so it holds a copy of the body, not the test's own.
        response.set_header("ETag", "\"v1\"");
        response.set_content_provider(body.size(), "application/octet-stream",
                                      [this, body](size_t offset, size_t, httplib::DataSink& sink) {
                                          // Returning false ends the answer before the announced
                                          // size is reached.
                                          if (files.released || offset >= 3100) return false;
                                          if (offset == 0) return sink.write(body.data(), 3000);
                                          // One byte per 50 ms is about 20 bytes in a window of 1
                                          // second, far below the 1000 required. The first window
                                          // passes thanks to the 3000 bytes, and a later one
                                          // triggers the stall.
                                          std::this_thread::sleep_for(50ms);
                                          return sink.write(body.data() + offset, 1);
                                      });
    });
    config.minStallBytes = 1000;
    // Long enough for the first 3000 bytes to arrive within the first window on a loaded machine:
    // a window that closes before them leaves nothing to resume from.
    config.stallWindow = 1.0;
    FdCapture stderrCapture(2);
    EXPECT_EQ(ensure({"slow.bin", 6000}), FileDownloader::Outcome::downloaded);
    const std::string logged = stderrCapture.release();
    EXPECT_EQ(FileIO::read(cache / "slow.bin"), body);
    const auto seen = files.seen();
    ASSERT_EQ(seen.size(), 2u);
    ASSERT_TRUE(seen[1].range.starts_with("bytes=")) << seen[1].range;
    // Skips the 6 characters of "bytes="; stoi then stops at the dash, so "bytes=3020-" gives
    // 3020. The exact offset depends on how many slow bytes arrived before the cancel.
    EXPECT_GE(std::stoi(seen[1].range.substr(6)), 3000);
    EXPECT_EQ(seen[1].ifRange, "\"v1\"");
    EXPECT_EQ(waits, std::vector<double>{1.0});
    EXPECT_NE(logged.find("Download of slow.bin stalled (<1000 bytes in 1s); cancelling for retry."), std::string::npos)
        << logged;
    EXPECT_NE(logged.find("Download attempt 1 for slow.bin failed: Download of slow.bin stalled"), std::string::npos)
        << logged;
}

TEST_F(FileDownload, ABrokenConnectionResumesOnTheNextAttempt) {
    const std::string body = patternBody(5000);
    std::atomic<int> calls{0};
    files.on("cut.bin", [&](const httplib::Request& request, httplib::Response& response) {
        if (++calls > 1) return ScriptedFileHub::serve({body}, request, response);
        response.set_header("ETag", "\"v1\"");
        response.set_content_provider(body.size(), "application/octet-stream",
                                      [&](size_t offset, size_t, httplib::DataSink& sink) {
                                          // 5000 bytes were announced and 2000 sent, so the client
                                          // can tell that the body is cut short. Nothing trickles
                                          // in afterwards, which makes the resume offset exact.
                                          if (offset >= 2000) return false;  // the connection drops
                                          return sink.write(body.data(), 2000);
                                      });
    });
    FdCapture stderrCapture(2);
    EXPECT_EQ(ensure({"cut.bin", 5000}), FileDownloader::Outcome::downloaded);
    stderrCapture.release();
    EXPECT_EQ(FileIO::read(cache / "cut.bin"), body);
    ASSERT_EQ(files.seen().size(), 2u);
    EXPECT_EQ(files.seen()[1].range, "bytes=2000-");
}

// If-Range needs a strong validator, so a weak ETag (W/ prefix) is passed over for Last-Modified.
// With neither, no validator is stored and the old one is removed; keeping it would pair the new
// bytes with the tag of an earlier answer.
TEST_F(FileDownload, TheValidatorIsAStrongETagOrElseLastModified) {
    const std::string lastModified = "Wed, 21 Oct 2015 07:28:00 GMT";
    struct Case {
        std::string etag;
        std::string lastModified;
        std::optional<std::string> stored;
    };
    const std::vector<Case> cases = {
        {"\"strong\"", lastModified, "\"strong\""},
        {"W/\"weak\"", lastModified, lastModified},
        {"", lastModified, lastModified},
        {"W/\"weak\"", "", std::nullopt},
    };
    for (const auto& c : cases) {
        files.on("cut.bin", [&](const httplib::Request&, httplib::Response& response) {
            if (!c.etag.empty()) response.set_header("ETag", c.etag);
            if (!c.lastModified.empty()) response.set_header("Last-Modified", c.lastModified);
            response.set_content_provider(100, "application/octet-stream",
                                          [](size_t offset, size_t, httplib::DataSink& sink) {
                                              // Sends 10 of 100 bytes and then breaks off. A
                                              // completed download would not leave the transfer in
                                              // this halfway state, where both helper files can be
                                              // inspected.
                                              return offset == 0 && sink.write("0123456789", 10);
                                          });
        });
        leavePartial("cut.bin", "", std::string("\"previous\""));  // replaced or removed by the answer
        FdCapture stderrCapture(2);
        // Called directly with a single attempt, so the transfer error comes out as it is and no
        // retry rewrites the files before the checks.
        EXPECT_THROW(FileDownloader::download(HFClient::request(*Url::parse(url("/Orvella/repo/resolve/main/cut.bin"))),
                                              "cut.bin", 100, partial("cut.bin"), {}, 1, 1.0, config, std::nullopt),
                     platform::foundation::HttpError);
        stderrCapture.release();
        EXPECT_EQ(FileIO::read(partial("cut.bin")), "0123456789");
        if (c.stored) {
            EXPECT_EQ(FileIO::read(validator("cut.bin")), *c.stored) << c.etag;
        } else {
            EXPECT_FALSE(fs::exists(validator("cut.bin"))) << c.etag;
        }
    }
}

// The server's 7 seconds replace the 1 second due after the first failure. The 503 has no
// Retry-After, so the usual schedule applies, and it is already at its second step: 2 seconds, not
// 1. The log names the source of the wait when it came from the server.
TEST_F(FileDownload, RateLimitsWaitForTheServer) {
    std::atomic<int> calls{0};
    files.on("busy.bin", [&](const httplib::Request& request, httplib::Response& response) {
        switch (++calls) {
            case 1:
                response.status = 429;
                response.set_header("Retry-After", "7");
                return;
            case 2: response.status = 503; return;
            default: return ScriptedFileHub::serve({"payload"}, request, response);
        }
    });
    FdCapture stderrCapture(2);
    EXPECT_EQ(ensure({"busy.bin", 7}), FileDownloader::Outcome::downloaded);
    const std::string logged = stderrCapture.release();
    EXPECT_EQ(waits, (std::vector<double>{7.0, 2.0}));
    EXPECT_NE(logged.find("Download attempt 1 for busy.bin failed: Hugging Face rate limit encountered: Rate limited "
                          "while downloading busy.bin (HTTP 429). Retrying in 7.0s (server Retry-After)."),
              std::string::npos)
        << logged;
    EXPECT_NE(logged.find("(HTTP 503). Retrying in 2.0s."), std::string::npos) << logged;
}

// The 3 bytes on disk lead to a request for bytes=3-, which the server refuses. Both files must
// go, or the next attempt would send the same range and fail the same way.
TEST_F(FileDownload, ARejectedRangeClearsThePartialFile) {
    files.on("a.bin", [](const httplib::Request&, httplib::Response& response) {
        response.status = 416;
        response.set_content("", "text/plain");
    });
    leavePartial("a.bin", "abc", std::string("\"v1\""));
    FdCapture stderrCapture(2);
    const auto error = thrownBy<DownloadError>([&] {
        FileDownloader::download(HFClient::request(*Url::parse(url("/Orvella/repo/resolve/main/a.bin"))), "a.bin", 10,
                                 partial("a.bin"), {}, 1, 1.0, config, std::nullopt);
    });
    stderrCapture.release();
    EXPECT_EQ(error.reason(), "server rejected resume range (416)");
    EXPECT_EQ(files.seen().at(0).range, "bytes=3-");
    EXPECT_FALSE(fs::exists(partial("a.bin")));
    EXPECT_FALSE(fs::exists(validator("a.bin")));
}

// Cancelling is not a failure to clean up after: what has arrived stays on disk with its
// validator, and no retry follows.
TEST_F(FileDownload, CancellingLeavesThePartialAndValidatorFiles) {
    const std::string body = patternBody(8000);
    files.on("slow.bin", [&](const httplib::Request&, httplib::Response& response) {
        response.set_header("ETag", "\"v1\"");
        // A copy of the body: the server may ask the cancelled answer for more once the test
        // body has ended.
        response.set_content_provider(body.size(), "application/octet-stream",
                                      [this, body](size_t offset, size_t, httplib::DataSink& sink) {
                                          if (files.released) return false;
                                          if (offset > 0) std::this_thread::sleep_for(20ms);
                                          // The first 1000 bytes come at once and then one per 20
                                          // ms, so the stop at 1002 falls in the middle of the
                                          // transfer.
                                          return sink.write(body.data() + offset, offset == 0 ? 1000 : 1);
                                      });
    });
    std::stop_source stop;
    EXPECT_THROW(ensure({"slow.bin", 8000}, false, stop.get_token(),
                        [&](std::int64_t bytes, std::int64_t) {
                            if (bytes >= 1002) stop.request_stop();
                        }),
                 platform::foundation::CancellationError);
    // At least 1002, not exactly: more bytes may arrive between the stop request and the moment
    // the transfer notices it.
    EXPECT_GE(fs::file_size(partial("slow.bin")), 1002u);
    EXPECT_EQ(FileIO::read(validator("slow.bin")), "\"v1\"");
    EXPECT_TRUE(waits.empty());

    // Cancelled before it starts: nothing is asked for.
    const size_t asked = files.seen().size();
    // The stop source is still in its stopped state, so this call must throw before it sends a
    // request.
    EXPECT_THROW(ensure({"slow.bin", 8000}, false, stop.get_token()), platform::foundation::CancellationError);
    EXPECT_EQ(files.seen().size(), asked);
}

// A space becomes %20 and a percent sign %25, while the slash and the plus sign stay. A bare
// percent sign would be read by the server as the start of an escape.
TEST_F(FileDownload, PathsArePercentEncodedAndABadAddressIsRefused) {
    files.put("sub dir/a+b%.bin", {"x"});
    EXPECT_EQ(ensure({"sub dir/a+b%.bin", 1}), FileDownloader::Outcome::downloaded);
    EXPECT_EQ(files.seen().at(0).target, "/Orvella/repo/resolve/main/sub%20dir/a+b%25.bin");

    // Set after the first download, so this also shows that the registry address is read again for
    // each of these calls. The space makes the host invalid, and the error carries the complete
    // address that could not be parsed.
    ScopedEnv broken("REGISTRY_URL", "http://bad host");
    try {
        ensure({"a.bin", 1});
        FAIL() << "no error";
    } catch (const ModelRegistry::Error& error) {
        EXPECT_EQ(error.text(), "http://bad host/Orvella/repo/resolve/main/a.bin");
    }
}

// Clearing a blocked path deletes a local file, so it happens only with the recovering flag.
// Without it the file system error reaches the caller. The removal logged by the second call shows
// that the first one left the blocking file alone.
TEST_F(FileDownload, BlockedFoldersAreClearedOnlyWhenAskedTo) {
    files.put("sub/deeper/a.bin", {"payload"});
    fs::create_directories(cache);
    FileIO::write(cache / "sub", "a file where a folder belongs");
    EXPECT_THROW(ensure({"sub/deeper/a.bin", 7}, false), fs::filesystem_error);
    FdCapture stderrCapture(2);
    EXPECT_EQ(ensure({"sub/deeper/a.bin", 7}, true), FileDownloader::Outcome::downloaded);
    const std::string logged = stderrCapture.release();
    EXPECT_EQ(FileIO::read(cache / "sub/deeper/a.bin"), "payload");
    EXPECT_NE(logged.find("Removing file blocking directory creation: " + (cache / "sub").string()), std::string::npos)
        << logged;
}

// The returned file still has its .partial extension and sits in the folder named by TMPDIR:
// download does not move it into the cache, so a direct caller has to put it in place.
TEST_F(FileDownload, WithoutAPartialFileNameTheTemporaryFolderIsUsed) {
    ScopedEnv tmpdir("TMPDIR", temp.path().string());
    files.put("a.bin", {"payload"});
    const fs::path done =
        FileDownloader::download(HFClient::request(*Url::parse(url("/Orvella/repo/resolve/main/a.bin"))), "a.bin", 7,
                                 std::nullopt, {}, 1, 1.0, config, std::nullopt);
    EXPECT_EQ(done.parent_path(), temp.path());
    EXPECT_EQ(done.extension(), ".partial");
    EXPECT_EQ(FileIO::read(done), "payload");
}

// Same fixture under its own suite name. These functions take the wait hook as an argument instead
// of reading it from the config, so the tests pass recordWaits() themselves.
class SmallFileFetch : public FileDownload {};

// Three refusals use up three of the four attempts, and the last one returns the body. The
// server's 10 seconds stand in for the usual 1, 2 and 4.
TEST_F(SmallFileFetch, WaitsForTheServerThenReturnsTheBody) {
    std::atomic<int> calls{0};
    files.on("vocab.json", [&](const httplib::Request&, httplib::Response& response) {
        if (++calls <= 3) {
            response.status = 503;
            response.set_header("Retry-After", "10");
            return;
        }
        response.set_content("{\"a\":1}", "application/json");
    });
    const auto body = ModelHub::fetchFile(*Url::parse(url("/Orvella/repo/resolve/main/vocab.json")), "vocab", 4, 1.0,
                                          {}, recordWaits());
    EXPECT_EQ(body, "{\"a\":1}");
    EXPECT_EQ(waits, (std::vector<double>{10.0, 10.0, 10.0}));
}

// Retry-After may also be a date, which has to be turned into seconds from now. The format drops
// fractions: a time of 10.9 plus 5 is written as 15, leaving 4.1 at most. Hence a range, whose
// lower bound is still far above the 0.5 second default wait.
TEST_F(SmallFileFetch, AnHttpDateWaitCountsFromNow) {
    std::atomic<int> calls{0};
    const std::string when = platform::foundation::DateFormatter::format(platform::foundation::Date::now().adding(5),
                                                                         "EEE, dd MMM yyyy HH:mm:ss zzz", "GMT");
    files.on("v.json", [&](const httplib::Request&, httplib::Response& response) {
        if (++calls == 1) {
            response.status = 429;
            response.set_header("Retry-After", when);
            return;
        }
        response.set_content("ok", "text/plain");
    });
    FdCapture stderrCapture(2);
    EXPECT_EQ(
        ModelHub::fetchFile(*Url::parse(url("/Orvella/repo/resolve/main/v.json")), "v", 2, 0.5, {}, recordWaits()),
        "ok");
    stderrCapture.release();
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_GT(waits[0], 3.0);
    EXPECT_LE(waits[0], 5.0);
}

// The content rules match those for large files: a 404 fails at once, while a refused body is
// retried, with two waits for three attempts. The content type is compared and reported in lower
// case, so "Text/HTML" is caught too.
TEST_F(SmallFileFetch, ChecksWhatArrives) {
    files.on("missing.json", [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
    files.put("page.json", {"<html><body>Rate limited</body></html>"});
    files.put("typed.json", {"{}", "\"v1\"", "", "Text/HTML"});
    files.on("empty.json", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("", "application/json");
    });
    const auto fetch = [&](const std::string& path) {
        waits.clear();
        return thrownBy<DownloadError>([&] {
            FileDownloader::fetchData(*Url::parse(url("/Orvella/repo/resolve/main/" + path)), path, 3, 1.0,
                                      std::nullopt, {}, recordWaits());
        });
    };
    FdCapture stderrCapture(2);
    const auto missing = fetch("missing.json");
    EXPECT_EQ(missing.kind(), DownloadError::Kind::downloadFailed);
    EXPECT_EQ(missing.errorDescription(),
              "Failed to download missing.json: The operation couldn't be completed. (HTTP error 404.)");
    EXPECT_TRUE(waits.empty());
    EXPECT_EQ(fetch("page.json").reason(), "response body begins with HTML markup");
    EXPECT_EQ(waits.size(), 2u);
    EXPECT_EQ(fetch("typed.json").reason(), "server returned Content-Type: text/html");
    EXPECT_EQ(fetch("empty.json").reason(), "empty file");
    stderrCapture.release();
}

// Each function checks the switch itself and names itself in the error: fetchFile with the
// description it was given, fetchWithAuth with the full address.
TEST_F(SmallFileFetch, OfflineNothingIsFetched) {
    files.put("v.json", {"{}"});
    HFClient::setOfflineMode(true);
    const Url address = *Url::parse(url("/Orvella/repo/resolve/main/v.json"));
    EXPECT_EQ(thrownBy<DownloadError>([&] { ModelHub::fetchFile(address, "vocabulary", 4, 1.0); }).errorDescription(),
              "Aurivox offline mode: fetchFile(vocabulary) blocked");
    EXPECT_EQ(thrownBy<DownloadError>([&] { ModelHub::fetchWithAuth(address); }).operation(),
              "fetchWithAuth(" + address.absoluteString() + ")");
    EXPECT_TRUE(files.seen().empty());
}

// No status check and no retry here: a 404 comes back as an ordinary response, so the caller has
// to look at the status before using the body.
TEST_F(SmallFileFetch, TheAuthenticatedRequestReturnsWhateverCame) {
    const auto response = ModelHub::fetchWithAuth(*Url::parse(url("/Orvella/repo/resolve/main/nothing")));
    EXPECT_EQ(response.status, 404);
    EXPECT_EQ(response.body, "Entry not found");
    EXPECT_EQ(files.seen().size(), 1u);
}

}  // namespace
