// The notification status row over a scripted permission.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "app/settings/NotificationStatusRow.h"
#include "app/settings/shell/SettingsFixture.h"
#include "platform/notifications/UNUserNotificationCenter.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

using Status = NotificationStatusRow::Status;

// A permission the test decides; reads answer when the test says so.
struct ScriptedPermission {
    // What the next answer() will report. A test may change it after a read has begun, because the
    // value is taken only when the answer is given.
    Status status = Status::notDetermined;
    // Reads that have begun and not been answered. Tests also use its being empty as proof that
    // the row has started no new read.
    std::vector<std::function<void(Status)>> waiting;
    int requests = 0, opened = 0;
    bool settingsProgram = true;  // whether opening the settings finds a program

    // The callbacks capture this, so the permission has to outlive the row. The tests declare it
    // before the row, and locals are destroyed in reverse order. The short default wait keeps the
    // pause after Enable brief.
    NotificationStatusRow::Services services(std::chrono::milliseconds wait = std::chrono::milliseconds(30)) {
        NotificationStatusRow::Services s;
        s.readStatus = [this](std::function<void(Status)> answer) { waiting.push_back(std::move(answer)); };
        s.requestAuthorization = [this] { ++requests; };
        s.openSettings = [this] {
            ++opened;
            return settingsProgram;
        };
        s.enableWait = wait;
        return s;
    }
    void answer() {
        // The list is moved out before the calls, so a read started from inside an answer waits
        // for the next answer() instead of growing the vector being walked.
        auto pending = std::move(waiting);
        for (auto& a : pending) a(status);
    }
};

TEST(NotificationRow, ShowsEachStatusWithItsAction) {
    struct Case {
        Status status;
        QString label;
        const char* symbol;
        // Left empty when the row must offer no button at all.
        QString button;
    };
    const Case cases[] = {
        {Status::authorized, "Notifications enabled", "bell", {}},
        {Status::provisional, "Notifications enabled", "bell", {}},
        {Status::denied, QString::fromUtf8("Notifications are off \u2014 call-consent and mic alerts won't show"),
         "bell.slash", "Open Notification Settings"},
        {Status::notDetermined, "Notifications not yet allowed", "bell.badge", "Enable"},
        {Status::ephemeral, QString::fromUtf8("Checking notification access\u2026"), "bell", {}},
    };
    for (const auto& c : cases) {
        ScriptedPermission permission;
        permission.status = c.status;
        NotificationStatusRow row(permission.services());
        // Nothing has been answered yet, so the row starts with the checking text whatever the
        // permission holds. An ephemeral status keeps that same text after the answer.
        EXPECT_EQ(row.labelText(), QString::fromUtf8("Checking notification access\u2026"));
        row.show();
        permission.answer();
        EXPECT_EQ(row.labelText(), c.label);
        EXPECT_EQ(row.findChild<QLabel*>()->property("symbol").toString(), c.symbol);
        // A missing button is turned into an empty string, which makes it comparable with the
        // empty entries of the table.
        EXPECT_EQ(row.actionButton() ? row.actionButton()->text() : QString(), c.button);
    }
}

