/*
 * Finds window titles that can name a meeting by joining two system lists on process id: the
 * running applications give the meeting apps' ids, and the windows owned by those ids give the
 * titles. The overload without arguments takes both lists and hands them to the other, which does
 * all the choosing. Nothing is kept between calls.
 */
#include "app/capture/WindowTitleProvider.h"

#include <algorithm>
#include <set>

#include "app/capture/MeetingDetector.h"
#include "platform/appkit/NSWorkspace.h"
#include "platform/foundation/Text.h"

namespace mirelo::WindowTitleProvider {

using platform::appkit::CGWindowInfo;
using platform::appkit::NSRunningApplication;
using platform::foundation::Text;

namespace {

std::set<int> meetingProcesses(const std::vector<NSRunningApplication>& apps) {
    std::set<int> pids;
    for (const auto& app : apps)
        if (app.bundleIdentifier && MeetingDetector::match(*app.bundleIdentifier)) pids.insert(app.processIdentifier);
    return pids;
}

// White space and line breaks off both ends.
std::string trimmed(const std::string& text) {
    const char* space = " \t\n\r\v\f";
    const auto first = text.find_first_not_of(space);
    // Text of white space alone ends here; substr would throw if given npos as its start.
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

}  // namespace

std::vector<std::string> meetingWindowTitles(const std::vector<NSRunningApplication>& apps,
                                             const std::vector<CGWindowInfo>& windows) {
    const auto pids = meetingProcesses(apps);
    std::vector<std::string> titles;
    if (pids.empty()) return titles;
    for (const auto& window : windows) {
        if (!window.ownerPID || !pids.contains(*window.ownerPID) || !window.name) continue;
        const std::string title = trimmed(*window.name);
        // Counted after trimming, so " Q3 " has two characters and is dropped.
        if (Text::characterCount(title) <= 2) continue;
        // Compared with letter case, so "Standup" and "standup" both stay; the linear search
        // leaves the titles in window order.
        if (std::find(titles.begin(), titles.end(), title) != titles.end()) continue;
        const std::string lower = Text::lowercased(title);
        // Only a whole match drops a title: "Zoom" goes, "Zoom Meeting" stays.
        if (std::find(genericTitles.begin(), genericTitles.end(), lower) != genericTitles.end()) continue;
        titles.push_back(title);
    }
    return titles;
}

std::vector<std::string> meetingWindowTitles() {
    const auto apps = platform::appkit::NSWorkspace::runningApplications();
    // Without a meeting app the window list is not requested at all.
    if (meetingProcesses(apps).empty()) return {};
    using namespace platform::appkit;
    const auto windows = CGWindowListCopyWindowInfo(kCGWindowListOptionOnScreenOnly | kCGWindowListExcludeDesktopElements,
                                                    kCGNullWindowID);
    if (!windows) return {};
    return meetingWindowTitles(apps, *windows);
}

}  // namespace mirelo::WindowTitleProvider
