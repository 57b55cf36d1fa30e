/*
 * Drives the streaming side of HttpClient with a delegate that logs the order of events, then
 * covers proxy choice, downloads to a file and the error types. An exchange runs from the response
 * head through the body chunks to a single completion, and the tests read the recorder as soon as
 * stream returns. Failures during a stream arrive as an exception_ptr at completion, whereas send
 * and download throw. Handlers run on the server's own threads, which is why a flag changed during
 * a request is atomic.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/foundation/CancellationError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/HttpClient.h"
#include "platform/foundation/HttpError.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/UrlSession.h"
#include "support/LoopbackServer.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

using namespace platform::foundation;
using namespace std::chrono_literals;
using mirelo::testing::LoopbackServer;
using mirelo::testing::ScopedEnv;
using mirelo::testing::TempDir;

namespace {

Url httpStreamUrlOf(const LoopbackServer& server, const std::string& path) { return *Url::parse(server.baseURL() + path); }

// Records every event in order.
class Recorder : public HttpStreamDelegate {
public:
    // Returned for the response head; a test sets it to cancel before streaming to refuse the
    // body.
    Disposition answer = Disposition::allow;
    // Optional hook run for each chunk; it may throw or request a stop to act in the middle of a
    // body.
    std::function<void(std::string_view)> onData;

    std::vector<std::string> events;
    std::optional<HttpResponse> head;
    std::string body;
    std::optional<HttpResponse> completedWith;
    std::exception_ptr error;
    int completions = 0;

    Disposition didReceiveResponse(const HttpResponse& response) override {
        events.push_back("head " + std::to_string(response.status));
        head = response;
        return answer;
    }
    void didReceiveData(std::string_view chunk) override {
        // How many chunks a body arrives in is up to the transport, so consecutive ones are logged
        // as a single event. A 99990 byte body therefore still gives head, data, complete.
        if (events.empty() || events.back() != "data") events.push_back("data");
        // Stored before the hook runs, so a chunk whose hook throws is still part of the body.
        body.append(chunk);
        if (onData) onData(chunk);
    }
    void didComplete(const std::optional<HttpResponse>& response, std::exception_ptr failure) override {
        events.push_back("complete");
        completedWith = response;
        error = failure;
        ++completions;
    }
};

// Tells whether the stored exception is an E or derives from it, by rethrowing it. A null pointer
// or an exception of another type gives false.
template <typename E>
bool holds(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const E&) {
        return true;
    } catch (...) {
    }
    return false;
}

// Needs a non-null pointer, since rethrowing a null one is undefined; holds is the one that
// accepts null. An exception of another type marks the test as failed, and transport is then
// returned merely to supply a value.
HttpError::Kind kindOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const HttpError& failure) {
        return failure.kind();
    } catch (...) {
    }
    ADD_FAILURE() << "not an HttpError";
    return HttpError::Kind::transport;
}

TEST(HttpStream, DeliversTheHeadThenTheBodyThenOneCompletion) {
    LoopbackServer server;
    std::string seenRange;
    server.server().Get("/file", [&](const httplib::Request& request, httplib::Response& response) {
        seenRange = request.get_header_value("Range");
        response.set_content(std::string(100000, 'b'), "application/octet-stream");  // the server cuts the range
    });
    server.start();

    HttpRequest request;
    request.url = httpStreamUrlOf(server, "/file");
    request.headers = {{"Range", "bytes=10-"}};
    Recorder recorder;
    HttpClient::shared().stream(request, recorder);

    EXPECT_EQ(seenRange, "bytes=10-");
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"head 206", "data", "complete"}));
    ASSERT_TRUE(recorder.head);
    EXPECT_TRUE(recorder.head->body.empty());
    // The range runs from byte 10 to the last index, 99999, so 100000 - 10 = 99990 bytes are
    // expected and received.
    EXPECT_EQ(recorder.head->header("Content-Range"), "bytes 10-99999/100000");
    EXPECT_EQ(recorder.head->expectedContentLength(), 99990);
    EXPECT_EQ(recorder.body.size(), 99990u);
    EXPECT_EQ(recorder.completions, 1);
    EXPECT_FALSE(recorder.error);
    ASSERT_TRUE(recorder.completedWith);
    EXPECT_EQ(recorder.completedWith->status, 206);
}

TEST(HttpStream, ContentLengthIsMinusOneWhenNotAnnounced) {
    HttpResponse response;
    EXPECT_EQ(response.expectedContentLength(), -1);
    // The whole value has to be a number: a leading 12 followed by a letter counts as no length at
    // all. The last case shows that an announced zero stays distinct from -1.
    response.headers = {{"content-length", "12x"}};
    EXPECT_EQ(response.expectedContentLength(), -1);
    response.headers = {{"Content-Length", "0"}};
    EXPECT_EQ(response.expectedContentLength(), 0);
}

TEST(HttpStream, OnlyTheFinalResponseOfARedirectReachesTheDelegate) {
    LoopbackServer server;
    server.server().Get("/old", [](const httplib::Request&, httplib::Response& response) {
        response.status = 302;
        response.set_header("Location", "/new");
        // The redirect carries a body of its own, so a client that forwarded it would show up in
        // the recorded events and text.
        response.set_content("redirect body", "text/plain");
    });
    server.server().Get("/new", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("final", "text/plain");
    });
    server.start();
    HttpRequest request;
    request.url = httpStreamUrlOf(server, "/old");
    Recorder recorder;
    HttpClient::shared().stream(request, recorder);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"head 200", "data", "complete"}));
    EXPECT_EQ(recorder.body, "final");
    EXPECT_FALSE(recorder.head->header("Location"));
}

TEST(HttpStream, ARefusedResponseEndsAsACancellationWithoutBody) {
    LoopbackServer server;
    server.server().Get("/file", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(5000, 'x'), "text/plain");
    });
    server.start();
    HttpRequest request;
    request.url = httpStreamUrlOf(server, "/file");
    Recorder recorder;
    // Refusing at the head must prevent any data event, though the server has 5000 bytes to send,
    // and the outcome is reported as a cancellation rather than as an HttpError.
    recorder.answer = HttpStreamDelegate::Disposition::cancel;
    HttpClient::shared().stream(request, recorder);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"head 200", "complete"}));
    EXPECT_TRUE(holds<CancellationError>(recorder.error));
    EXPECT_TRUE(recorder.completedWith);  // the head that was refused
}

TEST(HttpStream, AThrowingDelegateEndsTheExchangeWithItsError) {
    LoopbackServer server;
    server.server().Get("/file", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(5000, 'x'), "text/plain");
    });
    server.start();
    HttpRequest request;
    request.url = httpStreamUrlOf(server, "/file");
    Recorder recorder;
    // The exception is thrown inside didReceiveData. It must not escape from stream to the caller
    // but reach didComplete, with type and message intact.
    recorder.onData = [](std::string_view) { throw std::runtime_error("disk full"); };
    HttpClient::shared().stream(request, recorder);
    EXPECT_EQ(recorder.completions, 1);
    ASSERT_TRUE(holds<std::runtime_error>(recorder.error));
    try {
        std::rethrow_exception(recorder.error);
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "disk full");
    }
}

TEST(HttpStream, AStopDuringTheBodyEndsItAtOnce) {
    // Declared before the server, so the flag outlives the server's threads that read it.
    std::atomic<bool> released{false};
    LoopbackServer server;
    server.server().Get("/drip", [&](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("application/octet-stream", [&](size_t, httplib::DataSink& sink) {
            // Without the flag this body has no end; returning false makes httplib give up the
            // response, so the server can shut down after the test.
            if (released) return false;
            std::this_thread::sleep_for(20ms);
            sink.write("xxxx", 4);
            return true;
        });
    });
    server.start();
    HttpRequest request;
    request.url = httpStreamUrlOf(server, "/drip");
    std::stop_source stopper;
    Recorder recorder;
    std::atomic<int> chunks{0};
    recorder.onData = [&](std::string_view) {
        // The stop comes from inside the third callback, so the count must remain 3 even though
        // the server would go on writing every 20 ms.
        if (++chunks == 3) stopper.request_stop();
    };
    const auto started = std::chrono::steady_clock::now();
    HttpClient::shared().stream(request, recorder, stopper.get_token());
    released = true;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_TRUE(holds<CancellationError>(recorder.error));
    EXPECT_EQ(chunks.load(), 3);  // nothing reaches the delegate after the stop
}

TEST(HttpStream, ABodyCutShortIsALostConnection) {
    LoopbackServer server;
    server.server().Get("/cut", [](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(5000, "application/octet-stream",
                                      [](size_t offset, size_t, httplib::DataSink& sink) {
                                          // The response announces 5000 bytes but the provider
                                          // gives up after its first 1000, so the client holds a
                                          // partial body when the connection ends.
                                          if (offset >= 1000) return false;  // drop the connection
                                          sink.write(std::string(1000, 'a').data(), 1000);
                                          return true;
                                      });
    });
    server.start();
    HttpRequest request;
    request.url = httpStreamUrlOf(server, "/cut");
    Recorder recorder;
    HttpClient::shared().stream(request, recorder);
    EXPECT_EQ(recorder.body.size(), 1000u);
    EXPECT_EQ(kindOf(recorder.error), HttpError::Kind::networkConnectionLost);
    EXPECT_THROW(HttpClient::shared().send(request), HttpError);
}

TEST(HttpStream, CredentialsStayWithTheFirstHostAcrossRedirects) {
    LoopbackServer other;
    std::string seenByOther = "unset";
    other.server().Get("/landing", [&](const httplib::Request& request, httplib::Response& response) {
        seenByOther = request.get_header_value("Authorization");
        response.set_content("there", "text/plain");
    });
    other.start();

    LoopbackServer first;
    std::string seenBySelf = "unset";
    // Crosses to another server, whose address differs in its port; a change of port is enough to
    // drop the credentials.
    first.server().Get("/away-port", [&](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(other.baseURL() + "/landing");
    });
    first.server().Get("/away-host", [&](const httplib::Request&, httplib::Response& response) {
        // Leads back to the same server and port under another host name, so the name alone makes
        // it a different host even though the machine is the same.
        response.set_redirect("http://localhost:" + std::to_string(first.port()) + "/same");
    });
    first.server().Get("/stay",
                       [&](const httplib::Request&, httplib::Response& response) { response.set_redirect("/same"); });
    first.server().Get("/same", [&](const httplib::Request& request, httplib::Response& response) {
        seenBySelf = request.get_header_value("Authorization");
        response.set_content("here", "text/plain");
    });
    first.start();

    HttpRequest request;
    request.headers = {{"Authorization", "Bearer secret"}};

    request.url = httpStreamUrlOf(first, "/stay");
    EXPECT_EQ(HttpClient::shared().send(request).body, "here");
    EXPECT_EQ(seenBySelf, "Bearer secret");

    request.url = httpStreamUrlOf(first, "/away-port");
    EXPECT_EQ(HttpClient::shared().send(request).body, "there");
    EXPECT_EQ(seenByOther, "");

    // The earlier /stay request left the token here, so the marker is put back before /same is
    // reached again.
    seenBySelf = "unset";
    request.url = httpStreamUrlOf(first, "/away-host");
    EXPECT_EQ(HttpClient::shared().send(request).body, "here");
    EXPECT_EQ(seenBySelf, "");
}

TEST(HttpStream, ExplicitProxiesWinOverTheEnvironment) {
    LoopbackServer proxy;
    std::string proxiedTarget;
    proxy.server().Get(R"(.*)", [&](const httplib::Request& request, httplib::Response& response) {
        proxiedTarget = request.target;
        response.set_content("via proxy", "text/plain");
    });
    proxy.start();
    LoopbackServer origin;
    origin.server().Get("/direct", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("direct", "text/plain");
    });
    origin.start();

    int deadPort = 0;
    {
        LoopbackServer closed;
        closed.start();
        deadPort = closed.port();
    }
    const std::string dead = "http://127.0.0.1:" + std::to_string(deadPort);
    // These proxy variables point at a port nobody listens on any more, so a request that fell
    // back to the environment would fail instead of passing unnoticed. The no_proxy pair gets no
    // value, because an exemption there could keep the dead proxy from being used.
    ScopedEnv httpProxy("http_proxy", dead), upper("HTTP_PROXY", dead), all("ALL_PROXY", dead),
        noProxy("no_proxy", std::nullopt), noProxyUpper("NO_PROXY", std::nullopt);

    // A proxy for http: requests go to it, whatever the host.
    HttpRequest request;
    // Names under .invalid are reserved and do not resolve, so an answer proves that the proxy was
    // contacted and was left to handle the host.
    request.url = *Url::parse("http://models.example.invalid/file.bin");
    request.proxies = ProxyDictionary{{std::string(kCFNetworkProxiesHTTPEnable), true},
                                      {std::string(kCFNetworkProxiesHTTPProxy), std::string("127.0.0.1")},
                                      {std::string(kCFNetworkProxiesHTTPPort), std::int64_t{proxy.port()}}};
    EXPECT_EQ(HttpClient::shared().send(request).body, "via proxy");
    EXPECT_EQ(proxiedTarget, "http://models.example.invalid/file.bin");

    // An empty dictionary: no proxy at all, so the dead one in the environment is not used.
    UrlSession session(UrlSessionConfiguration{ProxyDictionary{}});
    HttpRequest direct;
    direct.url = httpStreamUrlOf(origin, "/direct");
    // The request has no proxies of its own, so the empty dictionary from the session
    // configuration applies; had it been taken as unset, the dead proxy would be used.
    EXPECT_EQ(session.data(direct).body, "direct");
    // A disabled entry counts as none.
    direct.proxies = ProxyDictionary{{std::string(kCFNetworkProxiesHTTPEnable), false},
                                     {std::string(kCFNetworkProxiesHTTPProxy), std::string("127.0.0.1")},
                                     {std::string(kCFNetworkProxiesHTTPPort), std::int64_t{deadPort}}};
    // The entry still names the dead port, and the environment does too, so success shows that a
    // disabled entry is not used and does not fall back to the variables.
    EXPECT_EQ(HttpClient::shared().send(direct).body, "direct");
}

TEST(UrlSession, DownloadsIntoATemporaryFileThatIsGoneAfterwards) {
    TempDir temp;
    // Moves temporary files into a folder of the test's own, which lets the final count find
    // leftovers.
    ScopedEnv tmpdir("TMPDIR", temp.path().string());
    LoopbackServer server;
    server.server().Get("/asset", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("lexicon data", "text/plain");
    });
    server.server().Get("/missing", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_content("nope", "text/plain");
    });
    server.start();

    UrlSession session;
    HttpRequest request;
    request.url = httpStreamUrlOf(server, "/asset");
    std::filesystem::path seen;
    session.download(request, [&](const std::filesystem::path& location, const HttpResponse& response) {
        seen = location;
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(location.parent_path(), temp.path());
        EXPECT_EQ(FileIO::read(location), "lexicon data");
        // The mask covers the nine permission bits, so the mode must be exactly 0600.
        EXPECT_EQ(std::filesystem::status(location).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    });
    EXPECT_FALSE(seen.empty());
    EXPECT_FALSE(std::filesystem::exists(seen));

    // Moved away by the handler: kept where it went.
    session.download(request, [&](const std::filesystem::path& location, const HttpResponse&) {
        // Source and target share a folder, so the rename stays within one file system. The
        // clean-up after the handler has to accept that the file is no longer at its old path.
        std::filesystem::rename(location, temp / "kept.txt");
    });
    EXPECT_EQ(FileIO::read(temp / "kept.txt"), "lexicon data");

    // A handler that throws: the error passes, the file goes.
    request.url = httpStreamUrlOf(server, "/missing");
    // A 404 still reaches the handler with a file in place; judging the status is the handler's
    // job, and what it throws comes out of download.
    EXPECT_THROW(session.download(request,
                                  [&](const std::filesystem::path& location, const HttpResponse& response) {
                                      seen = location;
                                      EXPECT_EQ(response.status, 404);
                                      throw std::runtime_error("bad status");
                                  }),
                 std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(seen));

    // A failed exchange: no handler call, nothing left behind.
    request.url = *Url::parse("http://127.0.0.1:1/unreachable");
    // No response ever arrives, so the handler must not run; FAIL inside it would expose a call.
    EXPECT_THROW(session.download(request, [](const std::filesystem::path&, const HttpResponse&) { FAIL(); }),
                 HttpError);
    size_t left = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(temp.path())) ++left;
    EXPECT_EQ(left, 1u);  // kept.txt only
}

TEST(NSError, DescribesItselfLikeThePlatform) {
    // Without a description the text is built from domain and code; the case below shows a given
    // description replacing it.
    EXPECT_STREQ(NSError("HTTP", 404).what(), "The operation couldn't be completed. (HTTP error 404.)");
    EXPECT_EQ(NSError("HTTP", 404).domain(), "HTTP");
    EXPECT_EQ(NSError("HTTP", 404).code(), 404);
    const NSError described(std::string(NSError::cocoaErrorDomain), 4, {"No such file", nullptr});
    EXPECT_STREQ(described.what(), "No such file");
    const auto inner = std::make_exception_ptr(NSError(std::string(NSError::urlErrorDomain), -999));
    // Equality of exception_ptr compares which exception object is held, not its contents, so the
    // very one passed in must come back.
    EXPECT_EQ(NSError("Outer", 1, {std::nullopt, inner}).underlyingError(), inner);
}

TEST(HttpError, NewKindsNameTheirFailure) {
    EXPECT_STREQ(HttpError(HttpError::Kind::networkConnectionLost, "").what(), "The network connection was lost");
    EXPECT_STREQ(HttpError(HttpError::Kind::secureConnectionFailed, "").what(),
                 "A secure connection could not be made");
}

}  // namespace
