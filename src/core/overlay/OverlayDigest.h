#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/overlay/OverlayCard.h"
#include "core/overlay/TopicDigest.h"

namespace mirelo {

// The whole state the overlay shows, as the engine assembled it. `conclusion`, `facts` and
// `lastQuestion` are those of the current topic (of the whole call while it has no topics).
struct OverlayDigest {
    OverlayDigest(std::string lastSpoken, std::optional<OverlayCard> conclusion, std::vector<OverlayCard> facts,
                  std::optional<OverlayCard> lastQuestion, std::vector<TopicDigest> topics,
                  std::optional<int> currentTopicIndex)
        : lastSpoken(std::move(lastSpoken)), conclusion(std::move(conclusion)), facts(std::move(facts)),
          lastQuestion(std::move(lastQuestion)), topics(std::move(topics)), currentTopicIndex(currentTopicIndex) {}

    // No spoken text, no cards, no topics.
    static OverlayDigest empty() { return OverlayDigest("", std::nullopt, {}, std::nullopt, {}, std::nullopt); }

    std::string lastSpoken;  // the latest final turn's text; "" before the first
    std::optional<OverlayCard> conclusion;
    std::vector<OverlayCard> facts;  // newest first
    std::optional<OverlayCard> lastQuestion;
    std::vector<TopicDigest> topics;  // in the order the topics were opened
    std::optional<int> currentTopicIndex;

    // No spoken text and no cards; the topics play no part.
    bool isEmpty() const { return lastSpoken.empty() && !conclusion && facts.empty() && !lastQuestion; }
    // The topic at `currentTopicIndex` when that index lies within `topics`.
    std::optional<TopicDigest> currentTopic() const {
        if (!currentTopicIndex || *currentTopicIndex < 0 || *currentTopicIndex >= static_cast<int>(topics.size()))
            return std::nullopt;
        return topics[static_cast<size_t>(*currentTopicIndex)];
    }

    bool operator==(const OverlayDigest&) const = default;
};

}  // namespace mirelo
