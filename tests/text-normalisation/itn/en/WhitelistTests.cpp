// Spoken fixed phrases: anywhere and whole-span entries, word boundaries, the sentence form.

#include "../../en/SpanCase.h"

#include "itn/en/whitelist.h"

namespace veve::itn::en {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// Checks how spoken English phrases are swapped for their written forms, comparing the exact text
// returned, or DECLINED where a span gets no answer. The first table drives parse, which can
// rewrite a phrase inside a longer span. The second drives parse_whole_phrase, which answers only
// when the span is the phrase itself, and the last test pins the make-up of the replacement table.
class SpokenWhitelistTable : public veve::testing::SpanTable {};

TEST_P(SpokenWhitelistTable, WritesTheSpan) { EXPECT_EQ(whitelist::parse(GetParam().span), GetParam().spoken); }

// The capital of the first letter carries over for "Doctor" and "doctor", and a repeated phrase is
// replaced once: "doctor and doctor" keeps its second word, while "mister and misses gamma"
// changes both. "my r t x card" declines although "R T X" alone is written.
INSTANTIATE_TEST_SUITE_P(English, SpokenWhitelistTable, ::testing::Values(
    SpanCase{"Doctor Gamma", "Dr. Gamma"}, SpanCase{"doctor gamma", "dr. gamma"}, SpanCase{"For example", "E.g."},
    SpanCase{"Saint Gamma", "St. Gamma"}, SpanCase{"Seven Eleven", "7-eleven"},
    SpanCase{"doctor and doctor", "dr. and doctor"}, SpanCase{"R T X", "RTX"}, SpanCase{"my r t x card", DECLINED},
    SpanCase{"p c i e x eight slot", DECLINED}, SpanCase{"p c i e x eight", "PCIe x8"},
    SpanCase{"cat five e", "CAT5e"}, SpanCase{"c u d n n", "cuDNN"},
    SpanCase{"s and p five hundred index", "S&P 500 index"}, SpanCase{"l g a eleven fifty socket", "LGA 1150 socket"},
    SpanCase{"mister and misses gamma", "mr. and mrs. gamma"},
    // Phrases match only as whole words.
    SpanCase{"the doctorate", DECLINED}, SpanCase{"dismisses", DECLINED}, SpanCase{"doctors", DECLINED},
    SpanCase{"the doctor, please", "the dr., please"}, SpanCase{"ask the doctor", "ask the dr."},
    SpanCase{"hello", DECLINED}, SpanCase{"", DECLINED}));

class SpokenWholePhraseTable : public veve::testing::SpanTable {};

TEST_P(SpokenWholePhraseTable, AnswersOnlyForOnePhrase) {
    EXPECT_EQ(whitelist::parse_whole_phrase(GetParam().span), GetParam().spoken);
}

INSTANTIATE_TEST_SUITE_P(English, SpokenWholePhraseTable, ::testing::Values(
    SpanCase{"doctor", "dr."}, SpanCase{"Doctor", "Dr."}, SpanCase{" for example ", "e.g."},
    SpanCase{"R T X", "RTX"}, SpanCase{"doctor smith", DECLINED}, SpanCase{"the doctorate", DECLINED},
    SpanCase{"doctor smith has twenty five patients", DECLINED}, SpanCase{"", DECLINED}));

TEST(EnglishSpokenWhitelist, HoldsTwelvePairsFourOfThemWholeSpan) {
    ASSERT_EQ(whitelist::REPLACEMENTS->size(), 12u);
    int wholeSpan = 0;
    // Each flag adds one when set, so an entry that moves from one kind to the other changes the
    // sum even while the size stays twelve.
    for (const auto& pair : *whitelist::REPLACEMENTS) wholeSpan += pair.whole_span_only;
    EXPECT_EQ(wholeSpan, 4);
}

}  // namespace
}  // namespace veve::itn::en
