/*
 * Checks that MarkdownBlock writes times as clock text and splits a Markdown body into typed
 * blocks. Tables pair each input with its expected result, and a parsed block is reduced to a
 * plain value so that whole lists compare at once. Separate tests cover extreme times, the
 * breaking up of long turns, and block identities, which the plain value leaves out.
 */
#include "app/menubar/MarkdownBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace mirelo {
namespace {

struct ClockCase {
    double seconds;
    const char* text;
};

class MarkdownBlockClock : public testing::TestWithParam<ClockCase> {};

TEST_P(MarkdownBlockClock, WritesMinutesOrHours) {
    EXPECT_EQ(MarkdownBlock::clock(GetParam().seconds), GetParam().text);
}

// Rounding comes before the split into units: 59.4 stays 0:59, while 59.5 becomes 60 and carries
// to 1:00, and 3599.5 carries to 1:00:00. Hours appear from 3600 s on; 754 = 12 * 60 + 34 gives
// 12:34. Negative times and NaN count as zero.
INSTANTIATE_TEST_SUITE_P(Table, MarkdownBlockClock,
                         testing::Values(ClockCase{-5, "0:00"}, ClockCase{-3, "0:00"}, ClockCase{0, "0:00"},
                                         ClockCase{5, "0:05"}, ClockCase{59.4, "0:59"}, ClockCase{59.5, "1:00"},
                                         ClockCase{75, "1:15"}, ClockCase{754, "12:34"}, ClockCase{3599.4, "59:59"},
                                         ClockCase{3599.5, "1:00:00"}, ClockCase{3600, "1:00:00"},
                                         ClockCase{3725, "1:02:05"}, ClockCase{43389, "12:03:09"},
                                         ClockCase{std::nan(""), "0:00"}));

TEST(MarkdownBlockClockLimits, HugeAndInfiniteTimesDoNotFail) {
    // 2^63 - 1 = 9223372036854775807 s is 2562047788015215 h with 1807 s left, and 1807 = 30 * 60
    // + 7.
    const std::string largest = "2562047788015215:30:07";  // the largest 64-bit count of seconds
    // Converting a double this large to a 64-bit integer is undefined in C++, so the value has to
    // be limited before the conversion.
    EXPECT_EQ(MarkdownBlock::clock(1e300), largest);
    EXPECT_EQ(MarkdownBlock::clock(std::numeric_limits<double>::infinity()), largest);
    EXPECT_EQ(MarkdownBlock::clock(-std::numeric_limits<double>::infinity()), "0:00");
}


// What one body gives: the kinds, texts, starts and speakers of its blocks in order.
struct ParsedBlock {
    // The defaults let a row for a heading, bullet or paragraph give only its kind and text, which
    // then also demands that start and speaker are empty.
    ParsedBlock(MarkdownBlock::Kind kind, std::string text, std::optional<double> start = std::nullopt,
                std::optional<std::string> speaker = std::nullopt)
        : kind(kind), text(std::move(text)), start(start), speaker(std::move(speaker)) {}

    MarkdownBlock::Kind kind;
    std::string text;
    std::optional<double> start;
    std::optional<std::string> speaker;

