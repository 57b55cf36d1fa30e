/*
 * Runs ClassifyStage on a note in a temporary folder and compares the routing decision it leaves
 * in the context. The tests follow the order in which the stage decides: a forced destination,
 * then the configured mode, then keyword rules, and the chat model only when the keywords do not
 * settle it. Shell scripts are really run, whereas the model is scripted and records its requests,
 * so a test can also show that it was not asked. Where nothing usable comes out, the fallback
 * folder is expected with a note giving the reason.
 */
#include <gtest/gtest.h>

#include "core/providers/CascadingChatModel.h"
#include "core/providers/ProcessCommandRunner.h"
#include "core/stages/ClassifyStage.h"
#include "core/stages/ScriptedChatModel.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/Json.h"
#include "support/TempDir.h"

using namespace mirelo;
using mirelo::testing::ScriptedChatModel;
using platform::foundation::FileIO;
using platform::foundation::Iso8601;
using platform::foundation::Json;
using platform::foundation::JsonText;
using platform::foundation::Url;
using platform::foundation::Uuid;
using Destination = RoutingConfig::Destination;

namespace {

// The script text is one argument to sh -c, so pipes, quotes and exit codes work as in a shell.
ExternalCommand shell(std::string script, std::int64_t timeoutSeconds = 20) {
    ExternalCommand command;
    command.executable = "/bin/sh";
    command.arguments = {"-c", std::move(script)};
    command.timeoutSeconds = timeoutSeconds;
    return command;
}

// Leaves the second member, the primary case, unset. Expectations that need one, or that have no
// note, spell out RoutingDecision instead.
RoutingDecision decision(std::string destination, double confidence, std::string note) {
    return RoutingDecision{std::move(destination), std::nullopt, confidence, std::move(note)};
}

class ClassifyStageTest : public ::testing::Test {
protected:
    // The members below are already initialized when this body runs, so dir and notePath can be
    // used. The word "weather" in the note and "Weekly" in the title serve as keyword hits in
    // later tests.
    ClassifyStageTest() {
        context.recording.id = *Uuid::parse("1A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B7C8D");
        context.recording.audioURL = Url::fileURL(dir / "call.m4a");
        context.recording.startedAt = *Iso8601::parse("2025-03-04T09:05:00Z");
        context.recording.title = "Weekly call";
        context.scratchDir = Url::fileURL(dir.path(), true);
        context.transcriptURL = Url::fileURL(notePath);
        FileIO::write(notePath, "---\ntitle: \"Weekly call\"\n---\n\n## Transcript\n\nWe talked about the weather.\n");
    }

    void writeNote(const std::string& text) { FileIO::write(notePath, text); }

    // Hands over the model as it is at this moment, so a test that wants another reply must assign
    // model before calling.
    ClassifyStage stage(RoutingConfig routing, std::vector<Destination> destinations = {}) {
        return ClassifyStage(model, dir.path(), std::move(routing), std::move(destinations),
                             std::make_shared<ProcessCommandRunner>());
    }
    ClassifyStage automatic(std::vector<Destination> destinations) { return stage(RoutingConfig{}, std::move(destinations)); }

    // The context is shared by all calls in a test, so a decision remains there until a later run
    // replaces it. The "(none)" value, with a confidence of -1, appears only if no decision was
    // ever set.
    RoutingDecision classify(ClassifyStage stage) {
        stage.run(context, {});
        return context.routing.value_or(decision("(none)", -1, "no decision"));
    }

    static RoutingConfig scriptMode(ExternalCommand script) {
        RoutingConfig routing;
        routing.mode = RoutingConfig::Mode::script;
        routing.script = std::move(script);
        return routing;
    }

