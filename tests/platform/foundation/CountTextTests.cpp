#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/foundation/CountText.h"
#include "support/SourceLiterals.h"

namespace platform::foundation {
namespace {

TEST(CountText, TheSingularIsForOneAloneAndTheCountIsPlainDigits) {
    EXPECT_EQ(countText(1, "minute", "minutes"), "1 minute");
    EXPECT_EQ(countText(0, "minute", "minutes"), "0 minutes");
    EXPECT_EQ(countText(-1, "degree", "degrees"), "-1 degree");
    EXPECT_EQ(countText(12000, "recording", "recordings"), "12000 recordings");
    EXPECT_EQ(countText(2, "person", "people"), "2 people");
}

// No text of the program, shown or logged, writes a plural by hand ("3 folder(s)"): every count
// goes through the helper, so one reads "1 folder" and three read "3 folders".
TEST(CountText, NoTextOfTheProgramWritesAPluralByHand) {
    const std::regex byHand(R"([A-Za-z]\((s|es|ies)\))");
    const auto literals = mirelo::testing::SourceLiterals::below(MIRELO_SOURCE_PATH("src"));
    EXPECT_GT(literals.size(), 10000u);  // the whole tree was read
    std::string offending;
    for (const auto& literal : literals)
        if (std::regex_search(literal.text, byHand))
            offending += literal.file + ":" + std::to_string(literal.line) + ": \"" + literal.text + "\"\n";
    EXPECT_TRUE(offending.empty()) << offending;
}

}  // namespace
}  // namespace platform::foundation
