/*
 * Checks how a session profile reads its hard stop text and how it is read from and written to
 * JSON. Reading is lenient for every member but the id: a bad value falls back to its default and
 * its path is reported, while a bad id throws. The hard stop text is stored as given and
 * interpreted on request.
 */
#include <gtest/gtest.h>

#include "core/sessions/SessionProfile.h"
#include "platform/foundation/JsonError.h"

using namespace mirelo;
using platform::foundation::Json;
using platform::foundation::JsonError;

namespace {

TEST(SessionProfile, HardStopComponents) {
    using HardStop = SessionProfile::HardStop;
    struct Case {
        std::optional<std::string> text;
        std::optional<HardStop> out;
    };
    // Empty parts between colons are dropped, so "12::30" gives 12 and 30, while "12:30:00" has
    // three parts and fails. A leading plus and single digits pass; spaces, a sign without digits
    // and a number too large for an integer do not.
    const Case cases[] = {
        {"18:30", HardStop{18, 30}}, {"7:05", HardStop{7, 5}},   {"00:00", HardStop{0, 0}},
        {"+7:30", HardStop{7, 30}},  {"7:5", HardStop{7, 5}},    {"12::30", HardStop{12, 30}},
        {":12:30", HardStop{12, 30}}, {"23:59", HardStop{23, 59}}, {"24:00", std::nullopt},
        {"12:60", std::nullopt},     {"1230", std::nullopt},     {"12:30:00", std::nullopt},
        {" 12:30", std::nullopt},    {"12:3a", std::nullopt},    {"", std::nullopt},
        {"-1:30", std::nullopt},     {"12:+-3", std::nullopt},   {"+:30", std::nullopt},
        {"99999999999999999999:1", std::nullopt}, {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SessionProfile profile;
        profile.hardStop = c.text;
        EXPECT_EQ(profile.hardStopComponents(), c.out) << c.text.value_or("(none)");
    }
}

// A missing name takes the id, and members without a value are left out when writing.
TEST(SessionProfile, OnlyAnIdReadsWithDefaultsAndWritesThreeKeys) {
    const auto profile = SessionProfile::fromJson(Json::parse(R"({"id": "standup"})"));
    EXPECT_EQ(profile, (SessionProfile{"standup", "standup", std::nullopt, 3600, std::nullopt, std::nullopt}));
    EXPECT_EQ(profile.toJson(), Json::parse(R"({"id": "standup", "idleTimeout": 3600.0, "name": "standup"})"));
}

TEST(SessionProfile, MembersFallBackOneByOne) {
    // The prefix is put before each reported key. "25:00" is not reported, being a string, whereas
    // onComplete is, since it lacks an executable.
    std::vector<std::string> unreadable;
    const auto profile = SessionProfile::fromJson(Json::parse(R"({"id": "client", "name": 4, "idleTimeout": "90",
        "destination": "Clients/Acme/", "hardStop": "25:00", "onComplete": {"arguments": []}})"),
                                                  &unreadable, "sessions.");
    EXPECT_EQ(profile.name, "client");
    EXPECT_EQ(profile.idleTimeout, 3600);
    EXPECT_EQ(profile.destination, "Clients/Acme/");
    EXPECT_EQ(profile.hardStop, "25:00");  // kept as typed, only interpreted later
    EXPECT_FALSE(profile.hardStopComponents());
    EXPECT_FALSE(profile.onComplete);
    EXPECT_EQ(unreadable, (std::vector<std::string>{"sessions.name", "sessions.idleTimeout", "sessions.onComplete"}));

    // A negative timeout is a valid number and must not become the default.
    EXPECT_EQ(SessionProfile::fromJson(Json::parse(R"({"id": "x", "idleTimeout": -5})")).idleTimeout, -5);
    EXPECT_THROW(SessionProfile::fromJson(Json::parse(R"({"name": "no id"})")), JsonError);
    EXPECT_THROW(SessionProfile::fromJson(Json::parse(R"({"id": 7})")), JsonError);
    EXPECT_THROW(SessionProfile::fromJson(Json::parse(R"(["id"])")), JsonError);
}

// The timeout of 0 must come back as 0, not as the default 3600.
TEST(SessionProfile, FullProfileRoundTrips) {
    ExternalCommand done;
    done.executable = "/usr/bin/notify";
    done.arguments = {"${sessionName}"};
    const SessionProfile profile{"review", "Weekly review", "Reviews/", 0, "17:45", done};
    const Json json = profile.toJson();
    EXPECT_EQ(json["onComplete"]["executable"], "/usr/bin/notify");
    EXPECT_EQ(SessionProfile::fromJson(json), profile);
    SessionProfile other = profile;
    other.onComplete->timeoutSeconds = 5;
    EXPECT_NE(other, profile);  // the command takes part in equality
}

}  // namespace