    mirelo::testing::TempDir dir;
    // Relies on dir being declared first. The zoom in the file name matters too: it is matched as
    // a keyword when the recording has no title.
    std::filesystem::path notePath = dir / "2025-03-04-0905-zoom.md";
    PipelineContext context;
    // An empty destination by default, so a test that reaches the model by accident ends in the
    // fallback and not in a folder that looks right.
    std::shared_ptr<ScriptedChatModel> model = ScriptedChatModel::replying(R"({"destination":"","confidence":0})");
};

// Mode off and a working script would each give another folder, yet the forced one is returned as
// it stands, with full confidence.
TEST_F(ClassifyStageTest, AForcedDestinationWinsOverEveryMode) {
    context.forcedDestination = "Sessions/Standup/";
    RoutingConfig off;
    off.mode = RoutingConfig::Mode::off;
    EXPECT_EQ(classify(stage(off)), decision("Sessions/Standup/", 1.0, "session destination"));
    EXPECT_EQ(classify(stage(scriptMode(shell("echo Clients/Acme")))),
              decision("Sessions/Standup/", 1.0, "session destination"));

    // An empty string counts as no forced destination, so the mode decides again.
    context.forcedDestination = "";
    EXPECT_EQ(classify(stage(off)), decision("mirelo/", 1.0, "sorting off \u2014 fixed folder"));
}

TEST_F(ClassifyStageTest, ModeOffUsesTheFallback) {
    RoutingConfig off;
    off.mode = RoutingConfig::Mode::off;
    off.fallback = "Inbox/";
    // "weather" is in the default note and would match; with sorting off the keywords are not
    // looked at.
    EXPECT_EQ(classify(stage(off, {{"Clients/Acme/", {"weather"}}})), decision("Inbox/", 1.0, "sorting off \u2014 fixed folder"));
    EXPECT_TRUE(model->requests().empty());
}

TEST_F(ClassifyStageTest, WithoutANoteTheEarlierDecisionStays) {
    context.transcriptURL.reset();
    context.routing = decision("External/", 0.9, "from a stage");
    // The result is ignored because the point is what stays in the context: with neither a
    // transcript nor a summary, the stage leaves the earlier decision alone.
    classify(automatic({{"Clients/Acme/", {"weather"}}}));
    EXPECT_EQ(context.routing, decision("External/", 0.9, "from a stage"));
}

TEST_F(ClassifyStageTest, TheSummaryFileStandsInForAMissingTranscript) {
    context.transcriptURL.reset();
    const auto summary = dir / "summary.md";
    FileIO::write(summary, "Budget talk with the finance people.");
    context.summaryURL = Url::fileURL(summary);
    // One hit in the text gives 0.7 + 0.1. The sum is spelled out because in doubles it lands just
    // below 0.8, and an exact comparison with 0.8 would fail.
    EXPECT_EQ(classify(automatic({{"Finance/", {"finance"}}})), decision("Finance/", 0.7 + 0.1, "rails: matched finance"));
}

TEST_F(ClassifyStageTest, TheRoutingScriptAnswers) {
    struct Case {
        std::string script;
        RoutingDecision expected;
    };
    // A script that yields nothing usable gives the fallback folder with confidence 0, unlike mode
    // off, which gives the same folder with 1.
    const auto none = decision("mirelo/", 0.0, "sort script gave no destination");
    // Output is trimmed and gets a closing slash, so "Clients/Acme" becomes "Clients/Acme/". Of a
    // JSON answer only the destination is used: its confidence of 0.2 and its note are replaced.
    // Absolute paths and any ".." part are refused, the word "handled" in either case names no
    // folder, and a non-zero exit discards output that would otherwise do.
    const Case cases[] = {
        {"echo Clients/Acme", decision("Clients/Acme/", 1.0, "sorted by script")},
        {"printf '  Clients/Acme/\\n\\n'", decision("Clients/Acme/", 1.0, "sorted by script")},
        {R"(echo '{"destination":"Clients/Acme/","confidence":0.2,"note":"mine"}')",
         decision("Clients/Acme/", 1.0, "sorted by script")},
        // A JSON object that does not read is taken as the folder, braces and all.
        {"echo '{oops}'", decision("{oops}/", 1.0, "sorted by script")},
        {"echo /etc", none},
        {"echo ../x", none},
        {"echo Clients/../../x", none},
        {R"(echo '{"destination":"/etc"}')", none},
        {R"(echo '{"destination":""}')", none},
        {"true", none},
        {"echo handled", none},
        {"echo HANDLED", none},
        {"echo Clients/Acme; exit 1", none},
        {"sleep 30", none},
    };
    for (const auto& c : cases) {
        ExternalCommand script = shell(c.script);
        if (c.script.starts_with("sleep")) script.timeoutSeconds = 0;  // times out at once
        EXPECT_EQ(classify(stage(scriptMode(script))), c.expected) << c.script;
    }
}

TEST_F(ClassifyStageTest, TheRoutingScriptGetsTheContextAndItsValuesAsData) {
    const auto marker = dir / "pwned";
    // A title with spaces, quotes and a command substitution. If the shell ever evaluated it,
    // touch would create the marker file.
    context.recording.title = "Acme $(touch " + marker.string() + ") 'q'";
    const auto seen = dir / "seen";
    // The placeholders stand unquoted in the script, and printf prints one line per argument. A
    // title split at its spaces would therefore give more than the three lines expected below. The
    // cat stores what arrives on standard input, which is the context as JSON.
    ExternalCommand script = shell("printf '%s\\n' ${title} \"$MIRELO_TITLE\" ${knowledgeRoot} > " + seen.string() +
                                   "; cat > " + (dir / "stdin.json").string() + "; echo Clients");
    EXPECT_EQ(classify(stage(scriptMode(script))), decision("Clients/", 1.0, "sorted by script"));

    EXPECT_FALSE(std::filesystem::exists(marker));
    const std::string title = *context.recording.title;
    // The first line comes from the placeholder and the second from the environment variable; both
    // must carry the title unchanged.
    EXPECT_EQ(FileIO::read(seen), title + "\n" + title + "\n" + dir.path().string() + "\n");
    const Json input = JsonText::parse(FileIO::read(dir / "stdin.json"));
    EXPECT_EQ(input.at("recording").at("title"), title);
    EXPECT_EQ(input.at("transcriptURL"), context.transcriptURL->absoluteString());
}

TEST_F(ClassifyStageTest, ScriptModeWithoutARunnerOrScriptFallsBack) {
    RoutingConfig withoutScript;
    withoutScript.mode = RoutingConfig::Mode::script;
    EXPECT_EQ(classify(stage(withoutScript)), decision("mirelo/", 0.0, "sort script gave no destination"));
    // Here the script is fine but there is nothing to run it with; the outcome is the same as for
    // a missing script.
    ClassifyStage noRunner(model, dir.path(), scriptMode(shell("echo Clients")), {}, nullptr);
    EXPECT_EQ(classify(noRunner), decision("mirelo/", 0.0, "sort script gave no destination"));
}

TEST_F(ClassifyStageTest, KeywordRules) {
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::string> windowTitles;
        std::vector<Destination> destinations;
        RoutingDecision expected;
    };
    // The confidence is 0.7 plus 0.1 for each keyword hit, or 0.85 plus 0.1 each once a window
    // title matches, capped at 0.98: two title hits would make 1.05 and give 0.98. A keyword found
    // in both the title and the text counts once. The note names the first hit in sorted order, so
    // {"quarterly review", "acme"} reports acme. In the second case "weekly" does hit, through the
    // recording's title, and still loses to the window title.
    const Case cases[] = {
        {"two hits in the text",
         "Acme asked for the Quarterly Review slides.",
         {},
         {{"Clients/Acme/", {"quarterly review", "acme"}}},
         decision("Clients/Acme/", 0.7 + 0.1 * 2, "rails: matched acme")},
        {"a window title hit beats a hit in the text",
         "nothing here",
         {"Zoom - Acme"},
         {{"Other/", {"weekly"}}, {"Clients/Acme/", {"acme"}}},
         decision("Clients/Acme/", 0.85 + 0.1, "meeting title: matched acme")},
        {"five hits are capped",
         "alpha bravo charlie delta"
         " echoes",
         {"alpha"},
         {{"Greek/", {"alpha", "bravo", "charlie", "delta", "echo"}}},
         decision("Greek/", 0.98, "meeting title: matched alpha")},
        {"one configured keyword is enough",
         "The roadmap again.",
         {},
         {{"Product/", {"roadmap"}}},
         decision("Product/", 0.7 + 0.1, "rails: matched roadmap")},
        {"a phrase is enough",
         "We did the sprint review.",
         {},
         {{"Team/", {"sprint review", "retro"}}},
         decision("Team/", 0.7 + 0.1, "rails: matched sprint review")},
        {"both with window hits: more hits win",
         "acme beta gamma",
         {"acme beta gamma"},
         {{"One/", {"acme"}}, {"Two/", {"beta", "gamma"}}},
         decision("Two/", 0.98, "meeting title: matched beta")},
        {"both with window hits: equal hits keep the listed order",
         "acme beta",
         {"acme beta"},
         {{"One/", {"acme"}}, {"Two/", {"beta"}}},
         decision("One/", 0.85 + 0.1, "meeting title: matched acme")},
        {"the leader has more hits",
         "acme beta gamma",
         {},
         {{"One/", {"acme", "zzzz"}}, {"Two/", {"beta", "gamma"}}, {"Three/", {"acme"}}},
         decision("Two/", 0.7 + 0.1 * 2, "rails: matched beta")},
        {"hits order by composed text",
         "Zulu and \u00c9cole and ecole",
         {},
         {{"School/", {"zulu", "E\u0301cole", "ecole"}}},
         decision("School/", 0.98, "rails: matched ecole")},
    };
    for (const auto& c : cases) {
        // Note and window titles are both replaced for each case, so nothing carries over from the
        // one before.
        writeNote(c.content);
        context.recording.windowTitles = c.windowTitles;
        EXPECT_EQ(classify(automatic(c.destinations)), c.expected) << c.name;
    }
    // Each case has to be settled by the keywords alone.
    EXPECT_TRUE(model->requests().empty());
}

