/*
 * Checks the state behind the overlay's display: the pill text, the topic on view, paging and the
 * announcements to observers. A digest is installed whole, and the visible topic then follows from
 * the pinned id if that topic is present, otherwise from the current index. Paging away from the
 * current topic pins one, and paging back onto it removes the pin. The helpers give topics fixed
 * ids, so a pin can be found again in a later digest.
 */
#include <gtest/gtest.h>

#include "core/overlay/OverlayModel.h"

using namespace mirelo;
using platform::foundation::Uuid;
using Property = OverlayModel::Property;

namespace {

// The number becomes the last digit of the id, so it must stay a single digit for the text to
// remain a well-formed UUID. The same number gives the same id in each digest, which the pinning
// tests depend on.
TopicDigest topic(int number, bool current) {
    const Uuid id = *Uuid::parse("00000000-0000-4000-8000-00000000000" + std::to_string(number));
    return TopicDigest(id, "Topic " + std::to_string(number), number * 10.0, std::nullopt, std::nullopt, {},
                       std::nullopt, current);
}

// Topics are numbered from 1 but current is an index from 0: digestOf(3, 2) marks "Topic 3". An
// index outside the list marks no topic yet is still passed on. The default lastSpoken keeps the
// digest from counting as empty.
OverlayDigest digestOf(int count, std::optional<int> current, std::string lastSpoken = "latest") {
    std::vector<TopicDigest> topics;
    for (int i = 1; i <= count; ++i) topics.push_back(topic(i, current && *current == i - 1));
    return OverlayDigest(std::move(lastSpoken), std::nullopt, {}, std::nullopt, topics, current);
}

// The id is random, so two calls with the same text give unequal cards; a test that compares must
// keep the card it made.
OverlayCard fact(const std::string& text) {
    return OverlayCard(Uuid::random(), OverlayCard::Kind::fact, text, std::nullopt, OverlaySource::thisCall(1), 1);
}

TEST(OverlayModel, FreshModel) {
    OverlayModel model;
    EXPECT_EQ(model.digest(), OverlayDigest::empty());
    EXPECT_EQ(model.pillText(), "");
    EXPECT_EQ(model.visibleIndex(), std::nullopt);
    EXPECT_EQ(model.visibleTopic(), std::nullopt);
    EXPECT_EQ(model.shown(), std::nullopt);
    EXPECT_EQ(model.pageLabel(), "");
    EXPECT_FALSE(model.canPage(-1));
    EXPECT_FALSE(model.canPage(1));
    EXPECT_FALSE(model.expanded());
    // With no topics there is nothing to page to, so no pin may appear.
    model.page(1);
    EXPECT_EQ(model.pinnedTopic(), std::nullopt);
}

TEST(OverlayModel, PillPrefersThePartialText) {
    OverlayModel model;
    model.setDigest(digestOf(0, std::nullopt, "Final words."));
    model.setPartial("still talk");
    EXPECT_EQ(model.pillText(), "still talk");
    // An empty partial text counts as none, and the pill falls back to the last spoken words.
    model.setPartial("");
    EXPECT_EQ(model.pillText(), "Final words.");
}

// The observer reads the model during the announcement and must still find the old value: the
// first entry holds "" although "one" is being written. Paging from topic 1 to 0 is announced as a
// write to the pin, and so is clearing the pin.
TEST(OverlayModel, EveryWriteIsAnnouncedBeforeItTakesEffect) {
    OverlayModel model;
    std::vector<std::pair<Property, std::string>> seen;
    const auto id = model.addObserver([&](Property property) { seen.emplace_back(property, model.partial()); });
    model.setPartial("one");
    model.setPartial("one");  // unchanged values are announced too
    model.setExpanded(true);
    model.setDigest(digestOf(2, 1));
    model.page(-1);
    model.setPinnedTopic(std::nullopt);
    EXPECT_EQ(seen, (std::vector<std::pair<Property, std::string>>{{Property::partial, ""},
                                                                    {Property::partial, "one"},
                                                                    {Property::expanded, "one"},
                                                                    {Property::digest, "one"},
                                                                    {Property::pinnedTopic, "one"},
                                                                    {Property::pinnedTopic, "one"}}));
    model.removeObserver(id);
    model.setPartial("two");
    EXPECT_EQ(seen.size(), 6u);
}

// Paging steps: a delta (0: install the digest instead), then what the model shows.
struct PageStep {
    // The delta is ignored when a digest is given. The remaining fields describe the model after
    // the step, not before it.
    int delta;
    std::optional<OverlayDigest> digest;
    std::optional<int> visibleIndex;
    std::string label;
    bool pinned;
    bool canBack;
    bool canForward;
};

// The steps form one sequence on one model, so each starts where the previous one ended, and
// moving or removing a row changes those after it. Only the current topic carries the floor
// suffix. From index 3 a delta of -3 lands on 0 and pins it; a further -1 would leave the list, so
// position and pin stay.
TEST(OverlayModel, PagingPinsAndUnpins) {
    const std::string floor = " \u00b7 on the floor";
    const std::vector<PageStep> steps = {
        {0, digestOf(3, 2), 2, "3 of 3" + floor, false, true, false},
        {-1, std::nullopt, 1, "2 of 3", true, true, true},
        {0, digestOf(4, 3), 1, "2 of 4", true, true, true},  // a new topic: the pin holds
        {1, std::nullopt, 2, "3 of 4", true, true, true},
        {1, std::nullopt, 3, "4 of 4" + floor, false, true, false},
        {1, std::nullopt, 3, "4 of 4" + floor, false, true, false},  // past the end: nothing
        {-3, std::nullopt, 0, "1 of 4", true, false, true},
        {-1, std::nullopt, 0, "1 of 4", true, false, true},
    };
    OverlayModel model;
    for (size_t i = 0; i < steps.size(); ++i) {
        const auto& step = steps[i];
        if (step.digest)
            model.setDigest(*step.digest);
        else
            model.page(step.delta);
        EXPECT_EQ(model.visibleIndex(), step.visibleIndex) << i;
        EXPECT_EQ(model.pageLabel(), step.label) << i;
        EXPECT_EQ(model.pinnedTopic().has_value(), step.pinned) << i;
        EXPECT_EQ(model.canPage(-1), step.canBack) << i;
        EXPECT_EQ(model.canPage(1), step.canForward) << i;
        // Stops the test before the next line dereferences an empty optional.
        ASSERT_TRUE(model.shown()) << i;
        EXPECT_EQ(*model.shown(), model.digest().topics[static_cast<size_t>(*step.visibleIndex)]) << i;
    }
}

// When the pinned topic is missing from a digest, the view falls back to the current topic but the
// pin itself stays, so the view returns to that topic once a digest contains it again.
TEST(OverlayModel, AVanishedPinIsKept) {
    OverlayModel model;
    model.setDigest(digestOf(3, 2));
    model.page(-2);
    const auto pin = model.pinnedTopic();
    ASSERT_EQ(pin, topic(1, false).id);

    auto later = digestOf(3, 2);
    // Without "Topic 1" the list is one shorter, so "Topic 3" moves from index 2 to 1 and the
    // current index must move with it.
    later.topics.erase(later.topics.begin());
    later.currentTopicIndex = 1;
    model.setDigest(later);
    EXPECT_EQ(model.visibleIndex(), 1);  // the current topic
    EXPECT_EQ(model.pinnedTopic(), pin);

    model.setDigest(digestOf(3, 2));  // the topic is back
    EXPECT_EQ(model.visibleIndex(), 0);
}

// With facts but no topics the model makes up a current topic titled "Overlay" from the digest's
// own cards. It doesn't count as a page, so index, label and paging remain empty. The fields are
// compared one by one because the id changes with each read.
TEST(OverlayModel, ShownWithoutTopics) {
    OverlayModel model;
    const auto facts = std::vector<OverlayCard>{fact("Budget is 4M")};
    model.setDigest(OverlayDigest("", std::nullopt, facts, std::nullopt, {}, std::nullopt));
    const auto shown = model.shown();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, "Overlay");
    EXPECT_EQ(shown->facts, facts);
    EXPECT_EQ(shown->startedAt, 0);
    EXPECT_EQ(shown->endedAt, std::nullopt);
    EXPECT_TRUE(shown->isCurrent);
    EXPECT_NE(model.shown()->id, shown->id);  // a new id at every read
    EXPECT_EQ(model.visibleIndex(), std::nullopt);
    EXPECT_EQ(model.pageLabel(), "");
    EXPECT_FALSE(model.canPage(1));
    EXPECT_FALSE(model.canPage(-1));
}

TEST(OverlayModel, TopicsWithoutCurrentOrWithAnIndexOutside) {
    OverlayModel model;
    // The topics don't help here: with an empty lastSpoken and no cards the digest counts as
    // empty.
    model.setDigest(digestOf(2, std::nullopt, ""));
    EXPECT_EQ(model.shown(), std::nullopt);  // an empty digest: nothing to show
    model.setDigest(digestOf(2, 5));
    EXPECT_EQ(model.visibleTopic(), std::nullopt);
    EXPECT_EQ(model.pageLabel(), "");
    EXPECT_FALSE(model.canPage(-1));  // 5 - 1 lies outside as well
}

}  // namespace
