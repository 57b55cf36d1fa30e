/*
 * Drives Notifier against a fake notification server and checks both directions: what the server
 * is asked to show, and which callback runs when the user answers. The usual order is to start the
 * server, configure, announce, wait for delivery, send an answer and settle. Delivery and answers
 * pass through the Qt event loop, so a check made without waiting could run too early. The last
 * test leaves the server out and looks at opening the desktop's settings program.
 */
#include "app/support/Notifier.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <fstream>
#include <regex>
#include <string>

#include "platform/foundation/FixedEnvironment.h"
#include "platform/notifications/UNUserNotificationCenter.h"
#include "support/LogTail.h"
#include "support/TempDir.h"
#include "support/qt/FakeNotificationServer.h"
#include "support/qt/NotificationTestBench.h"

namespace {

using mirelo::Notifier;
using mirelo::testing::FakeNotificationServer;
using mirelo::testing::LogTail;
using mirelo::testing::NotificationTestBench;
using mirelo::testing::TempDir;
using mirelo::testing::waitForEvents;
using platform::foundation::Json;
using platform::notifications::UNUserNotificationCenter;

const Json soundHints{{"sound-name", "message-new-instant"}};

class NotifierTest : public ::testing::Test {
protected:
    NotifierTest() {
        // The thread result is carried along with &&, so a single call off the main thread leaves
        // onMainThread_ false for the rest of the test.
        notifier_.onStartRecording = [this] {
            ++starts_;
            onMainThread_ = onMainThread_ && QThread::currentThread() == QCoreApplication::instance()->thread();
        };
        notifier_.onOpen = [this] { ++opens_; };
    }

    // server_ is null until this has run, so a test that reads calls or sends answers has to call
    // it first.
    void startServer() {
        bench_.startServer();
        server_ = &bench_.server();
    }
    bool delivered(std::size_t count) { return bench_.delivered(count); }
    void settle() { bench_.settle(); }

    // Declared first because center_ and notifier_ take their references from it. Members are
    // destroyed in reverse order, so the centre outlives the notifier that uses it.
    NotificationTestBench bench_;
    UNUserNotificationCenter* center_ = &bench_.center();
    Notifier notifier_{*center_};
    FakeNotificationServer* server_ = nullptr;
    int starts_ = 0;
    int opens_ = 0;
    bool onMainThread_ = true;
};

TEST_F(NotifierTest, ConfigureLogsAuthorizedWhenAServerAnswers) {
    startServer();
    LogTail log;
    notifier_.configure();
    // The answer about authorization arrives later than configure() returns, so the test waits for
    // the common prefix and then compares the whole line.
    ASSERT_TRUE(waitForEvents([&] { return log.contains("notifications: "); }));
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"notifications: authorized"}));
    EXPECT_EQ(center_->delegate(), &notifier_);
    ASSERT_EQ(center_->notificationCategories().size(), 1u);
    const auto& category = center_->notificationCategories().front();
    EXPECT_EQ(category.identifier, "MIRELO_CALL");
    ASSERT_EQ(category.actions.size(), 1u);
    // The same string comes back from the server as the action key when the button is pressed, so
    // a change here has to reach the answer table too.
    EXPECT_EQ(category.actions[0].identifier, "MIRELO_START_RECORDING");
    EXPECT_EQ(category.actions[0].title, "Start recording");
}

TEST_F(NotifierTest, WithoutAServerTheLogSaysNotAuthorizedAndNothingShows) {
    LogTail log;
    notifier_.configure();
    ASSERT_TRUE(waitForEvents([&] { return log.contains("notifications: "); }));
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"notifications: not authorized"}));
    notifier_.announceCall("Zoom");
    // The condition never holds, so this runs the event loop for the whole time limit. A
    // notification delivered late would then still be caught by the check for none.
    waitForEvents([] { return false; }, 100);
    EXPECT_TRUE(center_->deliveredNotificationIdentifiers().empty());
}

TEST_F(NotifierTest, TwoCallAnnouncementsAreTwoNotificationsWithTheStartButton) {
    startServer();
    notifier_.configure();
    notifier_.announceCall("Zoom");
    notifier_.announceCall("Zoom");
    ASSERT_TRUE(delivered(2));

    const auto calls = server_->calls();
    ASSERT_EQ(calls.size(), 2u);
    for (const auto& call : calls) {
        EXPECT_EQ(call["app_name"], "Mirelo");
        // An id of 0 asks the server for a new notification. Any other value would replace one
        // already shown, and two calls would leave a single bubble.
        EXPECT_EQ(call["replaces_id"], 0);
        EXPECT_EQ(call["summary"], "On a Zoom call");
        EXPECT_EQ(call["body"], "Two-party consent: tell everyone you're recording, then start.");
        // The list alternates key and label. "default" is the click on the body, and the button
        // follows as a second pair.
        EXPECT_EQ(call["actions"], (Json{"default", "", "MIRELO_START_RECORDING", "Start recording"}));
        EXPECT_EQ(call["hints"], soundHints);
    }
    const auto identifiers = center_->deliveredNotificationIdentifiers();
    // The identifier ends in an upper-case version 4 UUID: the third group begins with 4 and the
    // fourth with 8, 9, A or B. A fresh one per announcement keeps two calls to the same app
    // apart.
    const std::regex form("mirelo-call-[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    ASSERT_EQ(identifiers.size(), 2u);
    EXPECT_TRUE(std::regex_match(identifiers[0], form)) << identifiers[0];
    EXPECT_TRUE(std::regex_match(identifiers[1], form)) << identifiers[1];
    EXPECT_NE(identifiers[0], identifiers[1]);
}

TEST_F(NotifierTest, DeadMicrophoneNotificationsSayWhetherTheInputWasSwitched) {
    startServer();
    notifier_.configure();
    // The second argument is the input that was switched to. With a name the text reports the
    // switch; with nullopt it allows for a muted user and points to the settings.
    notifier_.alertDeadMic("USB Mic", std::string("MacBook Mic"));
    notifier_.alertDeadMic("USB Mic", std::nullopt);
    ASSERT_TRUE(delivered(2));

    const auto calls = server_->calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0]["summary"], "Mic is silent");
    EXPECT_EQ(calls[0]["body"], "'USB Mic' captured nothing \u2014 switched to 'MacBook Mic' and kept recording.");
    EXPECT_EQ(calls[1]["summary"], "Not hearing your mic");
    EXPECT_EQ(calls[1]["body"],
              "If you're muted, that's expected. Otherwise 'USB Mic' isn't picking up sound \u2014 change it in "
              "Settings \u25B8 General.");
    for (const auto& call : calls) {
        // A body click is all that this kind offers. It carries no recording button, unlike the
        // call notification.
        EXPECT_EQ(call["actions"], (Json{"default", ""}));
        EXPECT_EQ(call["hints"], soundHints);
    }
    for (const auto& identifier : center_->deliveredNotificationIdentifiers())
        EXPECT_EQ(identifier.rfind("mirelo-deadmic-", 0), 0u) << identifier;
}

