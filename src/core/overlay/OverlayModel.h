#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/overlay/OverlayDigest.h"
#include "core/overlay/TopicDigest.h"
#include "platform/foundation/Uuid.h"

namespace mirelo {

// The state behind the floating overlay of a call: the latest digest, the words being spoken
// that are not final yet, whether the overlay is expanded, and the past topic the user paged
// to. Everything else is computed from those four on each read. Every write of one of them
// is announced to the observers before it takes effect, so views re-render from the derived
// values afterwards. Main thread only; no timers, no windows.
class OverlayModel {
public:
    enum class Property { digest, partial, expanded, pinnedTopic };
    using Observer = std::function<void(Property)>;
    using ObserverID = int;

    OverlayModel();

    // A new expanded model holding a finished-looking call about an onboarding flow (one
    // topic, a conclusion, three facts and an answered question), for documentation pictures.
    static OverlayModel demoExpanded();

    ObserverID addObserver(Observer observer);
    void removeObserver(ObserverID id);

    const OverlayDigest& digest() const { return digest_; }
    const std::string& partial() const { return partial_; }
    bool expanded() const { return expanded_; }
    const std::optional<platform::foundation::Uuid>& pinnedTopic() const { return pinnedTopic_; }

    void setDigest(OverlayDigest digest);
    void setPartial(std::string partial);
    void setExpanded(bool expanded);
    void setPinnedTopic(std::optional<platform::foundation::Uuid> pinnedTopic);

    // The partial text while there is one, else the last spoken text.
    std::string pillText() const;
    // The pinned topic's position while a topic has its id, else the digest's current topic.
    std::optional<int> visibleIndex() const;
    std::optional<TopicDigest> visibleTopic() const;
    // The topic the expanded overlay shows: the visible topic; else, for a digest that is not
    // empty, its main cards as one current topic titled "Overlay" (a new id at each read).
    std::optional<TopicDigest> shown() const;
    // "2 of 5", with " · on the floor" for the current topic; "" when no topic is visible.
    std::string pageLabel() const;

    // Whether paging by `delta` topics lands on an existing topic.
    bool canPage(int delta) const;
    // Pins the topic `delta` away from the visible one, or unpins when that is the current
    // topic; nothing when there is no such topic.
    void page(int delta);

private:
    void announce(Property property);

    OverlayDigest digest_;
    std::string partial_;
    bool expanded_ = false;
    std::optional<platform::foundation::Uuid> pinnedTopic_;

    std::vector<std::pair<ObserverID, Observer>> observers_;
    ObserverID nextObserver_ = 1;
};

}  // namespace mirelo
