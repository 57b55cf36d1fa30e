/*
 * Runs one request against the test support server and checks that it answers while started and no
 * longer after stop.
 */
#include <gtest/gtest.h>

#include "support/LoopbackServer.h"

namespace {

TEST(LoopbackServer, ServesOnTheLoopbackInterface) {
    mirelo::testing::LoopbackServer server;
    server.server().Get("/api/tags", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"models":[]})", "application/json");
    });
    // The route is registered before serving begins, and the port is read afterwards.
    server.start();
    EXPECT_GT(server.port(), 0);
    httplib::Client client("127.0.0.1", server.port());
    auto result = client.Get("/api/tags");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, R"({"models":[]})");
    server.stop();
    // A failed connection gives a false result, not a status code.
    EXPECT_FALSE(client.Get("/api/tags"));
}

}  // namespace