// The note does contain "api", but three letters are too few to count, whereas four-letter
// keywords such as "acme" do match elsewhere.
TEST_F(ClassifyStageTest, ShortKeywordsNeverMatch) {
    writeNote("The api is down.");
    model = ScriptedChatModel::replying(R"({"destination":"","confidence":0})");
    EXPECT_EQ(classify(automatic({{"Eng/", {"api"}}})), decision("mirelo/", 0.0, "no clear match"));
    // Without a hit the model is asked among all destinations.
    ASSERT_EQ(model->requests().size(), 1u);
    // The short keyword is still shown to the model, which may make use of it.
    EXPECT_NE(model->requests()[0].user.find("  - Eng/ \u2014 api\n"), std::string::npos);
}

TEST_F(ClassifyStageTest, TheTitleOrTheNotesNameIsPartOfTheHaystack) {
    // With the note empty, a hit can only come from the recording's title.
    writeNote("");
    context.recording.title = "Acme kickoff";
    EXPECT_EQ(classify(automatic({{"Clients/Acme/", {"acme"}}})), decision("Clients/Acme/", 0.7 + 0.1, "rails: matched acme"));
    // Without a title the note's file name takes its place, here the one ending in "-zoom".
    context.recording.title.reset();
    EXPECT_EQ(classify(automatic({{"Zoom/", {"zoom"}}})), decision("Zoom/", 0.7 + 0.1, "rails: matched zoom"));
    // An unreadable note is empty text; the name still counts.
    context.transcriptURL = Url::fileURL(dir / "missing-zoom.md");
    EXPECT_EQ(classify(automatic({{"Zoom/", {"zoom"}}})), decision("Zoom/", 0.7 + 0.1, "rails: matched zoom"));
}

