// Japanese telephone numbers, e-mail and web addresses and the whitelist for speech.

#include "../en/SpanCase.h"

#include "tn/ja/electronic.h"
#include "tn/ja/telephone.h"
#include "tn/ja/whitelist.h"

#include <string>
#include <vector>

namespace veve::tn::ja {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;
using veve::testing::SpanTable;

// Each row compares the full string, so the comma and space that part the spoken groups are
// checked as well as the digits.
class JapaneseTelephoneTable : public SpanTable {};
TEST_P(JapaneseTelephoneTable, Speaks) { EXPECT_EQ(telephone::parse(GetParam().span), GetParam().spoken); }
// Digits are said one at a time and the written groups are kept. A leading plus is said as
// "purasu"; one inside a group is dropped without splitting it, so "23+45" is said as one group of
// four. Hyphens at the ends are ignored. Seven digits in two groups pass ("123-4567"), six do not
// ("12-3456"), and a run of digits with no separator is declined, with or without a plus.
INSTANTIATE_TEST_SUITE_P(Japanese, JapaneseTelephoneTable, ::testing::Values(
    SpanCase{"01-2345-6789", "zero ichi, ni san yon go, roku nana hachi kyuu"},
    SpanCase{"(01) 2345-6789", "zero ichi, ni san yon go, roku nana hachi kyuu"},
    SpanCase{"012.345.6789", "zero ichi ni, san yon go, roku nana hachi kyuu"},
    SpanCase{"+12 3-4567-8901", "purasu ichi ni, san, yon go roku nana, hachi kyuu zero ichi"},
    SpanCase{"+12-34-5678-9012", "purasu ichi ni, san yon, go roku nana hachi, kyuu zero ichi ni"},
    SpanCase{"123-4567", "ichi ni san, yon go roku nana"},
    SpanCase{"01-23+45-6789", "zero ichi, ni san yon go, roku nana hachi kyuu"},
    SpanCase{"-01-2345-6789-", "zero ichi, ni san yon go, roku nana hachi kyuu"},
    SpanCase{"91.123.45.67", "kyuu ichi, ichi ni san, yon go, roku nana"},
    SpanCase{"12-3456", DECLINED}, SpanCase{"01-2345-6789#", DECLINED}, SpanCase{"01–2345–6789", DECLINED},
    SpanCase{"0123456789", DECLINED}, SpanCase{"+0123456789", DECLINED},
    // A decimal is no telephone number.
    SpanCase{"3.141592", DECLINED}, SpanCase{"", DECLINED}));

TEST(JapaneseTelephone, GroupsAndDigitWords) {
    // A run of separators makes one break and no empty group, and the plus makes none:
    // "(01)--23+4" gives "01" and "234".
    EXPECT_EQ(telephone::split_phone_groups("(01)--23+4"), (std::vector<std::string>{"01", "234"}));
    EXPECT_EQ(telephone::spell_digit_group("0120"), "zero ichi ni zero");
}

// Both spellers lower-case letters and part the characters with spaces. Domain signs such as "_",
// "-", "~" and ":" have words of their own, while the signs in "a?=&#%+b" are left out and only "a
// b" remains.
TEST(JapaneseElectronic, SpellsNames) {
    EXPECT_EQ(electronic::spell_domain("ab_c-1.x9"), "a b anda baa c haifen ichi dotto x kyuu");
    EXPECT_EQ(electronic::spell_domain("Ab~c/d:e"), "a b chiruda c surasshu d koron e");
    EXPECT_EQ(electronic::spell_domain("a..b"), "a dotto  dotto b");
    EXPECT_EQ(electronic::spell_electronic("a?=&#%+b"), "a b");
}

class JapaneseElectronicTable : public SpanTable {};
TEST_P(JapaneseElectronicTable, Speaks) { EXPECT_EQ(electronic::parse(GetParam().span), GetParam().spoken); }
INSTANTIATE_TEST_SUITE_P(Japanese, JapaneseElectronicTable, ::testing::Values(
    SpanCase{"ab.c@de.fg", "a b dotto c atto d e dotto f g"}, SpanCase{"a@b@c", "a atto b c"},
    SpanCase{"https://ab.cd/ef", "h t t p s koron surasshu surasshu a b dotto c d surasshu e f"},
    SpanCase{"http://ab.cd/ef", "h t t p koron surasshu surasshu a b dotto c d surasshu e f"},
    SpanCase{"HTTP://ab.cd/ef", "h t t p koron surasshu surasshu a b dotto c d surasshu e f"},
    SpanCase{"www.ab.jp", "w w w dotto a b dotto j p"}, SpanCase{"http://", "h t t p koron surasshu surasshu"},
    SpanCase{"@ab.jp", DECLINED}, SpanCase{"ab@", DECLINED}, SpanCase{"ab.cd.jp", DECLINED}, SpanCase{"www", DECLINED},
    SpanCase{"ftp://ab.cd", DECLINED}, SpanCase{"mail ab@cd.jp", DECLINED}, SpanCase{"", DECLINED}));

class JapaneseWhitelistTable : public SpanTable {};
TEST_P(JapaneseWhitelistTable, Speaks) { EXPECT_EQ(whitelist::parse(GetParam().span), GetParam().spoken); }
// Spaces around the entry are trimmed, but the rest must match in full, with the same capitals and
// full stop: " Mr. " is read, while "dr.", "Prof" and "Mr. Smith" are declined.
INSTANTIATE_TEST_SUITE_P(Japanese, JapaneseWhitelistTable, ::testing::Values(
    SpanCase{"Dr.", "dokutaa"}, SpanCase{"Inc.", "kabushiki gaisha"}, SpanCase{" Mr. ", "misutaa"},
    SpanCase{"Co.", "gaisha"}, SpanCase{"vs", "tai"}, SpanCase{"dr.", DECLINED}, SpanCase{"DR.", DECLINED},
    SpanCase{"Prof", DECLINED}, SpanCase{"Mr. Smith", DECLINED}));

// The count is pinned, so adding or removing an entry means changing the 19 here too.
TEST(JapaneseWhitelist, HasItsNineteenEntries) { EXPECT_EQ(whitelist::WHITELIST().size(), 19u); }

}  // namespace
}  // namespace veve::tn::ja
