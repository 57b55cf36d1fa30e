/*
 * Checks the data handed from stage to stage and its JSON form, along with the stage names and
 * error messages around it. The context tests start from one minimal context, write it with toJson
 * and read it back with fromJson, either as it is or with one key changed. Reading and writing
 * must use the same date encoding. The tests do not run a pipeline or touch the paths they name.
 */
#include <gtest/gtest.h>

#include "core/pipeline/PipelineContext.h"
#include "core/pipeline/PipelineError.h"
#include "core/pipeline/StageID.h"
#include "platform/foundation/JsonError.h"

using namespace mirelo;
using namespace platform::foundation;

namespace {

// Sets just the required members and leaves the optional ones empty. The id is random, so two
// fresh contexts are never equal, and a test must keep the one it wants to compare.
PipelineContext freshContext() {
    PipelineContext context;
    context.recording.id = Uuid::random();
    context.recording.audioURL = Url::fileURL("/tmp/a.caf");
    context.recording.startedAt = Date::fromReferenceSeconds(100);
    // The true marks the path as a folder, which gives the URL the trailing slash expected in the
    // JSON below.
    context.scratchDir = Url::fileURL("/tmp/run", true);
    return context;
}

std::vector<std::string> keysOf(const Json& json) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    return keys;
}

TEST(PipelineContext, FreshContextWritesOnlyTheAlwaysPresentKeys) {
    const Json json = freshContext().toJson(DateEncoding::referenceSeconds);
    // Unset optional members are left out and not written as null, whereas the empty list and the
    // empty map are written.
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"finalPaths", "recording", "scratchDir", "userInfo"}));
    EXPECT_EQ(json["finalPaths"], Json::array());
    EXPECT_EQ(json["userInfo"], Json::object());
    EXPECT_EQ(json["scratchDir"], "file:///tmp/run/");
}

// Fills in the optional members, the list and the map, so one that toJson or fromJson forgot would
// make the comparison fail. A newly added member has to be set here too, or its loss would go
// unnoticed.
TEST(PipelineContext, RoundTripsEveryMember) {
    PipelineContext context = freshContext();
    context.archivedAudioURL = Url::fileURL("/tmp/run/audio-archive.m4a");
    context.transcriptURL = Url::fileURL("/tmp/run/note.md");
    context.summaryURL = Url::fileURL("/tmp/run/summary.md");
    context.routing = RoutingDecision{"Work/Clients", "acme", 0.8, "keywords"};
    context.forcedDestination = "Sessions/Standup";
    context.finalPaths = {Url::fileURL("/k/Work/a.md"), Url::fileURL("/k/Work/a.m4a")};
    context.userInfo = {{"slug", "2025-03-04-0905-zoom"}, {"summaryTitle", "Plan"}};
    EXPECT_EQ(PipelineContext::fromJson(context.toJson(DateEncoding::referenceSeconds), DateEncoding::referenceSeconds),
              context);
}

TEST(PipelineContext, ReadingIsStrict) {
    const Json good = freshContext().toJson(DateEncoding::referenceSeconds);
    // Both helpers change a copy, so each case differs from a readable document in a single key
    // and the exception can only come from that key.
    auto without = [&](const char* key) {
        Json copy = good;
        copy.erase(key);
        return copy;
    };
    auto with = [&](const char* key, Json value) {
        Json copy = good;
        copy[key] = std::move(value);
        return copy;
    };
    EXPECT_THROW(PipelineContext::fromJson(without("userInfo"), DateEncoding::referenceSeconds), JsonError);
    EXPECT_THROW(PipelineContext::fromJson(without("finalPaths"), DateEncoding::referenceSeconds), JsonError);
    // The braces build the object {"a": 1}. The map itself is well formed; it is refused because
    // its value is a number and not a string.
    EXPECT_THROW(PipelineContext::fromJson(with("userInfo", {{"a", 1}}), DateEncoding::referenceSeconds), JsonError);
    EXPECT_THROW(PipelineContext::fromJson(with("transcriptURL", 5), DateEncoding::referenceSeconds), JsonError);
    EXPECT_THROW(PipelineContext::fromJson(with("forcedDestination", true), DateEncoding::referenceSeconds), JsonError);
    // For an optional member null means the same as a missing key, while a value of the wrong type
    // is an error.
    const auto nullTranscript =
        PipelineContext::fromJson(with("transcriptURL", nullptr), DateEncoding::referenceSeconds);
    EXPECT_FALSE(nullTranscript.transcriptURL);
    // Unknown keys are ignored, so a document with additional keys can still be read.
    EXPECT_NO_THROW(PipelineContext::fromJson(with("unknown", 1), DateEncoding::referenceSeconds));
}