TEST_F(ClassifyStageTest, ATieGoesToTheModelAmongTheTiedCandidates) {
    // Gives One/ and Two/ two hits each, so neither leads.
    writeNote("acme beta gamma delta");
    model = ScriptedChatModel::replying(R"({"destination":"Two/","confidence":0.9,"note":"fits","primary_case":"X-1"})");
    // Three/ has no hit and is left out of the question. The entry with an empty path is left out
    // as well, although its keyword matches.
    const std::vector<Destination> destinations = {
        {"One/", {"acme", "beta"}}, {"Two/", {"gamma", "delta"}}, {"Three/", {"nothing"}}, {"", {"acme"}}};
    const RoutingDecision expected{"Two/", "X-1", 0.9, "fits"};
    EXPECT_EQ(classify(automatic(destinations)), expected);

    const auto requests = model->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].system, ClassifyStage::systemPrompt);
    EXPECT_TRUE(requests[0].jsonFormat);
    EXPECT_EQ(requests[0].maxTokens, 1024);
    // Compared in full, so the wording, the order of the candidates and the blank lines are all
    // fixed here.
    EXPECT_EQ(requests[0].user,
              "ALLOWED destinations (path \u2014 keywords):\n"
              "  - One/ \u2014 acme, beta\n"
              "  - Two/ \u2014 gamma, delta\n"
              "\nTRANSCRIPT:\nacme beta gamma delta\n\nReturn the JSON decision now.");
}

