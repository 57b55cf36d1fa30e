/*
 * Sends one spoken turn through the overlay engine, the Ollama client and an HTTP exchange with a
 * loopback server, then checks both ends. The server answers with a fixed JSON reading, the engine
 * turns it into cards and a digest, and the request body it recorded is compared last. The handler
 * runs outside the test's thread, so the handler and the final checks both take the mutex around
 * the recorded bodies.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "core/overlay/OverlayEngineHarness.h"
#include "core/providers/OllamaClient.h"
#include "platform/foundation/Json.h"
#include "support/LoopbackServer.h"

using namespace mirelo;
using namespace mirelo::testing;
using platform::foundation::HttpClient;
using platform::foundation::Json;
using platform::foundation::JsonText;

namespace {

TEST(OverlayEngineOllama, OneReadingThroughTheModelServer) {
    LoopbackServer server;
    std::mutex mutex;
    std::vector<Json> bodies;
    // The reading is JSON text carried as a string inside the reply's own JSON, so it has to be
    // parsed separately from the reply.
    const std::string content =
        R"({"topic": "Launch budget", "conclusion": "We agreed the launch budget is four million.",)"
        R"( "facts": ["Launch budget four million dollars", "Office party on Friday"]})";
    server.server().Post("/api/chat", [&](const httplib::Request& request, httplib::Response& response) {
        {
            std::lock_guard lock(mutex);
            bodies.push_back(JsonText::parse(request.body));
        }
        const Json reply = {{"message", {{"role", "assistant"}, {"content", content}}}};
        response.set_content(JsonText::write(reply), "application/json");
    });
    server.start();

    auto client = std::make_shared<OllamaClient>(OllamaConfig{server.baseURL(), "llama3.2:3b"}, HttpClient::shared(),
                                                 std::chrono::seconds(10));
    UpdateLog updates;
    OverlayEngine engine(client, nullptr, options(), updates.handler(), ManualClock().clock());
    engine.ingest("Ana", 12, "So we agreed: the launch budget is four million dollars.");

    // The reading runs in the background, so the test polls until the conclusion and the one
    // supported fact are both there.
    ASSERT_TRUE(eventually([&] { return engine.snapshot().size() == 2; }));
    const auto cards = engine.snapshot();
    EXPECT_EQ(cards[0].kind, OverlayCard::Kind::conclusion);
    EXPECT_EQ(cards[0].headline, "We agreed the launch budget is four million.");
    EXPECT_EQ(cards[1].kind, OverlayCard::Kind::fact);
    EXPECT_EQ(cards[1].headline, "Launch budget four million dollars");  // the office party is not in the call
    EXPECT_EQ(cards[1].source, OverlaySource::thisCall(12));
    const auto digest = engine.digest();
    ASSERT_EQ(digest.topics.size(), 1u);
    EXPECT_EQ(digest.topics[0].title, "Launch budget");
    // One update for the turn and one for each of the two cards.
    EXPECT_EQ(updates.count(), 3u);

    std::lock_guard lock(mutex);
    // Nothing moves the clock after the turn, so no second reading comes due.
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]["messages"][0]["content"], OverlayEngine::readingInstruction());
    EXPECT_EQ(bodies[0]["messages"][1]["content"], "Ana: So we agreed: the launch budget is four million dollars.");
    EXPECT_EQ(bodies[0]["format"], "json");
    EXPECT_EQ(bodies[0]["options"]["num_predict"], 300);
}

}  // namespace
