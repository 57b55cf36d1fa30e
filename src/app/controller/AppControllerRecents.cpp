// The recents as the views show them: day sections of call groups, and the name of the
// application the open command opens notes in.
#include <cmath>

#include "app/controller/AppController.h"
#include "app/controller/OpenCommand.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::Calendar;
using platform::foundation::Date;
using platform::foundation::DateFormatter;
using platform::foundation::Text;

namespace {

constexpr double callGapSeconds = 1500;

// Days from the day of `from` to the day of `to` on the calendar's wall clock, or none.
std::optional<int> dayDifference(const Calendar& calendar, Date from, Date to) {
    auto a = calendar.components(from);
    auto b = calendar.components(to);
    // Noon of each day: a daylight-saving change cannot move either into another day.
    a.hour = b.hour = 12;
    a.minute = b.minute = a.second = b.second = 0;
    const auto start = calendar.date(a);
    const auto end = calendar.date(b);
    if (!start || !end) return std::nullopt;
    return static_cast<int>(std::lround((end->secondsSince1970() - start->secondsSince1970()) / 86400.0));
}

CallGroup makeGroup(std::vector<RecentItem> items) {
    CallGroup group;
    const RecentItem& first = items.front();
    group.id = first.callKey ? *first.callKey : "call-" + first.id.string();
    group.title = first.title;
    for (const auto& item : items)
        if (!item.isEmpty) {
            group.title = item.title;
            break;
        }
    group.when = first.when;
    for (const auto& item : items)
        if (item.destination) {
            group.destination = item.destination;
            break;
        }
    group.allEmpty = std::all_of(items.begin(), items.end(), [](const auto& item) { return item.isEmpty; });
    group.items = std::move(items);
    return group;
}

}  // namespace

std::string AppController::dayLabel(Date date, Date now) {
    const Calendar calendar = Calendar::current();
    const auto days = dayDifference(calendar, date, now);
    if (days == 0) return "Today";
    if (days == 1) return "Yesterday";
    if (!days || *days > 6) return DateFormatter::format(date, DateFormatter::Style::mediumStyle, DateFormatter::Style::none);
    return DateFormatter::formatLocalized(date, "EEEE");
}

std::vector<DayGroup> AppController::groupedByDay(const std::vector<RecentItem>& items, Date now) {
    std::vector<std::pair<std::string, std::vector<RecentItem>>> buckets;
    for (const auto& item : items) {
        const std::string label = dayLabel(item.when, now);
        auto it = std::find_if(buckets.begin(), buckets.end(), [&](const auto& bucket) { return bucket.first == label; });
        if (it == buckets.end()) {
            buckets.emplace_back(label, std::vector<RecentItem>{});
            it = buckets.end() - 1;
        }
        it->second.push_back(item);
    }
    std::vector<DayGroup> days;
    for (std::size_t n = 0; n < buckets.size(); ++n)
        days.push_back(DayGroup{buckets[n].first + "-" + std::to_string(n), buckets[n].first, clusterCalls(buckets[n].second)});
    return days;
}

std::vector<CallGroup> AppController::clusterCalls(const std::vector<RecentItem>& items) {
    // Only the newest cluster may grow.
    std::vector<std::vector<RecentItem>> clusters;
    for (const auto& item : items) {
        bool joins = false;
        if (!clusters.empty()) {
            const RecentItem& first = clusters.back().front();
            const RecentItem& last = clusters.back().back();
            if (item.callKey)
                joins = first.callKey == item.callKey;
            else
                joins = item.isCall && !first.callKey && first.isCall &&
                        std::fabs(item.when.secondsSince1970() - last.when.secondsSince1970()) < callGapSeconds;
        }
        if (joins)
            clusters.back().push_back(item);
        else
            clusters.push_back({item});
    }
    std::vector<CallGroup> groups;
    groups.reserve(clusters.size());
    for (auto& cluster : clusters) groups.push_back(makeGroup(std::move(cluster)));
    return groups;
}

std::optional<std::string> AppController::appName(const std::optional<std::string>& openCommand) {
    return OpenCommand::appName(openCommand);
}

}  // namespace mirelo
