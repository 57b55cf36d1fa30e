#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Uuid.h"

namespace mirelo {

// One topic of a call: its committed title and the stretches of the call that belong to it
// (several when the call returned to it). Times are seconds from the start of the recording.
struct TopicSegment {
    struct Span {
        double start = 0;
        std::optional<double> end;  // none while the stretch is open

        // At or after the start and, when there is an end, strictly before it.
        bool contains(double time) const { return time >= start && (!end || time < *end); }
        bool operator==(const Span&) const = default;
    };

    TopicSegment(platform::foundation::Uuid id, std::string title, double startedAt,
                 std::optional<double> endedAt = std::nullopt)
        : id(id), title(std::move(title)), spans{Span{startedAt, endedAt}} {}

    platform::foundation::Uuid id;
    std::string title;  // "" for the opening topic until it is named
    std::vector<Span> spans;

    // The title, or "Opening" while it is empty.
    std::string displayTitle() const { return title.empty() ? "Opening" : title; }
    double startedAt() const { return spans.empty() ? 0 : spans.front().start; }
    std::optional<double> endedAt() const { return spans.empty() ? std::nullopt : spans.back().end; }
    bool contains(double time) const;

    bool operator==(const TopicSegment&) const = default;
};

}  // namespace mirelo
