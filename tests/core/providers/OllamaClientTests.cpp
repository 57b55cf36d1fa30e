/*
 * Runs the Ollama client against real HTTP servers on the loopback interface. FakeOllama gives one
 * fixed answer and records the request, so a test first calls chat() and then compares the path,
 * the content type and the JSON body. The other tests cover base URLs, and sort failures into the
 * client's own error, the JSON error, the transport's error and cancellation. Handlers run on the
 * server's threads, which is why what they record is guarded by a mutex.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "core/providers/OllamaClient.h"
#include "platform/foundation/CancellationError.h"
#include "platform/foundation/HttpError.h"
#include "platform/foundation/JsonError.h"
#include "support/LoopbackServer.h"

using namespace mirelo;
using namespace std::chrono_literals;
using mirelo::testing::LoopbackServer;
using platform::foundation::CancellationError;
using platform::foundation::HttpClient;
using platform::foundation::HttpError;
using platform::foundation::Json;
using platform::foundation::JsonError;
using platform::foundation::JsonText;

namespace {

// A stand-in model server: answers /api/chat with a fixed status and body and keeps what it got.
class FakeOllama {
public:
    // The handler is registered before the server starts, and the start comes last, when all the
    // members the handler uses exist.
    explicit FakeOllama(int status = 200, std::string body = R"({"message":{"role":"assistant","content":"hi"}})")
        : status_(status), body_(std::move(body)) {
        // The pattern accepts every path, so a wrong one is recorded and seen by the test instead
        // of ending in a 404.
        server_.server().Post(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
            {
                // Held only while recording. The accessors take the same lock and return copies,
                // so no reference to the strings leaves it.
                std::lock_guard lock(mutex_);
                path_ = request.path;
                body_seen_ = request.body;
                contentType_ = request.get_header_value("Content-Type");
            }
            response.status = status_;
            response.set_content(body_, "application/json");
        });
        server_.start();
    }

    // The path is put after the server's address to imitate a base URL with a prefix. The time-out
    // of 10 seconds only keeps a hanging test from running on.
    OllamaClient client(const std::string& path = "", std::chrono::milliseconds timeout = 10s) const {
        return OllamaClient(OllamaConfig{server_.baseURL() + path, "llama3.2:3b"}, HttpClient::shared(), timeout);
    }
    // Usable only after a request has arrived; before that the recorded body is empty and is not
    // JSON.
    Json requestBody() const {
        std::lock_guard lock(mutex_);
        return JsonText::parse(body_seen_);
    }
    std::string path() const {
        std::lock_guard lock(mutex_);
        return path_;
    }
    std::string contentType() const {
        std::lock_guard lock(mutex_);
        return contentType_;
    }
    int port() const { return server_.port(); }

private:
    int status_;
    std::string body_;
    LoopbackServer server_;
    mutable std::mutex mutex_;
    std::string path_, body_seen_, contentType_;
};

TEST(OllamaClient, SendsTheChatRequestAndReturnsTheContent) {
    FakeOllama server(200, R"({"model":"x","message":{"role":"assistant","content":"  The reply\n"},"done":true})");
    const OllamaClient client = server.client();
    // The blanks and the line break around the reply must survive, as trimming is not this
    // client's job.
    EXPECT_EQ(client.chat("Be brief.", "Summarise this.", false, 333, {}), "  The reply\n");  // exactly as sent

    EXPECT_EQ(server.path(), "/api/chat");
    EXPECT_EQ(server.contentType(), "application/json");
    const Json expected = JsonText::parse(R"({
        "model": "llama3.2:3b", "stream": false, "think": false,
        "messages": [{"role": "system", "content": "Be brief."}, {"role": "user", "content": "Summarise this."}],
        "options": {"temperature": 0.1, "num_predict": 333}})");
    EXPECT_EQ(server.requestBody(), expected);
    // Already implied by the equality above, but names the point: a plain request must not mention
    // a format at all.
    EXPECT_FALSE(server.requestBody().contains("format"));
    // Checked apart from the equality, which may treat 333 and 333.0 as the same number; the limit
    // must go out as an integer.
    EXPECT_TRUE(server.requestBody()["options"]["num_predict"].is_number_integer());
}

TEST(OllamaClient, AJSONRequestAsksForTheJSONFormatAndTheDefaultLimit) {
    // The content is itself JSON inside a JSON string. It is unescaped once and returned as text,
    // not parsed into an object.
    FakeOllama server(200, R"({"message":{"content":"{\"destination\":\"Work\"}"}})");
    EXPECT_EQ(server.client().chat("Route.", "A note.", true), R"({"destination":"Work"})");
    EXPECT_EQ(server.requestBody()["format"], "json");
    EXPECT_EQ(server.requestBody()["options"]["num_predict"], 1024);
}

TEST(OllamaClient, ChatURLAndDefaults) {
    struct Case {
        std::string configured;
        std::string base;
        std::string chat;
    };
    // The endpoint is added to the path and not to the end of the text: a trailing slash is not
    // doubled, and a query such as ?key=1 stays behind the new path. The base URL is kept as
    // configured. An empty or unusable address, such as a host with a blank, falls back to the
    // default rather than failing.
    const std::vector<Case> cases = {
        {"http://127.0.0.1:11434", "http://127.0.0.1:11434", "http://127.0.0.1:11434/api/chat"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/", "http://127.0.0.1:8080/api/chat"},
        {"http://gpu-box:11434/ollama", "http://gpu-box:11434/ollama", "http://gpu-box:11434/ollama/api/chat"},
        {"https://h/p/?key=1", "https://h/p/?key=1", "https://h/p/api/chat?key=1"},
        {"", "http://127.0.0.1:11434", "http://127.0.0.1:11434/api/chat"},
        {"not a url", "http://127.0.0.1:11434", "http://127.0.0.1:11434/api/chat"},
        {"http://bad host:1", "http://127.0.0.1:11434", "http://127.0.0.1:11434/api/chat"},
    };
    for (const auto& c : cases) {
        const OllamaClient client(OllamaConfig{c.configured, "m"});
        EXPECT_EQ(client.baseURL().absoluteString(), c.base) << c.configured;
        EXPECT_EQ(client.chatURL().absoluteString(), c.chat) << c.configured;
        EXPECT_EQ(client.model(), "m");
    }
    EXPECT_EQ(OllamaClient(OllamaConfig{}).baseURL().absoluteString(), OllamaConfig::defaultURL);
}

TEST(OllamaClient, AnotherPortAndABasePathReachTheServer) {
    FakeOllama server;
    // Makes sure the test really uses another port than the default, or it would not show that the
    // configured one is followed.
    EXPECT_NE(server.port(), 11434);
    EXPECT_EQ(server.client("/proxy/ollama").chat("s", "u", false), "hi");
    EXPECT_EQ(server.path(), "/proxy/ollama/api/chat");
}

TEST(OllamaClient, A404IsABadResponse) {
    FakeOllama server(404, R"({"error":"model 'llama3.2:3b' not found"})");
    // Written with try and catch because kind, status and text are all checked; the failure after
    // the call catches a run that throws nothing.
    try {
        server.client().chat("s", "u", false);
        ADD_FAILURE() << "no error";
    } catch (const OllamaClient::OllamaError& error) {
        EXPECT_EQ(error.kind(), OllamaError::Kind::badResponse);
        EXPECT_EQ(error.status(), 404);
        EXPECT_STREQ(error.what(), "Ollama returned HTTP 404");
    }
}

TEST(OllamaClient, RepliesOfOtherShapes) {
    // An empty content is a reply (the cascade moves on), not an error.
    EXPECT_EQ(FakeOllama(200, R"({"message":{"role":"assistant","content":""}})").client().chat("s", "u", false), "");

    // All five are valid JSON sent with status 200, but none has a string at message.content: the
    // key is missing, holds a number, or its parent is a string, a list or an object without it.
    for (const char* body : {R"({"error":"out of memory"})", R"({"message":{"content":42}})", R"({"message":"hi"})",
                             R"(["message"])", R"({"message":{"role":"assistant"}})"}) {
        FakeOllama server(200, body);
        try {
            server.client().chat("s", "u", false);
            ADD_FAILURE() << body;
        } catch (const OllamaError& error) {
            EXPECT_EQ(error.kind(), OllamaError::Kind::malformed) << body;
            EXPECT_STREQ(error.what(), "Ollama response was not in the expected shape");
        }
    }
    // A body that is not JSON at all keeps the parser's error type, so callers have to expect it
    // beside OllamaError.
    FakeOllama notJSON(200, "<html>proxy error</html>");
    EXPECT_THROW(notJSON.client().chat("s", "u", false), JsonError);
}

TEST(OllamaClient, NoServerIsTheTransportsError) {
    // Starting a server and letting it go at the end of the block yields a port that was free a
    // moment ago and now has no listener.
    int port = 0;
    {
        LoopbackServer gone;
        gone.start();
        port = gone.port();
    }
    const OllamaClient client(OllamaConfig{"http://127.0.0.1:" + std::to_string(port), "m"});
    try {
        client.chat("s", "u", false);
        ADD_FAILURE() << "no error";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::cannotConnect);
    }
}

TEST(OllamaClient, AServerThatNeverAnswersTimesOutAndAStopEndsTheWait) {
    LoopbackServer server;
    // Lets the test end the handlers early. Without it each would hold its answer back for up to
    // 500 x 10 ms, that is 5 seconds.
    std::atomic<bool> released{false};
    server.server().Post("/api/chat", [&](const httplib::Request&, httplib::Response& response) {
        for (int i = 0; i < 500 && !released; ++i) std::this_thread::sleep_for(10ms);
        response.set_content(R"({"message":{"content":"late"}})", "application/json");
    });
    server.start();

    // 150 ms is far below the handler's 5 seconds, so the time-out comes first.
    const OllamaClient quick(OllamaConfig{server.baseURL(), "m"}, HttpClient::shared(), 150ms);
    try {
        quick.chat("s", "u", false);
        ADD_FAILURE() << "no time-out";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::timedOut);
    }

    // With 30 seconds allowed, this client's own time-out cannot end the wait, so an early end
    // must come from the stop request.
    const OllamaClient patient(OllamaConfig{server.baseURL(), "m"}, HttpClient::shared(), 30s);
    std::stop_source run;
    // The delay lets the request get under way, so the stop meets a waiting call and not one that
    // has yet to begin. The thread is declared after the stop source it refers to and is joined
    // before that goes.
    std::jthread cancel([&] {
        std::this_thread::sleep_for(100ms);
        run.request_stop();
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THROW(patient.chat("s", "u", false, run.get_token()), CancellationError);
    // The bound is the handler's longest wait, so a client that noticed the stop only once the
    // answer came would not pass.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    // Frees the handlers still sleeping, so that shutting the server down need not wait for them.
    released = true;
}

}  // namespace
