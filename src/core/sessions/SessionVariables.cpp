#include "core/sessions/SessionVariables.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::Calendar;
using platform::foundation::DateFormatter;
using platform::foundation::Iso8601;
using platform::foundation::Text;

namespace {

std::string joinedPaths(const std::vector<std::filesystem::path>& paths) {
    std::string joined;
    for (size_t i = 0; i < paths.size(); ++i) {
        if (i > 0) joined += '\n';
        joined += paths[i].string();
    }
    return joined;
}

// A user-perceived character counts as a letter or number by its first scalar, so an
// accented letter written with a combining mark stays whole.
bool isLetterOrNumber(const std::string& character) {
    const std::u32string scalars = Text::scalars(character);
    return !scalars.empty() && (Text::isLetter(scalars.front()) || Text::isNumber(scalars.front()));
}

}  // namespace

std::string SessionVariables::slug(const ActiveSession& session, const SessionProfile& profile,
                                   const Calendar& calendar) {
    const std::string& base = session.label && !session.label->empty() ? *session.label : profile.id;
    std::string words;
    bool pendingDash = false;
    for (const std::string& character : Text::characters(Text::lowercased(base))) {
        if (!isLetterOrNumber(character)) {
            pendingDash = !words.empty();
            continue;
        }
        if (pendingDash) words += '-';
        pendingDash = false;
        words += character;
    }
    return DateFormatter::format(session.startedAt, "yyyy-MM-dd", calendar.timeZone()) + "-" + words;
}

std::map<std::string, std::string> SessionVariables::variables(
    const ActiveSession& session, const SessionProfile& profile,
    const std::optional<std::filesystem::path>& sessionDirectory,
    const std::vector<std::filesystem::path>& transcriptFiles, const std::vector<std::filesystem::path>& audio,
    const Calendar& calendar) {
    std::map<std::string, std::string> table{
        {"sessionID", profile.id},
        {"sessionName", profile.name},
        {"sessionLabel", session.label.value_or("")},
        {"startedAt", Iso8601::format(session.startedAt)},
        {"endReason", session.endReason ? std::string(ActiveSession::rawValue(*session.endReason)) : ""},
        {"recordingCount", std::to_string(session.recordingIDs.size())},
        {"transcriptFiles", joinedPaths(transcriptFiles)},
        {"audio", joinedPaths(audio)},
        {"slug", slug(session, profile, calendar)},
    };
    if (session.endedAt) table["endedAt"] = Iso8601::format(*session.endedAt);
    if (sessionDirectory) table["sessionDir"] = sessionDirectory->string();
    return table;
}

}  // namespace mirelo
