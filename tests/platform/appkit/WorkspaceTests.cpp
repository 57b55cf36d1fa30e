/*
 * Checks the listing of running processes, the parent and frontmost lookups, and the mapping from
 * binary names to bundle identifiers. The process tests use the test binary itself as their known
 * subject, so they depend on no other program. The display test changes DISPLAY for its own scope
 * and expects empty results, not exceptions.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include "platform/appkit/BundleIdentifier.h"
#include "platform/appkit/CGWindowList.h"
#include "platform/appkit/NSWorkspace.h"
#include "support/ScopedEnv.h"

namespace platform::appkit {
namespace {

TEST(BundleIdentifier, MeetingBinariesMapToTheirPlatformIdentifiers) {
    // The last two rows have no mapping and come back unchanged. Matching is case-sensitive:
    // "zoom" becomes "us.zoom.xos" while "Zoom" stays "Zoom", which is why Discord has a row for
    // each spelling.
    const std::vector<std::pair<std::string, std::string>> table{
        {"zoom", "us.zoom.xos"},          {"teams", "com.microsoft.teams"}, {"teams-for-linux", "com.microsoft.teams"},
        {"webex", "com.webex"},           {"chrome", "com.google.Chrome"},  {"google-chrome", "com.google.Chrome"},
        {"chromium", "com.google.Chrome"},    {"chromium-browser", "com.google.Chrome"},
        {"Discord", "com.hnc.Discord"},   {"discord", "com.hnc.Discord"},   {"slack", "com.tinyspeck.slackmacgap"},
        {"firefox", "firefox"},           {"Zoom", "Zoom"}};
    for (const auto& [binary, identifier] : table) EXPECT_EQ(bundleIdentifier(binary), identifier) << binary;
}

TEST(NSWorkspace, ListsThisProcessByItsBinary) {
    const auto apps = NSWorkspace::runningApplications();
    const auto me = std::find_if(apps.begin(), apps.end(), [](const auto& a) { return a.processIdentifier == ::getpid(); });
    ASSERT_NE(me, apps.end());
    // Both names equal the file name of the test executable, so renaming that binary means
    // changing these two lines.
    EXPECT_EQ(me->bundleIdentifier, "platform_appkit_tests");
    EXPECT_EQ(me->localizedName, "platform_appkit_tests");
    EXPECT_TRUE(std::is_sorted(apps.begin(), apps.end(),
                               [](const auto& a, const auto& b) { return a.processIdentifier < b.processIdentifier; }));
}

TEST(NSWorkspace, NamesTheParentOfAProcess) {
    EXPECT_EQ(NSWorkspace::parentProcessIdentifier(::getpid()), ::getppid());
    EXPECT_EQ(NSWorkspace::parentProcessIdentifier(-1), std::nullopt);
    EXPECT_EQ(NSWorkspace::parentProcessIdentifier(0), std::nullopt);
}

TEST(NSWorkspace, WithoutADisplayNothingIsFrontmostAndThereIsNoWindowList) {
    mirelo::testing::ScopedEnv display("DISPLAY", std::nullopt);
    EXPECT_FALSE(NSWorkspace::frontmostApplication().has_value());
    EXPECT_FALSE(CGWindowListCopyWindowInfo(kCGWindowListOptionOnScreenOnly, kCGNullWindowID).has_value());
    // DISPLAY is now set but names a server that is expected not to exist, which covers a failed
    // connection as opposed to an unset variable.
    mirelo::testing::ScopedEnv unreachable("DISPLAY", ":987");
    EXPECT_FALSE(NSWorkspace::frontmostApplication().has_value());
}

}  // namespace
}  // namespace platform::appkit
