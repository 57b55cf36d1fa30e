/*
 * Drives the overlay engine with a scripted model, a hand-set clock and a log of updates, and
 * checks what turns and model readings do to cards, topics and digests. A turn goes in through
 * ingest, which updates the digest and may start a background pass; tick starts a pass when one is
 * due, and runPassNow gives a reading whose results the tests check straight away. The clock
 * decides when readings are due, while the times given to ingest are call times and end up on
 * cards and topics. Tests that wait for a background pass settle the engine before they count
 * requests.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/overlay/OverlayEngineHarness.h"

using namespace mirelo;
using namespace mirelo::testing;
using Kind = OverlayCard::Kind;

namespace {

// Keeps the order of the cards, so comparing two lists also checks their order.
std::vector<std::string> headlines(const std::vector<OverlayCard>& cards) {
    std::vector<std::string> out;
    for (const auto& card : cards) out.push_back(card.headline);
    return out;
}

// Shares one clock and one update log among the engines a test makes. The log is therefore
// cumulative: a test with two engines counts the updates of both.
class OverlayEngineTest : public ::testing::Test {
protected:
    // A second call replaces the script in model, so later checks on model->requests() see the
    // newest script and not that of an earlier engine.
    std::unique_ptr<OverlayEngine> make(std::shared_ptr<OverlayModelScript> script,
                                        OverlayEngine::Options engineOptions = options()) {
        model = std::move(script);
        return std::make_unique<OverlayEngine>(model, nullptr, engineOptions, updates.handler(), clock.clock());
    }

    std::shared_ptr<OverlayModelScript> model;
    ManualClock clock;
    UpdateLog updates;
};

TEST_F(OverlayEngineTest, NegativeCountsAreRefused) {
    auto script = OverlayModelScript::replying("{}");
    // The arguments of options are, in order, the seconds between readings, how many of the latest
    // turns a reading shows, whether the engine works by retrieval only, and how many cards are
    // kept. Here the turn count is negative, on the next line the card count. Zero is allowed for
    // both.
    EXPECT_THROW(OverlayEngine(script, nullptr, options(20, -1), {}), std::invalid_argument);
    EXPECT_THROW(OverlayEngine(script, nullptr, options(20, 40, false, -1), {}), std::invalid_argument);
    EXPECT_NO_THROW(OverlayEngine(script, nullptr, options(20, 0, false, 0), {}));
}

TEST_F(OverlayEngineTest, DigestBeforeAnyTurnIsEmpty) {
    auto engine = make(OverlayModelScript::replying("{}"));
    EXPECT_EQ(engine->digest(), OverlayDigest::empty());
    EXPECT_TRUE(engine->snapshot().empty());
    EXPECT_EQ(updates.count(), 0u);
}

TEST_F(OverlayEngineTest, BlankTurnChangesNothing) {
    auto engine = make(OverlayModelScript::replying("{}"));
    engine->ingest("Ana", 1, "  \n\t ");
    EXPECT_EQ(engine->digest(), OverlayDigest::empty());
    EXPECT_EQ(updates.count(), 0u);
    // A request that must not come can't be awaited, so the test gives a background pass a short
    // while to show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_TRUE(model->requests().empty());
}

// Updates are sent per turn, with the spoken text trimmed at both ends. Before a reading names the
// topic it is called "Opening", and it starts at the time of the first turn, 0, not at that of the
// latest, 4.
TEST_F(OverlayEngineTest, EveryTurnSendsOneUpdate) {
    auto engine = make(OverlayModelScript::replying("{}"));
    engine->ingest("Ana", 0, "  Hello there, everyone.\n");
    engine->ingest("Bo", 4, "ok");
    const auto sent = updates.digests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].lastSpoken, "Hello there, everyone.");
    EXPECT_EQ(sent[1].lastSpoken, "ok");
    ASSERT_EQ(sent[1].topics.size(), 1u);
    EXPECT_EQ(sent[1].topics[0].title, "Opening");
    EXPECT_EQ(sent[1].topics[0].startedAt, 0);
    EXPECT_EQ(sent[1].currentTopicIndex, 0);
    settle(*engine, *model, 1);
    EXPECT_EQ(updates.count(), 2u);  // an empty reading adds nothing
}

// The first turn starts a reading at once, at clock 1000. With 20 seconds between readings the
// next is due at 1020: the tick at 1019.9 must start nothing, the one at exactly 1020 must.
TEST_F(OverlayEngineTest, ReadingIsDueByTheInjectedClock) {
    auto engine = make(OverlayModelScript::replying("{}"));
    clock.set(1000);
    engine->ingest("Ana", 0, "The launch budget is four million dollars.");
    settle(*engine, *model, 1);
    ASSERT_EQ(model->requests().size(), 1u);

    clock.set(1019.9);
    engine->tick();
    settle(*engine, *model, 1);
    EXPECT_EQ(model->requests().size(), 1u);

    clock.set(1020);
    engine->tick();
    // Request counts are running totals, so this waits for the second request overall, not for two
    // more.
    ASSERT_TRUE(model->awaitRequests(2));
    settle(*engine, *model, 2);

    // No turns, or retrieval only: no reading at all.
    auto quiet = make(OverlayModelScript::replying("{}"));
    // From here on model is the new script, whose request list starts empty. The retrieval engine
    // shares it, so the one check at the end covers both engines.
    quiet->tick();
    auto retrieval = std::make_unique<OverlayEngine>(model, nullptr, options(20, 40, true), updates.handler(),
                                                     clock.clock());
    retrieval->ingest("Ana", 0, "The launch budget is four million dollars.");
    retrieval->tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_TRUE(model->requests().empty());
}

// With a limit of two turns, the second request leaves out the first turn and shows the other two,
// oldest first, one per line as "speaker: text" with the text trimmed.
TEST_F(OverlayEngineTest, ReadingRequestShowsTheLatestTurns) {
    auto engine = make(OverlayModelScript::replying("{}"), options(20, 2));
    clock.set(0);
    engine->ingest("Ana", 0, "First turn about nothing.");
    settle(*engine, *model, 1);
    engine->ingest("Bo", 5, "Second turn.");
    engine->ingest("Ana", 9, " Third turn. ");
    clock.set(20);
    engine->runPassNow();
    const auto requests = model->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].user, "Ana: First turn about nothing.");
    EXPECT_EQ(requests[1].system, OverlayEngine::readingInstruction());
    EXPECT_EQ(requests[1].user, "Bo: Second turn.\nAna: Third turn.");
    EXPECT_TRUE(requests[1].jsonFormat);
    EXPECT_EQ(requests[1].maxTokens, 300);
}

// The engine with the first reading (scheduled by the first turn) behind it; later readings
// come one by one from runPassNow() with the clock moved on.
class OverlayReadings : public OverlayEngineTest {
protected:
    // The extra "{}" in front is used up by the reading that the first turn starts, so readings[0]
    // as passed in answers the first read(). Calls beyond the list also get "{}", which adds no
    // cards. The lambda holds its own copy of the list because it outlives this function's
    // parameter.
    void start(std::vector<std::string> readings, OverlayEngine::Options engineOptions = options()) {
        readings.insert(readings.begin(), "{}");
        engine = make(std::make_shared<OverlayModelScript>(
                          [readings](const OverlayModelScript::Request&, size_t call) {
                              return call < readings.size() ? readings[call] : std::string("{}");
                          }),
                      engineOptions);
        clock.set(0);
        engine->ingest("Ana", 0, transcript);
        settle(*engine, *model, 1);
    }
    // Moves the clock by 20 seconds, the interval the tests pass to options, so that a reading is
    // due at each call. The pass is over when this returns, and tests look at the snapshot without
    // waiting.
    void read() {
        now += 20;
        clock.set(now);
        engine->runPassNow();
    }

    // Model text must be supported by these words to become a card, so a change here can alter
    // which facts and conclusions the tests below see accepted.
    const std::string transcript =
        "We agreed the launch budget is four million dollars. Maria owns the vendor contract, due March 3. "
        "Hiring starts in April with two engineers.";
    // Declared in the derived class, so it is destroyed before the clock and the update log of the
    // base class, which the engine was built with.
    std::unique_ptr<OverlayEngine> engine;
    double now = 0;
};

// The reply wraps its JSON object in other words, and the object still has to be found. The
// conclusion and four of the six facts are dropped: one fact speaks of things nobody said, others
// hold only filler words, short tokens or blanks. The two facts that repeat the transcript remain.
TEST_F(OverlayReadings, OnlyGroundedTextBecomesCards) {
    start({R"(Sure: {"topic": "Launch budget", "conclusion": "The board rejected the marketing plan entirely.",
        "facts": ["Launch budget is four million dollars", "Revenue doubled in Europe last quarter",
                  "the and of it", "Q3 4M", "  ", "Maria owns the vendor contract"]} Done.)"});
    read();
    const auto cards = engine->snapshot();
    EXPECT_EQ(headlines(cards),
              (std::vector<std::string>{"Launch budget is four million dollars", "Maria owns the vendor contract"}));
    for (const auto& card : cards) {
        EXPECT_EQ(card.kind, Kind::fact);
        EXPECT_EQ(card.source, OverlaySource::thisCall(0));
        EXPECT_EQ(card.at, 0);
        EXPECT_EQ(card.answer, std::nullopt);
    }
    const auto digest = engine->digest();
    // Still one topic: the first title from the model renames "Opening" instead of adding a second
    // topic.
    ASSERT_EQ(digest.topics.size(), 1u);
    EXPECT_EQ(digest.topics[0].title, "Launch budget");  // the topic needs no grounding
}

// "Agreed." has 7 characters and is dropped, "We agreed." has 10 and stays. "We  AGREED!" differs
// from it only in case, spacing and punctuation, so it counts as a restatement. The last "We
// agreed." is kept again because only the latest conclusion is compared, and by then that is the
// one about Maria.
TEST_F(OverlayReadings, ConclusionsNeedNineCharactersAndNoRestatement) {
    start({R"({"conclusion": "Agreed."})", R"({"conclusion": "We agreed."})", R"({"conclusion": "We  AGREED!"})",
           R"({"conclusion": "Maria owns the vendor contract."})", R"({"conclusion": "We agreed."})"},
          options(20, 40));
    for (int i = 0; i < 5; ++i) read();
    EXPECT_EQ(headlines(engine->snapshot()),
              (std::vector<std::string>{"We agreed.", "Maria owns the vendor contract.", "We agreed."}));
}

TEST_F(OverlayReadings, FactsAreDroppedAsDuplicatesWithinATopicOnly) {
    const std::string budget = R"({"topic": "Launch budget", "facts": ["Launch budget is four million dollars"]})";
    // The first fact differs from the earlier one only in case and a hyphen, so it is a duplicate;
    // only the hiring fact is new.
    const std::string again =
        R"({"topic": "Launch budget", "facts": ["LAUNCH budget is four-million dollars", "Hiring starts in April"]})";
    const std::string hiring = R"({"topic": "Hiring plan", "facts": ["Launch budget is four million dollars"]})";
    start({budget, again, hiring, hiring});
    read();
    read();
    EXPECT_EQ(headlines(engine->snapshot()),
              (std::vector<std::string>{"Launch budget is four million dollars", "Hiring starts in April"}));

    // Both the new topic and the repeated fact need support from a later turn. Its call time, 30,
    // becomes the end of the old topic and the time of the new card, although the clock stands at
    // 40.
    engine->ingest("Bo", 30, "Hiring plan next: the launch budget is four million dollars, so two engineers.");
    read();  // "Hiring plan" proposed once: still the budget topic, so the fact is a duplicate
    EXPECT_EQ(engine->snapshot().size(), 2u);
    read();  // confirmed: the call switched at 30, and the fact is new in this topic
    const auto cards = engine->snapshot();
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[2].headline, "Launch budget is four million dollars");
    EXPECT_EQ(cards[2].at, 30);

    const auto digest = engine->digest();
    ASSERT_EQ(digest.topics.size(), 2u);
    EXPECT_EQ(digest.topics[0].title, "Launch budget");
    EXPECT_EQ(digest.topics[0].endedAt, 30.0);
    EXPECT_FALSE(digest.topics[0].isCurrent);
    // Facts in a digest come newest first, while the snapshot lists cards oldest first.
    EXPECT_EQ(headlines(digest.topics[0].facts),
              (std::vector<std::string>{"Hiring starts in April", "Launch budget is four million dollars"}));
    EXPECT_EQ(digest.topics[1].title, "Hiring plan");
    EXPECT_TRUE(digest.topics[1].isCurrent);
    EXPECT_EQ(digest.currentTopicIndex, 1);
    EXPECT_EQ(digest.facts, digest.topics[1].facts);
    EXPECT_EQ(digest.lastSpoken, "Hiring plan next: the launch budget is four million dollars, so two engineers.");
}

// Four facts come in and the digest keeps the last three, newest first, so "Launch budget four
// million" is missing there. The snapshot still holds all five cards, the conclusion included.
TEST_F(OverlayReadings, DigestShowsTheNewestThreeFacts) {
    start({R"({"conclusion": "We agreed the launch budget.", "facts": ["Launch budget four million",
             "Maria owns the vendor contract", "Vendor contract due March 3", "Hiring starts in April"]})"});
    read();
    const auto digest = engine->digest();
    EXPECT_EQ(headlines(digest.facts), (std::vector<std::string>{"Hiring starts in April", "Vendor contract due March 3",
                                                                 "Maria owns the vendor contract"}));
    ASSERT_TRUE(digest.conclusion);
    EXPECT_EQ(digest.conclusion->headline, "We agreed the launch budget.");
    ASSERT_EQ(digest.topics.size(), 1u);
    EXPECT_EQ(digest.topics[0].title, "Opening");  // no topic came back
    EXPECT_EQ(digest.topics[0].facts, digest.facts);
    EXPECT_EQ(engine->snapshot().size(), 5u);
    EXPECT_EQ(updates.count(), 1u + 5u);  // the turn and each card
}

// In retrieval-only mode a question becomes a card as soon as its turn is ingested, so no pass has
// to be awaited. 51 questions against a limit of 50 push out item 1. A limit of zero keeps no card
// at all.
TEST_F(OverlayEngineTest, OldestCardsGoBeyondMaxCards) {
    auto engine = make(OverlayModelScript::replying("{}"), options(20, 40, true, 50));
    for (int i = 1; i <= 51; ++i) engine->ingest("Ana", i, "What is item " + std::to_string(i) + " of the plan?");
    const auto cards = engine->snapshot();
    ASSERT_EQ(cards.size(), 50u);
    EXPECT_EQ(cards.front().headline, "What is item 2 of the plan?");
    EXPECT_EQ(cards.back().headline, "What is item 51 of the plan?");

    auto none = make(OverlayModelScript::replying("{}"), options(20, 40, true, 0));
    none->ingest("Ana", 1, "What is the plan for the launch?");
    EXPECT_TRUE(none->snapshot().empty());
}

// While the model holds its reply, turns must still reach the digest and a due reading must not
// start beside the waiting one. The two scripted replies are for a reading and for a question's
// answer.
TEST_F(OverlayEngineTest, ABlockedModelLetsTurnsFlowAndStartsNoSecondPass) {
    auto engine = make(OverlayModelScript::replying(R"({"topic": "Launch budget"})",
                                                    R"({"passage": 1, "answer": "The launch budget is four million."})"));
    model->close();
    clock.set(0);
    engine->ingest("Ana", 0, "The launch budget is four million dollars.");
    ASSERT_TRUE(model->awaitRequests(1));  // the reading waits for the model

    engine->ingest("Bo", 10, "Sorry, what is the launch budget again?");
    engine->tick();
    // At 100 the 20 seconds are long over, so only the pass still under way keeps this tick from
    // starting another.
    clock.set(100);
    engine->tick();
    const auto digest = engine->digest();
    EXPECT_EQ(digest.lastSpoken, "Sorry, what is the launch budget again?");
    EXPECT_EQ(updates.count(), 2u);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(model->requests().size(), 1u);  // no second pass while the first waits

    model->open();
    settle(*engine, *model, 1);
    // The reading brought only a topic, which makes no card.
    EXPECT_TRUE(engine->snapshot().empty());  // the question waits for the next pass
    engine->tick();
    ASSERT_TRUE(eventually([&] { return engine->snapshot().size() == 1; }));
    const auto card = engine->snapshot()[0];
    EXPECT_EQ(card.kind, Kind::question);
    EXPECT_EQ(card.headline, "Sorry, what is the launch budget again?");
    EXPECT_EQ(card.answer, "The launch budget is four million.");
    // Passage 1 is Ana's turn, so the source carries its time, 0, while the card itself carries
    // the time of Bo's question, 10.
    EXPECT_EQ(card.source, OverlaySource::thisCall(0));
    EXPECT_EQ(card.at, 10);
    const auto requests = model->requests();
    // The count has no upper bound because a reading is due too and may follow in the same pass;
    // the answer request must still come before it.
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[1].system, OverlayEngine::answerInstruction());
}

// The model is closed, so the engine is destroyed in the middle of a call. The call must be told
// to stop, and its conclusion, which would otherwise make a card, must not send an update
// afterwards.
TEST_F(OverlayEngineTest, DroppingTheEngineStopsTheCallAndAddsNothing) {
    auto engine = make(OverlayModelScript::replying(R"({"conclusion": "The launch budget is four million."})"));
    model->close();
    engine->ingest("Ana", 0, "The launch budget is four million dollars.");
    ASSERT_TRUE(model->awaitRequests(1));
    // Taken before the reset, so an update sent during destruction would be noticed as well.
    const size_t sent = updates.count();
    engine.reset();
    EXPECT_TRUE(eventually([&] { return model->stopped(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(updates.count(), sent);
}

// The topic starts at the time of the first turn, 3, and has no end while it is current.
TEST_F(OverlayEngineTest, TheFirstTurnOpensTheCurrentTopic) {
    auto engine = make(OverlayModelScript::replying("{}"));
    engine->ingest("Ana", 3, "Welcome everyone to the planning call.");
    const auto digest = engine->digest();
    ASSERT_EQ(digest.topics.size(), 1u);
    EXPECT_EQ(digest.currentTopicIndex, 0);
    EXPECT_EQ(digest.topics[0].startedAt, 3);
    EXPECT_EQ(digest.topics[0].endedAt, std::nullopt);
}

}  // namespace
