#include "platform/notifications/UNUserNotificationCenter.h"

#include <gtest/gtest.h>

#include <QDBusConnection>

#include <optional>
#include <string>
#include <vector>

#include "platform/notifications/UNNotificationResponse.h"
#include "platform/notifications/UNUserNotificationCenterDelegate.h"
#include "support/qt/FakeNotificationServer.h"
#include "support/qt/NotificationTestBench.h"

namespace {

using namespace platform::notifications;
using mirelo::testing::FakeNotificationServer;
using mirelo::testing::NotificationTestBench;
using mirelo::testing::waitForEvents;

struct RecordingDelegate : UNUserNotificationCenterDelegate {
    std::vector<UNNotificationResponse> responses;
    int completions = 0;

    UNNotificationPresentationOptions willPresent(UNUserNotificationCenter&, const UNNotificationRequest&) override {
        return UNNotificationPresentationOptions::banner | UNNotificationPresentationOptions::sound;
    }
    void didReceive(UNUserNotificationCenter&, const UNNotificationResponse& response,
                    std::function<void()> completionHandler) override {
        responses.push_back(response);
        completionHandler();
        ++completions;
    }
};

bool sameResponse(const UNNotificationResponse& a, const UNNotificationResponse& b) {
    return a.actionIdentifier == b.actionIdentifier && a.requestIdentifier == b.requestIdentifier &&
           a.categoryIdentifier == b.categoryIdentifier;
}

class CenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        bench_.startServer();
        server_ = &bench_.server();
        center_->setDelegate(&delegate_);
        center_->setNotificationCategories(
            {UNNotificationCategory{"CALL", {UNNotificationAction{"START", "Start", {}}}, {}, 0}});
    }

    void post(const std::string& identifier, const std::string& category, bool sound = true) {
        UNNotificationRequest request{identifier, {"Title " + identifier, "Body " + identifier, category, sound}};
        center_->add(request);
    }
    bool delivered(std::size_t count) { return bench_.delivered(count); }
    void settle() { bench_.settle(); }

    NotificationTestBench bench_;
    UNUserNotificationCenter* center_ = &bench_.center();
    FakeNotificationServer* server_ = nullptr;
    RecordingDelegate delegate_;
};

TEST_F(CenterTest, ARequestIsOneNotifyCallWithTheDefaultActionAndItsCategorysButtons) {
    post("first", "CALL");
    post("second", "", /*sound=*/false);
    ASSERT_TRUE(delivered(2));
    EXPECT_EQ(center_->deliveredNotificationIdentifiers(), (std::vector<std::string>{"first", "second"}));

    const auto calls = server_->calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0]["app_name"], "Mirelo");
    EXPECT_EQ(calls[0]["replaces_id"], 0);
    EXPECT_EQ(calls[0]["app_icon"], "");
    EXPECT_EQ(calls[0]["summary"], "Title first");
    EXPECT_EQ(calls[0]["body"], "Body first");
    EXPECT_EQ(calls[0]["actions"], (platform::foundation::Json{"default", "", "START", "Start"}));
    EXPECT_EQ(calls[0]["hints"], (platform::foundation::Json{{"sound-name", "message-new-instant"}}));
    EXPECT_EQ(calls[0]["expire_timeout"], -1);
    EXPECT_EQ(calls[1]["actions"], (platform::foundation::Json{"default", ""}));
    EXPECT_EQ(calls[1]["hints"], (platform::foundation::Json{{"suppress-sound", true}}));
}

TEST_F(CenterTest, ServerSignalsBecomeResponsesMatchedToTheirRequest) {
    post("first", "CALL");
    post("second", "");
    ASSERT_TRUE(delivered(2));

    server_->act(2, "default");
    server_->act(1, "START");
    ASSERT_TRUE(waitForEvents([&] { return delegate_.responses.size() == 2; }));
    EXPECT_TRUE(sameResponse(delegate_.responses[0], {"default", "second", ""}));
    EXPECT_TRUE(sameResponse(delegate_.responses[1], {"START", "first", "CALL"}));
    EXPECT_EQ(delegate_.completions, 2);
    EXPECT_TRUE(center_->deliveredNotificationIdentifiers().empty());

    // An answered notification answers only once.
    server_->act(1, "START");
    settle();
    EXPECT_EQ(delegate_.responses.size(), 2u);
}

TEST_F(CenterTest, OnlyTheUsersDismissalOfAKnownNotificationIsAResponse) {
    post("expires", "CALL");
    post("dismissed", "CALL");
    post("odd", "");
    ASSERT_TRUE(delivered(3));

    server_->act(42, "default");   // not one of ours
    server_->act(3, "START");      // a button this notification does not carry
    server_->close(1, 1);          // expired
    server_->close(2, 2);          // dismissed by the user
    ASSERT_TRUE(waitForEvents([&] { return !delegate_.responses.empty(); }));
    settle();
    ASSERT_EQ(delegate_.responses.size(), 1u);
    EXPECT_TRUE(sameResponse(delegate_.responses[0],
                             {std::string(UNNotificationDismissActionIdentifier), "dismissed", "CALL"}));
    EXPECT_EQ(center_->deliveredNotificationIdentifiers(), (std::vector<std::string>{"odd"}));
}

TEST_F(CenterTest, PermissionMeansAServerAnswers) {
    std::optional<bool> granted;
    center_->requestAuthorization(UNAuthorizationOptions::alert, [&](bool answer, auto) { granted = answer; });
    ASSERT_TRUE(waitForEvents([&] { return granted.has_value(); }));
    EXPECT_TRUE(*granted);

    bench_.stopServer();
    granted.reset();
    std::optional<std::string> error;
    center_->requestAuthorization(UNAuthorizationOptions::alert, [&](bool answer, std::optional<std::string> why) {
        granted = answer;
        error = why;
    });
    ASSERT_TRUE(waitForEvents([&] { return granted.has_value(); }));
    EXPECT_FALSE(*granted);
    EXPECT_TRUE(error.has_value());

    // Without a server nothing shows and nothing fails.
    post("unseen", "CALL");
    waitForEvents([] { return false; }, 100);
    EXPECT_TRUE(center_->deliveredNotificationIdentifiers().empty());
}

TEST(CenterWithoutBus, AnswersNotAuthorizedAndShowsNothing) {
    UNUserNotificationCenter center(QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "no-bus"));
    std::optional<bool> granted;
    center.requestAuthorization(UNAuthorizationOptions::alert, [&](bool answer, auto) { granted = answer; });
    ASSERT_TRUE(waitForEvents([&] { return granted.has_value(); }));
    EXPECT_FALSE(*granted);
    center.add(UNNotificationRequest{"x", {"t", "b", "", true}});
    EXPECT_TRUE(center.deliveredNotificationIdentifiers().empty());
    QDBusConnection::disconnectFromBus("no-bus");
}

}  // namespace
