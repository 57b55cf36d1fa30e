/*
 * Fixes the rules for comparing version strings, stripping their prefix and choosing a release's
 * download from a list of file names. Comparison looks at the dotted numbers first and at the part
 * after the hyphen only when those are equal. Malformed input still gets a defined order instead
 * of an error.
 */
#include <gtest/gtest.h>

#include "core/config/AppVersion.h"

using namespace mirelo;

namespace {

TEST(AppVersion, ComparesNumericCores) {
    struct Case {
        const char* a;
        const char* b;
        int result;
    };
    // Missing components count as 0, and so do ones that do not parse: "1.2.3a" becomes 1.2.0 and
    // equals "1.2". Empty components are dropped, so "1..2" is 1.2 and not 1.0.2.
    const Case cases[] = {
        {"1.2", "1.2.0", 0},
        {"v1.2.0", "1.2.0", 0},
        {"1.10.0", "1.9.9", 1},
        {"1.9.9", "1.10.0", -1},
        {"1.2.3a", "1.2.0", 0},
        {"1.2.3a", "1.2", 0},
        {"V2.0.0", "0.0.0", 0},   // a capital V is not stripped: its component counts as 0
        {"V2.0.0", "1.0.0", -1},
        {"1..2", "1.2", 0},
        {".1.2.", "1.2.0", 0},
        {"+3.0", "3", 0},
        {"-1.0", "0.0", -1},
        {"2.1+build", "2.0", 0},     // "+" is not special: "1+build" does not parse and counts as 0
        {"1.0+build.5", "1.0", 1},   // ... and the "5" after it is a third component
        {"99999999999999999999.0", "0.1", -1},  // out of range counts as 0
        {"", "0", 0},
        {"vv1", "0", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(AppVersion::compare(c.a, c.b), c.result) << c.a << " vs " << c.b;
}

TEST(AppVersion, OrdersPrereleases) {
    EXPECT_EQ(AppVersion::compare("1.0.0", "1.0.0-beta"), 1);
    EXPECT_EQ(AppVersion::compare("1.0.0-beta", "1.0.0"), -1);
    // Listed from lowest to highest, so a new entry must go in at its exact rank. "1.0.0-" ranks
    // lowest: the bare hyphen already makes it a prerelease.
    const char* ascending[] = {"1.0.0-",        "1.0.0-alpha",  "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta",
                               "1.0.0-beta.2",  "1.0.0-beta.11", "1.0.0-rc.1",   "1.0.0"};
    const size_t count = std::size(ascending);
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(AppVersion::compare(ascending[i], ascending[i]), 0) << ascending[i];
        // Compares each entry with all later ones, not just its neighbour, and in both directions,
        // so the order must be transitive and antisymmetric.
        for (size_t j = i + 1; j < count; ++j) {
            EXPECT_EQ(AppVersion::compare(ascending[i], ascending[j]), -1) << ascending[i] << " < " << ascending[j];
            EXPECT_EQ(AppVersion::compare(ascending[j], ascending[i]), 1) << ascending[j] << " > " << ascending[i];
        }
    }
    EXPECT_EQ(AppVersion::compare("1.0.0-9", "1.0.0-10a"), 1);  // mixed identifiers compare as strings
    EXPECT_EQ(AppVersion::compare("1.0.0-9", "1.0.0-10"), -1);
    EXPECT_EQ(AppVersion::compare("1.0.0-rc-2", "1.0.0-rc-10"), 1);  // "rc-2" and "rc-10" are one identifier each
    EXPECT_EQ(AppVersion::compare("1.0.0-a..b", "1.0.0-a.b"), 0);
    EXPECT_EQ(AppVersion::compare("1.0.0-", "1.0.0-."), 0);  // both prereleases are empty lists
    // The accented letter is one code point on the left and a letter plus combining accent on the
    // right; the two must compare equal.
    EXPECT_EQ(AppVersion::compare("1.0.0-caf\u00e9", "1.0.0-cafe\u0301"), 0);
    EXPECT_EQ(AppVersion::compare("1.0.0-Beta", "1.0.0-alpha"), -1);  // upper case before lower case
    EXPECT_EQ(AppVersion::compare("2.0.0-alpha", "1.9.9"), 1);  // the core decides first
}

TEST(AppVersion, NormalizeStripsOneLowerCaseV) {
    EXPECT_EQ(AppVersion::normalize("v1.2.0"), "1.2.0");
    // Only one "v" goes, and the remaining "v1" does not parse, which is why "vv1" equals "0"
    // above.
    EXPECT_EQ(AppVersion::normalize("vv1"), "v1");
    EXPECT_EQ(AppVersion::normalize("V1.2.0"), "V1.2.0");
    EXPECT_EQ(AppVersion::normalize("1.2.0"), "1.2.0");
    EXPECT_EQ(AppVersion::normalize(""), "");
}

TEST(AppVersion, PicksTheReleaseArchive) {
    using Names = std::vector<std::string>;
    struct Case {
        Names names;
        std::optional<std::string> picked;
    };
    // Names carrying the version win over others, and dSYM archives are passed over even when
    // listed first. Without such a name, a lone ".zip" is taken, but two are ambiguous and give
    // none. The extension must be lower case.
    const Case cases[] = {
        {{"Mirelo-1.2.0-dSYM.zip", "mirelo-1.2.0.ZIP", "MIRELO-1.2.0.zip"}, "MIRELO-1.2.0.zip"},
        {{"Notes.txt", "Mirelo-1.2.0-dSYM.zip", "Mirelo-1.2.0.zip"}, "Mirelo-1.2.0.zip"},
        {{"Mirelo-1.2.0.ZIP"}, std::nullopt},
        {{"Other-1.2.0-linux.zip", "Other.zip"}, "Other-1.2.0-linux.zip"},
        {{"a.zip", "b.zip"}, std::nullopt},
        {{"anything.zip", "checksums.txt"}, "anything.zip"},
        {{}, std::nullopt},
        {{"Mirelo-1.2.0.ZIP", "Mirelo.zip"}, "Mirelo.zip"},
    };
    for (const auto& c : cases) EXPECT_EQ(AppVersion::assetName(c.names, "1.2.0"), c.picked);
}

}  // namespace
