#include "core/sessions/ResumeDecision.h"

#include <algorithm>

#include "platform/foundation/CountText.h"

namespace mirelo {

namespace {

bool resumeDecisionHas(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::optional<std::string> ResumeDecision::callAppOf(const RelaunchState::Marker& marker,
                                                     const std::vector<RelaunchState::Fragment>& pieces) {
    return marker.callApp ? marker.callApp : callAppOf(pieces);
}

std::optional<std::string> ResumeDecision::callAppOf(const std::vector<RelaunchState::Fragment>& pieces) {
    const RelaunchState::Fragment* latest = nullptr;
    for (const auto& piece : pieces)
        if (piece.isCall && piece.activeApp && (!latest || latest->startedAt < piece.startedAt)) latest = &piece;
    return latest ? latest->activeApp : std::nullopt;
}

ResumeDecision::Verdict ResumeDecision::of(const RelaunchState::Marker& marker,
                                           const std::vector<RelaunchState::Fragment>& pieces,
                                           const std::optional<MicrophoneHolders>& holders) {
    const auto count = static_cast<std::int64_t>(pieces.size());
    const std::string its = "its " + platform::foundation::countText(count, "fragment", "fragments");
    const std::string theseOf = "the " + platform::foundation::countText(count, "fragment", "fragments") + " of '" +
                                marker.title + "'";
    const std::string nothingMore = ", recording nothing more";
    const auto filed = [](std::string line) { return Verdict{false, std::move(line), std::nullopt}; };

    if (!holders)
        return filed("relaunch: the sound server did not answer \u2014 filing " + theseOf + nothingMore);
    const auto callApp = callAppOf(marker, pieces);
    const bool callGoesOn = callApp && resumeDecisionHas(holders->meetingApps, *callApp);

    if (marker.isCall) {
        if (!callApp)
            return filed("relaunch: the call '" + marker.title +
                         "' is of no meeting app Mirelo can tell \u2014 filing " + its + nothingMore);
        if (!callGoesOn)
            return filed("relaunch: the call '" + marker.title + "' ended while Mirelo was not running \u2014 filing " +
                         its + nothingMore);
        return Verdict{true, {}, callApp};
    }
    if (marker.startedByMicActivity && !callGoesOn) {
        const bool stillHeld =
            marker.startedByPrograms.empty()
                ? !holders->programs.empty()
                : std::any_of(marker.startedByPrograms.begin(), marker.startedByPrograms.end(),
                              [&](const std::string& program) { return resumeDecisionHas(holders->programs, program); });
        if (!stillHeld)
            return filed("relaunch: the microphone was let go while Mirelo was not running \u2014 filing " + theseOf +
                         nothingMore);
    }
    if (!callGoesOn && !holders->meetingApps.empty())
        return filed("relaunch: " + holders->meetingApps.front() +
                     " holds the microphone in a call of its own \u2014 filing " + theseOf + nothingMore);
    return Verdict{true, {}, std::nullopt};
}

}  // namespace mirelo
