/*
 * Converts held capture pieces to and from the rows saved for a relaunch, and finds the call app
 * that a set of pieces belongs to. URLs and ids are stored as plain text and rebuilt on reading.
 */
#include "app/controller/CarriedFragment.h"

#include <algorithm>

#include "app/capture/MeetingDetector.h"
#include "core/sessions/ResumeDecision.h"

namespace mirelo {

using platform::foundation::Url;

// Must mirror from() field by field: a field added to only one of them is lost across a quit.
// Absent optionals stay absent.
RelaunchState::Fragment CarriedFragment::fragment() const {
    RelaunchState::Fragment row;
    row.startedAt = startedAt;
    row.micAudioPath = micAudioURL.path().string();
    if (systemAudioURL) row.systemAudioPath = systemAudioURL->path().string();
    row.systemAudioStartOffset = systemAudioStartOffset;
    row.title = title;
    row.activeApp = activeApp;
    row.isCall = isCall;
    if (filedAs) row.filedAs = filedAs->string();
    return row;
}

CarriedFragment CarriedFragment::from(const RelaunchState::Fragment& row) {
    CarriedFragment fragment;
    fragment.startedAt = row.startedAt;
    fragment.micAudioURL = Url::fileURL(row.micAudioPath);
    if (row.systemAudioPath) fragment.systemAudioURL = Url::fileURL(*row.systemAudioPath);
    fragment.systemAudioStartOffset = row.systemAudioStartOffset;
    fragment.title = row.title;
    fragment.activeApp = row.activeApp;
    fragment.isCall = row.isCall;
    if (row.filedAs) fragment.filedAs = platform::foundation::Uuid::parse(*row.filedAs);
    return fragment;
}

// The pieces are turned into rows so that ResumeDecision, which works on saved rows, can choose.
std::optional<std::string> CarriedFragment::callAppOf(const std::vector<CarriedFragment>& pieces) {
    std::vector<RelaunchState::Fragment> rows;
    for (const auto& piece : pieces) rows.push_back(piece.fragment());
    const auto app = ResumeDecision::callAppOf(rows);
    if (!app) return std::nullopt;
    const auto& apps = MeetingDetector::meetingApps;
    const bool known =
        std::any_of(apps.begin(), apps.end(), [&](const MeetingApp& meeting) { return meeting.displayName == *app; });
    // A name missing from the meeting table gives none, even though a piece carried it.
    return known ? app : std::nullopt;
}

}  // namespace mirelo