TEST_F(ClassifyStageTest, WeakHitsGoToTheModelAmongTheScored) {
    writeNote("acme and beta");
    model = ScriptedChatModel::replying(R"({"destination":"One/","confidence":0.6})");
    // One/ and Two/ each match one of two single-word keywords, which is too weak to decide
    // without the model. One hit is enough only for a lone keyword or a phrase. Three/ scores
    // nothing and is not offered.
    EXPECT_EQ(classify(automatic({{"One/", {"acme", "xxxx"}}, {"Two/", {"beta", "yyyy"}}, {"Three/", {"zzzz", "wwww"}}})),
              (RoutingDecision{"One/", std::nullopt, 0.6, std::nullopt}));
    const std::string user = model->requests().at(0).user;
    EXPECT_NE(user.find("  - One/"), std::string::npos);
    EXPECT_NE(user.find("  - Two/"), std::string::npos);
    EXPECT_EQ(user.find("  - Three/"), std::string::npos);
}

TEST_F(ClassifyStageTest, TheModelSeesAtMost12000Characters) {
    writeNote(std::string(12000, 'x') + "TAIL");
    classify(automatic({{"One/", {"zzzz"}}}));
    const std::string user = model->requests().at(0).user;
    // The cut text runs straight into the closing instruction, so all 12000 characters are kept
    // and nothing is put in place of the rest.
    EXPECT_NE(user.find(std::string(12000, 'x') + "\n\nReturn the JSON decision now."), std::string::npos);
    EXPECT_EQ(user.find("TAIL"), std::string::npos);
}

