/*
 * Exercises blocking HTTP requests through the shared HttpClient, mostly against servers started
 * on the loopback interface. A networked test registers its handlers, starts the server and then
 * asks it for a URL. Handlers copy what they saw into locals, which the test reads once send has
 * returned. Failures arrive as exceptions, either an HttpError with a kind or a CancellationError
 * when a stop token ends the request, while an HTTP error status is an ordinary response.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/foundation/CancellationError.h"
#include "platform/foundation/HttpClient.h"
#include "platform/foundation/HttpError.h"
#include "support/LoopbackServer.h"
#include "support/ThrownBy.h"

using namespace platform::foundation;
using namespace std::chrono_literals;
using mirelo::testing::LoopbackServer;

namespace {

// Expects a path with its leading slash, since it is appended straight to the base URL and the
// parse result is dereferenced.
Url httpClientUrlOf(const LoopbackServer& server, const std::string& path) { return *Url::parse(server.baseURL() + path); }

// A server whose "/slow" never answers while the test runs: its handler is held until the
// server goes away (or five seconds pass), so the server can still stop.
class SlowServer {
public:
    SlowServer() {
        server.server().Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            // Polling in 10 ms steps bounds the delay between raising the flag and the handler's
            // return; 500 steps give the five second limit.
            for (int i = 0; i < 500 && !released; ++i) std::this_thread::sleep_for(10ms);
            response.set_content("late", "text/plain");
        });
        server.start();
    }
    // The flag goes up before any member is destroyed. Members then go in reverse order, server
    // first, so its stop finds the handler already on its way out instead of waiting for the full
    // loop.
    ~SlowServer() { released = true; }

    Url url() const { return httpClientUrlOf(server, "/slow"); }

private:
    std::atomic<bool> released{false};  // before the server, so it outlives the server's stop
    LoopbackServer server;
};

// Reduces a failing send to the kind of the HttpError it threw, so a test can compare it in one
// line.
HttpError::Kind kindOfFailure(const HttpRequest& request, std::stop_token stop = {}) {
    return mirelo::testing::thrownBy<HttpError>([&] { HttpClient::shared().send(request, stop); }).kind();
}

TEST(HttpClient, PostsTheBodyAndHeadersAndReadsTheWholeResponse) {
    LoopbackServer server;
    std::string seenBody, seenType, seenCustom, seenExpect, seenMethod;
    server.server().Post("/api/chat", [&](const httplib::Request& request, httplib::Response& response) {
        seenBody = request.body;
        seenMethod = request.method;
        seenType = request.get_header_value("Content-Type");
        seenCustom = request.get_header_value("X-Probe");
        seenExpect = request.get_header_value("Expect");
        response.status = 201;
        response.set_header("X-Answer", "  forty two ");
        response.set_content(std::string(100000, 'x'), "text/plain");
    });
    server.start();

    HttpRequest request;
    request.url = httpClientUrlOf(server, "/api/chat");
    request.method = "POST";
    request.headers = {{"Content-Type", "application/json"}, {"X-Probe", "1"}};
    request.body = std::string(5000, '{');  // large enough that libcurl would otherwise ask "Expect: 100-continue"
    const HttpResponse response = HttpClient::shared().send(request);

    EXPECT_EQ(seenMethod, "POST");
    EXPECT_EQ(seenBody, request.body);
    EXPECT_EQ(seenType, "application/json");
    EXPECT_EQ(seenCustom, "1");
    // httplib returns an empty string for an absent header, so this shows that no Expect header
    // was sent.
    EXPECT_EQ(seenExpect, "");
    EXPECT_EQ(response.status, 201);
    EXPECT_TRUE(response.isSuccess());
    // Lookup ignores letter case, and the blanks around the value are gone while the inner one
    // stays.
    EXPECT_EQ(response.header("x-answer"), "forty two");
    EXPECT_EQ(response.header("Content-Type"), "text/plain");
    EXPECT_FALSE(response.header("X-Missing"));
    EXPECT_EQ(response.body.size(), 100000u);
}

TEST(HttpClient, AnErrorStatusIsAResponseNotAFailure) {
    LoopbackServer server;
    server.server().Get("/gone", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_content("not here", "text/plain");
    });
    server.start();
    HttpRequest request;
    request.url = httpClientUrlOf(server, "/gone");
    const HttpResponse response = HttpClient::shared().send(request);
    EXPECT_EQ(response.status, 404);
    EXPECT_FALSE(response.isSuccess());
    EXPECT_EQ(response.body, "not here");
}

TEST(HttpClient, SendsAPostWithoutAFormContentType) {
    LoopbackServer server;
    // If the handler never ran, this marker would remain, whereas an absent header turns it into
    // an empty string.
    std::string seenType = "unset";
    server.server().Post("/empty", [&](const httplib::Request& request, httplib::Response& response) {
        seenType = request.get_header_value("Content-Type");
        response.set_content("ok", "text/plain");
    });
    server.start();
    HttpRequest request;
    request.url = httpClientUrlOf(server, "/empty");
    request.method = "POST";
    EXPECT_EQ(HttpClient::shared().send(request).body, "ok");
    EXPECT_EQ(seenType, "");
}

TEST(HttpClient, FollowsRedirectsUnlessAskedNotTo) {
    LoopbackServer server;
    server.server().Get("/old", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("/new");
    });
    server.server().Get("/new", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("X-Final", "yes");
        response.set_content("moved", "text/plain");
    });
    server.start();
    HttpRequest request;
    request.url = httpClientUrlOf(server, "/old");
    const HttpResponse followed = HttpClient::shared().send(request);
    EXPECT_EQ(followed.status, 200);
    EXPECT_EQ(followed.body, "moved");
    EXPECT_EQ(followed.header("X-Final"), "yes");
    EXPECT_FALSE(followed.header("Location"));  // only the last response's headers

    request.followRedirects = false;
    const HttpResponse kept = HttpClient::shared().send(request);
    EXPECT_EQ(kept.status, 302);
    EXPECT_EQ(kept.header("Location"), "/new");
}

TEST(HttpClient, AClosedPortCannotConnect) {
    // Starting and destroying a server yields a port number that was just in use and is free
    // again, so nothing should be listening when the request goes out.
    int port = 0;
    {
        LoopbackServer server;
        server.start();
        port = server.port();
    }
    HttpRequest request;
    request.url = *Url::parse("http://127.0.0.1:" + std::to_string(port) + "/api/chat");
    EXPECT_EQ(kindOfFailure(request), HttpError::Kind::cannotConnect);
}

TEST(HttpClient, OnlyHttpAndHttpsAreFetched) {
    HttpRequest request;
    request.url = Url::fileURL("/etc/hostname");
    EXPECT_EQ(kindOfFailure(request), HttpError::Kind::unsupportedURL);
    request.url = *Url::parse("ftp://127.0.0.1/file");
    EXPECT_EQ(kindOfFailure(request), HttpError::Kind::unsupportedURL);
    request.url = Url();
    EXPECT_EQ(kindOfFailure(request), HttpError::Kind::badURL);
}

TEST(HttpClient, AServerThatNeverAnswersTimesOut) {
    SlowServer server;
    HttpRequest request;
    request.url = server.url();
    request.timeout = 150ms;
    const auto started = std::chrono::steady_clock::now();
    try {
        HttpClient::shared().send(request);
        ADD_FAILURE() << "no time-out";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::timedOut);
        EXPECT_TRUE(std::string(error.what()).starts_with("The request timed out")) << error.what();
    }
    // The bound matches the handler's own limit, so a client that simply waited for the late
    // answer would miss it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

TEST(HttpClient, SteadyDataKeepsTheIdleTimeOutAwayButNotTheTotalOne) {
    LoopbackServer server;
    server.server().Get("/drip", [](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
            // Offset is the number of bytes already written, so twelve one-byte chunks are sent 40
            // ms apart and the body takes at least 480 ms.
            if (offset >= 12) {
                sink.done();
                return true;
            }
            std::this_thread::sleep_for(40ms);
            sink.write("x", 1);
            return true;
        });
    });
    server.start();
    HttpRequest request;
    request.url = httpClientUrlOf(server, "/drip");
    request.timeout = 300ms;  // longer than any gap, shorter than the whole drip
    EXPECT_EQ(HttpClient::shared().send(request).body, std::string(12, 'x'));

    // The idle limit stays at 300 ms, longer than a 40 ms gap, so the time-out must come from the
    // total: 150 ms is over during the fourth pause, well before 480 ms.
    request.totalTimeout = 150ms;
    EXPECT_EQ(kindOfFailure(request), HttpError::Kind::timedOut);
}

TEST(HttpClient, AStopRequestEndsTheWaitAtOnce) {
    SlowServer server;
    HttpRequest request;
    request.url = server.url();
    // Far beyond the five second bound below, so a time-out cannot pass for the cancellation.
    request.timeout = 30s;

    std::stop_source stopper;
    // Declared after stopper, so the jthread is joined before the stop source it refers to is
    // destroyed.
    std::jthread cancel([&] {
        std::this_thread::sleep_for(100ms);
        stopper.request_stop();
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THROW(HttpClient::shared().send(request, stopper.get_token()), CancellationError);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);

    // A token stopped before the call also gives CancellationError, so callers need not check it
    // first.
    std::stop_source already;
    already.request_stop();
    EXPECT_THROW(HttpClient::shared().send(request, already.get_token()), CancellationError);
}

TEST(HttpClient, ErrorTextsNameTheKind) {
    EXPECT_STREQ(HttpError(HttpError::Kind::cannotConnect, "").what(), "Could not connect to the server");
    // The detail goes in parentheses after the text for the kind; an empty detail leaves them out,
    // as above.
    EXPECT_STREQ(HttpError(HttpError::Kind::timedOut, "after 5 s").what(), "The request timed out (after 5 s)");
}

}  // namespace
