/*
 * Runs the classify stage and then the persist stage over a one-sentence note in a temporary
 * directory, and checks the "sorted_by" line in the file that results. Each table row sets up a
 * different reason for the folder: a forced destination, a keyword, a model, a script, or the
 * fallback. Both stages share one PipelineContext, so classify has to run first for persist to
 * have a decision to stamp. A second test asks the cascade directly which member it credits with a
 * reply.
 */
#include <gtest/gtest.h>

#include "core/providers/CascadingChatModel.h"
#include "core/providers/ExtractiveChatModel.h"
#include "core/providers/ProcessCommandRunner.h"
#include "core/stages/ClassifyStage.h"
#include "core/stages/PersistStage.h"
#include "core/stages/ScriptedChatModel.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Iso8601.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

using platform::foundation::FileIO;
using platform::foundation::Url;
using platform::foundation::Uuid;

// A scripted model with a name of its own, as a local server's model tag.
class NamedModel : public testing::ScriptedChatModel {
public:
    using ScriptedChatModel::ScriptedChatModel;
    // The stamp expected when this model's answer picks the folder. It differs from every fixed
    // stamp in the table, so a match can come only from this member.
    std::string stampName() const override { return "llama3:8b"; }
};

// Rows fill this aggregate by position and leave out trailing members that keep their defaults. A
// new member therefore belongs at the end with a default, or the existing rows shift.
struct SortedByCase {
    const char* name;
    RoutingConfig::Mode mode;
    std::optional<std::string> forced;
    bool keywordRule;
    bool modelAnswers;
    std::string sortedBy;  // the note's stamp
    bool destinations = true;  // false: none configured
    bool silentCascade = false;  // no member of the cascade answers at all
    std::string reply = R"({"destination":"Clients/Acme/","confidence":0.9})";  // the named model's
    double threshold = 0.55;
    std::optional<std::string> script = std::nullopt;  // the sort script's answer, for the script mode
};

