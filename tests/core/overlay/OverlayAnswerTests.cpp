/*
 * Checks how the overlay engine answers a question heard in a call, and the text helpers behind
 * it. The fixture feeds an engine an earlier turn and then a question, ticks it until a question
 * card appears, and keeps the scripted model so a test can read what was sent. The remaining tests
 * call the static helpers directly: clipping, prompt building, reply parsing and the grounding
 * check. A bad reply still has to produce a card, only without answer or source.
 */
#include <gtest/gtest.h>

#include "core/overlay/OverlayEngineHarness.h"
#include "platform/foundation/Text.h"

using namespace mirelo;
using namespace mirelo::testing;
using platform::foundation::Text;

namespace {

const std::string budgetTurn = "The launch budget is four million dollars.";
const std::string question = "What is the launch budget?";

// An engine with one earlier turn, asked one question; returns the question's card.
class OverlayAnswers : public ::testing::Test {
protected:
    // Each call replaces the model, so requests read afterwards belong to the latest question. The
    // engine is local and gone on return, while the shared model outlives it. Extra turns are
    // stamped one second after the earlier one.
    OverlayCard ask(std::shared_ptr<OverlayModelScript> script, bool retrievalOnly = false,
                    std::shared_ptr<PassageIndex> vault = nullptr, double earlierAt = 0, double askedAt = 10,
                    std::vector<std::string> moreTurns = {}) {
        model = std::move(script);
        OverlayEngine engine(model, vault, options(20, 40, retrievalOnly), {}, clock.clock());
        engine.ingest("Ana", earlierAt, budgetTurn);
        for (const auto& turn : moreTurns) engine.ingest("Cy", earlierAt + 1, turn);
        engine.ingest("Bo", askedAt, question);
        std::optional<OverlayCard> card;
        EXPECT_TRUE(eventually([&] {
            // Ticking inside the poll gives the engine a fresh chance at each try; a single tick
            // might come while a pass is still running.
            engine.tick();  // the question waits for the pass after the one its turn may have found running
            for (const auto& c : engine.snapshot())
                if (c.kind == OverlayCard::Kind::question) card = c;
            return card.has_value();
        }));
        // A failed EXPECT does not stop the function, and ASSERT cannot be used where a value is
        // returned. Throwing ends the test before the empty optional is read.
        if (!card) throw std::runtime_error("no question card");
        EXPECT_EQ(card->headline, question);
        EXPECT_EQ(card->at, askedAt);
        return *card;
    }

    // Tells answer requests from readings by their system text and returns the first. It is empty
    // if the model was never asked for an answer.
    std::optional<OverlayModelScript::Request> answerRequest() const {
        for (const auto& request : model->requests())
            if (request.system == OverlayEngine::answerInstruction()) return request;
        return std::nullopt;
    }

