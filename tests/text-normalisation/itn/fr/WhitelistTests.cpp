// French spoken titles to their abbreviations.

#include "../../en/SpanCase.h"

#include "itn/fr/whitelist.h"
#include "normalize.h"

#include <string>
#include <thread>
#include <vector>

namespace veve::itn::fr {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// Ties the title rows to the lookup test.
class FrenchSpokenTitleTable : public veve::testing::SpanTable {};

// The abbreviations contain superscript letters, so plain "Dr" or "Mme" would not match.
TEST_P(FrenchSpokenTitleTable, WritesTheSpan) { EXPECT_EQ(whitelist::parse(GetParam().span), GetParam().spoken); }

// Lookup ignores case and outer blanks but needs the entire span to be a title: "madame dupont" is
// declined. Plurals are entries of their own and not derived, which is why "docteurs" gives
// nothing while "docteures" does.
INSTANTIATE_TEST_SUITE_P(French, FrenchSpokenTitleTable, ::testing::Values(
    SpanCase{"docteur", "D\u02B3"}, SpanCase{"docteures", "D\u02B3\u1D49\u02E2"}, SpanCase{"monsieur", "M."},
    SpanCase{"messieurs", "MM."}, SpanCase{"Madame", "M\u1D50\u1D49"}, SpanCase{"  MADAME ", "M\u1D50\u1D49"},
    SpanCase{"mesdames", "M\u1D50\u1D49\u02E2"}, SpanCase{"mademoiselle", "M\u02E1\u02E1\u1D49"},
    SpanCase{"mademoiselles", "M\u02E1\u02E1\u1D49\u02E2"}, SpanCase{"docteurs", DECLINED},
    SpanCase{"madame dupont", DECLINED}, SpanCase{"", DECLINED}));

TEST(FrenchSpokenTitles, EightEntriesBuiltOnceFromSeveralThreads) {
    // Sized before the threads start, so every thread writes to its own element and no
    // reallocation can move the slots under them.
    std::vector<std::optional<std::string>> answers(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < answers.size(); ++i)
        threads.emplace_back([&answers, i] { answers[i] = whitelist::parse("madame"); });
    // Joining comes before the reading loop: it makes the threads' writes visible here, and a
    // std::thread destroyed while still joinable would end the program.
    for (std::thread& thread : threads) thread.join();
    for (const auto& answer : answers) EXPECT_EQ(answer, "M\u1D50\u1D49");
    // The table must hold its full count after the concurrent calls; the eight distinct titles
    // accepted in the rows above agree with it.
    EXPECT_EQ(whitelist::WHITELIST->size(), 8u);
    EXPECT_EQ(normalize_with_lang("madame", "fr"), "M\u1D50\u1D49");
}

}  // namespace
}  // namespace veve::itn::fr
