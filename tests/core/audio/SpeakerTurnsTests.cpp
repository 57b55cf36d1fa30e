/*
 * Follows speech from labelled time spans to a Markdown transcript and back. Spans get display
 * labels, transcribed segments take the speaker of the span they overlap most, neighbouring
 * segments of one speaker merge into turns, and turns are written as lines that other functions
 * read, strip of stamps or rename. The writer and the readers depend on one line format, a bold
 * speaker with a colon, an optional bracketed stamp and the text, so the round-trip tests fail
 * when one side changes alone. A last group picks a sample window per speaker. The tests use
 * literals and share no state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/audio/SpeakerTurns.h"

using namespace mirelo;

namespace {

using Stamp = SpeakerTurns::Stamp;
using TurnLine = SpeakerTurns::TurnLine;
using Window = SpeakerTurns::SampleWindow;

// A label is anonymous when the whole of it is an ASCII integer that fits in 64 signed bits, sign
// allowed, or when it starts with "speaker" in any case. Everything else counts as a name,
// including a sign without digits and a number one too large. The numbering below depends on this
// split.
TEST(SpeakerTurnsLabels, AnonymousLabels) {
    struct Case {
        const char* label;
        bool anonymous;
    };
    const Case cases[] = {
        {"0", true},
        {"12", true},
        {"+7", true},
        {"-3", true},
        {"9223372036854775807", true},
        {"-9223372036854775808", true},
        {"9223372036854775808", false},  // does not fit in 64 bits
        {"SPEAKER_00", true},
        {"Speaker 3", true},
        {"speaker", true},
        {"Me", false},
        {"Others", false},
        {"Alice", false},
        {"", false},
        {"+", false},
        {"1a", false},
        {" 1", false},
        {"\u0661", false},  // Arabic-Indic one: not an ASCII digit
    };
    for (const auto& c : cases) EXPECT_EQ(SpeakerTurns::isAnonymousLabel(c.label), c.anonymous) << c.label;
}

// Order comes from the start times, not from the list. SPEAKER_01 starts at 0 and becomes Speaker
// 1; SPEAKER_00 is listed first but is first heard at 5, so it becomes Speaker 2. Alice, heard
// between them, maps to herself.
TEST(SpeakerTurnsLabels, AnonymousLabelsAreNumberedInOrderOfFirstSpeech) {
    const std::vector<SpeakerSpan> spans = {
        {"SPEAKER_00", 9, 10},
        {"SPEAKER_01", 0, 2},
        {"SPEAKER_01", 6, 7},
        {"Alice", 3, 4},
        {"SPEAKER_00", 5, 6},
    };
    const std::map<std::string, std::string> expected = {
        {"SPEAKER_01", "Speaker 1"}, {"Alice", "Alice"}, {"SPEAKER_00", "Speaker 2"}};
    EXPECT_EQ(SpeakerTurns::labelMap(spans), expected);
}

// Needs a stable sort: "5" starts at 0 and comes first, then "7" and "3" both start at 1 and stay
// in list order. The value of the old number plays no part.
TEST(SpeakerTurnsLabels, EqualStartsKeepTheirInputOrder) {
    EXPECT_EQ(SpeakerTurns::labelMap({{"7", 1, 2}, {"3", 1, 2}, {"5", 0, 1}}),
              (std::map<std::string, std::string>{{"5", "Speaker 1"}, {"7", "Speaker 2"}, {"3", "Speaker 3"}}));
}

// The third speaker heard is still Speaker 1, because the two names before it leave the counter
// alone.
TEST(SpeakerTurnsLabels, NamesNeverConsumeANumber) {
    EXPECT_EQ(SpeakerTurns::labelMap({{"Me", 0, 1}, {"Others", 1, 2}, {"4", 2, 3}}),
              (std::map<std::string, std::string>{{"Me", "Me"}, {"Others", "Others"}, {"4", "Speaker 1"}}));
    EXPECT_TRUE(SpeakerTurns::labelMap({}).empty());
}

// The accented letter can be one code point or a letter plus a combining mark. The bytes differ,
// but Unicode treats the two as equal, so a plain string comparison would split one person into
// two speakers.
TEST(SpeakerTurnsLabels, CanonicallyEquivalentLabelsAreOneSpeaker) {
    const std::string composed = "Ren\u00e9";
    const std::string decomposed = "Rene\u0301";
    // Each spelling must be found as a key, as callers look up the label they hold, yet both lead
    // to one number. "2" then gets number 2, not 3, which shows that the second spelling used none
    // up.
    const auto map = SpeakerTurns::labelMap({{"SPEAKER_\u00c9", 0, 1}, {"SPEAKER_E\u0301", 1, 2}, {"2", 2, 3}});
    EXPECT_EQ(map.at("SPEAKER_\u00c9"), "Speaker 1");
    EXPECT_EQ(map.at("SPEAKER_E\u0301"), "Speaker 1");
    EXPECT_EQ(map.at("2"), "Speaker 2");
    const auto names = SpeakerTurns::labelMap({{composed, 0, 1}, {decomposed, 1, 2}});
    EXPECT_EQ(names.at(decomposed), composed);  // the first spelling is the display label
}

// One span comes out for each that goes in, sorted by start and never joined. Alice and "1" both
// start at 2 and keep their list order. "1" becomes Speaker 2, though it is listed first, since
// "0" speaks earlier.
TEST(SpeakerTurnsLabels, RenumberSortsStablyAndRelabels) {
    const std::vector<SpeakerSpan> spans = {
        {"1", 5, 6},
        {"0", 0, 2},
        {"Alice", 2, 3},
        {"1", 2, 4},
    };
    const std::vector<SpeakerSpan> expected = {
        {"Speaker 1", 0, 2},
        {"Alice", 2, 3},
        {"Speaker 2", 2, 4},
        {"Speaker 2", 5, 6},
    };
    EXPECT_EQ(SpeakerTurns::renumber(spans), expected);
}

// The overlap is the earlier end minus the later start: for 7.5 to 10 against B, 8 - 7.5 = 0.5 s.
// Only an overlap above zero counts, so a shared edge or an empty segment falls to the fallback
// label. A later span must beat the best so far, not just equal it.
TEST(SpeakerTurnsAssign, LargestOverlapWinsAndTiesGoToTheEarlierSpan) {
    const std::vector<SpeakerSpan> spans = {{"A", 0, 4}, {"B", 4, 8}, {"C", 8, 10}};
    struct Case {
        double start, end;
        const char* speaker;
    };
    const Case cases[] = {
        {0, 10, "A"},      // A and B overlap 4 s each; A comes first
        {3, 9, "B"},       // A 1 s, B 4 s, C 1 s
        {7.5, 10, "C"},    // B 0.5 s, C 2 s
        {10, 12, "fb"},    // touches C at one instant only
        {-2, 0, "fb"},     // touches A at one instant only
        {12, 14, "fb"},    // no span near
        {5, 5, "fb"},      // zero-length segment: no positive overlap
        {6, 10, "B"},      // B 2 s, C 2 s: B is earlier in the list
    };
    for (const auto& c : cases) {
        const auto out = SpeakerTurns::assign({{c.start, c.end, "words"}}, spans, "fb");
        // Guards the index below: a wrong count ends the test instead of reading past the end.
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].speaker, c.speaker) << c.start << "-" << c.end;
    }
}

// Neither segments nor spans need to be sorted, and the output keeps the segments' order. Text
// passes through untrimmed, even when empty, because cleaning up is left to the merge step. The
// segment from 2 to 3 only touches A at 2 and ends before B, so it gets the fallback.
TEST(SpeakerTurnsAssign, KeepsSegmentsInOrderWithTheirStartAndText) {
    const std::vector<TranscribedSegment> segments = {{5, 6, " later "}, {0, 1, "first"}, {2, 3, ""}};
    const std::vector<SpeakerSpan> spans = {{"B", 4, 8}, {"A", 0, 2}};
    const std::vector<AttributedSegment> expected = {
        {"B", 5, " later "}, {"A", 0, "first"}, {"Others", 2, ""}};
    EXPECT_EQ(SpeakerTurns::assign(segments, spans, "Others"), expected);
    // Without spans there is nothing to overlap, so the fallback labels every segment.
    EXPECT_EQ(SpeakerTurns::assign(segments, {}, "Speaker 1")[1].speaker, "Speaker 1");
    EXPECT_TRUE(SpeakerTurns::assign({}, spans, "x").empty());
}

// The limit is inclusive and counts the joining space, so two segments of one character need 3.
// Zero or a negative limit merges nothing; it does not mean "no limit".
TEST(SpeakerTurnsMerge, MergesWithinTheLimit) {
    struct Case {
        size_t first, second;
        // Signed, so that a negative limit can be passed as it is.
        std::int64_t limit;
        size_t expectedTurns;
    };
    const Case cases[] = {
        {300, 299, 600, 1},  // 300 + 1 + 299 = 600
        {300, 300, 600, 2},  // 601
        {1, 1, 3, 1},
        {1, 1, 2, 2},
        {1, 1, 0, 2},
        {1, 1, -5, 2},
    };
    for (const auto& c : cases) {
        const std::vector<AttributedSegment> segments = {
            {"A", 0, std::string(c.first, 'x')}, {"A", 1, std::string(c.second, 'y')}};
        const auto out = SpeakerTurns::turns(segments, c.limit);
        ASSERT_EQ(out.size(), c.expectedTurns) << c.first << "+" << c.second << " limit " << c.limit;
        // A merged turn joins the texts in order with one space and keeps the start of its first
        // segment.
        if (c.expectedTurns == 1) {
            EXPECT_EQ(out[0].text, std::string(c.first, 'x') + " " + std::string(c.second, 'y'));
            EXPECT_EQ(out[0].start, 0);
        }
    }
}

// The two texts and the space make 600 characters as a reader sees them, but 899 code points and
// 2993 bytes. Counting either of those would split the turn. One more "!" makes 601 and does split
// it.
TEST(SpeakerTurnsMerge, TheLimitCountsUserPerceivedCharacters) {
    // 300 accented letters of two bytes each and 299 thumbs with skin tones of eight bytes each.
    std::string accented, thumbs;
    for (int i = 0; i < 300; ++i) accented += "\u00e9";
    for (int i = 0; i < 299; ++i) thumbs += "\U0001F44D\U0001F3FD";
    EXPECT_EQ(SpeakerTurns::turns({{"A", 0, accented}, {"A", 1, thumbs}}, 600).size(), 1u);
    EXPECT_EQ(SpeakerTurns::turns({{"A", 0, accented}, {"A", 1, thumbs + "!"}}, 600).size(), 2u);
}

// The limit governs merging only and never cuts a segment. The long one stays whole at 700, and
// neither neighbour joins it: 5 + 1 + 700 and 700 + 1 + 4 both pass 600.
TEST(SpeakerTurnsMerge, ALongSegmentIsOneWholeTurn) {
    const std::string long700(700, 'z');
    const auto out = SpeakerTurns::turns({{"A", 0, "short"}, {"A", 1, long700}, {"A", 2, "tail"}}, 600);
    const std::vector<SpeakerTurn> expected = {{"A", 0, "short"}, {"A", 1, long700}, {"A", 2, "tail"}};
    EXPECT_EQ(out, expected);
}

// What counts is the length of the turn built so far, not of the last segment: a fourth word would
// make 599 + 1 + 199 = 799, so it opens a new turn with its own start.
TEST(SpeakerTurnsMerge, ChainsUntilTheLimitThenStartsANewTurn) {
    const std::string word(199, 'w');
    std::vector<AttributedSegment> segments;
    // The cast is needed, as braces do not allow an int variable to be narrowed to double.
    for (int i = 0; i < 4; ++i) segments.push_back({"A", double(i), word});
    const auto out = SpeakerTurns::turns(segments, 600);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].text, word + " " + word + " " + word);  // 199 * 3 + 2 = 599
    EXPECT_EQ(out[1].start, 3);
}

// Sorting by start comes before merging: "four" is listed first but ends up last in its turn.
// Texts are trimmed before they are joined, and blank ones leave no trace, not even an extra
// space. "zero" stays apart from the later A segments because B speaks between them.
TEST(SpeakerTurnsMerge, DropsEmptySegmentsSortsAndBreaksOnSpeakerChange) {
    const std::vector<AttributedSegment> segments = {
        {"A", 4, "  four\n"},
        {"A", 0, "zero"},
        {"B", 1, "one"},
        {"A", 2, " \n\t "},  // only white space: gone
        {"A", 3, "three"},
        {"A", 3, "three again"},  // equal start keeps its order
        {"a", 5, "lower-case label"},  // labels compare case-sensitively
    };
    const std::vector<SpeakerTurn> expected = {
        {"A", 0, "zero"},
        {"B", 1, "one"},
        {"A", 3, "three three again four"},
        {"a", 5, "lower-case label"},
    };
    EXPECT_EQ(SpeakerTurns::turns(segments, 600), expected);
    EXPECT_TRUE(SpeakerTurns::turns({}, 600).empty());
}

// Comparing speakers follows the same equivalence as the labels, and the turn keeps the spelling
// of its first segment.
TEST(SpeakerTurnsMerge, CanonicallyEquivalentSpeakersMerge) {
    const auto out = SpeakerTurns::turns({{"Ren\u00e9", 0, "a"}, {"Rene\u0301", 1, "b"}}, 600);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].speaker, "Ren\u00e9");
    EXPECT_EQ(out[0].text, "a b");
}

// A blank line stands between turns and none follows the last. Hours appear only when there are
// any: 3723.4 s rounds to 3723 = 3600 + 2 * 60 + 3, so 1:02:03.
TEST(SpeakerTurnsMarkdown, RendersTurnLines) {
    const std::vector<SpeakerTurn> turns = {{"Speaker 1", 5, "Good morning."}, {"Alice", 3723.4, "Hi."}};
    EXPECT_EQ(SpeakerTurns::markdown(turns, true), "**Speaker 1:** [0:05] Good morning.\n\n**Alice:** [1:02:03] Hi.");
    EXPECT_EQ(SpeakerTurns::markdown(turns, false), "**Speaker 1:** Good morning.\n\n**Alice:** Hi.");
    EXPECT_EQ(SpeakerTurns::markdown({{"Me", 0, "Only."}}, false), "**Me:** Only.");
    EXPECT_EQ(SpeakerTurns::markdown({}, true), "");
}

// Rounding to whole seconds comes before the split into minutes and hours; otherwise 59.5 would
// show as 0:60 instead of 1:00, and 3599.5 would miss the hour form. Negative times and NaN give
// zero. Hours run on past a day, so 90000 s is 25 hours. Infinity is held to the largest 64-bit
// count of seconds.
TEST(SpeakerTurnsStamp, Formats) {
    struct Case {
        double seconds;
        const char* stamp;
    };
    const Case cases[] = {
        {0, "[0:00]"},
        {65.4, "[1:05]"},
        {59.5, "[1:00]"},
        {3599.4, "[59:59]"},
        {3599.5, "[1:00:00]"},
        {3723, "[1:02:03]"},
        {-3, "[0:00]"},
        {-0.4, "[0:00]"},
        {std::nan(""), "[0:00]"},
        {90000, "[25:00:00]"},
        {0.5, "[0:01]"},
        {600, "[10:00]"},
        {36000, "[10:00:00]"},
    };
    for (const auto& c : cases) EXPECT_EQ(SpeakerTurns::stamp(c.seconds), c.stamp) << c.seconds;
    // Never passed by callers, but defined: no overflow.
    EXPECT_EQ(SpeakerTurns::stamp(std::numeric_limits<double>::infinity()), "[2562047788015215:30:07]");
}

// The bracket must be the very first character, and two or three pieces must be left once empty
// ones are dropped. The last piece has exactly two digits. Each step multiplies by 60 and adds, so
// 1:75 is 60 + 75 = 135, and a sum beyond 64 bits gives no stamp instead of wrapping. The rest is
// trimmed at both ends, Unicode spaces included, while line breaks inside it stay.
TEST(SpeakerTurnsStamp, Reads) {
    struct Case {
        const char* text;
        std::optional<Stamp> stamp;
    };
    const Case cases[] = {
        {"[1:05] hello", Stamp{65, "hello"}},
        {"[1:02:03]", Stamp{3723, ""}},
        {"[0:00]x", Stamp{0, "x"}},
        {"[1:75]", Stamp{135, ""}},  // later pieces are not limited to 0-59
        {"[1::05]", Stamp{65, ""}},  // the empty piece is dropped
        {"[+1:05] a", Stamp{65, "a"}},
        {"[-0:05] a", Stamp{5, "a"}},  // minus zero is not negative
        {"[1:05] \t line\nbreak \t", Stamp{65, "line\nbreak"}},
        {"[1:05]\u00a0rest\u2003", Stamp{65, "rest"}},
        {"[1:05] a] b", Stamp{65, "a] b"}},  // the first "]" closes
        {"[5]", std::nullopt},
        {"[1:5]", std::nullopt},
        {"[1:2:3:04]", std::nullopt},
        {"[a:05]", std::nullopt},
        {"[-1:05]", std::nullopt},
        {"[1:-5]", std::nullopt},
        {"[1:005]", std::nullopt},
        {"[ 1:05]", std::nullopt},
        {"1:05] hello", std::nullopt},
        {" [1:05] hello", std::nullopt},
        {"[1:05", std::nullopt},
        {"[]", std::nullopt},
        {"", std::nullopt},
        {"[153722867280912930:07]", Stamp{9223372036854775807, ""}},  // the largest that fits
        {"[153722867280912930:08]", std::nullopt},                    // one more overflows
        {"[99999999999999999999:00]", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SpeakerTurns::readStamp(c.text), c.stamp) << c.text;
}

// The times lie on both sides of the minute and hour boundaries, so both stamp forms are read.
// What comes back is the rounded time: 599.6 is written as 10:00 and read as 600, not 599.
TEST(SpeakerTurnsStamp, ReadingAFormattedStampGivesItsWholeSeconds) {
    const double times[] = {0, 1, 59, 60, 61, 599.6, 3599, 3600, 3601, 3723, 35999, 86399, 90000, 360000.2};
    for (const double t : times) {
        const auto read = SpeakerTurns::readStamp(SpeakerTurns::stamp(t) + " text");
        ASSERT_TRUE(read) << t;
        EXPECT_EQ(read->seconds, static_cast<std::int64_t>(std::round(t))) << t;
        EXPECT_EQ(read->rest, "text");
    }
}

// White space before the opening asterisks is skipped. A missing or unreadable stamp does not
// spoil the line: the seconds stay empty, which differs from a stamp of 0:00, and the bracketed
// words remain part of the text. An empty speaker is accepted; only a line without the
// bold-and-colon shape gives nothing.
TEST(SpeakerTurnsLines, ReadsTurnLines) {
    struct Case {
        const char* line;
        std::optional<TurnLine> turn;
    };
    const Case cases[] = {
        {"**Alice:** [0:05] Hi", TurnLine{"Alice", 5, "Hi"}},
        {"**Alice:** Hi", TurnLine{"Alice", std::nullopt, "Hi"}},
        {" \t**Alice:**   [bad] x", TurnLine{"Alice", std::nullopt, "[bad] x"}},
        {"**:** x", TurnLine{"", std::nullopt, "x"}},
        {"** Bob :**[1:00:00]", TurnLine{" Bob ", 3600, ""}},  // the speaker is not trimmed
        {"**A:** b:** c", TurnLine{"A", std::nullopt, "b:** c"}},  // the first ":**" closes
        {"**Speaker 10:** [10:00] Ten", TurnLine{"Speaker 10", 600, "Ten"}},
        {"**Alice:**", TurnLine{"Alice", std::nullopt, ""}},
        {"Alice: Hi", std::nullopt},
        {"**Alice** Hi", std::nullopt},
        {"*Alice:** Hi", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SpeakerTurns::readTurnLine(c.line), c.turn) << c.line;
}

// Two of the texts contain brackets, one right after the stamp, and must come back unchanged: only
// the first bracket is taken as the stamp.
TEST(SpeakerTurnsLines, MarkdownReadsBack) {
    const std::vector<SpeakerTurn> turns = {
        {"Speaker 1", 5, "Good morning."}, {"Alice", 3723, "Hi [there]."}, {"Speaker 2", 61, "[x] starts so"}};
    const std::string body = SpeakerTurns::markdown(turns, true);
    size_t from = 0, i = 0;
    // Cuts the body at blank lines as markdown joins it, which works because none of the texts
    // holds a blank line.
    while (from <= body.size() && i < turns.size()) {
        size_t at = body.find("\n\n", from);
        // The last turn has no separator after it, so it runs to the end of the body.
        if (at == std::string::npos) at = body.size();
        const auto read = SpeakerTurns::readTurnLine(body.substr(from, at - from));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->speaker, turns[i].speaker);
        // The starts are whole seconds, so the cast agrees with the stamp's rounding.
        EXPECT_EQ(read->seconds, static_cast<std::int64_t>(turns[i].start));
        EXPECT_EQ(read->text, turns[i].text);
        // Steps over the two line breaks. After the last turn this lands beyond the body and ends
        // the loop.
        from = at + 2;
        ++i;
    }
    // Catches a body that ran out before all the turns were read.
    EXPECT_EQ(i, turns.size());
}

// A turn line with a readable stamp is written anew, so its indent and spare spaces go as well,
// and a turn without text keeps the space after the colon. Any other line stays exactly as it was,
// even if something like a stamp stands inside it, as in the title or the continuation line.
TEST(SpeakerTurnsLines, StripStampsTouchesOnlyStampedTurnLines) {
    const std::string text =
        "---\n"
        "title: \"[1:00] not a turn\"\n"
        "---\n"
        "\n"
        "## Transcript\n"
        "\n"
        "  **Speaker 1:** [0:05]   Good morning.  \n"
        "\n"
        "**Alice:** No stamp here.\n"
        "   indented continuation [0:07] stays\n"
        "**Bob:** [bad] stays\n"
        "**Speaker 2:** [1:02:03]\n";
    const std::string expected =
        "---\n"
        "title: \"[1:00] not a turn\"\n"
        "---\n"
        "\n"
        "## Transcript\n"
        "\n"
        "**Speaker 1:** Good morning.\n"
        "\n"
        "**Alice:** No stamp here.\n"
        "   indented continuation [0:07] stays\n"
        "**Bob:** [bad] stays\n"
        "**Speaker 2:** \n";
    EXPECT_EQ(SpeakerTurns::stripStamps(text), expected);
    EXPECT_EQ(SpeakerTurns::stripStamps(""), "");
    EXPECT_EQ(SpeakerTurns::stripStamps("\n\n"), "\n\n");
}

// Keeps stripStamps and markdown in step. 4000 s is written 1:06:40, so the hour form is stripped
// too.
TEST(SpeakerTurnsLines, StrippedMarkdownIsTheUntimedMarkdown) {
    const std::vector<SpeakerTurn> turns = {{"Speaker 1", 5, "One."}, {"Speaker 2", 4000, "Two."}};
    EXPECT_EQ(SpeakerTurns::stripStamps(SpeakerTurns::markdown(turns, true)), SpeakerTurns::markdown(turns, false));
}

// Two places change: a bold name with its colon, even in mid-line, and whole quoted values on a
// speakers line that starts at the margin. The closing colon or quote is what keeps "Speaker 1"
// from matching inside "Speaker 10". Plain mentions, the title, the indented line and the
// confidence entry stay. Both names are trimmed first.
TEST(SpeakerTurnsRename, RenamesTurnLinesAndTheSpeakersLine) {
    const std::string note =
        "---\n"
        "title: \"Speaker 1 and Speaker 10\"\n"
        "speakers: [\"Speaker 1\", \"Speaker 10\", \"Speaker 1\"]\n"
        " speakers: [\"Speaker 1\"]\n"
        "speaker_confidence:\n"
        "  \"Speaker 1\": 0.40  # low\n"
        "---\n"
        "\n"
        "## Transcript\n"
        "\n"
        "**Speaker 1:** [0:05] I am Speaker 1, not **Speaker 10:**.\n"
        "\n"
        "**Speaker 10:** [0:09] Ten. **Speaker 1:** again\n";
    const std::string expected =
        "---\n"
        "title: \"Speaker 1 and Speaker 10\"\n"
        "speakers: [\"Norella\", \"Speaker 10\", \"Norella\"]\n"
        " speakers: [\"Speaker 1\"]\n"
        "speaker_confidence:\n"
        "  \"Speaker 1\": 0.40  # low\n"
        "---\n"
        "\n"
        "## Transcript\n"
        "\n"
        "**Norella:** [0:05] I am Speaker 1, not **Speaker 10:**.\n"
        "\n"
        "**Speaker 10:** [0:09] Ten. **Norella:** again\n";
    EXPECT_EQ(SpeakerTurns::renameSpeaker(note, " Speaker 1\t", "  Norella "), expected);
}

// The names are compared after trimming, so a new name that differs only in outer spaces changes
// nothing. A blank name on either side also leaves the note alone, as does an old name that does
// not occur.
TEST(SpeakerTurnsRename, LeavesTheTextAloneForEmptyOrEqualNames) {
    const std::string note = "speakers: [\"Speaker 1\"]\n\n**Speaker 1:** Hi\n";
    struct Case {
        const char* from;
        const char* to;
    };
    const Case cases[] = {
        {"Speaker 1", "Speaker 1"},
        {"Speaker 1", " Speaker 1 "},
        {"Speaker 1", ""},
        {"Speaker 1", " \t "},
        {"", "Alice"},
        {"   ", "Alice"},
        {"Ren\u00e9", "Rene\u0301"},
        {"Nobody", "Alice"},
    };
    for (const auto& c : cases) EXPECT_EQ(SpeakerTurns::renameSpeaker(note, c.from, c.to), note) << c.from << "->" << c.to;
}

// In the speakers line a quote inside a name is written with a backslash and a backslash is
// doubled, so the old name must be matched, and the new one written, in that form. Values have to
// be read one by one: in the row that renames "b", a plain search for the quoted name would also
// hit the tail of the longer value before it.
TEST(SpeakerTurnsRename, NamesWithQuotesAndBackslashesAreEscapedInTheSpeakersLine) {
    struct Case {
        const char* from;
        const char* to;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        // A new name with quotes is written escaped.
        {"Speaker 1", "Dana \"DJ\" Smith", "speakers: [\"Speaker 1\", \"Alice\"]",
         "speakers: [\"Dana \\\"DJ\\\" Smith\", \"Alice\"]"},
        // An old name with quotes is found in its escaped form.
        {"Dana \"DJ\" Smith", "Dana", "speakers: [\"Dana \\\"DJ\\\" Smith\", \"Alice\"]",
         "speakers: [\"Dana\", \"Alice\"]"},
        // Backslashes both ways.
        {"Speaker 2", "A\\B", "speakers: [\"Speaker 2\"]", "speakers: [\"A\\\\B\"]"},
        {"A\\B", "Bob", "speakers: [\"A\\\\B\"]", "speakers: [\"Bob\"]"},
        // A quote that ends a name does not end the value early.
        {"x\"", "y", "speakers: [\"x\\\"\", \"z\"]", "speakers: [\"y\", \"z\"]"},
        // A name that only appears inside another, escaped, value is not renamed.
        {"b", "c", "speakers: [\"a\\\", \\\"b\", \"b\"]", "speakers: [\"a\\\", \\\"b\", \"c\"]"},
        // The old name must be the whole value.
        {"Ann", "Bo", "speakers: [\"Anna\", \"Ann\"]", "speakers: [\"Anna\", \"Bo\"]"},
        // An unclosed quote holds no value.
        {"Ann", "Bo", "speakers: [\"Ann\", \"Ann", "speakers: [\"Bo\", \"Ann"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpeakerTurns::renameSpeaker(c.before, c.from, c.to), c.after) << c.before;

    // Turn lines hold the name as it is, without escapes.
    const std::string turn = "**Dana \"DJ\" Smith:** hello";
    EXPECT_EQ(SpeakerTurns::renameSpeaker(turn, "Dana \"DJ\" Smith", "Dana"), "**Dana:** hello");
}

// No line break is added, dropped or folded, whether the text ends with one, ends without one or
// has several in a row.
TEST(SpeakerTurnsRename, KeepsLineBreaksAsTheyWere) {
    EXPECT_EQ(SpeakerTurns::renameSpeaker("**A:** x\n", "A", "B"), "**B:** x\n");
    EXPECT_EQ(SpeakerTurns::renameSpeaker("**A:** x\n\n\n**A:** y", "A", "B"), "**B:** x\n\n\n**B:** y");
    EXPECT_EQ(SpeakerTurns::renameSpeaker("", "A", "B"), "");
}

// The order is that of the turns, so Speaker 2 stays ahead of Speaker 1. Names that differ in case
// are two speakers, while canonically equal spellings are one, listed as first written.
TEST(SpeakerTurnsSpeakers, DistinctInOrderOfFirstAppearance) {
    const std::vector<SpeakerTurn> turns = {
        {"Speaker 2", 0, "a"}, {"Alice", 1, "b"}, {"Speaker 2", 2, "c"}, {"alice", 3, "d"}, {"Speaker 1", 4, "e"}};
    EXPECT_EQ(SpeakerTurns::speakers(turns),
              (std::vector<std::string>{"Speaker 2", "Alice", "alice", "Speaker 1"}));
    EXPECT_TRUE(SpeakerTurns::speakers({}).empty());
    EXPECT_EQ(SpeakerTurns::speakers({{"Ren\u00e9", 0, "a"}, {"Rene\u0301", 1, "b"}}),
              (std::vector<std::string>{"Ren\u00e9"}));
}

// Each label's longest span is used; spans are not added up, so two short ones still give no
// window. The onset is skipped only if enough remains: 1.75 - 0.25 = 1.5 just passes, while 1.6 -
// 0.25 = 1.35 does not, so that span is used from its very start.
TEST(SpeakerTurnsWindows, OneWindowPerSpeaker) {
    const std::vector<SpeakerSpan> spans = {
        {"Long", 0, 10},      // 10 s: 6 s from 0.25 s in
        {"Long", 20, 25},
        {"Edge", 30, 31.6},   // 1.6 s: the whole span
        {"Short", 40, 41.4},  // under 1.5 s: none
        {"Short", 42, 43},
        {"Tied", 50, 53},     // 3 s twice: the first stays
        {"Tied", 60, 63},
        {"Later", 70, 71},    // a later, longer span replaces a shorter one
        {"Later", 80, 83},
        {"Empty", 90, 90},    // zero and negative lengths are ignored
        {"Empty", 95, 94},
        {"Skip", 100, 101.75},  // 1.75 - 0.25 = 1.5: still skips the onset
    };
    // The odd digits are 31.6 - 30 in doubles. A plain 1.6 would differ by more than the four
    // units in the last place that EXPECT_DOUBLE_EQ allows.
    const std::map<std::string, Window> expected = {
        {"Long", {0.25, 6}},
        {"Edge", {30, 1.6000000000000014}},
        {"Tied", {50.25, 2.75}},
        {"Later", {80.25, 2.75}},
        {"Skip", {100.25, 1.5}},
    };
    // In order: the longest window, the shortest usable one, and the onset to skip, all in
    // seconds.
    const auto windows = SpeakerTurns::sampleWindows(spans, 6, 1.5, 0.25);
    // The equal size together with the lookups below proves that the labels match exactly, so
    // Short and Empty have no window.
    ASSERT_EQ(windows.size(), expected.size());
    for (const auto& [label, window] : expected) {
        ASSERT_TRUE(windows.contains(label)) << label;
        EXPECT_DOUBLE_EQ(windows.at(label).start, window.start) << label;
        EXPECT_DOUBLE_EQ(windows.at(label).seconds, window.seconds) << label;
    }
    EXPECT_TRUE(SpeakerTurns::sampleWindows({}, 6, 1.5, 0.25).empty());
}

}  // namespace
