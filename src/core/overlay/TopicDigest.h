#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/overlay/OverlayCard.h"
#include "platform/foundation/Uuid.h"

namespace mirelo {

// What the overlay shows for one topic of the call. `id` is the topic segment's, so a topic
// keeps its identity from one digest to the next. Times are seconds from the start of the
// recording.
struct TopicDigest {
    TopicDigest(platform::foundation::Uuid id, std::string title, double startedAt, std::optional<double> endedAt,
                std::optional<OverlayCard> conclusion, std::vector<OverlayCard> facts,
                std::optional<OverlayCard> lastQuestion, bool isCurrent)
        : id(id), title(std::move(title)), startedAt(startedAt), endedAt(endedAt), conclusion(std::move(conclusion)),
          facts(std::move(facts)), lastQuestion(std::move(lastQuestion)), isCurrent(isCurrent) {}

    platform::foundation::Uuid id;
    std::string title;
    double startedAt;
    std::optional<double> endedAt;  // none while the topic's last stretch is open
    std::optional<OverlayCard> conclusion;
    std::vector<OverlayCard> facts;  // newest first
    std::optional<OverlayCard> lastQuestion;
    bool isCurrent;

    // No cards at all; the title and the times play no part.
    bool isEmpty() const { return !conclusion && facts.empty() && !lastQuestion; }

    bool operator==(const TopicDigest&) const = default;
};

}  // namespace mirelo
