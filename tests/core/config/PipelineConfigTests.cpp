/*
 * Checks how pipeline settings are read from and written to JSON, working outward from an external
 * command, to a stage provider that may wrap one, to the whole config with its list of stages.
 * Literal text goes through parse() into a fromJson function, and the result is compared with a
 * value built directly. Feeding toJson output back in shows that a round trip loses nothing. The
 * tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "core/config/PipelineConfig.h"
#include "platform/foundation/JsonError.h"

using namespace mirelo;
using platform::foundation::Json;
using platform::foundation::JsonError;

namespace {

Json parse(const char* text) { return Json::parse(text); }

ExternalCommand command(const char* executable) {
    ExternalCommand c;
    c.executable = executable;
    return c;
}

TEST(ExternalCommand, OnlyTheExecutableTakesEveryDefaultAndWritesThemBack) {
    const auto command = ExternalCommand::fromJson(parse(R"({"executable": "/usr/bin/say"})"));
    // The initialiser is positional: executable, arguments, workingDirectory, environment,
    // timeoutSeconds. Reordering the struct's members would change what these values mean.
    EXPECT_EQ(command, (ExternalCommand{"/usr/bin/say", {}, std::nullopt, {}, 600}));
    EXPECT_EQ(command.toJson(),
              parse(R"({"executable": "/usr/bin/say", "arguments": [], "environment": {}, "timeoutSeconds": 600})"));
    // An unset optional is omitted, not written as null, while empty arguments and environment are
    // still written.
    EXPECT_FALSE(command.toJson().contains("workingDirectory"));
}

TEST(ExternalCommand, NullTakesTheDefaultWhileAWrongTypeFailsTheCommand) {
    // The unknown "extra" key is ignored, and "${audioURL}" and "~/w" stay as typed: decoding
    // expands neither.
    const auto full = ExternalCommand::fromJson(parse(R"({"executable": "x", "arguments": ["-c", "${audioURL}"],
        "workingDirectory": "~/w", "environment": {"A": "1"}, "timeoutSeconds": 5, "extra": true})"));
    EXPECT_EQ(full, (ExternalCommand{"x", {"-c", "${audioURL}"}, "~/w", {{"A", "1"}}, 5}));
    EXPECT_EQ(ExternalCommand::fromJson(full.toJson()), full);

    // Null counts as absent for the keys that have a default. An empty executable is accepted too,
    // so decoding says nothing about whether the command can run.
    EXPECT_EQ(ExternalCommand::fromJson(parse(R"({"executable": "", "timeoutSeconds": null, "arguments": null,
        "workingDirectory": null, "environment": null})")),
              (ExternalCommand{"", {}, std::nullopt, {}, 600}));
    EXPECT_EQ(ExternalCommand::fromJson(parse(R"({"executable": "x", "timeoutSeconds": -3})")).timeoutSeconds, -3);

    // One bad element fails the whole command: ["a", 1] is not cut down to ["a"], and 1.5 is not
    // rounded to a whole number of seconds.
    const char* failing[] = {
        R"({})",
        R"({"executable": null})",
        R"({"executable": 3})",
        R"({"executable": "x", "timeoutSeconds": "600"})",
        R"({"executable": "x", "timeoutSeconds": 1.5})",
        R"({"executable": "x", "arguments": "-c"})",
        R"({"executable": "x", "arguments": ["a", 1]})",
        R"({"executable": "x", "environment": {"A": 1}})",
        R"({"executable": "x", "environment": ["A"]})",
        R"({"executable": "x", "workingDirectory": false})",
        R"(["x"])",
    };
    for (const char* text : failing) EXPECT_THROW(ExternalCommand::fromJson(parse(text)), JsonError) << text;
}

TEST(StageProvider, DecodesStringsAndCommandObjects) {
    EXPECT_EQ(StageProvider::fromJson("native"), StageProvider::native());
    EXPECT_EQ(StageProvider::fromJson("disabled"), StageProvider::disabled());
    const auto external =
        StageProvider::fromJson(parse(R"({"externalCommand": {"executable": "/bin/x"}, "other": 1})"));
    // Stops here on a wrong kind, because command() returns a pointer that is null for a provider
    // such as disabled().
    ASSERT_EQ(external.kind(), StageProvider::Kind::externalCommand);
    EXPECT_EQ(external.command()->executable, "/bin/x");
    EXPECT_EQ(external.toJson(), parse(R"({"externalCommand": {"executable": "/bin/x", "arguments": [],
        "environment": {}, "timeoutSeconds": 600}})"));
    EXPECT_EQ(StageProvider::native().toJson(), "native");
    EXPECT_EQ(StageProvider::disabled().command(), nullptr);

    EXPECT_NE(StageProvider::externalCommand(command("a")), StageProvider::externalCommand(command("b")));
    EXPECT_NE(StageProvider::native(), StageProvider::disabled());
}

TEST(StageProvider, UnknownStringsAndEmptyObjectsFail) {
    try {
        // Matching is exact in case and spacing. The try block is there to check the message;
        // FAIL() covers the path on which nothing is thrown.
        StageProvider::fromJson("Disabled");
        FAIL() << "expected a decoding error";
    } catch (const JsonError& error) {
        EXPECT_STREQ(error.what(), "Unknown stage provider 'Disabled'");
    }
    EXPECT_THROW(StageProvider::fromJson(" native"), JsonError);
    EXPECT_THROW(StageProvider::fromJson(Json::object()), JsonError);
    EXPECT_THROW(StageProvider::fromJson(parse(R"({"externalCommand": {"arguments": []}})")), JsonError);
    EXPECT_THROW(StageProvider::fromJson(3), JsonError);
}

TEST(PipelineConfig, DecodesStrictlyAndKeepsTheListAsWritten) {
    const auto empty = PipelineConfig::fromJson(parse(R"({"mode": "handoff", "stages": []})"));
    EXPECT_EQ(empty.mode, PipelineMode::handoff);
    EXPECT_TRUE(empty.stages.empty());
    EXPECT_FALSE(empty.handoffCommand);
    EXPECT_FALSE(empty.toJson().contains("handoffCommand"));
    EXPECT_EQ(PipelineConfig::fromJson(empty.toJson()), empty);

    const auto repeated = PipelineConfig::fromJson(parse(R"({"mode": "bakedIn",
        "handoffCommand": {"executable": "/bin/h"},
        "stages": [{"id": "persist", "provider": "native"}, {"id": "persist", "provider": "disabled"}]})"));
    // Repeated ids are kept in written order even when their providers disagree; decoding neither
    // merges nor rejects them.
    EXPECT_EQ(repeated.stages, (std::vector<StageConfig>{{StageID::persist, StageProvider::native()},
                                                         {StageID::persist, StageProvider::disabled()}}));
    ASSERT_TRUE(repeated.handoffCommand);
    EXPECT_EQ(repeated.handoffCommand->executable, "/bin/h");
    EXPECT_EQ(PipelineConfig::fromJson(repeated.toJson()), repeated);

    // An error at any depth rejects the whole config: the string timeout inside handoffCommand is
    // not treated as a missing command.
    const char* failing[] = {
        R"({"stages": []})",
        R"({"mode": "BakedIn", "stages": []})",
        R"({"mode": "bakedIn"})",
        R"({"mode": "bakedIn", "stages": {}})",
        R"({"mode": "bakedIn", "stages": [{"id": "export", "provider": "native"}]})",
        R"({"mode": "bakedIn", "stages": [{"id": "encode"}]})",
        R"({"mode": "bakedIn", "stages": [{"id": "encode", "provider": "Native"}]})",
        R"({"mode": "bakedIn", "stages": [], "handoffCommand": {"executable": "x", "timeoutSeconds": "1"}})",
    };
    for (const char* text : failing) EXPECT_THROW(PipelineConfig::fromJson(parse(text)), JsonError) << text;
}

}  // namespace