    // Compares member by member; an empty start differs from a start of 0.
    bool operator==(const ParsedBlock&) const = default;
};

// GoogleTest finds this by argument-dependent lookup. The -1 and - stand for empty values in
// failure messages only and play no part in the comparison.
void PrintTo(const ParsedBlock& block, std::ostream* out) {
    *out << static_cast<int>(block.kind) << " '" << block.text << "' start=" << block.start.value_or(-1)
         << " speaker=" << block.speaker.value_or("-");
}

struct ParseCase {
    const char* name;
    std::string body;
    std::vector<ParsedBlock> blocks;
};

void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

using Kind = MarkdownBlock::Kind;

// Leaves out the id, which differs on each parse and would make every comparison fail.
std::vector<ParsedBlock> parsed(const std::string& body) {
    std::vector<ParsedBlock> result;
    for (const MarkdownBlock& block : MarkdownBlock::parse(body))
        result.push_back({block.kind, block.text, block.start, block.speaker});
    return result;
}

// A turn text long enough for the formatter to break into three paragraphs.
std::string threeParagraphs() {
    // Eighteen sentences, numbered 0 to 17.
    std::string text;
    for (int i = 0; i < 18; ++i) text += "This sentence number " + std::to_string(i) + " adds some words to the turn. ";
    return text;
}

class MarkdownBlockParse : public testing::TestWithParam<ParseCase> {};

TEST_P(MarkdownBlockParse, GivesTheBlocksOfEachLine) { EXPECT_EQ(parsed(GetParam().body), GetParam().blocks); }

// Only one to three # signs and the bullets - and * followed by a space make special blocks; other
// markup stays as literal text. A turn needs a stamp with two-digit seconds, while the speaker is
// optional, and a stamp with no words after it gives no block. [1:02:03] is 3600 + 120 + 3 = 3723
// s, and minutes may pass 59: [75:30] is 75 * 60 + 30 = 4530 s.
INSTANTIATE_TEST_SUITE_P(
    Table, MarkdownBlockParse,
    testing::Values(
        ParseCase{"headings_and_bullets_literal",
                  "# One **bold**\n## Two\n### Three\n- first\n* second\n#### four\n",
                  {{Kind::h1, "One **bold**"}, {Kind::h2, "Two"}, {Kind::h3, "Three"}, {Kind::bullet, "first"},
                   {Kind::bullet, "second"}, {Kind::paragraph, "#### four"}}},
        ParseCase{"indented_heading", "   ## Indented\t\n", {{Kind::h2, "Indented"}}},
        ParseCase{"block_markup_in_paragraphs", "1. numbered\n> quoted\n-dash\n---\n",
                  {{Kind::paragraph, "1. numbered"}, {Kind::paragraph, "> quoted"}, {Kind::paragraph, "-dash"},
                   {Kind::paragraph, "---"}}},
        ParseCase{"lines_never_join", "first line\nsecond line\n\n\n  \n",
                  {{Kind::paragraph, "first line"}, {Kind::paragraph, "second line"}}},
        ParseCase{"speaker_turn", "**Speaker 1:** [0:05] Hello there",
                  {{Kind::turn, "Hello there", 5.0, "Speaker 1"}}},
        ParseCase{"hour_stamp", "**Speaker 1:** [1:02:03] Hello there",
                  {{Kind::turn, "Hello there", 3723.0, "Speaker 1"}}},
        ParseCase{"stamp_without_speaker", "[0:07] Just words", {{Kind::turn, "Just words", 7.0, std::nullopt}}},
        ParseCase{"speaker_without_stamp", "**Ana:** no stamp here", {{Kind::paragraph, "**Ana:** no stamp here"}}},
        ParseCase{"stamp_with_nothing_after", "**Ana:** [0:09]\n[0:10]   \n", {}},
        ParseCase{"one_digit_seconds", "[5:7] not a stamp", {{Kind::paragraph, "[5:7] not a stamp"}}},
        ParseCase{"unbounded_minutes", "[75:30] long", {{Kind::turn, "long", 4530.0, std::nullopt}}}));

TEST(MarkdownBlockParseFormatting, ALongTurnBecomesATurnAndTwoParagraphs) {
    const std::vector<MarkdownBlock> blocks = MarkdownBlock::parse("**Me:** [2:00] " + threeParagraphs());
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].kind, Kind::turn);
    EXPECT_EQ(blocks[0].start, 120.0);
    EXPECT_EQ(blocks[0].speaker, "Me");
    // Only the first piece carries the start and speaker; the pieces after it are plain
    // paragraphs.
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(blocks[i].kind, Kind::paragraph);
        EXPECT_FALSE(blocks[i].start);
        EXPECT_FALSE(blocks[i].speaker);
    }
    std::string joined;
    for (const MarkdownBlock& block : blocks) joined += block.text + " ";
    // 17 is the number of the last sentence, so finding it shows that the end of the turn was not
    // cut off.
    EXPECT_NE(joined.find("number 17 adds"), std::string::npos);
}

// Ids differ between blocks of one parse and between two parses of the same text, so an id cannot
// be used to find a block again after a new parse.
TEST(MarkdownBlockParseFormatting, EachParseDrawsNewIdentities) {
    const auto first = MarkdownBlock::parse("# A\n- b\n");
    const auto second = MarkdownBlock::parse("# A\n- b\n");
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NE(first[0].id, second[0].id);
    EXPECT_NE(first[0].id, first[1].id);
}

}  // namespace
}  // namespace mirelo
