// Hindi written telephone numbers, e-mail and web addresses and abbreviations for speech.

#include "../en/SpanCase.h"

#include "tn/hi/electronic.h"
#include "tn/hi/telephone.h"
#include "tn/hi/whitelist.h"

namespace veve::tn::hi {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;
using veve::testing::SpanTable;

// Each SpanCase pairs a written span with the words parse must return, or with DECLINED where the
// parser has to refuse it. Each table needs its own class, because gtest ties the values to the
// suite name and the three Speaks tests would otherwise share one.
class HindiWhitelistTable : public SpanTable {};
TEST_P(HindiWhitelistTable, Speaks) { EXPECT_EQ(whitelist::parse(GetParam().span), GetParam().spoken); }
// Spaces around the span are ignored, but letter case counts: "Km" is read while "km" is declined.
// The form must fill the whole span, so "Dr. X" is declined too.
INSTANTIATE_TEST_SUITE_P(Hindi, HindiWhitelistTable, ::testing::Values(
    SpanCase{"Dr.", "daaktor"}, SpanCase{" Rs. ", "rupaye"}, SpanCase{"Km", "kilometre"}, SpanCase{"Smt.", "shreemati"},
    SpanCase{"Shri", "shri"}, SpanCase{"vs", "banam"}, SpanCase{"km", DECLINED}, SpanCase{"dr.", DECLINED},
    SpanCase{"Dr. X", DECLINED}, SpanCase{"", DECLINED}));

// The table above reads only six of the forms, so this count is what notices a form added or lost
// elsewhere.
TEST(HindiWhitelist, HoldsTwentyOneForms) { EXPECT_EQ(whitelist::WHITELIST->size(), 21u); }

class HindiElectronicTable : public SpanTable {};
TEST_P(HindiElectronicTable, Speaks) { EXPECT_EQ(electronic::parse(GetParam().span), GetParam().spoken); }
INSTANTIATE_TEST_SUITE_P(Hindi, HindiElectronicTable, ::testing::Values(
    SpanCase{"ab.c@d.e", "a b dot c at d dot e"}, SpanCase{"U_1@Ab.c", "u underscore ek at a b dot c"},
    SpanCase{"a@b@c", "a at b c"}, SpanCase{"www.ab.c", "w w w dot a b dot c"},
    SpanCase{"https://ab.c/d-e", "h t t p s colon slash slash a b dot c slash d dash e"},
    SpanCase{"HTTP://X.Y", "h t t p colon slash slash x dot y"}, SpanCase{"http://", "h t t p colon slash slash"},
    SpanCase{"a~b@c.d", "a tilde b at c dot d"}, SpanCase{"@a.b", DECLINED}, SpanCase{"a@", DECLINED},
    SpanCase{"ab.c", DECLINED}, SpanCase{"ww", DECLINED},
    // An address is one word.
    SpanCase{"mail a@b.c", DECLINED}, SpanCase{"", DECLINED}));

class HindiTelephoneTable : public SpanTable {};
TEST_P(HindiTelephoneTable, Speaks) { EXPECT_EQ(telephone::parse(GetParam().span), GetParam().spoken); }
// Groups are joined by a comma, and a leading plus is said. A plus between digits is dropped
// without splitting them, so "98765+43210" stays one group of ten. An unbroken run of digits is
// declined even after a plus, as is the short "123-456".
INSTANTIATE_TEST_SUITE_P(Hindi, HindiTelephoneTable, ::testing::Values(
    SpanCase{"98765 43210", "nau aath saat chhah paanch, chaar teen do ek shunya"},
    SpanCase{"+91 98765 43210", "plus nau ek, nau aath saat chhah paanch, chaar teen do ek shunya"},
    SpanCase{"(011) 2345-6789", "shunya ek ek, do teen chaar paanch, chhah saat aath nau"},
    SpanCase{"+1 (555) 123-4567", "plus ek, paanch paanch paanch, ek do teen, chaar paanch chhah saat"},
    SpanCase{"+91 98765+43210", "plus nau ek, nau aath saat chhah paanch chaar teen do ek shunya"},
    SpanCase{"91.123.45.67", "nau ek, ek do teen, chaar paanch, chhah saat"},
    SpanCase{"9876543210", DECLINED}, SpanCase{"+919876543210", DECLINED}, SpanCase{"123-456", DECLINED},
    SpanCase{"98765 43210 ext", DECLINED},
    // A decimal is a number, read by the decimal class.
    SpanCase{"3.141592", DECLINED}, SpanCase{"", DECLINED}));

TEST(HindiTelephone, SplitsGroupsAtSeparators) {
    // Brackets, spaces and hyphens end a group, and several in a row leave no empty group between
    // "011" and "23".
    EXPECT_EQ(telephone::split_phone_groups("(011)  23-+45"), (std::vector<std::string>{"011", "23", "45"}));
    EXPECT_EQ(telephone::spell_digit_group_hi("2024"), "do shunya do chaar");
}

}  // namespace
}  // namespace veve::tn::hi
