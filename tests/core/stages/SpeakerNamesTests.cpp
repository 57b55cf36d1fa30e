#include <gtest/gtest.h>

#include "core/stages/SpeakerNames.h"

using namespace mirelo;

namespace {

using Mapping = SpeakerNames::Mapping;
using Turn = SpeakerNames::Turn;

TEST(SpeakerNamesMapping, ReadsTheListUnderTheHeading) {
    struct Case {
        const char* summary;
        Mapping expected;
    };
    const Case cases[] = {
        {"**Speakers:**\n- Speaker 2: Norella", {{"Speaker 2", "Norella"}}},
        {"Speakers:\n- Speaker 2 \u2014 Norella", {{"Speaker 2", "Norella"}}},
        {"Speakers\n- Speaker 2 \u2013 Norella", {{"Speaker 2", "Norella"}}},
        {"**Speakers**\n- Speaker 2 - Norella", {{"Speaker 2", "Norella"}}},
        {"*Speakers:*\n- Speaker 2: Norella.", {{"Speaker 2", "Norella"}}},
        {"  **Speakers:**\t\n\t- Speaker 2:Norella;  ", {{"Speaker 2", "Norella"}}},
        {"**Speakers:**\n* Speaker 12: Ann, ", {{"Speaker 12", "Ann"}}},
        // A blank line right after the heading ends the list before it starts.
        {"**Speakers:**\n\n- Speaker 2: Norella", {}},
        // Not a heading.
        {"### Speakers\n- Speaker 2: Norella", {}},
        {"Speakers: Speaker 2 is Norella\n- Speaker 2: Norella", {}},
        // Lines before the heading do not count.
        {"- Speaker 1: Bob\n**Speakers:**\n- Speaker 2: Norella", {{"Speaker 2", "Norella"}}},
        // A line starting with "**" ends the list; lines without a label are skipped.
        {"**Speakers:**\n- Norella\n- Speaker 1: Bob\n**Action Items:**\n- Speaker 3: Cleo",
         {{"Speaker 1", "Bob"}}},
        // A later line for the same label replaces the earlier one.
        {"**Speakers:**\n- Speaker 1: Bob\n- Speaker 2: Cleo\n- Speaker 1: Robert",
         {{"Speaker 1", "Robert"}, {"Speaker 2", "Cleo"}}},
        // Implausible names are left out, the rest stay.
        {"**Speakers:**\n- Speaker 3: Unknown\n- Speaker 4: Dr. Smith-Jones\n- Speaker 5: the client\n"
         "- Speaker 6: 42\n- Speaker 7: Norella (sales)\n- **Speaker 8:** Ann",
         {{"Speaker 4", "Dr. Smith-Jones"}, {"Speaker 5", "the client"}}},
        // Labels are case-sensitive.
        {"**Speakers:**\n- speaker 2: Norella", {}},
        {"", {}},
        {"TITLE: Weekly\n\n**TL;DR:** Nothing.", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(SpeakerNames::mapping(c.summary), c.expected) << c.summary;
}

TEST(SpeakerNamesMapping, HeadingMayComeAgainInsideTheList) {
    EXPECT_EQ(SpeakerNames::mapping("Speakers:\n- Speaker 1: Bob\n**Speakers:**\n- Speaker 2: Cleo\n\n- Speaker 3: Dan"),
              (Mapping{{"Speaker 1", "Bob"}, {"Speaker 2", "Cleo"}}));
}

TEST(SpeakerNamesPlausibility, Rules) {
    struct Case {
        std::string name;
        bool plausible;
    };
    const Case cases[] = {
        {"Norella", true},
        {"Dr. Smith-Jones", true},
        {"the client", true},
        {"O'Brien", true},
        {"Anne-Marie", true},
        {"Mary Jane Watson", true},
        {"Bob  Smith", true},  // empty pieces between spaces are dropped
        {"Jos\u00e9", true},
        {"Jose\u0301", true},  // a combining mark belongs to its letter
        {"\u674e\u5c0f\u9f99", true},
        {"A" + std::string(39, 'a'), true},  // 40 characters
        {"A" + std::string(40, 'a'), false},
        {"\u00c9" + std::string(39, 'e'), true},  // characters, not bytes
        {"", false},
        {" ", false},
        {"Unknown", false},
        {"UNKNOWN", false},
        {"unclear", false},
        {"N/A", false},
        {"na", false},
        {"None", false},
        {"unidentified", false},
        {"Not named", false},
        {"?", false},
        {"42", false},
        {"Bob2", false},
        {"Jean Paul Sartre Jr", false},  // four words
        {"-Bob", false},
        {"'Bob", false},
        {".Bob", false},
        {"O\u2019Brien", false},  // only the straight apostrophe
        {"Norella (sales)", false},
        {"Bob_Smith", false},
    };
    for (const auto& c : cases) EXPECT_EQ(SpeakerNames::isPlausibleName(c.name), c.plausible) << c.name;
}

TEST(SpeakerNamesTurns, ParsesTurnLinesAndDropsStamps) {
    const std::string transcript =
        "## Transcript\n"
        "\n"
        "**Speaker 1:** [0:05] Hi, this is Bob.\n"
        "and a continuation line\n"
        "  **Speaker 2:**   Thanks, Bob.  \n"
        "**Speaker 1:** [1:02:03]\n"
        "**:** nobody\n"
        "Speaker 3: not a turn line\n";
    const std::vector<Turn> expected = {
        {"Speaker 1", "Hi, this is Bob."}, {"Speaker 2", "Thanks, Bob."}, {"Speaker 1", ""}, {"", "nobody"}};
    EXPECT_EQ(SpeakerNames::parseTurns(transcript), expected);
    EXPECT_TRUE(SpeakerNames::parseTurns("").empty());
}

TEST(SpeakerNamesEvidence, SelfIntroductionEarlyInTheTurn) {
    struct Case {
        std::string text;
        bool accepted;
    };
    const Case cases[] = {
        {"hi, this is Norella from sales", true},
        {"Hi, I'm Norella.", true},
        {"I\u2019m Norella", true},
        {"MY NAME IS NORELLA", true},
        {"i am norella", true},
        {"this is " + std::string(20, 'x') + "norella", true},  // up to 20 characters between
        {"this is " + std::string(21, 'x') + "norella", false},
        {"i am. norella", false},                              // a full stop breaks it
        {"this is the one and only norellas", true},           // the key word is a prefix
        {std::string(90, 'x') + " hi, this is Norella from sales", false},  // beyond 80 characters
        {std::string(60, 'x') + " this is Norella", true},  // ends within the first 80
        {"Norella here, hello", false},
        {"thanks, norella", false},  // addressing oneself is no evidence
    };
    for (const auto& c : cases) {
        const std::vector<Turn> turns = {{"Speaker 1", "Okay."}, {"Speaker 3", "Next."}, {"Speaker 2", c.text}};
        EXPECT_EQ(SpeakerNames::hasAddressEvidence("Speaker 2", "Norella", turns), c.accepted) << c.text;
    }
}

TEST(SpeakerNamesEvidence, AddressedByANeighbouringTurn) {
    struct Case {
        std::vector<Turn> turns;
        bool accepted;
    };
    const Case cases[] = {
        {{{"Speaker 1", "thanks, norella"}, {"Speaker 2", "sure"}}, true},    // just before
        {{{"Speaker 2", "sure"}, {"Speaker 1", "Thanks, Norella!"}}, true},   // just after
        {{{"Speaker 1", "thanks, norella"}, {"Speaker 3", "ok"}, {"Speaker 2", "sure"}}, false},
        {{{"Speaker 1", "thanks, norella"}}, false},
        {{{"Speaker 2", "sure"}, {"speaker 1", "ok"}, {"Speaker 2", "sure"}, {"Speaker 1", "thanks, norella"}}, true},
        {{}, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(SpeakerNames::hasAddressEvidence("Speaker 2", "Norella", cases[i].turns), cases[i].accepted)
            << "case " << i;
}

TEST(SpeakerNamesEvidence, WhereTheNameStandsInTheNeighbourSentence) {
    struct Case {
        const char* sentence;
        bool accepted;
    };
    const Case cases[] = {
        // Among the first three words.
        {"so norella, can you tell us about the plan for the next quarter", true},
        // Among the last three words (n = 8, j = 5 = n - 3), and just before them (j = 4).
        {"we can now look at norella and plan", true},
        {"we can now look norella at our plan", false},
        // Fewer than three words.
        {"norella", true},
        // In the middle (n = 9, j = 5) without a cue near it.
        {"we can now look at norella and our plan", false},
        // In the middle with a cue in the 24 characters before it.
        {"we will now hand it over to norella for the budget review today", true},
        // With a cue in the 24 characters after it.
        {"and so i would say norella take it away with the numbers now", true},
        // The cue is 25 characters or more away.
        {"we said thanks for that long budget update norella and then all of us left early", false},
        {"we said that long budget update thanks norella and then all of us left early", true},
        // Only the sentence holding the name counts; a cue in another sentence does not.
        {"thanks for that. we can now look at norella and our plan", false},
        // When one sentence shows nothing, the next is looked at.
        {"we can now look at norella and our plan. over to norella", true},
        // Within a sentence only the first word holding the name counts.
        {"we can now look at norella and our plan with norella too", false},
        // Not there at all.
        {"nobody by that name is here", false},
    };
    for (const auto& c : cases) {
        const std::vector<Turn> turns = {{"Speaker 1", c.sentence}, {"Speaker 2", "Sure."}};
        EXPECT_EQ(SpeakerNames::hasAddressEvidence("Speaker 2", "Norella", turns), c.accepted) << c.sentence;
    }
}

TEST(SpeakerNamesEvidence, TheKeyWord) {
    struct Case {
        const char* name;
        const char* text;  // a turn right before the label's own turn
        const char* own;   // the label's own turn
        bool accepted;
    };
    const Case cases[] = {
        // No word of three characters or more.
        {"Al Li", "hi al li", "i am al li", false},
        // The first long enough word is the key word.
        {"Jo Anne", "hi anne", "ok", true},
        {"Jo Anne", "hi jo", "ok", false},
        // Matched as a substring.
        {"Ann", "planning is done and the rest will follow next week after review", "ok", true},
        // "dr." is the key word; its full stop matches any character in an introduction.
        {"Dr. Smith-Jones", "ok", "i'm dr. smith-jones", true},
        {"Dr. Smith-Jones", "ok", "i'm drx smith", true},
        {"Dr. Smith-Jones", "ok", "i'm smith-jones", false},
        // A neighbour's sentences are split at full stops, so "dr." is never found there.
        {"Dr. Smith-Jones", "thanks, dr. smith-jones", "ok", false},
        // Upper case in the name and the turn does not matter.
        {"NORELLA", "Thanks, Norella", "ok", true},
        // Canonically equivalent spellings are the same name.
        {"Ren\u00e9e", "thanks, rene\u0301e", "ok", true},
        {"Rene\u0301e", "ok", "i'm ren\u00e9e", true},
    };
    for (const auto& c : cases) {
        const std::vector<Turn> turns = {{"Speaker 1", c.text}, {"Speaker 2", c.own}};
        EXPECT_EQ(SpeakerNames::hasAddressEvidence("Speaker 2", c.name, turns), c.accepted) << c.name << " / " << c.text;
    }
}

TEST(SpeakerNamesEvidence, NamesThatAreNotPlausibleStillMatchLiterally) {
    // Only plausible names reach the check from a summary, but any caller's name is safe.
    const std::vector<Turn> turns = {{"Speaker 2", "i'm (bob) [x]+"}};
    EXPECT_TRUE(SpeakerNames::hasAddressEvidence("Speaker 2", "(bob) [x]+", turns));
    EXPECT_FALSE(SpeakerNames::hasAddressEvidence("Speaker 2", "((", turns));
    EXPECT_FALSE(SpeakerNames::hasAddressEvidence("Speaker 2", "b.b+", {{"Speaker 2", "i'm bob"}}));
}

TEST(SpeakerNamesValidated, KeepsOnlyNamesTheTranscriptBearsOut) {
    const std::string transcript =
        "**Speaker 1:** [0:01] Good morning everyone.\n\n"
        "**Speaker 2:** [0:04] Hi, this is Norella from sales.\n\n"
        "**Speaker 1:** [0:09] Thanks, Norella. Let us look at the plan that Morty sent around to the whole team.\n\n"
        "**Speaker 3:** [0:15] I have numbers.\n";
    const Mapping proposed = {{"Speaker 2", "Norella"}, {"Speaker 3", "Morty"}, {"Speaker 4", "Bob"}};
    EXPECT_EQ(SpeakerNames::validated(proposed, transcript), (Mapping{{"Speaker 2", "Norella"}}));
    EXPECT_TRUE(SpeakerNames::validated(proposed, "").empty());
    EXPECT_TRUE(SpeakerNames::validated({}, transcript).empty());
}

TEST(SpeakerNamesApply, ReplacesOnlyTurnLinePrefixes) {
    const std::string text =
        "**Speaker 1:** I am Speaker 1.\n\n**Speaker 10:** Ten.\n\n**Speaker 2:** Two, **Speaker 1:** inline\n";
    const std::string expected =
        "**Bob:** I am Speaker 1.\n\n**Speaker 10:** Ten.\n\n**Norella:** Two, **Bob:** inline\n";
    EXPECT_EQ(SpeakerNames::apply({{"Speaker 1", "Bob"}, {"Speaker 2", "Norella"}}, text), expected);
    EXPECT_EQ(SpeakerNames::apply({}, text), text);
    EXPECT_EQ(SpeakerNames::apply({{"Speaker 3", "Cleo"}}, text), text);
    EXPECT_EQ(SpeakerNames::apply({{"Speaker 1", "Bob"}}, ""), "");
}

TEST(SpeakerNamesFlow, FromSummaryToRenamedTranscript) {
    const std::string summary =
        "**TL;DR:** Budget talk.\n\n**Key Points:**\n- Numbers\n\n**Speakers:**\n- Speaker 1: Bob\n- Speaker 2: Norella\n";
    const std::string transcript =
        "**Speaker 1:** Hi, this is Norella? No. Let us begin.\n\n"
        "**Speaker 2:** My name is Norella and I run sales.\n\n"
        "**Speaker 1:** Great.\n";
    const Mapping accepted = SpeakerNames::validated(SpeakerNames::mapping(summary), transcript);
    EXPECT_EQ(accepted, (Mapping{{"Speaker 2", "Norella"}}));
    EXPECT_EQ(SpeakerNames::apply(accepted, transcript),
              "**Speaker 1:** Hi, this is Norella? No. Let us begin.\n\n"
              "**Norella:** My name is Norella and I run sales.\n\n"
              "**Speaker 1:** Great.\n");
}

}  // namespace
