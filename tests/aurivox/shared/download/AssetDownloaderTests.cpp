/*
 * Runs the asset downloader against a local HTTP server and checks what ends up on disk, in the
 * log and with the caller. The fixture serves a small JSON text, an empty body and a 404, and
 * counts the requests. A test builds a descriptor from a path, a destination, a skip flag and a
 * transfer mode, and passes it to ensure together with the shared session and logger; fetchData is
 * called without a destination. The last test needs no server: it checks that ModelCache clears
 * away files standing where a folder has to be.
 */
#include <gtest/gtest.h>

#include <syslog.h>

#include <atomic>
#include <filesystem>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/download/AssetDownloader.h"
#include "aurivox/shared/download/ModelCache.h"
#include "platform/foundation/FileIO.h"
#include "support/FdCapture.h"
#include "support/LoopbackServer.h"
#include "support/ScopedEnv.h"
#include "support/SyslogScope.h"
#include "support/TempDir.h"

using namespace aurivox;
using mirelo::testing::FdCapture;
using mirelo::testing::LoopbackServer;
using mirelo::testing::ScopedEnv;
using mirelo::testing::SyslogScope;
using mirelo::testing::TempDir;
using platform::foundation::FileIO;
using platform::foundation::Url;

namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so the folder, the server and the request count
// start afresh every time.
class AssetDownload : public ::testing::Test {
protected:
    // The routes are registered before the server starts, so no request can arrive ahead of them.
    // Each one raises the counter, which lets a test tell a download from a call that was answered
    // locally.
    void SetUp() override {
        server.server().Get("/lexicon.json", [this](const httplib::Request&, httplib::Response& response) {
            ++requests;
            response.set_content("{\"hello\":\"h@loU\"}", "application/json");
        });
        server.server().Get("/empty", [this](const httplib::Request&, httplib::Response& response) {
            ++requests;
            response.set_content("", "application/octet-stream");
        });
        server.server().Get("/missing", [this](const httplib::Request&, httplib::Response& response) {
            ++requests;
            response.status = 404;
            response.set_content("not here", "text/plain");
        });
        server.start();
    }

    // Dereferences the parsed result directly, so the path has to make a valid URL together with
    // the server's base address.
    Url address(const std::string& path) const { return *Url::parse(server.baseURL() + path); }

    // With skip set, something already at the destination ends the call; without it the asset is
    // fetched again and replaces what was there.
    AssetDownloader::Descriptor descriptor(const std::string& path, const fs::path& destination, bool skip,
                                           AssetDownloader::TransferMode mode) const {
        return AssetDownloader::Descriptor{"English lexicon", address(path), destination, skip, std::move(mode)};
    }

    TempDir temp;
    // Initialised from temp, so it must stay declared after it. Pointing TMPDIR into the test
    // folder puts temporary files where the tests that count entries would notice a leftover.
    ScopedEnv tmpdir{"TMPDIR", temp.path().string()};
    LoopbackServer server;
    platform::foundation::UrlSession session{
        platform::foundation::UrlSessionConfiguration{platform::foundation::ProxyDictionary{}}};
    AppLogger logger{"LexiconAssetCache"};
    // Atomic, because the server's handlers run on other threads than the test that reads it.
    std::atomic<int> requests{0};
};

TEST_F(AssetDownload, SomethingAtTheDestinationEndsTheCallAtOnce) {
    FileIO::write(temp / "lexicon.json", "old");
    fs::create_directories(temp / "voices");
    // A folder at the destination counts as present just like a file, and its contents are not
    // looked at.
    for (const auto& destination : {temp / "lexicon.json", temp / "voices"}) {
        EXPECT_EQ(AssetDownloader::ensure(
                      descriptor("/lexicon.json", destination, true,
                                 AssetDownloader::TransferMode::data(AssetDownloader::defaultDataWriter())),
                      session, logger),
                  destination);
    }
    // Zero requests shows that the server was not asked at all, not even to compare versions.
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(FileIO::read(temp / "lexicon.json"), "old");
}

