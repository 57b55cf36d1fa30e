/*
 * Checks the static functions of HFClient without contacting a hub: requests, headers and bodies
 * are built in memory and handed straight to the function under test. Results are often optionals,
 * and the tests keep an absent value apart from an empty or zero one. Environment variables come
 * in as FixedEnvironment values, except in the session test, which changes the real process
 * environment and therefore runs in child processes. The last test flips the offline switch that
 * HFClient shares with ModelHub and has to leave it off for tests that run later in the same
 * process.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/HFClient.h"
#include "aurivox/shared/download/ModelHub.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FixedEnvironment.h"

using namespace aurivox;
using platform::foundation::FixedEnvironment;
using platform::foundation::HttpRequest;
using platform::foundation::HttpResponse;
using platform::foundation::Url;

namespace {

// Copies the request's headers into a response to borrow its header lookup. A request without the
// header gives nullopt, which is not the same as a header with an empty value.
std::optional<std::string> authorization(const HttpRequest& request) {
    HttpResponse probe;
    probe.headers = request.headers;
    return probe.header("Authorization");
}

TEST(HFClient, TakesTheFirstTokenVariableThatIsSet) {
    EXPECT_FALSE(HFClient::huggingFaceToken(FixedEnvironment{}));
    EXPECT_EQ(HFClient::huggingFaceToken(
                  FixedEnvironment{{"HUGGING_FACE_HUB_TOKEN", "second"}, {"HUGGINGFACEHUB_API_TOKEN", "third"}}),
              "second");
    EXPECT_EQ(HFClient::huggingFaceToken(FixedEnvironment{{"HUGGINGFACEHUB_API_TOKEN", "third"}}), "third");
    // A variable that is set but empty still ends the search: the result is an empty string, and
    // the second variable is not consulted.
    EXPECT_EQ(HFClient::huggingFaceToken(FixedEnvironment{{"HF_TOKEN", ""}, {"HUGGING_FACE_HUB_TOKEN", "second"}}), "");
}

TEST(HFClient, SendsTheTokenOnlyOverHttpsToTheConfiguredHub) {
    struct Case {
        const char* name;
        FixedEnvironment env;
        const char* url;
        // nullopt means that the request must carry no Authorization header at all. The empty
        // token expects "Bearer " with nothing behind it instead.
        std::optional<std::string> header;
    };
    // REGISTRY_URL replaces the public hub rather than adding to it, so with a mirror configured
    // huggingface.co gets no header. The host is compared as a whole; a name that merely begins
    // with huggingface.co does not match. The scheme counts too, even for the configured hub
    // itself.
    const std::vector<Case> cases = {
        {"public hub",
         {{"HF_TOKEN", "hf_abc"}},
         "https://huggingface.co/api/models/Orvella/x/tree/main",
         "Bearer hf_abc"},
        {"host compared without letter case", {{"HF_TOKEN", "hf_abc"}}, "https://HuggingFace.co/x", "Bearer hf_abc"},
        {"second variable", {{"HUGGING_FACE_HUB_TOKEN", "hf_2"}}, "https://huggingface.co/x", "Bearer hf_2"},
        {"empty token", {{"HF_TOKEN", ""}}, "https://huggingface.co/x", "Bearer "},
        {"no token", {}, "https://huggingface.co/x", std::nullopt},
        {"plain http", {{"HF_TOKEN", "hf_abc"}}, "http://huggingface.co/x", std::nullopt},
        {"another host", {{"HF_TOKEN", "hf_abc"}}, "https://cdn-lfs.example.org/x", std::nullopt},
        {"a look-alike host", {{"HF_TOKEN", "hf_abc"}}, "https://huggingface.co.evil.example/x", std::nullopt},
        {"a mirror hub",
         {{"HF_TOKEN", "t"}, {"REGISTRY_URL", "https://mirror.example:8443/base"}},
         "https://mirror.example:8443/base/Orvella/x/resolve/main/a.bin",
         "Bearer t"},
        {"the public hub while a mirror is configured",
         {{"HF_TOKEN", "t"}, {"REGISTRY_URL", "https://mirror.example"}},
         "https://huggingface.co/x",
         std::nullopt},
        {"an http mirror never gets it",
         {{"HF_TOKEN", "t"}, {"REGISTRY_URL", "http://127.0.0.1:8080"}},
         "http://127.0.0.1:8080/x",
         std::nullopt},
    };
    for (const auto& c : cases) {
        // The dereference presumes that the URLs in the table parse, so a malformed one does not
        // belong here.
        const HttpRequest request = HFClient::request(*Url::parse(c.url), c.env);
        EXPECT_EQ(authorization(request), c.header) << c.name;
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.timeout, std::chrono::seconds(1800));
    }
}

// The text has to open with a doctype, an html tag or an XML declaration, in either letter case
// and after optional white space. In the case with 505 letters, "<html>" takes 6 bytes and the
// filler brings the text to 511, so the first byte of the two-byte character is the 512th and its
// second byte falls outside the window.
TEST(HFClient, RecognisesHtmlAndXmlDocuments) {
    EXPECT_TRUE(HFClient::looksLikeHTML("<!DOCTYPE html><html>"));
    EXPECT_TRUE(HFClient::looksLikeHTML("  \n\t<HTML lang=en>"));
    EXPECT_TRUE(HFClient::looksLikeHTML("<?xml version=\"1.0\"?><Error/>"));
    EXPECT_FALSE(HFClient::looksLikeHTML("[{\"path\":\"a\"}]"));
    EXPECT_FALSE(HFClient::looksLikeHTML("<div>"));
    EXPECT_FALSE(HFClient::looksLikeHTML(""));
    EXPECT_FALSE(HFClient::looksLikeHTML(std::string(600, ' ') + "<html>"));  // beyond the first 512 bytes
    // A multi-byte character cut at byte 512 does not hide the markup.
    EXPECT_TRUE(HFClient::looksLikeHTML("<html>" + std::string(505, 'a') + "\xC3\xA9"));
    EXPECT_TRUE(HFClient::looksLikeHTML("<!doctype html>\xFF\xFE"));  // invalid bytes later on do not matter
    EXPECT_FALSE(HFClient::looksLikeHTML("\xFF<html>"));              // one before the start does
}

TEST(HFClient, RefusesMarkupWhereJsonBelongs) {
    EXPECT_NO_THROW(HFClient::validateJSONResponse("[{\"path\":\"a\",\"type\":\"file\"}]", "sub"));
    EXPECT_NO_THROW(HFClient::validateJSONResponse("{\"error\":\"x\"}", ""));
    const std::string page =
        "   \n<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"><html><head><title>503 "
        "Service Temporarily Unavailable</title></head><body></body></html>";
    // FAIL() records the failure and returns from the test, so a missing exception does not reach
    // the handler's checks.
    try {
        HFClient::validateJSONResponse(page, "sub/folder");
        FAIL() << "no error";
    } catch (const DownloadError& error) {
        EXPECT_EQ(error.kind(), DownloadError::Kind::htmlErrorResponse);
        EXPECT_EQ(error.path(), "sub/folder");
        // The snippet skips the four leading blanks, three spaces and a newline, and is cut at 100
        // characters.
        EXPECT_EQ(error.snippet(), page.substr(4, 100));
    }
    // Anything that starts with "<" counts, even if it is no HTML document.
    EXPECT_THROW(HFClient::validateJSONResponse("<Error>denied</Error>", ""), DownloadError);
    // Not UTF-8 at all: only a document start counts, with no snippet.
    try {
        HFClient::validateJSONResponse("<html>\xFF\xFE", "p");
        FAIL() << "no error";
    } catch (const DownloadError& error) {
        EXPECT_EQ(error.snippet(), "");
    }
    // Passing this check does not prove that the body is JSON: undecodable bytes without a
    // document start get through and are left to the parser.
    EXPECT_NO_THROW(HFClient::validateJSONResponse("\xFF\xFE[]", "p"));
}

HttpResponse withHeader(const std::string& name, const std::string& value) {
    HttpResponse response;
    response.headers = {{name, value}};
    return response;
}

TEST(HFClient, ReadsRetryAfterAsSecondsOrAnHttpDate) {
    EXPECT_EQ(HFClient::retryAfter(withHeader("Retry-After", "120")), 120.0);
    EXPECT_EQ(HFClient::retryAfter(withHeader("retry-after", "1.5")), 1.5);
    // Negative numbers are raised to zero, and so are dates that have passed. nullopt is kept for
    // values that cannot be read, such as the number with a leading blank below.
    EXPECT_EQ(HFClient::retryAfter(withHeader("Retry-After", "-5")), 0.0);
    EXPECT_FALSE(HFClient::retryAfter(withHeader("Retry-After", " 120")));
    EXPECT_FALSE(HFClient::retryAfter(withHeader("Retry-After", "soon")));
    EXPECT_FALSE(HFClient::retryAfter(HttpResponse{}));

    using platform::foundation::Date;
    using platform::foundation::DateFormatter;
    // The date is made relative to the current time because retryAfter measures it against the
    // clock; a fixed date could only cover the past.
    const auto date = [](double fromNow) {
        return DateFormatter::format(Date::now().adding(fromNow), "EEE, dd MMM yyyy HH:mm:ss zzz", "GMT");
    };
    const auto ahead = HFClient::retryAfter(withHeader("Retry-After", date(10)));
    ASSERT_TRUE(ahead) << date(10);
    // The header carries whole seconds, so a date 10 seconds ahead can come back as little more
    // than 9, less the time between formatting and reading. The tolerance of 1.5 covers both.
    EXPECT_NEAR(*ahead, 10, 1.5);
    EXPECT_EQ(HFClient::retryAfter(withHeader("Retry-After", date(-60))), 0.0);
    EXPECT_TRUE(HFClient::retryAfter(withHeader("Retry-After", "Wed, 21 Oct 2015 07:28:00 GMT")));
}

TEST(HFClient, FindsTheNextPageInTheLinkHeader) {
    struct Case {
        std::string link;
        std::optional<std::string> next;
    };
    // The rel value is read as a list of words without regard to letter case: "last next" contains
    // next, while "nextpage" is a different word. A link whose brackets are missing, unclosed or
    // hold no URL gives no next page instead of an error.
    const std::vector<Case> cases = {
        {"<https://hub/a?cursor=1>; rel=\"prev\", <https://hub/a?cursor=2>; rel=\"next\"", "https://hub/a?cursor=2"},
        {"<https://hub/a?cursor=1>; REL=\"PREV\", <https://hub/a?cursor=3>; REL=\"NEXT\"", "https://hub/a?cursor=3"},
        {"<https://hub/a?c=4>; rel=\"last next\"", "https://hub/a?c=4"},
        {"<https://hub/a?c=5>; rel=next; title=x", "https://hub/a?c=5"},
        {"<https://hub/a?x=1,2>; rel=\"next\"", "https://hub/a?x=1,2"},  // a comma inside the brackets
        {"<https://hub/a?c=1>; rel=\"prev\"", std::nullopt},
        {"<https://hub/a?c=1>; rel=\"nextpage\"", std::nullopt},
        {"no brackets; rel=next", std::nullopt},
        {"<unclosed; rel=next", std::nullopt},
        {"<not a url>; rel=next", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto next = HFClient::nextPageURL(withHeader("Link", c.link));
        EXPECT_EQ(next ? std::optional<std::string>(next->absoluteString()) : std::nullopt, c.next) << c.link;
    }
    EXPECT_FALSE(HFClient::nextPageURL(HttpResponse{}));
}

TEST(HFClient, TheSharedSessionSetsItsProxiesExplicitlyOnce) {
    // The session reads its proxies once per process, so each variant below needs a process of its
    // own. The threadsafe style runs the test binary anew for the child instead of only forking.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using namespace platform::foundation;
    const auto configured = [] {
        setenv("https_proxy", "http://user:pw@proxy.example:3128", 1);
        unsetenv("http_proxy");
        const auto& proxies = HFClient::session().configuration().connectionProxyDictionary;
        // The proxy URL is taken apart: the host entry is proxy.example without the user part, and
        // 3128 is stored as an integer under its own key. These are two of the three entries.
        bool ok = proxies && proxies->size() == 3 &&
                  std::get<std::string>(proxies->at(std::string(kCFNetworkProxiesHTTPSProxy))) == "proxy.example" &&
                  std::get<std::int64_t>(proxies->at(std::string(kCFNetworkProxiesHTTPSPort))) == 3128;
        unsetenv("https_proxy");  // read once: a later change does not matter
        ok = ok && HFClient::session().configuration().connectionProxyDictionary->size() == 3;
        // The outcome leaves the child as its exit status, because an expectation that failed in
        // there would not be recorded in the parent.
        std::exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(configured(), ::testing::ExitedWithCode(0), "");
    const auto none = [] {
        unsetenv("https_proxy");
        unsetenv("http_proxy");
        setenv("HTTPS_PROXY", "http://127.0.0.1:9", 1);  // not ours to read: libcurl must not either
        const auto& proxies = HFClient::session().configuration().connectionProxyDictionary;
        // The dictionary has to be present and empty; an absent one counts as a failure.
        std::exit(proxies && proxies->empty() ? 0 : 1);
    };
    EXPECT_EXIT(none(), ::testing::ExitedWithCode(0), "");
}

TEST(HFClient, TheOfflineSwitchIsTheModelHubsSwitch) {
    EXPECT_FALSE(ModelHub::offlineMode());
    ModelHub::setOfflineMode(true);
    EXPECT_TRUE(HFClient::offlineMode());
    HFClient::setOfflineMode(false);
    EXPECT_FALSE(ModelHub::offlineMode());
    // Compares addresses: both classes must hand out the same session object, not two that are
    // configured alike.
    EXPECT_EQ(&ModelHub::session(), &HFClient::session());
}

}  // namespace
