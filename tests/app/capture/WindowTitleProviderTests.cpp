/*
 * Checks which window titles are taken as meeting titles, first on hand-made lists of apps and
 * windows, then through the live lookups with no display. Windows belong to apps by process id,
 * and only those of a meeting app contribute.
 */
#include "app/capture/WindowTitleProvider.h"

#include <gtest/gtest.h>

#include "app/capture/ActiveAppProvider.h"
#include "support/ScopedEnv.h"

namespace mirelo {
namespace {

using platform::appkit::CGWindowInfo;
using platform::appkit::NSRunningApplication;

// Process 10 is a meeting app and 20 is not, so a window's pid alone decides whether its title is
// considered.
const std::vector<NSRunningApplication> apps{{10, "us.zoom.xos", "zoom"}, {20, "bash", "bash"}};

CGWindowInfo window(int pid, std::optional<std::string> name) { return CGWindowInfo{0, pid, std::move(name), true}; }

TEST(WindowTitleProvider, CleansTheMeetingAppsTitles) {
    const std::vector<CGWindowInfo> windows{
        window(10, "  Weekly planning\n"), window(10, "ZOOM"),          window(10, "Zoom"),
        window(20, "Terminal"),            window(10, "ab"),            window(10, "abc"),
        window(10, "Weekly planning"),     window(10, std::nullopt),    CGWindowInfo{0, std::nullopt, "Loose", true},
        window(10, "Meet"),                window(10, "Microsoft Teams")};
    // Two of the eleven windows survive. The first title is trimmed and its later twin dropped;
    // "ab" is too short where "abc" is kept. Bare product names go in either case, even those of
    // other meeting apps, as do windows lacking a name or a pid.
    EXPECT_EQ(WindowTitleProvider::meetingWindowTitles(apps, windows),
              (std::vector<std::string>{"Weekly planning", "abc"}));
}

TEST(WindowTitleProvider, TheBrowserCountsLikeAnyOtherMeetingApp) {
    const std::vector<NSRunningApplication> browser{{30, "com.google.Chrome", "chrome"}};
    EXPECT_EQ(WindowTitleProvider::meetingWindowTitles(browser, {window(30, "Inbox"), window(30, "Design review")}),
              (std::vector<std::string>{"Inbox", "Design review"}));
}

TEST(WindowTitleProvider, NoMeetingAppNoTitles) {
    EXPECT_TRUE(WindowTitleProvider::meetingWindowTitles({{20, "bash", "bash"}}, {window(20, "Terminal")}).empty());
}

TEST(WindowTitleProvider, WithoutADisplayEverythingIsAbsent) {
    testing::ScopedEnv display("DISPLAY", std::nullopt);
    EXPECT_TRUE(WindowTitleProvider::meetingWindowTitles().empty());
    const auto before = platform::foundation::Date::now();
    const auto context = ActiveAppProvider::current();
    EXPECT_FALSE(context.appName.has_value());
    EXPECT_FALSE(context.bundleID.has_value());
    // The capture time is filled in even when no app is found. Equality is allowed because both
    // readings may fall on the same clock value.
    EXPECT_GE(context.capturedAt, before);
}

}  // namespace
}  // namespace mirelo
