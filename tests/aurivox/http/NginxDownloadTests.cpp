// The resumable file downloader against a real static file server: Debian's nginx on
// 127.0.0.1, with its own Range, If-Range, ETag and Last-Modified handling.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/FileDownloader.h"
#include "aurivox/shared/download/HFClient.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/HttpClient.h"
#include "support/NginxServer.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

using namespace aurivox;
using mirelo::testing::NginxServer;
using mirelo::testing::ScopedEnv;
using mirelo::testing::TempDir;
using platform::foundation::FileIO;

namespace {

namespace fs = std::filesystem;

constexpr const char* repo = "Orvella/nginx-test-coreml";
constexpr const char* modelPath = "weights/model.bin";

// Position i holds the letter at (i * 7 + salt) % 26: with salt 'x' (120) the text starts at 120 %
// 26 = 16, so 'q', and then (7 + 120) % 26 = 23, so 'x'. The letters repeat after 26 bytes, so a
// piece appended at a wrong offset shows up in a comparison unless the shift is a multiple of 26.
// Salts 'x' and 'y' give texts that differ at every position.
std::string pattern(size_t size, char salt) {
    std::string out(size, '\0');
    for (size_t i = 0; i < size; ++i) out[i] = static_cast<char>('a' + (i * 7 + static_cast<size_t>(salt)) % 26);
    return out;
}

// gtest builds a new fixture for each test, so files, log and recorded waits never carry over from
// one test to the next.
class NginxDownload : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps gtest from running the test body, which would otherwise
        // use a null nginx_.
        ASSERT_TRUE(NginxServer::installed()) << "nginx is missing: run scripts/bootstrap";
        served_ = www_ / repo / "resolve" / "main" / modelPath;
        fs::create_directories(served_.parent_path());
        serve(pattern(200000, 'x'));
        nginx_ = std::make_unique<NginxServer>(www_.path());
        // The variable has to be set before a test calls the downloader or currentETag(). It sits
        // in an optional because the address is known only once nginx_ exists.
        registry_.emplace("REGISTRY_URL", nginx_->baseURL());
        // Takes the place of a real pause: each wait the downloader asks for is written down and
        // returns at once, so tests with retries stay quick and can check the exact delays.
        config_.retryWait = [this](double seconds, std::stop_token) { waits_.push_back(seconds); };
    }

    void serve(const std::string& content) { FileIO::write(served_, content); }

    // The validator nginx gives the file now, as the downloader stores it.
    std::string currentETag() const {
        // Asks the server itself instead of computing a tag, so tests compare against what nginx
        // really sends. An answer without the header gives an empty string, which would make a
        // later If-Range check meaningless; hence the check for emptiness in the resume test.
        platform::foundation::HttpRequest request;
        request.url = *platform::foundation::Url::parse(nginx_->baseURL() + "/" + repo + "/resolve/main/" + modelPath);
        request.method = "HEAD";
        return platform::foundation::HttpClient::shared().send(request).header("ETag").value_or("");
    }

    // The call for tests that don't watch progress. listedSize is what the listing claims and may
    // differ on purpose from the size of the file being served.
    FileDownloader::Outcome ensure(std::int64_t listedSize) {
        return FileDownloader::ensure(RemoteFile{modelPath, listedSize}, repo, destination(), "main", true, config_,
                                      std::nullopt, {});
    }

    fs::path destination() const { return cache_ / "nginx-test" / modelPath; }
    // The suffix is appended to the whole name, giving model.bin.partial and
    // model.bin.partial.etag beside the final file. Tests plant these two files to imitate an
    // interrupted download, so the names must match the ones the downloader looks for.
    fs::path partial() const { return destination().string() + ".partial"; }
    fs::path validator() const { return destination().string() + ".partial.etag"; }

    // The access log's GET lines for the model file (the probes for its ETag are HEADs).
    // The model file's requests, once nginx's log holds at least `expected` of them.
    std::vector<std::string> modelRequests(std::size_t expected) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // HEAD lines take up room in the log too, so `expected` lines may hold too few GETs. After
        // one currentETag() and one download the log is HEAD, GET: asking for 1 line may show just
        // the HEAD, and the next round asks for 2.
        for (std::size_t lines = expected;; ++lines) {
            std::vector<std::string> requests;
            const auto log = nginx_->accessLogHolding(lines);
            for (const auto& line : log) {
                if (line.starts_with("GET ") && line.find(modelPath) != std::string::npos) requests.push_back(line);
            }
            // Stops with enough GETs, when the log came back shorter than asked, or at the
            // deadline. The last two can return fewer than `expected`, so callers check the size
            // before they index. With 0 expected the first look is the answer.
            if (requests.size() >= expected || log.size() < lines || std::chrono::steady_clock::now() >= deadline)
                return requests;
        }
    }

    // Members are destroyed in reverse order, so the server goes before the directory it serves
    // from, and the registry variable goes before the server.
    TempDir www_;
    TempDir cache_;
    fs::path served_;
    std::unique_ptr<NginxServer> nginx_;
    ScopedEnv noHttpsProxy{"https_proxy", std::nullopt};
    ScopedEnv noHttpProxy{"http_proxy", std::nullopt};
    std::optional<ScopedEnv> registry_;
    DownloadConfig config_ = DownloadConfig::defaultConfig();
    std::vector<double> waits_;
};

