/*
 * Checks the plain records of the overlay: where a card comes from, the card, the topic digest and
 * the whole digest. Sources are nested in cards, cards in topics and topics in digests, so a
 * difference in an inner record makes the outer ones unequal too. The helpers build the same
 * record at each call, with fixed ids, and a test then changes one thing and expects inequality.
 */
#include <gtest/gtest.h>

#include "core/overlay/OverlayCard.h"
#include "core/overlay/OverlayDigest.h"
#include "core/overlay/OverlaySource.h"
#include "core/overlay/TopicDigest.h"

using namespace mirelo;
using platform::foundation::Uuid;

namespace {

// Fixed ids, because equality includes them: random ones would make two otherwise equal records
// differ.
const Uuid cardID = *Uuid::parse("00000000-0000-4000-8000-000000000001");
const Uuid otherCardID = *Uuid::parse("00000000-0000-4000-8000-000000000002");
const Uuid topicID = *Uuid::parse("00000000-0000-4000-8000-0000000000AA");

// Called without arguments it gives the same card each time. Arguments are positional, so a test
// that changes a late field repeats the defaults before it.
OverlayCard card(Uuid id = cardID, OverlayCard::Kind kind = OverlayCard::Kind::fact, std::string headline = "Budget is 4M",
                 std::optional<std::string> answer = std::nullopt, OverlaySource source = OverlaySource::thisCall(3),
                 double at = 3) {
    return OverlayCard(id, kind, std::move(headline), std::move(answer), std::move(source), at);
}

// Ends at 30 and is not current, so the tests below can change either field and get an unequal
// topic. The three card arguments are the only ones that decide whether it is empty.
TopicDigest topic(std::vector<OverlayCard> facts = {}, std::optional<OverlayCard> conclusion = std::nullopt,
                  std::optional<OverlayCard> question = std::nullopt) {
    return TopicDigest(topicID, "Budget", 0, 30.0, std::move(conclusion), std::move(facts), std::move(question),
                       false);
}

// Title and path exist for a note only. An unsourced value has neither, and it doesn't count as
// coming from the call either.
TEST(OverlaySource, DerivedValues) {
    const auto call = OverlaySource::thisCall(3);
    const auto note = OverlaySource::note("Plan", "/notes/Plan.md");
    const auto none = OverlaySource::unsourced();
    EXPECT_EQ(call.noteTitle(), std::nullopt);
    EXPECT_EQ(call.notePath(), std::nullopt);
    EXPECT_TRUE(call.isFromThisCall());
    EXPECT_EQ(note.noteTitle(), "Plan");
    EXPECT_EQ(note.notePath(), "/notes/Plan.md");
    EXPECT_FALSE(note.isFromThisCall());
    EXPECT_EQ(none.noteTitle(), std::nullopt);
    EXPECT_EQ(none.notePath(), std::nullopt);
    EXPECT_FALSE(none.isFromThisCall());
}

// The name is printed on failure, since the cases share one loop and one expectation.
struct EqualityCase {
    const char* name;
    OverlaySource a;
    OverlaySource b;
    bool equal;
};

TEST(OverlaySource, EqualityComparesCaseAndPayload) {
    // The last two rows pair different kinds with blank or zero payloads: such a payload must not
    // make a note, a call time and no source look alike.
    const EqualityCase cases[] = {
        {"same time", OverlaySource::thisCall(3), OverlaySource::thisCall(3), true},
        {"other time", OverlaySource::thisCall(3), OverlaySource::thisCall(3.5), false},
        {"same note", OverlaySource::note("A", "/a.md"), OverlaySource::note("A", "/a.md"), true},
        {"other path", OverlaySource::note("A", "/a.md"), OverlaySource::note("A", "/b.md"), false},
        {"other title", OverlaySource::note("A", "/a.md"), OverlaySource::note("B", "/a.md"), false},
        {"unsourced", OverlaySource::unsourced(), OverlaySource::unsourced(), true},
        {"call and none", OverlaySource::thisCall(0), OverlaySource::unsourced(), false},
        {"note and call", OverlaySource::note("", ""), OverlaySource::thisCall(0), false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.a == c.b, c.equal) << c.name;
}

// Each entry differs from the base card in exactly one field, so an equality that forgets a field
// fails under that field's name. A new field in the card needs a row here.
TEST(OverlayCard, EqualityCoversEveryFieldIdsIncluded) {
    const OverlayCard base = card();
    const std::vector<std::pair<const char*, OverlayCard>> different = {
        {"id", card(otherCardID)},
        {"kind", card(cardID, OverlayCard::Kind::conclusion)},
        {"headline", card(cardID, OverlayCard::Kind::fact, "Budget is 5M")},
        {"answer", card(cardID, OverlayCard::Kind::fact, "Budget is 4M", "yes")},
        {"source", card(cardID, OverlayCard::Kind::fact, "Budget is 4M", std::nullopt, OverlaySource::unsourced())},
        {"at", card(cardID, OverlayCard::Kind::fact, "Budget is 4M", std::nullopt, OverlaySource::thisCall(3), 4)},
    };
    EXPECT_EQ(base, card());
    for (const auto& [field, other] : different) EXPECT_NE(base, other) << field;
}

TEST(TopicDigest, EqualityAndEmptiness) {
    EXPECT_TRUE(topic().isEmpty());  // a title and times, but no cards
    EXPECT_FALSE(topic({card()}).isEmpty());
    EXPECT_FALSE(topic({}, card()).isEmpty());
    EXPECT_FALSE(topic({}, std::nullopt, card()).isEmpty());

    EXPECT_EQ(topic({card()}), topic({card()}));
    EXPECT_NE(topic({card()}), topic({card(otherCardID)}));
    // A current flag or an open end is enough to make two topics with the same id and title
    // unequal.
    auto current = topic();
    current.isCurrent = true;
    EXPECT_NE(current, topic());
    auto open = topic();
    open.endedAt = std::nullopt;
    EXPECT_NE(open, topic());
}

// The only topic holds a card and is the current one, yet the digest is empty: only its own text
// and cards count. A single fact of its own, or spoken words, makes it non-empty.
TEST(OverlayDigest, EmptinessIgnoresTopics) {
    OverlayDigest digest("", std::nullopt, {}, std::nullopt, {topic({card()})}, 0);
    EXPECT_TRUE(digest.isEmpty());
    digest.lastSpoken = "Hello";
    EXPECT_FALSE(digest.isEmpty());
    EXPECT_TRUE(OverlayDigest::empty().isEmpty());
    EXPECT_FALSE(OverlayDigest("", std::nullopt, {card()}, std::nullopt, {}, std::nullopt).isEmpty());
}

// With one topic the only valid index is 0. Both neighbours, -1 and 1, and a missing index must
// give no topic instead of reading outside the list.
TEST(OverlayDigest, CurrentTopicNeedsAnIndexInRange) {
    const std::vector<std::pair<std::optional<int>, bool>> cases = {
        {std::nullopt, false}, {-1, false}, {1, false}, {0, true}};
    for (const auto& [index, found] : cases) {
        const OverlayDigest digest("", std::nullopt, {}, std::nullopt, {topic()}, index);
        // The -99 appears only in the failure message, where it marks a missing index and can't be
        // confused with the -1 under test.
        EXPECT_EQ(digest.currentTopic().has_value(), found) << index.value_or(-99);
        if (found) {
            EXPECT_EQ(*digest.currentTopic(), topic());
        }
    }
}

// The same two facts in another order make a different digest, which matters because the order of
// facts is part of what is shown.
TEST(OverlayDigest, EqualityComparesFactsInOrder) {
    const auto a = card(cardID);
    const auto b = card(otherCardID);
    const OverlayDigest one("x", std::nullopt, {a, b}, std::nullopt, {}, std::nullopt);
    const OverlayDigest swapped("x", std::nullopt, {b, a}, std::nullopt, {}, std::nullopt);
    EXPECT_EQ(one, OverlayDigest("x", std::nullopt, {a, b}, std::nullopt, {}, std::nullopt));
    EXPECT_NE(one, swapped);
    // An index of 0 differs from no index even when there are no topics for it to point to.
    EXPECT_NE(one, OverlayDigest("x", std::nullopt, {a, b}, std::nullopt, {}, 0));
    EXPECT_NE(one, OverlayDigest("x", std::nullopt, {a, b}, std::nullopt, {topic()}, std::nullopt));
    EXPECT_NE(one, OverlayDigest("y", std::nullopt, {a, b}, std::nullopt, {}, std::nullopt));
}

}  // namespace