// One answer of the user to a call notification (id 1) or a dead-microphone notification
// (id 2), and what it must run.
struct Answer {
    const char* name;
    unsigned id;
    const char* action;  // sent as ActionInvoked; nullptr: NotificationClosed by the user
    // Totals the fixture's counters must show after the action was sent twice, so 1 also means
    // that the repeat was ignored.
    int starts;
    int opens;
};

class NotifierAnswerTest : public NotifierTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(NotifierAnswerTest, RunsOnlyWhatTheAnswerAsksFor) {
    const auto& answer = GetParam();
    startServer();
    notifier_.configure();
    // The order matters: the call is shown first and gets id 1, the microphone alert gets id 2,
    // and the rows of the table address them by these numbers.
    notifier_.announceCall("Teams");
    notifier_.alertDeadMic("USB Mic", std::nullopt);
    ASSERT_TRUE(delivered(2));

    if (answer.action) {
        server_->act(answer.id, answer.action);
        server_->act(answer.id, answer.action);  // a server repeating itself
    } else {
        // Reason 2 is the desktop notification standard's code for a dismissal by the user.
        server_->close(answer.id, 2);
    }
    // Counts of zero mean something only once the signals have had time to arrive.
    settle();
    EXPECT_EQ(starts_, answer.starts);
    EXPECT_EQ(opens_, answer.opens);
    EXPECT_TRUE(onMainThread_);
}

// The rows cross both kinds of notification with button, body click and dismissal.
// DeadMicCannotStart sends the recording key to id 2 and expects 0 and 0, so the key alone must
// not start a recording; the kind of notification counts as well.
INSTANTIATE_TEST_SUITE_P(
    Answers, NotifierAnswerTest,
    ::testing::Values(Answer{"CallStartButtonStartsOnce", 1, "MIRELO_START_RECORDING", 1, 0},
                      Answer{"CallBodyClickOpensOnly", 1, "default", 0, 1},
                      Answer{"DeadMicBodyClickOpensOnly", 2, "default", 0, 1},
                      Answer{"DeadMicCannotStart", 2, "MIRELO_START_RECORDING", 0, 0},
                      Answer{"CallDismissalRunsNothing", 1, nullptr, 0, 0},
                      Answer{"DeadMicDismissalRunsNothing", 2, nullptr, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NotifierTest, AnswersBeforeTheCallbacksAreInstalledDoNothing) {
    startServer();
    notifier_.configure();
    // Takes away what the fixture's constructor installed, so the answer below finds no callback
    // to run.
    notifier_.onStartRecording = nullptr;
    notifier_.onOpen = nullptr;
    notifier_.announceCall("Zoom");
    ASSERT_TRUE(delivered(1));
    server_->act(1, "MIRELO_START_RECORDING");
    settle();
    // An answered notification leaves the delivered list even when there was nothing to call.
    EXPECT_TRUE(center_->deliveredNotificationIdentifiers().empty());
}

TEST(NotifierSettings, OpensTheDesktopsNotificationSettingsWhenThereAreAny) {
    TempDir dir;
    const auto bin = dir / "bin";
    std::filesystem::create_directories(bin);
    const auto opened = dir / "opened";
    {
        // The inner scope closes the stream, so the script is complete on disk before anything can
        // start it.
        std::ofstream script(bin / "gnome-control-center");
        script << "#!/bin/sh\necho \"$@\" > '" << opened.string() << "'\n";
    }
    // The owner's execute bit is needed, since the stream creates a file that can't be run.
    std::filesystem::permissions(bin / "gnome-control-center", std::filesystem::perms::owner_all);

    // This PATH names a folder that was never created, so no settings program is found and the
    // result is false.
    EXPECT_FALSE(Notifier::openSystemSettings(platform::foundation::FixedEnvironment{{"PATH", (dir / "empty").string()}}));
    EXPECT_TRUE(Notifier::openSystemSettings(platform::foundation::FixedEnvironment{{"PATH", bin.string()}}));
    // The shell creates the output file before echo writes to it. Waiting for existence alone
    // could read an empty line, hence the size check.
    ASSERT_TRUE(waitForEvents([&] { return std::filesystem::exists(opened) && std::filesystem::file_size(opened) > 0; }));
    std::ifstream in(opened);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "notifications");
}

}  // namespace