TEST_F(ClassifyStageTest, TheModelsAnswerIsChecked) {
    struct Case {
        std::string reply;
        double threshold;
        RoutingDecision expected;
    };
    // The path must equal a listed one, including case: "one/" is turned down, though the model's
    // 0.9 is still reported. A confidence equal to the threshold passes. A missing one is compared
    // as 0, so it fails against 0.55 but passes a threshold of 0, and then stays unset in the
    // decision.
    const Case cases[] = {
        {R"({"destination":"Elsewhere/","confidence":0.9})", 0.55, decision("mirelo/", 0.9, "no clear match")},
        {R"({"destination":"one/","confidence":0.9})", 0.55, decision("mirelo/", 0.9, "no clear match")},
        {R"({"destination":""})", 0.55, decision("mirelo/", 0.0, "no clear match")},
        {R"({"destination":"One/","confidence":0.5})", 0.55, decision("mirelo/", 0.5, "below confidence threshold")},
        {R"({"destination":"One/","confidence":0.55})", 0.55, {"One/", std::nullopt, 0.55, std::nullopt}},
        {R"({"destination":"One/"})", 0.55, decision("mirelo/", 0.0, "below confidence threshold")},
        {R"({"destination":"One/","note":"sure"})", 0.0, {"One/", std::nullopt, std::nullopt, "sure"}},
    };
    writeNote("nothing matches");
    for (const auto& c : cases) {
        // Assigned before stage() is called, since that call passes on the current model.
        model = ScriptedChatModel::replying(c.reply);
        RoutingConfig routing;
        routing.confidenceThreshold = c.threshold;
        EXPECT_EQ(classify(stage(routing, {{"One/", {"zzzz"}}, {"Two/", {"yyyy"}}})), c.expected) << c.reply;
    }
}

TEST_F(ClassifyStageTest, AFailingModelLeadsToTheFallback) {
    writeNote("nothing matches");
    model = ScriptedChatModel::failing("server gone");
    EXPECT_EQ(classify(automatic({{"One/", {"zzzz"}}})), decision("mirelo/", 0.0, "model unavailable (server gone)"));

    // Prose in place of JSON is handled like a failed call. The text in the brackets comes from
    // the parser, so only the start of the note is checked.
    model = ScriptedChatModel::replying("I think One/ fits.");
    const auto decided = classify(automatic({{"One/", {"zzzz"}}}));
    EXPECT_EQ(decided.destination, "mirelo/");
    EXPECT_EQ(decided.confidence, 0.0);
    EXPECT_TRUE(decided.note->starts_with("model unavailable (")) << *decided.note;

    // A cascade in which every model fails answers with an empty destination.
    auto cascade = std::make_shared<CascadingChatModel>(CascadingChatModel::Models{ScriptedChatModel::failing("a")});
    // No runner is needed, as the default configuration does not call a script.
    ClassifyStage withCascade(cascade, dir.path(), RoutingConfig{}, {{"One/", {"zzzz"}}}, nullptr);
    EXPECT_EQ(classify(withCascade), decision("mirelo/", 0.0, "model unavailable (a)"));
    // A blank reply through the cascade ends as "no clear match" and not as an unavailable model,
    // so no parse error comes of it.
    auto silent = std::make_shared<CascadingChatModel>(
        CascadingChatModel::Models{ScriptedChatModel::replying("  ")});
    ClassifyStage withSilent(silent, dir.path(), RoutingConfig{}, {{"One/", {"zzzz"}}}, nullptr);
    EXPECT_EQ(classify(withSilent), decision("mirelo/", 0.0, "no clear match"));
}

TEST_F(ClassifyStageTest, NoDestinationsNeedNoModel) {
    EXPECT_EQ(classify(automatic({})), decision("mirelo/", 0.0, "no destinations configured"));
    // A destination without a path does not count as configured, even though its keyword is in the
    // note.
    EXPECT_EQ(classify(automatic({{"", {"weather"}}})), decision("mirelo/", 0.0, "no destinations configured"));
    EXPECT_TRUE(model->requests().empty());
}

// Only the root folder is set, so the remaining values show what the stage takes from untouched
// settings: the default routing and no destinations.
TEST(ClassifyStageConfig, BuildsFromTheSettings) {
    AppConfig config;
    config.destinations.knowledgeRoot = "/srv/notes";
    const ClassifyStage stage(config);
    EXPECT_EQ(stage.id(), StageID::classify);
    EXPECT_EQ(stage.knowledgeRoot(), "/srv/notes");
    EXPECT_EQ(stage.routing(), RoutingConfig::defaultConfig());
    EXPECT_TRUE(stage.destinations().empty());
}

}  // namespace
