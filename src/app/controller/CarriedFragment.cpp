#include "app/controller/CarriedFragment.h"

#include <algorithm>

#include "app/capture/MeetingDetector.h"

namespace mirelo {

using platform::foundation::Url;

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

std::optional<std::string> CarriedFragment::callAppOf(const std::vector<CarriedFragment>& pieces) {
    const CarriedFragment* latest = nullptr;
    for (const auto& piece : pieces)
        if (piece.isCall && piece.activeApp && (!latest || latest->startedAt < piece.startedAt)) latest = &piece;
    if (!latest) return std::nullopt;
    const auto& apps = MeetingDetector::meetingApps;
    const bool known = std::any_of(apps.begin(), apps.end(),
                                   [&](const MeetingApp& app) { return app.displayName == *latest->activeApp; });
    return known ? latest->activeApp : std::nullopt;
}

}  // namespace mirelo