    ManualClock clock;
    std::shared_ptr<OverlayModelScript> model;
};

TEST_F(OverlayAnswers, GroundedAnswerFromProseAroundTheJSON) {
    // The first reply serves the background readings, where "{}" means nothing found; the second
    // serves the question. The answer comes back trimmed, and passage 1 maps to the turn at time
    // 0.
    const auto card =
        ask(OverlayModelScript::replying("{}", R"(Sure! {"passage": 1, "answer": " Four million dollars. "} Hope this helps)"));
    EXPECT_EQ(card.answer, "Four million dollars.");
    EXPECT_EQ(card.source, OverlaySource::thisCall(0));
    const auto request = answerRequest();
    ASSERT_TRUE(request);
    // The exact text also proves that the question's own turn is not offered as a passage.
    EXPECT_EQ(request->user, "QUESTION: What is the launch budget?\n\nPASSAGES:\n[1] " + budgetTurn +
                                 "\n\nReturn the JSON now.");
    EXPECT_TRUE(request->jsonFormat);
    EXPECT_EQ(request->maxTokens, 200);
}

struct UnansweredCase {
    const char* name;
    std::string reply;
};

class OverlayUnanswered : public OverlayAnswers, public ::testing::WithParamInterface<UnansweredCase> {};

TEST_P(OverlayUnanswered, GivesAnUnansweredCard) {
    // Each reply fails at a different point: passage number out of range, wrong type, blank or
    // ungrounded answer, or no readable JSON. Correct words alone are not enough, as the row
    // without JSON shows.
    const auto card = ask(OverlayModelScript::replying("{}", GetParam().reply));
    EXPECT_EQ(card.answer, std::nullopt);
    EXPECT_EQ(card.source, OverlaySource::unsourced());
}

INSTANTIATE_TEST_SUITE_P(
    Replies, OverlayUnanswered,
    ::testing::Values(UnansweredCase{"passage_3_of_1", R"({"passage": 3, "answer": "Four million dollars."})"},
                      UnansweredCase{"passage_0", R"({"passage": 0, "answer": ""})"},
                      UnansweredCase{"ungrounded", R"({"passage": 1, "answer": "Marketing gets half of revenue."})"},
                      UnansweredCase{"empty_answer", R"({"passage": 1, "answer": "   "})"},
                      UnansweredCase{"passage_as_text", R"({"passage": "1", "answer": "Four million dollars."})"},
                      UnansweredCase{"no_json", "Four million dollars."},
                      UnansweredCase{"broken_json", R"({"passage": 1, "answer": "Four million})"}),
    [](const auto& info) { return std::string(info.param.name); });

// The extra turn puts two passages in the prompt, so number 3 is refused against the count really
// sent.
TEST_F(OverlayAnswers, APassageNumberBeyondThoseSentGivesNoAnswer) {
    const auto card = ask(OverlayModelScript::replying("{}", R"({"passage": 3, "answer": "Four million dollars."})"),
                          false, nullptr, 0, 10, {"The launch budget review is on Friday."});
    EXPECT_EQ(card.answer, std::nullopt);
    const auto request = answerRequest();
    ASSERT_TRUE(request);
    EXPECT_NE(request->user.find("\n[2] "), std::string::npos);
    EXPECT_EQ(request->user.find("\n[3] "), std::string::npos);
}

TEST_F(OverlayAnswers, AFailingModelGivesAnUnansweredCard) {
    // Readings still succeed, so the failure is confined to the answer call. The exception must
    // end in a card and not escape the engine.
    const auto card = ask(std::make_shared<OverlayModelScript>([](const OverlayModelScript::Request& request, size_t) {
        if (request.system == OverlayEngine::answerInstruction()) throw std::runtime_error("model down");
        return std::string("{}");
    }));
    EXPECT_EQ(card.answer, std::nullopt);
}

TEST_F(OverlayAnswers, TheQuestionsOwnTurnIsTooRecent) {
    // The earlier turn 0.5 s before the question is dropped as well; at 0.6 s it answers.
    auto card = ask(OverlayModelScript::replying("{}"), true, nullptr, 9.5, 10);
    EXPECT_EQ(card.answer, std::nullopt);
    EXPECT_EQ(card.source, OverlaySource::unsourced());

    card = ask(OverlayModelScript::replying("{}"), true, nullptr, 9.4, 10);
    EXPECT_EQ(card.answer, budgetTurn);
    EXPECT_EQ(card.source, OverlaySource::thisCall(9.4));
    EXPECT_TRUE(model->requests().empty());  // retrieval only: no model at all
}

TEST_F(OverlayAnswers, RetrievalOnlyAnswersFromTheNotesToo) {
    auto notes = std::make_shared<PassageIndex>();
    // The line break comes back as a space in the answer, so a passage is flattened even when no
    // model rewrites it.
    const std::string note = "Launch budget\nfinal: four million dollars, approved launch budget.";
    notes->add(Passage{note, OverlaySource::note("Budget", "/notes/Budget.md")});
    // The budget turn is stamped 20, after the question at 10, so it cannot serve and the note is
    // the one source left.
    const auto card = ask(OverlayModelScript::replying("{}"), true, notes, 20, 10);  // the call turn comes later
    EXPECT_EQ(card.answer, "Launch budget final: four million dollars, approved launch budget.");
    EXPECT_EQ(card.source, OverlaySource::note("Budget", "/notes/Budget.md"));
}

TEST(OverlayEngineText, InstructionsAreExact) {
    // Sizes are in bytes. An edit to either instruction fails here until the numbers are updated
    // on purpose.
    EXPECT_EQ(OverlayEngine::readingInstruction().size(), 885u);
    EXPECT_EQ(OverlayEngine::answerInstruction().size(), 406u);
    EXPECT_TRUE(Text::isValidUtf8(OverlayEngine::readingInstruction()));
    EXPECT_EQ(OverlayEngine::readingInstruction().find('\n'), 64u);
    EXPECT_FALSE(OverlayEngine::readingInstruction().ends_with("\n"));
    EXPECT_TRUE(OverlayEngine::answerInstruction().ends_with("Never explain."));
}

TEST(OverlayEngineText, Clip) {
    const auto dotAt = [](size_t position, size_t length) {
        std::string text(length, 'a');
        text[position] = '.';
        return text;
    };
    std::string emoji;
    for (int i = 0; i < 450; ++i) emoji += "\U0001F44D\U0001F3FD";  // one character each, eight bytes
    std::string shortEmoji;
    for (int i = 0; i < 400; ++i) shortEmoji += "\U0001F44D\U0001F3FD";

    // Text up to 400 characters stays whole. Longer text ends at a period if one lies past index
    // 200 within the first 400, and otherwise is cut at 400 with an ellipsis: a period at 201
    // keeps 202 characters, one at 200 is ignored. Characters are counted as a reader sees them,
    // so 400 emoji of eight bytes each are not clipped.
    const std::vector<std::tuple<const char*, std::string, std::string>> cases = {
        {"period at 250", dotAt(250, 450), dotAt(250, 450).substr(0, 251)},
        {"period at 150", dotAt(150, 450), dotAt(150, 450).substr(0, 400) + "\u2026"},
        {"period at 201", dotAt(201, 450), dotAt(201, 450).substr(0, 202)},
        {"period at 200", dotAt(200, 450), dotAt(200, 450).substr(0, 400) + "\u2026"},
        {"period past 400", dotAt(420, 450), dotAt(420, 450).substr(0, 400) + "\u2026"},
        {"exactly 400", std::string(400, 'b'), std::string(400, 'b')},
        {"400 emoji", shortEmoji, shortEmoji},
        {"450 emoji", emoji, shortEmoji + "\u2026"},
    };
    for (const auto& [name, text, expected] : cases) EXPECT_EQ(OverlayEngine::clipped(text), expected) << name;
}

TEST(OverlayEngineText, AnswerPromptNumbersAndFlattensPassages) {
    // Numbering starts at 1, which leaves 0 free to mean that no passage was used.
    const std::vector<Passage> passages = {{"  first\nline  ", OverlaySource::thisCall(1)},
                                           {"second", OverlaySource::note("N", "/n.md")}};
    EXPECT_EQ(OverlayEngine::answerPrompt("Who?", passages),
              "QUESTION: Who?\n\nPASSAGES:\n[1] first line\n[2] second\n\nReturn the JSON now.");
}

TEST(OverlayEngineText, ParseRead) {
    using Read = OverlayEngine::ParsedRead;
    // Null, missing and blank texts all count as empty, blank facts are dropped and unknown keys
    // ignored. A wrong type in one known field rejects the whole reading, even a single number
    // among the facts. "} {" fails because no closing brace follows the opening one.
    const std::vector<std::pair<std::string, std::optional<Read>>> cases = {
        {R"({"topic": " Budget ", "conclusion": "We agreed.", "facts": [" a ", "", "b"]})",
         Read{"Budget", "We agreed.", {"a", "b"}}},
        {R"(Here: {"topic": null, "extra": 5} thanks)", Read{}},
        {R"({"topic": "  ", "conclusion": ""})", Read{}},
        {R"({"topic": 3})", std::nullopt},
        {R"({"facts": "one"})", std::nullopt},
        {R"({"facts": ["one", 2]})", std::nullopt},
        {R"({"conclusion": ["x"]})", std::nullopt},
        {"} {", std::nullopt},
        {"no json here", std::nullopt},
        {"{\"topic\": \"caf\xe9\"}", std::nullopt},  // not UTF-8
    };
    for (const auto& [reply, expected] : cases) EXPECT_EQ(OverlayEngine::parseRead(reply), expected) << reply;
}

TEST(OverlayEngineText, ParseAnswer) {
    using Answer = OverlayEngine::ParsedAnswer;
    // A missing passage reads as 0 and a missing or null answer as empty text. 2.0 passes because
    // it is a whole number; 1.5 and true are refused, not rounded or converted.
    const std::vector<std::pair<std::string, std::optional<Answer>>> cases = {
        {R"({"passage": 2, "answer": " Yes. "})", Answer{2, "Yes."}},
        {R"({"passage": 2.0})", Answer{2, ""}},
        {R"({"answer": null})", Answer{0, ""}},
        {R"({"passage": 1.5})", std::nullopt},
        {R"({"passage": true})", std::nullopt},
        {R"({"passage": 1, "answer": 7})", std::nullopt},
    };
    for (const auto& [reply, expected] : cases) EXPECT_EQ(OverlayEngine::parseAnswer(reply), expected) << reply;
}

TEST(OverlayEngineText, Grounding) {
    EXPECT_TRUE(OverlayEngine::isGrounded("budget is four million", "The budget: four million"));
    // At least half of the answer's content words must occur in the passage. One of two passes,
    // while one of three, as in "budget sharply higher", does not. An answer without content words
    // fails even if it equals the passage.
    EXPECT_TRUE(OverlayEngine::isGrounded("budget rose sharply", "the budget rose"));  // 2 of 3
    EXPECT_TRUE(OverlayEngine::isGrounded("budget sharply", "budget"));                 // exactly half
    EXPECT_FALSE(OverlayEngine::isGrounded("budget sharply higher", "budget"));
    EXPECT_FALSE(OverlayEngine::isGrounded("it is so", "it is so"));  // no content words
}

}  // namespace
