/*
 * Checks the text rules for affiliations: suggesting an organisation from a destination folder,
 * splitting "organisation / group" strings, and listing distinct organisations. The first two run
 * as tables, where each row becomes a test of its own. The functions are called statically on
 * plain strings, so no test depends on another.
 */
#include <gtest/gtest.h>

#include "core/speakers/Affiliation.h"

using namespace mirelo;

namespace {

struct SuggestedCase {
    std::optional<std::string> destination;
    std::string expected;
};

class AffiliationSuggested : public ::testing::TestWithParam<SuggestedCase> {};

TEST_P(AffiliationSuggested, NamesTheFolderAfterCases) {
    EXPECT_EQ(Affiliation::suggested(GetParam().destination, "Home Org"), GetParam().expected);
}

// "Cases" matches in any letter case but only as a whole path part, so "Briefcases" doesn't count.
// Empty parts from leading or doubled slashes are skipped, and the name found keeps its spaces.
// Without a part after "Cases" the home organisation is used. In "Cases/Cases/Foo" the first match
// decides, which gives "Cases".
INSTANTIATE_TEST_SUITE_P(Destinations, AffiliationSuggested,
                         ::testing::Values(SuggestedCase{"Cases/Foo/Review", "Foo"}, SuggestedCase{"cases/Foo", "Foo"},
                                           SuggestedCase{"Cases//Foo/", "Foo"}, SuggestedCase{"/CASES/Foo", "Foo"},
                                           SuggestedCase{"Work/Cases", "Home Org"}, SuggestedCase{"Cases", "Home Org"},
                                           SuggestedCase{std::nullopt, "Home Org"},
                                           SuggestedCase{"Cases/Cases/Foo", "Cases"},
                                           SuggestedCase{"Briefcases/Foo", "Home Org"},
                                           SuggestedCase{"Cases/ Foo Bar /x", " Foo Bar "},
                                           SuggestedCase{"", "Home Org"}));

TEST(Affiliation, EmptyHomeOrganisationIsReturnedAsItIs) { EXPECT_EQ(Affiliation::suggested("Notes", ""), ""); }

// A missing group is nullopt, which differs from an empty string.
struct SplitCase {
    std::string affiliation;
    std::string org;
    std::optional<std::string> group;
};

class AffiliationSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(AffiliationSplit, GivesOrganisationAndGroup) {
    EXPECT_EQ(Affiliation::org(GetParam().affiliation), GetParam().org);
    EXPECT_EQ(Affiliation::group(GetParam().affiliation), GetParam().group);
}

// The separator is a slash with spaces around it, so "Foo/Legal" stays whole. The first separator
// decides: "Foo / Legal / East" gives the group "Legal / East". Spaces and tabs around the
// organisation go, and a group of spaces alone counts as none.
INSTANTIATE_TEST_SUITE_P(Strings, AffiliationSplit,
                         ::testing::Values(SplitCase{"\tFoo   / Legal / East", "Foo", "Legal / East"},
                                           SplitCase{"Foo/Legal", "Foo/Legal", std::nullopt},
                                           SplitCase{"Foo /   ", "Foo", std::nullopt},
                                           SplitCase{"Foo", "Foo", std::nullopt}, SplitCase{"", "", std::nullopt},
                                           SplitCase{" / Legal", "", "Legal"},
                                           SplitCase{"Foo / \nLegal\n", "Foo", "\nLegal\n"}));  // line breaks stay

// Groups are dropped before comparing, empty organisations are skipped, and the first spelling
// wins: "Foo / A", "foo / B" and "FOO" leave one "Foo".
TEST(Affiliation, DistinctOrganisationsInOrderOfFirstAppearance) {
    EXPECT_EQ(Affiliation::orgs({"Foo / A", "foo / B", "", "Bar", "FOO"}), (std::vector<std::string>{"Foo", "Bar"}));
    // Letter case by Unicode: "École" and "école" are one organisation.
    EXPECT_EQ(Affiliation::orgs({" \xC3\x89" "cole / x", "\xC3\xA9" "cole"}),
              (std::vector<std::string>{"\xC3\x89" "cole"}));
    EXPECT_TRUE(Affiliation::orgs({}).empty());
}

}  // namespace
