#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace mirelo {

// The meeting's name taken from the meeting apps' window titles, among windows whose titles
// only name the app or a piece of its interface. Pure; any thread may call.
class MeetingName {
public:
    // A leading meeting word and the separators after it (ICU syntax, case-insensitive).
    static constexpr std::string_view chromePrefix =
        "^(?i)(?:meeting join|zoom meeting|meeting|join|huddle|call)\\b[\\s:|\u2013\u2014-]*";

    // Lower-case titles that name an app or a piece of its interface, not a meeting.
    static const std::set<std::string>& chrome();

    // The most plausible meeting name: every " | " part of every title that passes the
    // filters is cleaned up and scored 100 per word plus 1 per character; the best wins and
    // the earlier of equal scores. No value when no part survives.
    static std::optional<std::string> pick(const std::vector<std::string>& titles);
};

}  // namespace mirelo
