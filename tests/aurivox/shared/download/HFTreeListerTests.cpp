/*
 * Runs HFTreeLister::listTree against a scripted HTTP server on this machine and checks the files
 * returned, the requests made and the errors thrown. The fixture registers one handler that looks
 * up its answer by request target; a test fills the page map with serve() and then calls list(),
 * which goes through the shared session. The handler runs on the server's threads, so the page map
 * and the request records are guarded by one mutex. Where warnings matter, standard error is
 * captured around the listing. A plain test at the end covers the path rule without a server.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/HFTreeLister.h"
#include "aurivox/shared/download/HubTestSupport.h"
#include "platform/foundation/JsonError.h"
#include "support/FdCapture.h"

using namespace aurivox;
using mirelo::testing::FdCapture;
using mirelo::testing::ScopedEnv;

namespace {

// The keys of the page map are built from this path and have to match the request exactly, or the
// handler answers 404.
constexpr const char* treeRoot = "/api/models/Orvella/repo/tree/main";

class TreeListing : public aurivox::testing::HubTest {
protected:
    // Serves `pages`: request target (path and query) -> status, body and Link header.
    struct Page {
        // Tests fill pages by position, so the order of these members matters. The last three are
        // all strings, and a swap among them would still compile.
        int status = 200;
        std::string body;
        std::string link;
        std::string contentType = "application/json";
    };

    // The route is registered before start(), which also points REGISTRY_URL at the server, so a
    // test can list as soon as this returns.
    void SetUp() override {
        hub.server().Get(R"(/api/models/.*)", [this](const httplib::Request& request, httplib::Response& response) {
            std::string target = request.path;
            // Only the cursor becomes part of the key. Other query parameters are left out of both
            // the lookup and the record.
            if (request.has_param("cursor")) target += "?cursor=" + request.get_param_value("cursor");
            {
                // The inner block gives the mutex back before it is taken again below; locking a
                // std::mutex twice on one thread is undefined and usually hangs. Recording comes
                // before the lookup, so requests answered with 404 are seen too.
                std::lock_guard lock(mutex_);
                seen_.push_back(target);
                authorizations_.push_back(request.get_header_value("Authorization"));
            }
            // Held until the response is filled, because the iterator points into the map that
            // serve() replaces.
            std::lock_guard lock(mutex_);
            const auto page = pages_.find(target);
            if (page == pages_.end()) {
                response.status = 404;
                response.set_content("{\"error\":\"Entry not found\"}", "application/json");
                return;
            }
            response.status = page->second.status;
            if (!page->second.link.empty()) response.set_header("Link", page->second.link);
            response.set_content(page->second.body, page->second.contentType);
        });
        start();
    }

    // Replaces the whole map instead of adding to it, so a test passes all its pages in one call.
    void serve(std::map<std::string, Page> pages) {
        std::lock_guard lock(mutex_);
        pages_ = std::move(pages);
    }

    // An empty startingAt lists from the repository root, and the default rule accepts each file
    // and folder. Errors of the lister reach the test as exceptions.
    std::vector<RemoteFile> list(
        std::string startingAt = "",
        HFTreeLister::IncludeRule include = [](const std::string&, bool) { return true; }) {
        return HFTreeLister::listTree("Orvella/repo", "main", startingAt, include,
                                      HFTreeLister::fetch(HFClient::session()));
    }

    // Returns a copy made under the lock, so the caller can compare it while the server is still
    // running.
    std::vector<std::string> seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }

    std::map<std::string, Page> pages_;
    std::mutex mutex_;
    std::vector<std::string> seen_;
    // Grows in step with seen_, one entry per request; a request without the header is stored as
    // an empty string.
    std::vector<std::string> authorizations_;
};

TEST_F(TreeListing, WalksPagesAndAcceptedFoldersInTheHubsOrder) {
    serve({
        {treeRoot,
         {200,
          R"([{"path":"config.json","type":"file","size":120},
              {"path":"Encoder.mlmodelc","type":"directory"},
              {"path":"docs","type":"directory"},
              {"path":"untyped.bin","size":5},
              {"path":"link.bin","type":"symlink","size":5}])",
          "<" + url(std::string(treeRoot) + "?cursor=2") + ">; rel=\"next\""}},
        {std::string(treeRoot) + "?cursor=2",
         {200, R"([{"path":"vocab.txt","type":"file"},{"path":"odd.bin","type":"file","size":"12"}])", ""}},
        {std::string(treeRoot) + "/Encoder.mlmodelc",
         {200,
          R"([{"path":"Encoder.mlmodelc/coremldata.bin","type":"file","size":64},
              {"path":"Encoder.mlmodelc/weights","type":"directory"}])",
          ""}},
        {std::string(treeRoot) + "/Encoder.mlmodelc/weights",
         {200, R"([{"path":"Encoder.mlmodelc/weights/weight.bin","type":"file","size":4096}])", ""}},
    });
    std::vector<std::pair<std::string, bool>> asked;
    const auto files = list("", [&](const std::string& path, bool isFolder) {
        asked.emplace_back(path, isFolder);
        return path != "docs";
    });
    // A size of -1 means unknown: vocab.txt has none, and odd.bin sends the string "12" instead of
    // a number. The entry without a type and the symlink are dropped, although both have a size.
    EXPECT_EQ(files, (std::vector<RemoteFile>{{"config.json", 120},
                                              {"Encoder.mlmodelc/coremldata.bin", 64},
                                              {"Encoder.mlmodelc/weights/weight.bin", 4096},
                                              {"vocab.txt", -1},
                                              {"odd.bin", -1}}));
    // A folder is walked where it is met, before the next page is fetched, which is why the
    // weights come ahead of ?cursor=2. The refused docs folder costs no request.
    EXPECT_EQ(seen(), (std::vector<std::string>{treeRoot, std::string(treeRoot) + "/Encoder.mlmodelc",
                                                std::string(treeRoot) + "/Encoder.mlmodelc/weights",
                                                std::string(treeRoot) + "?cursor=2"}));
    // The rule is asked about folders as well as files, with the flag telling them apart.
    EXPECT_NE(std::find(asked.begin(), asked.end(), std::make_pair(std::string("docs"), true)), asked.end());
    EXPECT_NE(std::find(asked.begin(), asked.end(), std::make_pair(std::string("config.json"), false)), asked.end());
}

TEST_F(TreeListing, RefusedFilesAreLeftOut) {
    serve({{treeRoot,
            {200, R"([{"path":"a.bin","type":"file","size":1},{"path":"b.bin","type":"file","size":2}])", ""}}});
    EXPECT_EQ(list("", [](const std::string& path, bool) { return path == "b.bin"; }),
              (std::vector<RemoteFile>{{"b.bin", 2}}));
}

TEST_F(TreeListing, PathsThatCouldLeaveTheRepositoryFolderAreSkipped) {
    serve({
        {treeRoot,
         {200,
          R"([{"path":"../escape.bin","type":"file","size":1},
              {"path":"/etc/passwd","type":"file","size":1},
              {"path":"a/./b.bin","type":"file","size":1},
              {"path":"ok/../../x.bin","type":"file","size":1},
              {"path":"","type":"file","size":1},
              {"path":"nul\u0000.bin","type":"file","size":1},
              {"path":"..","type":"directory"},
              {"path":"good/model.bin","type":"file","size":7}])",
          ""}},
    });
    FdCapture stderrCapture(2);
    const auto files = list();
    const std::string logged = stderrCapture.release();
    EXPECT_EQ(files, (std::vector<RemoteFile>{{"good/model.bin", 7}}));
    EXPECT_EQ(seen().size(), 1u);  // the ".." folder is never asked for
    EXPECT_NE(
        logged.find("[Aurivox.HFTreeLister] Skipping listed path that is not a plain relative path: \"../escape.bin\""),
        std::string::npos)
        << logged;
    // The warning has to show the NUL in escaped form, not as the raw byte.
    EXPECT_NE(logged.find("\"nul\\u0000.bin\""), std::string::npos) << logged;
}

TEST_F(TreeListing, ARepeatedPageEndsTheListingWithAWarning) {
    // The page names itself as its successor, which would loop forever if the lister simply
    // followed the link.
    serve({{treeRoot, {200, R"([{"path":"a.bin","type":"file","size":3}])", "<" + url(treeRoot) + ">; rel=\"next\""}}});
    FdCapture stderrCapture(2);
    const auto files = list();
    const std::string logged = stderrCapture.release();
    EXPECT_EQ(files, (std::vector<RemoteFile>{{"a.bin", 3}}));
    // One request: the repeat is noticed before the page is fetched again, and the files gathered
    // so far are kept.
    EXPECT_EQ(seen().size(), 1u);
    EXPECT_NE(logged.find("Pagination cursor for repo root repeats " + url(treeRoot) + "; stopping after 1 page."),
              std::string::npos)
        << logged;
}

TEST_F(TreeListing, RateLimitsAreReportedNotRetried) {
    serve({
        {treeRoot, {429, R"({"error":"slow down"})", ""}},
        {std::string(treeRoot) + "/sub", {503, "busy", ""}},
    });
    try {
        list();
        FAIL() << "no error";
    } catch (const DownloadError& error) {
        EXPECT_EQ(error.kind(), DownloadError::Kind::rateLimited);
        EXPECT_EQ(error.statusCode(), 429);
        EXPECT_EQ(error.message(), "Rate limited while listing files (HTTP 429)");
    }
    try {
        list("sub");
        FAIL() << "no error";
    } catch (const DownloadError& error) {
        // A 503 gets the same wording as a 429, and the folder is named once the listing starts
        // below the root.
        EXPECT_EQ(error.message(), "Rate limited while listing files in sub (HTTP 503)");
    }
    // Two listings, two requests; a retry inside the lister would raise the count.
    EXPECT_EQ(seen().size(), 2u);
}

TEST_F(TreeListing, AnythingButAListOfObjectsIsRefused) {
    serve({
        {std::string(treeRoot) + "/html",
         {200, "  <!DOCTYPE html><html><body>Too many requests</body></html>", "", "text/html"}},
        {std::string(treeRoot) + "/notjson", {200, "[{\"path\":", ""}},
        {std::string(treeRoot) + "/object", {200, R"({"path":"a","type":"file"})", ""}},
        {std::string(treeRoot) + "/mixed", {200, R"([{"path":"a","type":"file"}, 3])", ""}},
    });
    try {
        list("html");
        FAIL() << "no error";
    } catch (const DownloadError& error) {
        EXPECT_EQ(error.kind(), DownloadError::Kind::htmlErrorResponse);
        EXPECT_EQ(error.path(), "html");
        // The two leading blanks are gone, and the remaining 58 characters are few enough to
        // appear whole.
        EXPECT_EQ(error.snippet(), "<!DOCTYPE html><html><body>Too many requests</body></html>");
    }
    // JSON that breaks off surfaces as the parser's own error type, not as a DownloadError.
    EXPECT_THROW(list("notjson"), platform::foundation::JsonError);
    for (const char* folder : {"object", "mixed", "missing"}) {  // "missing" answers 404 with a JSON error object
        try {
            list(folder);
            // ADD_FAILURE does not return, so the remaining folders are still tried. In "mixed"
            // the single number spoils the whole list, although the entry before it is well
            // formed.
            ADD_FAILURE() << folder;
        } catch (const DownloadError& error) {
            EXPECT_EQ(error.kind(), DownloadError::Kind::invalidResponse) << folder;
        }
    }
}

TEST_F(TreeListing, TheOfflineSwitchKeepsEveryRequestAtHome) {
    // The page exists, so a request that got out would succeed and the test would fail for want of
    // an error.
    serve({{treeRoot, {200, "[]", ""}}});
    HFClient::setOfflineMode(true);
    try {
        list();
        FAIL() << "no error";
    } catch (const DownloadError& error) {
        EXPECT_EQ(error.kind(), DownloadError::Kind::networkDisabled);
        EXPECT_EQ(error.errorDescription(),
                  "Aurivox offline mode: listTree(/api/models/Orvella/repo/tree/main) blocked");
    }
    EXPECT_TRUE(seen().empty());
}

TEST_F(TreeListing, NoTokenTravelsToAPlainHttpHub) {
    // Set after the fixture has cleared the variable, so there is a token that could be sent.
    ScopedEnv token("HF_TOKEN", "hf_secret");
    serve({{treeRoot, {200, "[]", ""}}});
    EXPECT_TRUE(list().empty());
    ASSERT_EQ(authorizations_.size(), 1u);
    EXPECT_EQ(authorizations_[0], "");
}

TEST(RemoteFile, SafeRelativePaths) {
    // Dots matter only when they make up a whole segment; "..a", "a.." and ".hidden" are ordinary
    // names.
    for (const char* path : {"a.bin", "sub/dir/a.bin", "Encoder.mlmodelc/weights/weight.bin", "..a", "a..", ".hidden"})
        EXPECT_TRUE(RemoteFile::isSafeRelativePath(path)) << path;
    // The explicit length of 3 keeps the NUL in the last string. Built from the bare literal it
    // would end after "a", which is an acceptable path.
    for (const std::string& path :
         std::vector<std::string>{"", "/abs", "../a", "a/..", "a/./b", ".", "a//b", "a/", std::string("a\0b", 3)})
        EXPECT_FALSE(RemoteFile::isSafeRelativePath(path)) << path;
}

}  // namespace