TEST_F(AssetDownload, FetchesIntoNewFoldersAndSaysSo) {
    // None of the folders cache, kokoro and en exists yet, so the call has to create them before
    // it writes.
    const fs::path destination = temp / "cache/kokoro/en/lexicon.json";
    // Held in an optional so that the echo to standard error can be ended before the checks, ahead
    // of the end of the test.
    std::optional<SyslogScope> syslog(std::in_place, LOG_UPTO(LOG_DEBUG), true);
    FdCapture stderrCapture(2);
    EXPECT_EQ(
        AssetDownloader::ensure(descriptor("/lexicon.json", destination, true,
                                           AssetDownloader::TransferMode::data(AssetDownloader::defaultDataWriter())),
                                session, logger),
        destination);
    const std::string logged = stderrCapture.release();
    syslog.reset();
    EXPECT_EQ(FileIO::read(destination), "{\"hello\":\"h@loU\"}");
    EXPECT_NE(logged.find("Downloading English lexicon\u2026"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Cached English lexicon at " + destination.string()), std::string::npos) << logged;
}

TEST_F(AssetDownload, TheFileModeReplacesWhatWasThere) {
    const fs::path destination = temp / "lexicon.json";
    FileIO::write(destination, "old");
    // Skip is false here, so the old file doesn't end the call and the mover has to deal with an
    // occupied destination.
    AssetDownloader::ensure(descriptor("/lexicon.json", destination, false,
                                       AssetDownloader::TransferMode::file(AssetDownloader::defaultFileMover())),
                            session, logger);
    EXPECT_EQ(FileIO::read(destination), "{\"hello\":\"h@loU\"}");
    EXPECT_EQ(requests, 1);
    size_t entries = 0;
    // Counts what lies directly in the folder. As TMPDIR names the same folder, a download file
    // left behind would make it 2.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(temp.path())) ++entries;
    EXPECT_EQ(entries, 1u);  // no temporary file left beside it
}

TEST_F(AssetDownload, AnErrorStatusWritesNothing) {
    const fs::path destination = temp / "sub/voice.bin";
    // Both ways of storing the body must check the status first, or the text of the 404 page would
    // be saved as if it were the asset.
    for (auto mode : {AssetDownloader::TransferMode::data(AssetDownloader::defaultDataWriter()),
                      AssetDownloader::TransferMode::file(AssetDownloader::defaultFileMover())}) {
        try {
            AssetDownloader::ensure(descriptor("/missing", destination, true, mode), session, logger);
            // Reached only if nothing was thrown; without it a call that succeeds would pass the
            // test unnoticed.
            FAIL() << "no error";
        } catch (const AssetDownloader::Error& error) {
            EXPECT_EQ(error.statusCode(), 404);
            EXPECT_STREQ(error.what(), "Unexpected response (status 404) while downloading English lexicon");
        }
        EXPECT_FALSE(fs::exists(destination));
    }
    // Without a destination the same status has to surface as the same error type, instead of
    // returning the page's text as data.
    EXPECT_THROW(AssetDownloader::fetchData(address("/missing"), "English lexicon", session, logger),
                 AssetDownloader::Error);
}

TEST_F(AssetDownload, AnEmptyBodyIsWrittenAsAnEmptyFile) {
    const fs::path destination = temp / "empty.bin";
    // The optional tells a writer that was never called (nullopt) from one that was called with an
    // empty body ("").
    std::optional<std::string> received;
    AssetDownloader::ensure(
        descriptor("/empty", destination, true,
                   AssetDownloader::TransferMode::data([&](const std::string& data, const fs::path& to) {
                       // Records the data and then hands it to the default writer, so the file on
                       // disk can be checked as well.
                       received = data;
                       AssetDownloader::defaultDataWriter()(data, to);
                   })),
        session, logger);
    EXPECT_EQ(received, "");
    EXPECT_EQ(FileIO::read(destination), "");
}

TEST_F(AssetDownload, AFailingWriterReachesTheCaller) {
    // An exception thrown inside a caller's writer must come out of ensure, not be swallowed or
    // reported as success.
    EXPECT_THROW(
        AssetDownloader::ensure(descriptor("/lexicon.json", temp / "x.json", true,
                                           AssetDownloader::TransferMode::data([](const std::string&, const fs::path&) {
                                               throw std::runtime_error("disk full");
                                           })),
                                session, logger),
        std::runtime_error);
}

TEST_F(AssetDownload, FetchesDataIntoMemoryOnly) {
    EXPECT_EQ(AssetDownloader::fetchData(address("/lexicon.json"), "English lexicon", session, logger),
              "{\"hello\":\"h@loU\"}");
    // The folder is empty before the call and TMPDIR points to it, so a single entry would mean
    // that the data took a detour through the disk.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(temp.path())) ++entries;
    EXPECT_EQ(entries, 0u);
}

TEST(ModelCache, ReplacesFilesThatBlockAFolder) {
    TempDir temp;
    // A plain file where the folder "a" is needed, so creating a/b/c is impossible until it is
    // removed.
    FileIO::write(temp / "a", "blocking");
    FdCapture stderrCapture(2);
    ModelCache::createDirectoryRobustly(temp / "a/b/c");
    FileIO::write(temp / "a/b/c/leaf", "blocking too");
    // Here the blocking file is the last part of the path itself, not one of its parents.
    ModelCache::createDirectoryRobustly(temp / "a/b/c/leaf");
    const std::string logged = stderrCapture.release();
    EXPECT_TRUE(fs::is_directory(temp / "a/b/c"));
    EXPECT_TRUE(fs::is_directory(temp / "a/b/c/leaf"));
    EXPECT_TRUE(fs::is_empty(temp / "a/b/c/leaf"));
    // Removing someone's file is logged as a warning that names the full path, once for the parent
    // and once for the final part.
    EXPECT_NE(logged.find("[WARN] [Aurivox.DownloadUtils] Removing file blocking directory creation: " +
                          (temp / "a").string()),
              std::string::npos)
        << logged;
    EXPECT_NE(logged.find("Removing file blocking directory creation: " + (temp / "a/b/c/leaf").string()),
              std::string::npos);

    // An existing folder is left as it is.
    FdCapture quiet(2);
    ModelCache::createDirectoryRobustly(temp / "a/b");
    EXPECT_EQ(quiet.release(), "");
    // The folder below is still there, so a/b was not removed and created again.
    EXPECT_TRUE(fs::exists(temp / "a/b/c/leaf"));
}

}  // namespace
