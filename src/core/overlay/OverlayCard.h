#pragma once

#include <optional>
#include <string>

#include "core/overlay/OverlaySource.h"
#include "platform/foundation/Uuid.h"

namespace mirelo {

// One item of the live overlay: a fact, a conclusion, or a question with its answer when it
// has one. A plain value; the maker gives every new card a fresh random id, and two cards
// with the same text but different ids are different cards.
struct OverlayCard {
    enum class Kind { fact, conclusion, question };

    OverlayCard(platform::foundation::Uuid id, Kind kind, std::string headline, std::optional<std::string> answer,
                OverlaySource source, double at)
        : id(id), kind(kind), headline(std::move(headline)), answer(std::move(answer)), source(std::move(source)),
          at(at) {}

    platform::foundation::Uuid id;
    Kind kind;
    std::string headline;               // the fact or conclusion as one sentence; a question as asked
    std::optional<std::string> answer;  // a question's answer; none while unanswered and for the others
    OverlaySource source;
    double at;  // seconds from the start of the recording: the turn the card belongs to

    bool operator==(const OverlayCard&) const = default;
};

}  // namespace mirelo
