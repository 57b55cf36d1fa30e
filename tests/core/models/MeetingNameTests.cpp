/*
 * Checks how a list of window titles is reduced to one plausible meeting name, or to none. A table
 * pairs titles with the expected result and runs each pair through the same call, so a new rule
 * needs only a new row. A second test looks directly at the list of chrome phrases and at the
 * prefix pattern, without going through the picking.
 */
#include <gtest/gtest.h>

#include "core/models/MeetingName.h"
#include "platform/foundation/Regex.h"

using namespace mirelo;

namespace {

// An `expected` of nullopt means that no part of any title was good enough, which is not the same
// as an empty name.
struct PickCase {
    const char* what;
    std::vector<std::string> titles;
    std::optional<std::string> expected;
};

TEST(MeetingName, PicksTheMostPlausiblePart) {
    // Rows with several candidates show the ranking: "Q3 plan review" (3 words, 14 characters)
    // beats "Quarterly planning" (2 words, 18 characters). Length is counted in user-perceived
    // characters, so three accented letters written as six code points still fall short of the
    // minimum of four.
    const std::vector<PickCase> cases = {
        {"empty list", {}, std::nullopt},
        {"app part is chrome", {"Weekly sync | Microsoft Teams"}, "Weekly sync"},
        {"prefix leaves nothing", {"Meeting | Microsoft Teams"}, std::nullopt},
        {"whole title is chrome after the prefix", {"Zoom Meeting"}, std::nullopt},
        {"leading call word goes", {"Call with Anna"}, "with Anna"},
        {"no boundary after the word", {"Callisto planning"}, "Callisto planning"},
        {"colon after the word goes with it", {"Meeting: Budget review"}, "Budget review"},
        {"longest alternative first", {"Meeting join - Roadmap"}, "Roadmap"},
        {"dashes after the word", {"Huddle \u2014 \u2013 Ops sync"}, "Ops sync"},
        {"prefix is case-insensitive", {"ZOOM MEETING | Launch plan"}, "Launch plan"},
        {"slack part cut at the first dash", {"Huddle: design-review - Acme - Slack"}, "design-review"},
        {"exclamation marks dropped", {"! general - Acme - Slack"}, "general"},
        {"several exclamation marks", {"!! \t! Ops war room"}, "Ops war room"},
        {"direct message filtered", {"Design (DM) - Acme - Slack"}, std::nullopt},
        {"channel filtered", {"Roadmap planning (Channel) | Microsoft Teams"}, std::nullopt},
        {"compose window filtered", {"New Item | Quarterly numbers"}, std::nullopt},
        {"main window filtered", {"Team standup [Main]"}, std::nullopt},
        {"filtered titles fall through to others", {"Chat (DM)", "Budget"}, "Budget"},
        {"three characters are too few", {"1:1"}, std::nullopt},
        {"four characters count", {"Sync"}, "Sync"},
        {"characters are user-perceived", {"Caf\u0065\u0301"}, "Caf\u0065\u0301"},
        {"three user-perceived characters", {"e\u0301e\u0301e\u0301"}, std::nullopt},
        {"at sign", {"anna@example.com sync"}, std::nullopt},
        {"single word with a dot", {"report.pdf"}, std::nullopt},
        {"dot with a space stays", {"Plan 2.1 review"}, "Plan 2.1 review"},
        {"more words beat more characters", {"Quarterly planning", "Q3 plan review"}, "Q3 plan review"},
        {"equal scores: the first met wins", {"Alpha sync", "Bravo sync"}, "Alpha sync"},
        {"equal scores within one title", {"Alpha sync | Bravo sync"}, "Alpha sync"},
        {"parts of several titles compete", {"Teams | Roadmap", "Calendar | Quarterly roadmap review"},
         "Quarterly roadmap review"},
        {"letter case of the window is kept", {"  bUDGET Review  | Zoom"}, "bUDGET Review"},
        {"chrome compared in lower case", {"MICROSOFT TEAMS", "Screen Sharing"}, std::nullopt},
        {"only the space separates words", {"Budget\treview"}, "Budget\treview"},
        {"separator needs its spaces", {"Design|Review"}, "Design|Review"},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the label names the row that
    // failed.
    for (const auto& c : cases) EXPECT_EQ(MeetingName::pick(c.titles), c.expected) << c.what;
}

TEST(MeetingName, ChromeListAndPrefix) {
    // Adding or dropping a phrase changes this count, so the number moves with the list.
    EXPECT_EQ(MeetingName::chrome().size(), 31u);
    EXPECT_TRUE(MeetingName::chrome().contains("you're sharing"));
    const platform::foundation::Regex prefix(MeetingName::chromePrefix);
    // The match takes the word and the whole run of colon, bar, dash and spaces behind it.
    EXPECT_EQ(prefix.replaceAll("Join: | -  Standup", ""), "Standup");
    EXPECT_EQ(prefix.replaceAll("Standup call", ""), "Standup call");  // only at the start
}

}  // namespace