TEST(RoutingDecision, ReadsTheSnakeCaseKeyOnly) {
    EXPECT_EQ(RoutingDecision::fromJson(Json::parse(R"({"destination":"Work"})")), (RoutingDecision{"Work", {}, {}, {}}));
    // The camel-case spelling is treated like an unknown key: no error, but its value is not taken
    // either.
    EXPECT_EQ(RoutingDecision::fromJson(Json::parse(R"({"destination":"Work","primaryCase":"x"})")).primaryCase,
              std::nullopt);
    EXPECT_EQ(RoutingDecision::fromJson(Json::parse(R"({"destination":"W","primary_case":"x","confidence":null})")),
              (RoutingDecision{"W", "x", {}, {}}));
    // The destination is the one key that cannot be left out.
    EXPECT_THROW(RoutingDecision::fromJson(Json::parse(R"({"primary_case":"x"})")), JsonError);
    EXPECT_EQ(RoutingDecision({"W", "c", 0.5, "n"}).toJson(),
              Json::parse(R"({"destination":"W","primary_case":"c","confidence":0.5,"note":"n"})"));
    // Empty members are omitted, so writing gives back the short form read at the top of this
    // test.
    EXPECT_EQ(RoutingDecision({"W", {}, {}, {}}).toJson(), Json::parse(R"({"destination":"W"})"));
}

TEST(StageID, RawValuesLabelsAndExactLookup) {
    const std::pair<StageID, const char*> labels[] = {{StageID::encode, "Encoding audio"},
                                                      {StageID::transcribe, "Transcribing"},
                                                      {StageID::summarize, "Summarizing"},
                                                      {StageID::classify, "Filing"},
                                                      {StageID::persist, "Saving"}};
    for (const auto& [id, text] : labels) {
        EXPECT_EQ(label(id), text);
        // Raw values have to survive the way there and back, because the lookup is the exact
        // reverse of rawValue: other case or a trailing space finds nothing, as shown below.
        EXPECT_EQ(stageID(rawValue(id)), id);
    }
    EXPECT_EQ(stageID("Encode"), std::nullopt);
    EXPECT_EQ(stageID("encode "), std::nullopt);
    // The list starts and ends with the same stages as the order in which the pipeline runs them.
    EXPECT_EQ(allStageIDs.front(), StageID::encode);
    EXPECT_EQ(allStageIDs.back(), StageID::persist);
}

TEST(PipelineError, Descriptions) {
    EXPECT_STREQ(PipelineError::missingNativeStage(StageID::summarize).what(),
                 "No native implementation registered for stage 'summarize'");
    // The message of the wrapped exception is appended, so the cause stays visible in the outer
    // error.
    EXPECT_STREQ(PipelineError::stageFailed(StageID::persist, std::make_exception_ptr(std::runtime_error("disk full")))
                     .what(),
                 "Stage 'persist' failed: disk full");
    // Without a stage the text speaks of the handoff command, and the line break at the end of the
    // command's output is removed.
    EXPECT_STREQ(PipelineError::externalCommandFailed(std::nullopt, 2, "bad input\n").what(),
                 "External command for handoff command exited 2: bad input\n");
    // Empty output still leaves the colon and the space at the end, and a negative exit code is
    // printed as it is.
    EXPECT_STREQ(PipelineError::externalCommandFailed(StageID::classify, -9, "").what(),
                 "External command for stage 'classify' exited -9: ");
    // The seconds are cut and not rounded: 1234.9 is reported as 1234s.
    EXPECT_STREQ(PipelineError::stageTimedOut(StageID::transcribe, 1234.9).what(),
                 "Stage 'transcribe' did not finish within 1234s \u2014 the recording is kept and can be retried");
    EXPECT_STREQ(PipelineError::missingHandoffCommand().what(),
                 "Pipeline is in handoff mode but no handoff command is configured");
    const auto timedOut = PipelineError::stageTimedOut(StageID::encode, 5);
    // Callers can tell errors apart by kind and stage and need not take the message text to
    // pieces.
    EXPECT_EQ(timedOut.kind(), PipelineError::Kind::stageTimedOut);
    EXPECT_EQ(timedOut.stage(), StageID::encode);
}

}  // namespace
