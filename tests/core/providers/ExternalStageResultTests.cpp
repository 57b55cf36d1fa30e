/*
 * Checks the answer an external stage prints: how it is found in the output, how it changes a
 * PipelineContext, and how it is written back as JSON. parse() gives an optional result, empty
 * when the text holds no usable answer, and merge() then lays the fields that are present over an
 * existing context. The tests rest on the difference between an absent key, which changes nothing,
 * and a present but empty one, which does.
 */
#include <gtest/gtest.h>

#include "core/providers/ExternalStageResult.h"
#include "platform/foundation/Json.h"

using namespace mirelo;
using platform::foundation::JsonText;
using platform::foundation::Url;

namespace {

// Fills transcriptURL, finalPaths and userInfo but leaves summaryURL and routing unset, so one
// merge can show a field kept, a field replaced and a field newly set.
PipelineContext contextWithEverything() {
    PipelineContext context;
    context.recording.audioURL = Url::fileURL("/rec/a.caf");
    context.scratchDir = Url::fileURL("/scratch", true);
    context.transcriptURL = Url::fileURL("/scratch/note.md");
    context.finalPaths = {Url::fileURL("/kb/note.md")};
    context.userInfo = {{"slug", "call"}, {"summaryTitle", "Old"}};
    return context;
}

TEST(ExternalStageResult, FindsTheAnswerBetweenTheOuterBraces) {
    struct Case {
        const char* output;
        bool answered;
    } const cases[] = {
        {"", false},
        {"all done\n", false},
        {"{}", true},
        {"working...\n{\"userInfo\":{\"a\":\"b\"}}\nbye\n", true},
        {"step {1} of 2\n{\"userInfo\":{\"a\":\"b\"}}", false},  // a brace in the progress text spoils it
        {"} {", false},
        {"{\"transcriptURL\": 5}", false},
        {"{\"routing\": {\"note\": \"no destination\"}}", false},
        {"{\"finalPaths\": \"file:///a\"}", false},
        {"{\"userInfo\": {\"n\": 1}}", false},
        {"{\"transcriptURL\": null, \"routing\": null, \"unknown\": [1]}", true},
    };
    // Progress text is allowed on either side of the answer, but a null or unknown key does not
    // spoil it, while a known key of the wrong type rejects the whole answer.
    for (const auto& c : cases) EXPECT_EQ(ExternalStageResult::parse(c.output).has_value(), c.answered) << c.output;
}

TEST(ExternalStageResult, MergeAppliesOnlyWhatTheAnswerHolds) {
    PipelineContext context = contextWithEverything();
    const PipelineContext before = context;
    // Dereferenced without a check, which holds because an empty object counts as an answer in the
    // table above.
    ExternalStageResult::parse("{}")->merge(context);
    EXPECT_EQ(context, before);

    // The empty finalPaths list is a value and clears the one path in the context. The userInfo
    // map is merged key by key instead: slug stays, summaryTitle changes from Old to New and extra
    // is added.
    const auto answer = ExternalStageResult::parse(R"({
        "summaryURL": "file:///scratch/summary.md",
        "routing": {"destination": "Clients/Acme", "primary_case": "acme-1"},
        "finalPaths": [],
        "userInfo": {"summaryTitle": "New", "extra": "x"}
    })");
    ASSERT_TRUE(answer);
    answer->merge(context);
    EXPECT_EQ(context.transcriptURL, before.transcriptURL);
    EXPECT_EQ(context.summaryURL->absoluteString(), "file:///scratch/summary.md");
    EXPECT_EQ(context.routing, (RoutingDecision{"Clients/Acme", "acme-1", std::nullopt, std::nullopt}));
    EXPECT_TRUE(context.finalPaths.empty());
    EXPECT_EQ(context.userInfo,
              (std::map<std::string, std::string>{{"slug", "call"}, {"summaryTitle", "New"}, {"extra", "x"}}));
}

TEST(ExternalStageResult, FinalPathsAreReplacedWholeNotAppended) {
    PipelineContext context = contextWithEverything();
    ExternalStageResult::parse(R"({"finalPaths": ["file:///kb/a.md", "file:///kb/b.m4a"]})")->merge(context);
    EXPECT_EQ(context.finalPaths, (std::vector<Url>{*Url::parse("file:///kb/a.md"), *Url::parse("file:///kb/b.m4a")}));
}

TEST(ExternalStageResult, WritesTheSameKeysItReads) {
    ExternalStageResult result;
    result.archivedAudioURL = Url::fileURL("/a.m4a");
    result.routing = RoutingDecision{"x/", std::nullopt, 1.0, "by script"};
    result.finalPaths = std::vector<Url>{};
    // Unset fields are left out, yet the empty finalPaths is written, since dropping it would turn
    // "clear the list" into "leave it alone" when read back.
    EXPECT_EQ(JsonText::write(result.toJson()),
              R"({"archivedAudioURL":"file:///a.m4a","finalPaths":[],"routing":{"confidence":1.0,"destination":"x/","note":"by script"}})");
    EXPECT_EQ(ExternalStageResult::fromJson(result.toJson()), result);
}

}  // namespace
