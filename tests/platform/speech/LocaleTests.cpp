#include "platform/speech/Locale.h"

#include <gtest/gtest.h>

#include "platform/foundation/FixedEnvironment.h"

using platform::foundation::FixedEnvironment;
using platform::speech::Locale;

namespace {

struct ParseCase {
    const char* text;
    const char* identifier;
    const char* bcp47;
};

class LocaleParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(LocaleParse, ReadsLanguageAndRegion) {
    const Locale locale(GetParam().text);
    EXPECT_EQ(locale.identifier(), GetParam().identifier);
    EXPECT_EQ(locale.bcp47(), GetParam().bcp47);
}

INSTANTIATE_TEST_SUITE_P(Forms, LocaleParse,
                         ::testing::Values(ParseCase{"en_US", "en_US", "en-US"}, ParseCase{"en-us", "en_US", "en-US"},
                                           ParseCase{"de_DE.UTF-8", "de_DE", "de-DE"},
                                           ParseCase{"de_DE@euro", "de_DE", "de-DE"}, ParseCase{"fr", "fr", "fr"},
                                           ParseCase{"en_US_POSIX", "en_US_POSIX", "en-US"}));

struct CurrentCase {
    std::map<std::string, std::string> env;
    const char* identifier;
};

class LocaleCurrent : public ::testing::TestWithParam<CurrentCase> {};

TEST_P(LocaleCurrent, FollowsTheLocaleVariablesInTheirOrder) {
    EXPECT_EQ(Locale::current(FixedEnvironment(GetParam().env)).identifier(), GetParam().identifier);
}

INSTANTIATE_TEST_SUITE_P(
    Variables, LocaleCurrent,
    ::testing::Values(CurrentCase{{{"LANG", "de_DE.UTF-8"}}, "de_DE"},
                      CurrentCase{{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, "fr_FR"},
                      CurrentCase{{{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "en_GB.UTF-8"}}, "en_GB"},
                      CurrentCase{{{"LC_ALL", ""}, {"LANG", "de_DE"}}, "de_DE"},
                      CurrentCase{{{"LANG", "C.UTF-8"}}, "en_US_POSIX"}, CurrentCase{{{"LANG", "POSIX"}}, "en_US_POSIX"},
                      CurrentCase{{}, "en_US_POSIX"}));

TEST(Locale, EquivalenceIsLanguageAndRegion) {
    EXPECT_TRUE(Locale("en_US").isEquivalent(Locale("en-US")));
    EXPECT_TRUE(Locale("en_US").isEquivalent(Locale("en_US_POSIX")));
    EXPECT_TRUE(Locale("en").isEquivalent(Locale("en_GB")));
    EXPECT_FALSE(Locale("en_US").isEquivalent(Locale("en_GB")));
    EXPECT_FALSE(Locale("en_US").isEquivalent(Locale("de_DE")));
}

}  // namespace
