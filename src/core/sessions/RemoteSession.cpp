#include "core/sessions/RemoteSession.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/sessions/SessionLifecycle.h"
#include "platform/foundation/JsonDate.h"
#include "platform/foundation/JsonError.h"
#include "platform/foundation/JsonRead.h"

namespace mirelo {

using platform::foundation::Calendar;
using platform::foundation::Date;
using platform::foundation::DateEncoding;
using platform::foundation::Json;
using platform::foundation::JsonDate;
using platform::foundation::JsonError;
using platform::foundation::JsonRead;
using platform::foundation::Uuid;
using EndReason = ActiveSession::EndReason;

Json RemoteSession::Item::toJson() const {
    Json json{{"id", id.string()},
              {"sessionID", sessionID},
              {"startedAt", JsonDate::encode(startedAt, DateEncoding::referenceSeconds)},
              {"duration", duration}};
    if (label) json["label"] = *label;
    return json;
}

RemoteSession::Item RemoteSession::Item::fromJson(const Json& json) {
    JsonRead::requireObject(json, "A remote session item");
    Item item;
    const auto id = Uuid::parse(JsonRead::required<std::string>(json, "id"));
    if (!id) throw JsonError("Member \"id\" is not a UUID");
    item.id = *id;
    item.sessionID = JsonRead::required<std::string>(json, "sessionID");
    item.label = JsonRead::optional<std::string>(json, "label");
    const auto startedAt =
        JsonDate::decode(JsonRead::required<Json>(json, "startedAt"), DateEncoding::referenceSeconds);
    if (!startedAt) throw JsonError("Member \"startedAt\" has the wrong type");
    item.startedAt = *startedAt;
    item.duration = JsonRead::required<double>(json, "duration");
    return item;
}

namespace {

struct Building {
    std::vector<RemoteSession::Item> items;
    Date lastEnd;
    std::optional<Date> hardStop;
};

Building begin(const RemoteSession::Item& first, const SessionProfile& profile, const Calendar& calendar) {
    return Building{{first}, first.end(), SessionLifecycle::hardStopDate(profile, first.startedAt, calendar)};
}

RemoteSession::Run finish(Building&& building, const SessionProfile& profile, Date endedAt, EndReason reason,
                          bool closed) {
    RemoteSession::Run run;
    run.sessionID = profile.id;
    for (const auto& item : building.items)
        if (item.label) {
            run.label = item.label;
            break;
        }
    run.startedAt = building.items.front().startedAt;
    run.items = std::move(building.items);
    run.endedAt = endedAt;
    run.reason = reason;
    run.isClosed = closed;
    return run;
}

}  // namespace

std::vector<RemoteSession::Run> RemoteSession::runs(const std::vector<Item>& items, const SessionProfile& profile,
                                                    Date now, const Calendar& calendar) {
    std::vector<Item> mine;
    for (const auto& item : items)
        if (item.sessionID == profile.id) mine.push_back(item);
    std::stable_sort(mine.begin(), mine.end(),
                     [](const Item& a, const Item& b) { return a.startedAt < b.startedAt; });
    std::vector<Run> result;
    if (mine.empty()) return result;

    const bool idleApplies = profile.idleTimeout > 0;
    Building current = begin(mine.front(), profile, calendar);
    for (size_t i = 1; i < mine.size(); ++i) {
        const Item& item = mine[i];
        if (current.hardStop && item.startedAt >= *current.hardStop) {
            const Date endedAt = std::min(*current.hardStop, current.lastEnd);
            result.push_back(finish(std::move(current), profile, endedAt, EndReason::hardStop, true));
            current = begin(item, profile, calendar);
        } else if (idleApplies && item.startedAt.secondsSince(current.lastEnd) >= profile.idleTimeout) {
            const Date endedAt = current.lastEnd;
            result.push_back(finish(std::move(current), profile, endedAt, EndReason::idle, true));
            current = begin(item, profile, calendar);
        } else {
            current.items.push_back(item);
            current.lastEnd = std::max(current.lastEnd, item.end());
        }
    }
    const Date lastEnd = current.lastEnd;
    if (current.hardStop && now >= *current.hardStop) {
        result.push_back(finish(std::move(current), profile, lastEnd, EndReason::hardStop, true));
    } else {
        const bool closed = idleApplies && now.secondsSince(lastEnd) >= profile.idleTimeout;
        result.push_back(finish(std::move(current), profile, lastEnd, EndReason::idle, closed));
    }
    return result;
}

std::string RemoteSession::key(const Run& run) {
    const double seconds = std::trunc(run.startedAt.secondsSince1970());
    // Starts beyond a 64-bit count of seconds (no real recording has one) keep their digits.
    if (!(std::fabs(seconds) < 9.2e18)) {
        char digits[400];
        std::snprintf(digits, sizeof digits, "%.0f", seconds);
        return run.sessionID + "@" + digits;
    }
    return run.sessionID + "@" + std::to_string(static_cast<std::int64_t>(seconds));
}

}  // namespace mirelo