TEST(NotificationRow, EnableReadsAgainAfterThePause) {
    ScriptedPermission permission;
    NotificationStatusRow row(permission.services());
    row.show();
    permission.answer();
    ASSERT_EQ(row.actionButton()->text(), "Enable");
    QTest::mouseClick(row.actionButton(), Qt::LeftButton);
    EXPECT_EQ(permission.requests, 1);
    permission.status = Status::authorized;  // granted within the pause
    // The click asks for authorization but must not read at once, since the user's decision would
    // not be in yet. The read follows only after enableWait.
    EXPECT_TRUE(permission.waiting.empty());
    EXPECT_TRUE(testing::waitFor([&] { return !permission.waiting.empty(); }, std::chrono::milliseconds(2000)));
    permission.answer();
    EXPECT_EQ(row.labelText(), "Notifications enabled");

    // Refused: the denied row, whose button opens the settings and reads nothing again.
    ScriptedPermission refused;
    NotificationStatusRow other(refused.services());
    other.show();
    refused.answer();
    QTest::mouseClick(other.actionButton(), Qt::LeftButton);
    // Set after the click and before the delayed read is answered, so the row learns of the
    // refusal from that read.
    refused.status = Status::denied;
    ASSERT_TRUE(testing::waitFor([&] { return !refused.waiting.empty(); }, std::chrono::milliseconds(2000)));
    refused.answer();
    ASSERT_EQ(other.actionButton()->text(), "Open Notification Settings");
    QTest::mouseClick(other.actionButton(), Qt::LeftButton);
    EXPECT_EQ(refused.opened, 1);
    // Opening the settings starts no read of its own. A change made there is seen when the row is
    // next shown.
    EXPECT_TRUE(refused.waiting.empty());
}

// Without a settings program the button says so instead of doing nothing; with one, no word.
TEST(NotificationRow, OpenNotificationSettingsWithoutAProgramSaysSo) {
    const testing::TempDir dir;
    // The directory named here is never created, so the search for a settings program fails even
    // on a machine that has one installed.
    const testing::ScopedEnv path("PATH", (dir / "empty").string());
    for (const bool program : {true, false}) {
        SCOPED_TRACE(program ? "a settings program" : "none");
        ScriptedPermission permission;
        permission.status = Status::denied;
        NotificationStatusRow::Services services = permission.services();
        // Only the opening is taken from the standard services. The status read stays scripted, so
        // the row still shows denied and its button.
        if (!program) services.openSettings = NotificationStatusRow::standardServices().openSettings;  // finds none
        NotificationStatusRow row(std::move(services));
        row.show();
        permission.answer();
        ASSERT_EQ(row.actionButton()->text(), "Open Notification Settings");
        QTest::mouseClick(row.actionButton(), Qt::LeftButton);
        // The message is looked up among the children of the row, so it has to be created with the
        // row as its parent.
        auto* message = row.findChild<QMessageBox*>(QStringLiteral("noNotificationSettings"));
        if (program) {
            EXPECT_EQ(message, nullptr);
            continue;
        }
        ASSERT_NE(message, nullptr);
        // The click has returned and the message is still open, so it must not be run as a
        // blocking dialog; otherwise the test would hang in the click.
        EXPECT_TRUE(message->isVisible());
        EXPECT_EQ(message->text(), "Mirelo could not open your desktop's notification settings: no settings program it "
                                   "knows (gnome-control-center) is installed.");
        message->close();
    }
}

TEST(NotificationRow, ReadsOnEveryShowingAndDropsAReadFromAnEarlierOne) {
    ScriptedPermission permission;
    permission.status = Status::authorized;
    NotificationStatusRow row(permission.services());
    row.show();
    row.hide();  // the read begun while shown no longer counts
    permission.answer();
    // The answer said authorized, yet the status stays unset, because hiding the row ended the
    // showing that this read belonged to.
    EXPECT_EQ(row.status(), std::nullopt);
    permission.status = Status::denied;  // changed elsewhere: seen at the next showing
    row.show();
    // Only the second read is answered here, as the first call already emptied the waiting list.
    permission.answer();
    EXPECT_EQ(row.status(), Status::denied);
}

TEST(NotificationRow, TheStandardReadAsksTheNotificationServer) {
    // No session bus reachable: nobody can show notifications, so they count as off.
    platform::notifications::UNUserNotificationCenter center(QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("settings-row-test")));
    // Empty until the callback runs, which keeps "no answer yet" apart from every real status
    // while waiting.
    std::optional<Status> seen;
    center.getNotificationSettings([&](Status status) { seen = status; });
    EXPECT_TRUE(testing::waitFor([&] { return seen.has_value(); }, std::chrono::milliseconds(3000)));
    EXPECT_EQ(seen, Status::denied);
}

}  // namespace
}  // namespace mirelo