TEST_F(NginxDownload, FetchesAFileIntoPlaceAndLeavesNoSideFiles) {
    std::vector<std::int64_t> progress;
    const auto outcome = FileDownloader::ensure(RemoteFile{modelPath, 200000}, repo, destination(), "main", false,
                                                config_, std::nullopt, [&](std::int64_t bytes, std::int64_t total) {
                                                    EXPECT_EQ(total, 200000);
                                                    progress.push_back(bytes);
                                                });
    EXPECT_EQ(outcome, FileDownloader::Outcome::downloaded);
    EXPECT_EQ(FileIO::read(destination()), pattern(200000, 'x'));
    EXPECT_FALSE(fs::exists(partial()));
    EXPECT_FALSE(fs::exists(validator()));
    // Must be fatal, since back() on an empty vector is undefined.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 200000);
    // Equal neighbours pass; a count that falls back would fail.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_TRUE(waits_.empty());
    const auto lines = modelRequests(1);
    ASSERT_EQ(lines.size(), 1u);
    // The space right after "range=" and "if-range=" shows that neither header was sent: a fresh
    // download asks for the whole file.
    EXPECT_NE(lines[0].find(" 200 range= if-range= auth="), std::string::npos) << lines[0];
}

TEST_F(NginxDownload, ResumesAPartialFileWithRangeAndIfRange) {
    const std::string content = pattern(200000, 'x');
    fs::create_directories(destination().parent_path());
    // Bytes 0 to 999 are already there, so the request has to continue at offset 1000.
    FileIO::write(partial(), content.substr(0, 1000));
    const std::string tag = currentETag();
    ASSERT_FALSE(tag.empty());
    // The stored tag ends in a newline here and has none in the other tests; the 206 below shows
    // that the resume works with this form too.
    FileIO::write(validator(), tag + "\n");

    std::vector<std::int64_t> progress;
    EXPECT_EQ(
        FileDownloader::ensure(RemoteFile{modelPath, 200000}, repo, destination(), "main", false, config_, std::nullopt,
                               [&](std::int64_t bytes, std::int64_t) { progress.push_back(bytes); }),
        FileDownloader::Outcome::downloaded);
    EXPECT_EQ(FileIO::read(destination()), content);
    EXPECT_FALSE(fs::exists(validator()));
    ASSERT_FALSE(progress.empty());
    EXPECT_GT(progress.front(), 1000);  // counted from the resume offset on
    const auto lines = modelRequests(1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(" 206 range=bytes=1000- if-range=" + tag), std::string::npos) << lines[0];
}

TEST_F(NginxDownload, AFileChangedOnTheServerRestartsFromTheStart) {
    const std::string old = pattern(200000, 'x');
    fs::create_directories(destination().parent_path());
    FileIO::write(partial(), old.substr(0, 5000));
    const std::string oldTag = currentETag();
    FileIO::write(validator(), oldTag);

    // The server's copy changes: another size and time, so the stored validator is stale.
    const std::string replaced = pattern(180000, 'y');
    serve(replaced);
    // nginx builds its ETag from the modification time and the length. Moving the time by an hour
    // changes the tag whatever the clock's resolution.
    fs::last_write_time(served_, fs::last_write_time(served_) + std::chrono::hours(1));
    ASSERT_NE(currentETag(), oldTag);

    EXPECT_EQ(ensure(180000), FileDownloader::Outcome::downloaded);
    // The old and new texts differ at every position, so any of the 5000 old bytes left in front
    // would fail this comparison.
    EXPECT_EQ(FileIO::read(destination()), replaced);
    const auto lines = modelRequests(1);
    ASSERT_EQ(lines.size(), 1u);
    // nginx ignores the range when If-Range no longer matches and sends the whole new file.
    EXPECT_NE(lines[0].find(" 200 range=bytes=5000- if-range=" + oldTag), std::string::npos) << lines[0];
    EXPECT_FALSE(fs::exists(validator()));
}