// What chose a note's folder is what its "sorted_by" stamp names.
TEST(SortedBy, NamesWhatChoseTheFolder) {
    // The default reply passes because 0.9 is not below the threshold of 0.55 and its folder is
    // one of the two offered; the row with 0.3 fails the first condition and the one with
    // "Elsewhere/" the second.
    const SortedByCase cases[] = {
        {"a session", RoutingConfig::Mode::automatic, "Sessions/Standup/", false, true, "session"},
        {"sorting off", RoutingConfig::Mode::off, std::nullopt, false, true, "fixed folder"},
        {"a keyword rule", RoutingConfig::Mode::automatic, std::nullopt, true, true, "keywords"},
        {"the model that answered", RoutingConfig::Mode::automatic, std::nullopt, false, true, "llama3:8b"},
        // The fallback folder, chosen without any model's answer: no model is named.
        {"no model answered", RoutingConfig::Mode::automatic, std::nullopt, false, false, "fixed folder"},
        {"no destinations configured", RoutingConfig::Mode::automatic, std::nullopt, false, true, "fixed folder", false},
        {"every model of the cascade silent", RoutingConfig::Mode::automatic, std::nullopt, false, true, "fixed folder",
         true, true},
        // The model answered, but its answer was set aside: the fallback folder chose.
        {"an answer naming no offered folder", RoutingConfig::Mode::automatic, std::nullopt, false, true, "fixed folder",
         true, false, R"({"destination":"Elsewhere/","confidence":0.9})"},
        {"an answer below the threshold", RoutingConfig::Mode::automatic, std::nullopt, false, true, "fixed folder",
         true, false, R"({"destination":"Clients/Acme/","confidence":0.3})"},
        {"a script that answered", RoutingConfig::Mode::script, std::nullopt, false, true, "script", true, false, "",
         0.55, "Clients/Acme/"},
        {"a script that gave nothing", RoutingConfig::Mode::script, std::nullopt, false, true, "fixed folder", true,
         false, "", 0.55, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mirelo::testing::TempDir dir;
        const auto note = dir / "call.md";
        // The word "weather" in the body is what the keyword row matches; the other rows configure
        // no keywords.
        FileIO::write(note, "---\ntitle: \"Weekly call\"\n---\n\nWe talked about the weather.\n");
        PipelineContext context;
        context.recording.id = Uuid::random();
        context.recording.audioURL = Url::fileURL(dir / "call.m4a");
        context.recording.startedAt = *platform::foundation::Iso8601::parse("2025-03-04T09:05:00Z");
        context.recording.title = "Weekly call";
        context.scratchDir = Url::fileURL(dir.path(), true);
        context.transcriptURL = Url::fileURL(note);
        context.forcedDestination = c.forced;

        auto named = std::make_shared<NamedModel>([&c](const testing::ScriptedChatModel::Request&) -> std::string {
            if (!c.modelAnswers) throw std::runtime_error("down");
            return c.reply;
        });
        // The failing member stands first, so the cascade must step past an error before it
        // reaches the named model. In the silent case the sole member replies with blanks, which
        // count as no answer.
        auto failing = testing::ScriptedChatModel::failing("no server");
        const CascadingChatModel::Models members =
            c.silentCascade ? CascadingChatModel::Models{testing::ScriptedChatModel::replying("  ")}
                            : CascadingChatModel::Models{failing, named};
        auto cascade = std::make_shared<CascadingChatModel>(members);
        RoutingConfig routing;
        routing.mode = c.mode;
        routing.confidenceThreshold = c.threshold;
        // echo prints its argument, so the script's answer is the row's text plus a line break. An
        // empty argument leaves just the line break, which is the script that gave nothing.
        if (c.script) {
            ExternalCommand script;
            script.executable = "/bin/echo";
            script.arguments = {*c.script};
            routing.script = script;
        }
        RoutingConfig::Destination acme;
        acme.path = "Clients/Acme/";
        if (c.keywordRule) acme.keywords = {"weather"};
        RoutingConfig::Destination other;
        other.path = "Clients/Other/";
        std::vector<RoutingConfig::Destination> destinations;
        if (c.destinations) destinations = {acme, other};
        ClassifyStage(cascade, dir / "root", routing, destinations, std::make_shared<ProcessCommandRunner>())
            .run(context, {});
        // No row expects "stamp-model", so a stamp taken from this argument instead of from the
        // classify stage's decision would fail.
        PersistStage(dir / "root", "stamp-model", false, std::nullopt).run(context, {});

        // Stops the test here when nothing was persisted, since front() on an empty container is
        // undefined.
        ASSERT_FALSE(context.finalPaths.empty());
        // The line breaks on both sides make this match the whole line, so a longer stamp that
        // merely starts with the expected words does not pass.
        EXPECT_NE(FileIO::read(context.finalPaths.front().path()).find("\nsorted_by: " + c.sortedBy + "\n"),
                  std::string::npos)
            << FileIO::read(context.finalPaths.front().path());
    }
}

TEST(SortedBy, TheCascadeNamesTheMemberThatAnswered) {
    auto named = std::make_shared<NamedModel>([](const testing::ScriptedChatModel::Request&) { return "hello"; });
    // The blank reply is passed over, "hello" is taken, and the extractive model behind it is not
    // credited.
    const CascadingChatModel cascade({testing::ScriptedChatModel::replying("  "), named,
                                      std::make_shared<ExtractiveChatModel>()});
    const auto answer = cascade.answer("s", "u", false, 64, {});
    EXPECT_EQ(answer.reply, "hello");
    EXPECT_EQ(answer.answeredBy, "llama3:8b");
    EXPECT_EQ(ExtractiveChatModel().stampName(), "extractive");
    // With no members there is still a reply, the fixed JSON, but the empty answeredBy tells the
    // caller that no model stands behind it.
    const auto none = CascadingChatModel({}).answer("s", "u", true, 64, {});
    EXPECT_EQ(none.reply, CascadingChatModel::fallbackJSON);
    EXPECT_EQ(none.answeredBy, "");
}

}  // namespace
}  // namespace mirelo
