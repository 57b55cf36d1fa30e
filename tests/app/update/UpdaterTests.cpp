/*
 * Runs Updater against a local HTTPS server, from finding the newest release in a channel's
 * manifest to saving its archive and checking the digest. UpdaterTest supplies the server,
 * temporary folders and a fixed clock, and settings() ties them together for each call. A test
 * puts files on the server, calls latest or download, then looks at the result or error, at the
 * folders left behind and at the access log. The last tests cover the program's own version and
 * the script that works out the build number.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/update/Updater.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/HttpClient.h"
#include "platform/foundation/FixedEnvironment.h"
#include "platform/foundation/HttpError.h"
#include "support/AudioTools.h"
#include "support/HttpsFileServer.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

namespace mirelo {
namespace {

using platform::foundation::Date;
using platform::foundation::FileIO;
using platform::foundation::FixedEnvironment;
using platform::foundation::HttpError;
using testing::HttpsFileServer;
using testing::TempDir;
using testing::thrownBy;

// The fraction is there on purpose: the address must carry whole seconds, so 1700000000.75 has to
// appear as v=1700000000.
constexpr double fixedNow = 1700000000.75;

const std::string stableText =
    "There's no stable release published right now. Turn on \"Ride the beta train\" above to receive pre-release "
    "builds.";
const std::string betaText =
    "There's no pre-release build published right now. Turn off \"Ride the beta train\" to follow stable releases.";

// A release host with a channel folder per case, and the settings that reach it.
class UpdaterTest : public ::testing::Test {
protected:
    // Two channels are answered by server rules instead of files: "failing" gives status 500, and
    // "moved" redirects to plain HTTP on the same port.
    UpdaterTest()
        : server_("location = /failing/appcast.json { return 500; }\n"
                  "location = /moved/appcast.json { return 302 http://127.0.0.1:$server_port/good/appcast.json; }"),
          tmp_("TMPDIR", (dir_ / "tmp").string()) {
        // TMPDIR names this folder, and it has to exist before a temporary file can be made in it.
        // Tests list it afterwards to find leftovers.
        std::filesystem::create_directories(dir_ / "tmp");
        env_.set("XDG_RUNTIME_DIR", (dir_ / "run").string());
        env_.set("HOME", (dir_ / "home").string());
        std::filesystem::create_directories(dir_ / "run");
    }

    Updater::Settings settings(const std::string& channel) const {
        Updater::Settings settings;
        // The closing slash is part of the contract; a base without it is refused as no update
        // channel.
        settings.baseAddress = server_.baseURL() + "/" + channel + "/";
        // The server's certificate has to be trusted explicitly, or the connection fails with
        // HttpError.
        settings.session.trustedCertificates = server_.certificate();
        settings.manifestTimeout = std::chrono::seconds(5);
        settings.downloadTimeout = std::chrono::seconds(5);
        settings.clock = [] { return Date::fromUnixSeconds(fixedNow); };
        // A pointer to the fixture's member, so these settings must not be used after the fixture
        // is gone.
        settings.environment = &env_;
        return settings;
    }

    // Where finished archives end up, below the runtime folder given in env_.
    std::filesystem::path scratch() const { return dir_ / "run" / "mirelo"; }

    static std::vector<std::string> listing(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        // A folder that was never created counts as empty, so "nothing left" holds whether or not
        // the download got as far as making it.
        if (!std::filesystem::exists(folder)) return names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
        return names;
    }

    // A release of `archive` (served at /dl/<name>) with the given digest.
    Updater::Release release(const std::string& name, const std::string& digest) const {
        Updater::Release release;
        release.version = "2.0.0";
        // The name is put into the address as it is, so callers pass it percent-encoded where
        // needed. The result is dereferenced unchecked and has to parse.
        release.url = *platform::foundation::Url::fromString(server_.baseURL() + "/dl/" + name);
        release.sha256 = digest;
        // Doesn't match the bodies served: the Download cases pass with 0, 1000 and 3145728 bytes
        // under this size. The digest decides, not the length.
        release.size = 1;
        return release;
    }

    static std::string sha256sum(const std::filesystem::path& file) {
        // The tool prints the digest before the file name, and a SHA-256 in hex is 64 characters
        // long. Using an outside program keeps the expected value independent of the code under
        // test.
        return testing::AudioTools::capture("sha256sum " + testing::AudioTools::quoted(file)).substr(0, 64);
    }

    // Declared before tmp_, whose initialiser reads it, and destroyed after the members that use
    // its paths.
    TempDir dir_;
    HttpsFileServer server_;
    testing::ScopedEnv tmp_;
    FixedEnvironment env_;
};

struct ManifestCase {
    // Serves as the test's name and, when channelFolder is empty, as the folder on the server,
    // which keeps the cases' files apart.
    std::string name;
    bool prerelease;
    std::optional<std::string> manifest;  // none: the channel's file is missing
    std::string channelFolder;            // empty: the case's own
    // Either the release's fields...
    std::optional<Updater::Release> release;
    // ...or the error.
    std::optional<UpdateError::Kind> error;
    std::string errorText;
};

// Shortens the rows of the table. The address is dereferenced unchecked, so it must be one that
// parses.
Updater::Release expected(std::string version, std::string url, std::string sha, std::int64_t size,
                          std::optional<std::string> notes) {
    return {std::move(version), *platform::foundation::Url::fromString(url), std::move(sha), size, std::move(notes)};
}

class Manifest : public UpdaterTest, public ::testing::WithParamInterface<ManifestCase> {};

TEST_P(Manifest, DecodesOrRefuses) {
    const auto& c = GetParam();
    // Most rows use their own name. serverError names "failing" instead, which leads it to the
    // rule that answers 500.
    const std::string folder = c.channelFolder.empty() ? c.name : c.channelFolder;
    if (c.manifest) server_.put(folder + "/" + (c.prerelease ? "appcast-beta.json" : "appcast.json"), *c.manifest);
    // The other channel's file is always there, so only the asked one counts.
    server_.put(folder + "/" + (c.prerelease ? "appcast.json" : "appcast-beta.json"),
                R"({"version":"9.9.9","url":"https://h/x.zip","sha256":"0","size":1})");
    // Exactly one of release and error is set in each row, and that choice picks the branch. A row
    // with neither would dereference an empty optional below.
    if (c.release) {
        const auto release = Updater::latest(c.prerelease, settings(folder));
        EXPECT_EQ(release, *c.release);
    } else {
        const auto error = thrownBy<UpdateError>([&] { Updater::latest(c.prerelease, settings(folder)); });
        // Both the kind, which code branches on, and the text, which a person reads, are part of
        // what is checked.
        EXPECT_EQ(error.kind(), *c.error);
        EXPECT_EQ(std::string(error.what()), c.errorText);
    }
}

// Carries an unknown field that must be ignored, and an upper-case digest that must come through
// unchanged. "AB12" is far too short for a real digest, yet reading the manifest accepts it.
const std::string good =
    R"({"version":"1.4.0","url":"https://releases.example/Mirelo-1.4.0.zip","sha256":"AB12","size":123456,)"
    R"("notes":"Faster.","extra":{"ignored":true}})";

// A missing file is noChannel, and its text depends on the channel asked for; status 500 is http;
// an unusable manifest is badResponse. The size must be a whole number, so 12.5 is refused, while
// "notes":null means the same as no notes. An archive address that isn't HTTPS is turned down
// here, before any download.
INSTANTIATE_TEST_SUITE_P(
    Table, Manifest,
    ::testing::Values(
        ManifestCase{"good", false, good, "",
                     expected("1.4.0", "https://releases.example/Mirelo-1.4.0.zip", "AB12", 123456, "Faster."), {}, ""},
        ManifestCase{"goodBeta", true,
                     R"({"version":"v1.5.0-beta.2","url":"https://releases.example/b.zip","sha256":"cd","size":7})",
                     "", expected("v1.5.0-beta.2", "https://releases.example/b.zip", "cd", 7, std::nullopt), {}, ""},
        ManifestCase{"missingStable", false, std::nullopt, "", std::nullopt, UpdateError::Kind::noChannel, stableText},
        ManifestCase{"missingBeta", true, std::nullopt, "", std::nullopt, UpdateError::Kind::noChannel, betaText},
        ManifestCase{"serverError", false, std::nullopt, "failing", std::nullopt, UpdateError::Kind::http,
                     "Update check failed (HTTP 500)."},
        ManifestCase{"noSize", false, R"({"version":"1","url":"https://h/a.zip","sha256":"ab"})", "", std::nullopt,
                     UpdateError::Kind::badResponse, "The update manifest could not be read."},
        ManifestCase{"fractionalSize", false, R"({"version":"1","url":"https://h/a.zip","sha256":"ab","size":12.5})",
                     "", std::nullopt, UpdateError::Kind::badResponse, "The update manifest could not be read."},
        ManifestCase{"notesNull", false,
                     R"({"version":"1","url":"https://h/a.zip","sha256":"ab","size":3,"notes":null})", "",
                     expected("1", "https://h/a.zip", "ab", 3, std::nullopt), {}, ""},
        ManifestCase{"plainHttpArchive", false, R"({"version":"1","url":"http://h/a.zip","sha256":"ab","size":3})",
                     "", std::nullopt, UpdateError::Kind::badResponse, "The update manifest could not be read."},
        ManifestCase{"notAUrl", false, R"({"version":"1","url":"not a url","sha256":"ab","size":3})", "",
                     std::nullopt, UpdateError::Kind::badResponse, "The update manifest could not be read."},
        ManifestCase{"notJson", false, "<html>maintenance</html>", "", std::nullopt, UpdateError::Kind::badResponse,
                     "The update manifest could not be read."}),
    [](const auto& info) { return info.param.name; });

TEST_F(UpdaterTest, AsksAnAddressNoCacheHasSeenEachSecond) {
    server_.put("good/appcast.json", good);
    auto s = settings("good");
    double now = fixedNow;
    // Captures the local variable by reference, so adding 1 below moves the clock without waiting
    // a second.
    s.clock = [&now] { return Date::fromUnixSeconds(now); };
    // Built before the clock moves, so it holds the first second's address. The beta address
    // further down is built afterwards and ends in 1700000001.
    const auto first = Updater::manifestURL(false, s);
    Updater::latest(false, s);
    now += 1;
    Updater::latest(false, s);
    EXPECT_EQ(first.absoluteString(), server_.baseURL() + "/good/appcast.json?v=1700000000");
    EXPECT_EQ(Updater::manifestURL(true, s).absoluteString(),
              server_.baseURL() + "/good/appcast-beta.json?v=1700000001");
    // The server's own log shows which addresses were really requested, beyond what manifestURL
    // returns.
    const auto log = server_.accessLogHolding(2);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].rfind("GET /good/appcast.json?v=1700000000 200", 0), 0u) << log[0];
    EXPECT_EQ(log[1].rfind("GET /good/appcast.json?v=1700000001 200", 0), 0u) << log[1];
}

TEST_F(UpdaterTest, RefusesABaseThatIsNotHttps) {
    // Three unusable bases: none at all, plain HTTP on the server's port, and HTTPS without the
    // closing slash.
    for (const std::optional<std::string>& base :
         {std::optional<std::string>(std::nullopt), std::optional<std::string>("http://127.0.0.1:" +
                                                                               std::to_string(server_.port()) + "/good/"),
          std::optional<std::string>(server_.baseURL() + "/good")}) {
        auto s = settings("good");
        s.baseAddress = base;
        const auto error = thrownBy<UpdateError>([&] { Updater::latest(false, s); });
        EXPECT_EQ(error.kind(), UpdateError::Kind::noUpdateChannel);
        EXPECT_EQ(std::string(error.what()), "This build has no update channel.");
    }
    // The base is refused before a connection is made, so the server has seen no request.
    EXPECT_TRUE(server_.accessLog().empty());
}

TEST_F(UpdaterTest, NeverFollowsARedirectToPlainHttp) {
    server_.put("good/appcast.json", good);
    // A refused redirect surfaces as HttpError and isn't turned into an UpdateError, unlike a
    // status such as 500.
    thrownBy<HttpError>([&] { Updater::latest(false, settings("moved")); });
    // A followed redirect would have been asked for before the call returned, so its line
    // comes in the log before the line of a request made now.
    ASSERT_FALSE(server_.accessLogHolding(1).empty());
    // put returns the file's address. Requesting it adds a line that marks the end of everything
    // the update check sent.
    const std::string mark = server_.put("mark.txt", "mark");
    platform::foundation::HttpRequest request;
    request.url = *platform::foundation::Url::parse(mark);
    request.trustedCertificates = server_.certificate();
    // The expected log is the request to /moved at index 0 and the mark at index 1. Had the
    // redirect been followed, its request would stand at index 1 instead.
    ASSERT_NO_THROW(platform::foundation::HttpClient::shared().send(request));
    const auto log = server_.accessLogHolding(2);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[1].rfind("GET /mark.txt", 0), 0u) << log[1];  // only the redirect came before it
}

TEST_F(UpdaterTest, AnUntrustedCertificateFailsTheCheck) {
    server_.put("good/appcast.json", good);
    auto s = settings("good");
    // Without this the client has just its default trust, which doesn't include the test server's
    // certificate.
    s.session.trustedCertificates.reset();
    thrownBy<HttpError>([&] { Updater::latest(false, s); });
}

struct DigestCase {
    std::string name;
    std::size_t size;
    bool upperCase;
};

class Download : public UpdaterTest, public ::testing::WithParamInterface<DigestCase> {};

TEST_P(Download, KeepsAnArchiveWhoseDigestMatches) {
    std::string data(GetParam().size, '\0');
    // A varied pattern that is the same on every run: index 0 gives 0, index 1 gives 7919 >> 3 =
    // 989, cut to the byte 221. A lost or swapped block would change the digest, which it might
    // not do in uniform data.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 7919) >> 3);
    server_.put("dl/Mirelo-2.0.0.zip", data);
    // Taken from the file as the server holds it. The tool prints lower case, so the upperCase row
    // converts it and shows that the comparison ignores case.
    std::string digest = sha256sum(server_.root() / "dl/Mirelo-2.0.0.zip");
    if (GetParam().upperCase)
        for (auto& c : digest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto saved = Updater::download(release("Mirelo-2.0.0.zip", digest), settings("good"));
    // The saved file takes the last part of the archive's address as its name.
    EXPECT_EQ(saved, scratch() / "Mirelo-2.0.0.zip");
    EXPECT_EQ(FileIO::read(saved), data);
    // Nothing may stay behind in the temporary folder after a success either.
    EXPECT_TRUE(listing(dir_ / "tmp").empty());
}

// An empty body is still accepted when its digest matches. 3 << 20 is 3145728 bytes, enough to
// arrive in many pieces, so the digest has to be right across them.
INSTANTIATE_TEST_SUITE_P(Table, Download,
                         ::testing::Values(DigestCase{"empty", 0, false}, DigestCase{"threeMebibytes", 3 << 20, false},
                                           DigestCase{"upperCaseDigest", 1000, true}),
                         [](const auto& info) { return info.param.name; });

TEST_F(UpdaterTest, AMismatchDiscardsTheDownload) {
    server_.put("dl/Mirelo-2.0.0.zip", "not the published archive");
    // Mixes upper and lower case on purpose: the error must give the published digest back as it
    // was written, not in a normalised form. Its first 16 characters are the ones shown in the
    // message.
    const std::string published = "0123456789ABCDEF0123456789abcdef0123456789abcdef0123456789abcdef";
    const auto error = thrownBy<UpdateError>(
        [&] { Updater::download(release("Mirelo-2.0.0.zip", published), settings("good")); });
    const std::string got = sha256sum(server_.root() / "dl/Mirelo-2.0.0.zip");
    EXPECT_EQ(error.kind(), UpdateError::Kind::checksumMismatch);
    EXPECT_EQ(error.expected(), published);
    EXPECT_EQ(error.got(), got);
    EXPECT_EQ(std::string(error.what()),
              "The downloaded update didn't match its published checksum, so it was discarded.\n\nExpected "
              "0123456789ABCDEF\u2026, got " +
                  got.substr(0, 16) +
                  "\u2026.\n\nThis usually means a corrupted or interrupted download \u2014 try again. Nothing was "
                  "installed.");
    // Both places count. The mismatched file may neither reach its final name nor linger as a
    // temporary one.
    EXPECT_TRUE(listing(scratch()).empty());
    EXPECT_TRUE(listing(dir_ / "tmp").empty());
}

TEST_F(UpdaterTest, AFailedStatusLeavesNothing) {
    // The digest "00" could never match, but the 404 is reported first, so the error is about the
    // status and not the checksum.
    const auto error = thrownBy<UpdateError>([&] { Updater::download(release("missing.zip", "00"), settings("good")); });
    EXPECT_EQ(error.kind(), UpdateError::Kind::http);
    EXPECT_EQ(error.statusCode(), 404);
    EXPECT_TRUE(listing(scratch()).empty());
    EXPECT_TRUE(listing(dir_ / "tmp").empty());
}

TEST_F(UpdaterTest, ASecondDownloadReplacesTheFirst) {
    server_.put("dl/Mirelo-2.0.0.zip", "first");
    Updater::download(release("Mirelo-2.0.0.zip", sha256sum(server_.root() / "dl/Mirelo-2.0.0.zip")),
                      settings("good"));
    // Same name, new content, so the digest has to be worked out again for the second release.
    server_.put("dl/Mirelo-2.0.0.zip", "second");
    const auto saved = Updater::download(
        release("Mirelo-2.0.0.zip", sha256sum(server_.root() / "dl/Mirelo-2.0.0.zip")), settings("good"));
    // One name in the listing shows that the newer file took the older one's place and that no
    // numbered copy was added.
    EXPECT_EQ(listing(scratch()), std::vector<std::string>{"Mirelo-2.0.0.zip"});
    EXPECT_EQ(FileIO::read(saved), "second");
}

TEST_F(UpdaterTest, AnArchiveNameThatIsNoPlainFileNameIsRefused) {
    // The name has to be judged after percent-decoding: "%2E%2E" becomes "..", the parent folder,
    // and "a%2Fb.zip" becomes "a/b.zip", a path with a folder in it. Either would save somewhere
    // other than directly in the scratch folder.
    for (const std::string name : {"", "%2E%2E", "a%2Fb.zip", "."}) {
        const auto error = thrownBy<UpdateError>([&] { Updater::download(release(name, "00"), settings("good")); });
        EXPECT_EQ(error.kind(), UpdateError::Kind::badResponse) << name;
    }
    // The refusal comes before the request, so no archive is fetched just to be thrown away.
    EXPECT_TRUE(server_.accessLog().empty());
}

TEST(UpdaterVersion, IsTheProjectsOwn) {
    EXPECT_FALSE(Updater::currentVersion().empty());
    EXPECT_NE(Updater::currentVersion(), "0");
    EXPECT_FALSE(Updater::buildNumber().empty());
}

// The build number is looked up at build time: the setting when given, else the commit count of
// the checkout, else nothing (shown as "?").
TEST(UpdaterVersion, TheBuildNumberComesFromTheSettingOrTheCheckout) {
    const TempDir dir;
    const auto checkout = dir.path() / "checkout";
    const auto plain = dir.path() / "plain";
    std::filesystem::create_directories(plain);
    // git init creates the checkout folder itself, whereas the plain one had to be made above.
    testing::AudioTools::run("git init -q '" + checkout.string() + "'");
    // Three empty commits make the expected count 3. Name and address are given on the command
    // line, because git refuses to commit without them on a machine where they aren't configured.
    for (int i = 0; i < 3; ++i)
        testing::AudioTools::run("git -C '" + checkout.string() +
                             "' -c user.name=t -c user.email=t@localhost commit -q --allow-empty -m c");
    const auto header = dir.path() / "BuildNumber.h";
    // Runs the build script by itself and cuts the number out of the header it writes. From
    // MIRELO_BUILD_NUMBER "3" it returns 3, the text between the two quotes. All runs write the
    // same header, so each result is read before the next run.
    const auto numberFor = [&](const std::filesystem::path& source, const std::string& setting) {
        testing::AudioTools::run("cmake -DSOURCE_DIR='" + source.string() + "' -DOUTPUT='" + header.string() +
                                 "' -DBUILD_NUMBER='" + setting + "' -P '" +
                                 MIRELO_SOURCE_PATH("cmake/MireloBuildNumber.cmake") + "'");
        const std::string text = FileIO::read(header);
        const auto start = text.find("MIRELO_BUILD_NUMBER \"");
        // Keeps a header without the definition apart from one that defines an empty number, which
        // is a valid result below.
        if (start == std::string::npos) return std::string("(none)");
        const auto from = start + std::string("MIRELO_BUILD_NUMBER \"").size();
        return text.substr(from, text.find('"', from) - from);
    };
    EXPECT_EQ(numberFor(checkout, ""), "3");
    // The setting wins over the commit count, and it needn't be a plain number.
    EXPECT_EQ(numberFor(checkout, "2026.1"), "2026.1");
    EXPECT_EQ(numberFor(plain, ""), "");
}

}  // namespace
}  // namespace mirelo