TEST_F(NginxDownload, APartialFileLargerThanListedIsDiscardedAndFetchedAgain) {
    const std::string content = pattern(200000, 'x');
    fs::create_directories(destination().parent_path());
    // The partial file is 200016 bytes against 200000 listed. Its validator is current, so the
    // size alone is what rules out a resume.
    FileIO::write(partial(), content + "trailing garbage");
    FileIO::write(validator(), currentETag());

    EXPECT_EQ(ensure(200000), FileDownloader::Outcome::downloaded);
    EXPECT_EQ(FileIO::read(destination()), content);
    const auto lines = modelRequests(1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(" 200 range= if-range= "), std::string::npos) << lines[0];
}

TEST_F(NginxDownload, ACompletePartialFileIsMovedIntoPlaceWithoutARequest) {
    const std::string content = pattern(200000, 'x');
    fs::create_directories(destination().parent_path());
    FileIO::write(partial(), content);
    FileIO::write(validator(), currentETag());
    EXPECT_EQ(ensure(200000), FileDownloader::Outcome::downloaded);
    EXPECT_EQ(FileIO::read(destination()), content);
    EXPECT_TRUE(modelRequests(0).empty());
}

TEST_F(NginxDownload, AServerFileSmallerThanListedEndsInARejectedRangeAndASizeMismatch) {
    // The listing promises more than the server holds: the partial file has everything the
    // server has, so the resume range starts past its end.
    const std::string content = pattern(200000, 'x');
    fs::create_directories(destination().parent_path());
    FileIO::write(partial(), content);
    FileIO::write(validator(), currentETag());

    try {
        // FAIL() records the failure and returns from the test without throwing, so it never lands
        // in the handler below.
        ensure(250000);
        FAIL() << "no error";
    } catch (const DownloadError& error) {
        EXPECT_EQ(error.kind(), DownloadError::Kind::invalidArtifact);
        EXPECT_EQ(error.reason(), "size mismatch (expected 250000 bytes, got 200000)");
    }
    const auto lines = modelRequests(4);
    ASSERT_EQ(lines.size(), 4u);
    // The server's last byte is at offset 199999, so a range from 200000 can't be satisfied and
    // nginx answers 416.
    EXPECT_NE(lines[0].find(" 416 range=bytes=200000-"), std::string::npos) << lines[0];
    // After the 416 the partial file is dropped: the other three requests fetch all 200000 bytes
    // from the start, and each falls short of 250000.
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_NE(lines[i].find(" 200 range= if-range= "), std::string::npos) << lines[i];
    // Four requests with three waits, each twice as long as the one before.
    EXPECT_EQ(waits_, (std::vector<double>{1.0, 2.0, 4.0}));
    EXPECT_FALSE(fs::exists(destination()));
    EXPECT_FALSE(fs::exists(partial()));
    EXPECT_FALSE(fs::exists(validator()));
}

TEST_F(NginxDownload, AServerFileLargerThanListedIsRefused) {
    try {
        ensure(150000);
        FAIL() << "no error";
    } catch (const DownloadError& error) {
        EXPECT_EQ(error.reason(), "size mismatch (expected 150000 bytes, got 200000)");
    }
    // The mismatch is retried as often as a short file is, before the error reaches the caller.
    EXPECT_EQ(waits_.size(), 3u);
    EXPECT_FALSE(fs::exists(destination()));
    EXPECT_FALSE(fs::exists(partial()));
}

TEST_F(NginxDownload, AnHtmlPageIsNeverCached) {
    const fs::path page = www_ / repo / "resolve" / "main" / "config.html";
    FileIO::write(page, "<!DOCTYPE html><html><body>Sign in</body></html>");
    const fs::path target = cache_ / "nginx-test" / "config.html";
    try {
        // With -1 as the listed size, the error still names the content type and not a size, so
        // the page is refused for what it is.
        FileDownloader::ensure(RemoteFile{"config.html", -1}, repo, target, "main", false, config_, std::nullopt, {});
        FAIL() << "no error";
    } catch (const DownloadError& error) {
        EXPECT_EQ(error.kind(), DownloadError::Kind::invalidArtifact);
        EXPECT_EQ(error.reason(), "server returned Content-Type: text/html");
    }
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(fs::exists(target.string() + ".partial"));
    EXPECT_FALSE(fs::exists(target.string() + ".partial.etag"));
}

TEST_F(NginxDownload, TheTokenNeverTravelsOverPlainHttp) {
    // Has to be in place before ensure() runs. The log format has an auth= field, so a token that
    // was sent would show in the line.
    ScopedEnv token("HF_TOKEN", "hf_secret");
    EXPECT_EQ(ensure(200000), FileDownloader::Outcome::downloaded);
    const auto lines = modelRequests(1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find("hf_secret"), std::string::npos) << lines[0];
}

}  // namespace
