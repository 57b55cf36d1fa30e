/*
 * Derives what the overlay shows from four stored values and tells observers about each write. The
 * setters announce first and store second, so a getter called inside an observer still returns the
 * old value. On the reading side, visibleIndex() picks a position in the digest's topics, and
 * visibleTopic(), pageLabel() and canPage() build on it; page() moves the view by changing only
 * the pin.
 */
#include "core/overlay/OverlayModel.h"

#include <algorithm>

namespace mirelo {

using platform::foundation::Uuid;

OverlayModel::OverlayModel() : digest_(OverlayDigest::empty()) {}

OverlayModel OverlayModel::demoExpanded() {
    using platform::foundation::Uuid;
    const auto card = [](OverlayCard::Kind kind, std::string headline, std::optional<std::string> answer,
                         OverlaySource source, double at) {
        return OverlayCard(Uuid::random(), kind, std::move(headline), std::move(answer), std::move(source), at);
    };
    const OverlayCard conclusion = card(OverlayCard::Kind::conclusion, "Permission prompt moves after the first recording",
                                        std::nullopt, OverlaySource::thisCall(39), 39);
    const std::vector<OverlayCard> facts{
        card(OverlayCard::Kind::fact, "A third of testers declined at the prompt", std::nullopt, OverlaySource::thisCall(24), 24),
        card(OverlayCard::Kind::fact, "Five-person walkthrough to re-run", std::nullopt, OverlaySource::thisCall(66), 66),
        card(OverlayCard::Kind::fact, "Three-step onboarding flow", std::nullopt, OverlaySource::thisCall(2), 2),
    };
    const OverlayCard question =
        card(OverlayCard::Kind::question, "What did the last walkthrough find?",
             "Four of five testers stopped at the empty library and looked for a next step.",
             OverlaySource::note("Onboarding walkthrough \u2014 round 1", "mirelo/onboarding-walkthrough-round-1.md"), 61);
    // The same cards fill both the digest and its single topic, which is current and at index 0,
    // so pageLabel() reads "1 of 1 · on the floor".
    const TopicDigest topic(Uuid::random(), "Onboarding flow", 0, std::nullopt, conclusion, facts, question, true);

    OverlayModel model;
    // Written directly rather than through the setters: a model made here has no observers to
    // tell.
    model.expanded_ = true;
    model.digest_ = OverlayDigest("so the prompt moves after the first recording", conclusion, facts, question, {topic}, 0);
    return model;
}

OverlayModel::ObserverID OverlayModel::addObserver(Observer observer) {
    // Ids only count up, so one that was removed is not handed out again by this model.
    const ObserverID id = nextObserver_++;
    observers_.emplace_back(id, std::move(observer));
    return id;
}

void OverlayModel::removeObserver(ObserverID id) {
    std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

void OverlayModel::announce(Property property) {
    // A copy, so that an observer may add or remove observers while it is told.
    const auto observers = observers_;
    // An observer removed during this loop is still called for the present change, because the
    // copy holds it.
    for (const auto& [id, observer] : observers)
        if (observer) observer(property);
}

// The pin is left alone: if its topic is absent from the new digest, visibleIndex() falls back to
// the current topic.
void OverlayModel::setDigest(OverlayDigest digest) {
    announce(Property::digest);
    digest_ = std::move(digest);
}

void OverlayModel::setPartial(std::string partial) {
    announce(Property::partial);
    partial_ = std::move(partial);
}

void OverlayModel::setExpanded(bool expanded) {
    announce(Property::expanded);
    expanded_ = expanded;
}

void OverlayModel::setPinnedTopic(std::optional<Uuid> pinnedTopic) {
    announce(Property::pinnedTopic);
    pinnedTopic_ = pinnedTopic;
}

std::string OverlayModel::pillText() const { return partial_.empty() ? digest_.lastSpoken : partial_; }

std::optional<int> OverlayModel::visibleIndex() const {
    const auto& topics = digest_.topics;
    if (topics.empty()) return std::nullopt;
    if (pinnedTopic_) {
        for (size_t i = 0; i < topics.size(); ++i)
            if (topics[i].id == *pinnedTopic_) return static_cast<int>(i);
    }
    return digest_.currentTopicIndex;
}

std::optional<TopicDigest> OverlayModel::visibleTopic() const {
    const auto index = visibleIndex();
    // The digest's own index is not checked in visibleIndex(), so the range test here guards the
    // element access.
    if (!index || *index < 0 || *index >= static_cast<int>(digest_.topics.size())) return std::nullopt;
    return digest_.topics[static_cast<size_t>(*index)];
}

std::optional<TopicDigest> OverlayModel::shown() const {
    if (auto topic = visibleTopic()) return topic;
    if (digest_.isEmpty()) return std::nullopt;
    return TopicDigest(Uuid::random(), "Overlay", 0, std::nullopt, digest_.conclusion, digest_.facts,
                       digest_.lastQuestion, true);
}

std::string OverlayModel::pageLabel() const {
    const auto index = visibleIndex();
    const auto topic = visibleTopic();
    if (!index || !topic) return "";
    // Positions count from 0 but the label from 1: index 1 among 5 topics gives "2 of 5".
    std::string label = std::to_string(*index + 1) + " of " + std::to_string(digest_.topics.size());
    if (topic->isCurrent) label += " \u00b7 on the floor";
    return label;
}

bool OverlayModel::canPage(int delta) const {
    const auto index = visibleIndex();
    if (!index) return false;
    // Widened before adding, so a huge delta cannot overflow int. With 3 topics and index 1, delta
    // 1 gives 2 and passes, while delta 2 gives 3 and fails.
    const long long target = static_cast<long long>(*index) + delta;
    return target >= 0 && target < static_cast<long long>(digest_.topics.size());
}

void OverlayModel::page(int delta) {
    if (!canPage(delta)) return;
    const auto& topic = digest_.topics[static_cast<size_t>(*visibleIndex() + delta)];
    // Unpinning on the current topic lets the view follow the call as later digests move on; a pin
    // holds by id, so it survives topics changing position.
    if (topic.isCurrent)
        setPinnedTopic(std::nullopt);
    else
        setPinnedTopic(topic.id);
}

}  // namespace mirelo
