/*
 * Pins how a pipeline context becomes a map of named text values, and how those values are put
 * into the texts of an external command. The first tests build a context through one shared helper
 * and check the map made from it. The later ones hand their own small maps to the substitution and
 * resolving calls, so a failure there does not come from the context. The last test goes further
 * and runs a resolved bash command, to see that the shell hands the value back unchanged.
 */
#include <gtest/gtest.h>

#include "core/providers/ProcessCommandRunner.h"
#include "core/providers/TemplateEngine.h"
#include "platform/foundation/Iso8601.h"
#include "support/TempDir.h"

using namespace mirelo;
using platform::foundation::Date;
using platform::foundation::Iso8601;
using platform::foundation::Url;
using platform::foundation::Uuid;

namespace {

// The parse results are dereferenced unchecked, so these literals must stay valid. The recording
// ends 59.5 seconds after it starts, which puts the duration exactly on a rounding half, and the
// transcript, summary, archive and routing are left unset for the tests to fill in.
PipelineContext sampleContext() {
    PipelineContext context;
    context.recording.id = *Uuid::parse("1A2B3C4D-0000-4000-8000-000000000001");
    context.recording.audioURL = Url::fileURL("/rec/Call with Ana.caf");
    context.recording.startedAt = *Iso8601::parse("2025-03-04T08:15:00Z");
    context.recording.endedAt = context.recording.startedAt.adding(59.5);
    context.recording.activeApp = ActiveAppContext{"Zoom", "us.zoom.xos", context.recording.startedAt};
    context.scratchDir = Url::fileURL("/scratch/2025-03-04-091500-1A2B3C4D", true);
    return context;
}

TEST(TemplateEngine, VariablesOfAFreshContext) {
    const auto variables = TemplateEngine::variables(sampleContext());
    // The whole map is compared, so a variable added, dropped or renamed fails here. Unset members
    // appear with an empty value instead of being absent; a name missing from the map would stay
    // in a command as its raw placeholder. Without an archive, archivedAudioURL falls back to the
    // recording's own audio.
    const TemplateEngine::Variables expected{
        {"audioURL", "/rec/Call with Ana.caf"},
        {"archivedAudioURL", "/rec/Call with Ana.caf"},
        {"transcriptURL", ""},
        {"summaryURL", ""},
        {"activeApp", "Zoom"},
        {"activeAppBundleID", "us.zoom.xos"},
        {"startedAt", "2025-03-04T08:15:00Z"},
        {"durationSeconds", "60"},
        {"scratchDir", "/scratch/2025-03-04-091500-1A2B3C4D"},
        {"routingJSON", ""},
    };
    EXPECT_EQ(variables, expected);
}

TEST(TemplateEngine, VariablesFollowTheContextsLaterMembers) {
    PipelineContext context = sampleContext();
    context.archivedAudioURL = Url::fileURL("/rec/audio-archive.m4a");
    context.transcriptURL = Url::fileURL("/scratch/note.md");
    context.summaryURL = Url::fileURL("/scratch/summary.md");
    context.routing = RoutingDecision{"Clients/Acme", std::nullopt, 0.5, std::nullopt};
    // An app entry that exists but holds no names must give empty texts, just as a missing
    // transcript does.
    context.recording.activeApp = ActiveAppContext{std::nullopt, std::nullopt, context.recording.startedAt};
    // Without an end there is no duration, and the expected text is empty, not "0".
    context.recording.endedAt.reset();

    const auto variables = TemplateEngine::variables(context);
    EXPECT_EQ(variables.at("archivedAudioURL"), "/rec/audio-archive.m4a");
    EXPECT_EQ(variables.at("transcriptURL"), "/scratch/note.md");
    EXPECT_EQ(variables.at("summaryURL"), "/scratch/summary.md");
    // The two unset members of the decision are left out of the JSON, its keys are sorted and the
    // slash is escaped.
    EXPECT_EQ(variables.at("routingJSON"), R"({"confidence":0.5,"destination":"Clients\/Acme"})");
    EXPECT_EQ(variables.at("activeApp"), "");
    EXPECT_EQ(variables.at("activeAppBundleID"), "");
    EXPECT_EQ(variables.at("durationSeconds"), "");
}

TEST(TemplateEngine, DurationsRoundHalvesAwayFromZero) {
    PipelineContext context = sampleContext();
    // Halves move away from zero on both sides: 59.5 gives 60 and -2.5 gives -3. A small negative
    // value such as -0.4 must give "0", with no minus sign left over.
    struct Case {
        double seconds;
        const char* expected;
    } const cases[] = {{59.5, "60"}, {59.49, "59"}, {0.4, "0"}, {-0.4, "0"}, {-2.5, "-3"}, {3600, "3600"}};
    for (const auto& c : cases) {
        context.recording.endedAt = context.recording.startedAt.adding(c.seconds);
        EXPECT_EQ(TemplateEngine::variables(context).at("durationSeconds"), c.expected) << c.seconds;
    }
}

TEST(TemplateEngine, SubstitutesKnownPlaceholdersLiterally) {
    const TemplateEngine::Variables variables{{"transcriptURL", ""}, {"audioURL", "/a b.caf"}, {"x", "${audioURL}"}};
    // A placeholder counts only with its braces closed and its name spelled exactly, case
    // included; anything else stays as typed. In the nested case the inner placeholder is
    // replaced, and the text that results around it is not looked up again.
    struct Case {
        const char* text;
        const char* expected;
    } const cases[] = {
        {"--note=${transcriptURL}", "--note="},
        {"${audioURL}|${audioURL}", "/a b.caf|/a b.caf"},
        {"${unknown} $audioURL ${AUDIOURL} ${audioURL", "${unknown} $audioURL ${AUDIOURL} ${audioURL"},
        {"${${audioURL}}", "${/a b.caf}"},
        // A value is never searched for placeholders itself.
        {"${x}", "${audioURL}"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TemplateEngine::substitute(c.text, variables), c.expected) << c.text;
}

TEST(TemplateEngine, ResolveFillsEveryTextButNamesAndTheTimeOut) {
    ExternalCommand command;
    command.executable = "${scratchDir}/tool";
    command.arguments = {"--in", "${audioURL}", "${missing}"};
    command.workingDirectory = "${scratchDir}";
    // The placeholder stands in both the name and the value of this entry, and only the value may
    // change.
    command.environment = {{"WHERE_${audioURL}", "${audioURL}"}};
    command.timeoutSeconds = 42;
    const TemplateEngine::Variables variables{{"scratchDir", "/s"}, {"audioURL", "/a.caf"}};

    const ExternalCommand resolved = TemplateEngine::resolve(command, variables);
    EXPECT_EQ(resolved.executable, "/s/tool");
    EXPECT_EQ(resolved.arguments, (std::vector<std::string>{"--in", "/a.caf", "${missing}"}));
    EXPECT_EQ(resolved.workingDirectory, "/s");
    EXPECT_EQ(resolved.environment, (std::map<std::string, std::string>{{"WHERE_${audioURL}", "/a.caf"}}));
    EXPECT_EQ(resolved.timeoutSeconds, 42);
}

TEST(TemplateEngine, AShellsScriptGetsItsValuesAsQuotedWords) {
    const TemplateEngine::Variables variables{{"title", "it's $(x)"}};
    using Arguments = std::vector<std::string>;
    // Quoting applies to one argument only: the script word that follows an option group
    // containing c, once further options and "--" are passed over. The operand of -o is not
    // mistaken for a script file, and words after the script stay raw. The shell is recognised by
    // the full last part of its path, so bashful is not bash. A single quote in a value closes the
    // quoted word, adds an escaped quote and opens it again.
    struct Case {
        const char* executable;
        Arguments arguments;
        Arguments expected;
    } const cases[] = {
        {"/bin/bash", {"-c", "echo ${title}", "${title}"}, {"-c", "echo 'it'\\''s $(x)'", "it's $(x)"}},
        {"sh", {"-ec", "echo ${title}"}, {"-ec", "echo 'it'\\''s $(x)'"}},
        {"/usr/bin/zsh", {"-o", "${title}", "-lc", "${title}"}, {"-o", "it's $(x)", "-lc", "'it'\\''s $(x)'"}},
        {"/bin/dash", {"-c", "-x", "${title}"}, {"-c", "-x", "'it'\\''s $(x)'"}},
        {"/bin/bash", {"-c", "--", "${title}"}, {"-c", "--", "'it'\\''s $(x)'"}},
        {"/bin/bash", {"-o", "pipefail", "-c", "${title}"}, {"-o", "pipefail", "-c", "'it'\\''s $(x)'"}},
        // A script file's arguments and a program that is not a shell get values as they are.
        {"/bin/bash", {"script.sh", "-c", "${title}"}, {"script.sh", "-c", "it's $(x)"}},
        {"/usr/bin/python3", {"-c", "${title}"}, {"-c", "it's $(x)"}},
        {"/bin/bashful", {"-c", "${title}"}, {"-c", "it's $(x)"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TemplateEngine::resolveArguments(c.executable, c.arguments, variables), c.expected) << c.executable;

    // An empty value must still be a word of its own, or the arguments after it in a script would
    // move up by one.
    EXPECT_EQ(TemplateEngine::shellQuoted(""), "''");
    EXPECT_EQ(TemplateEngine::environmentName("activeAppBundleID"), "MIRELO_ACTIVEAPPBUNDLEID");
}

TEST(TemplateEngine, ATitleSubstitutedIntoABashScriptStaysText) {
    mirelo::testing::TempDir dir;
    // The title mixes command substitutions, both kinds of quotes, a separator, a pipe and a
    // redirection. Had the shell acted on them, they would leave files in the temporary folder or
    // change the exit code, which the checks below look for.
    const std::string title = "Q3 $(touch " + (dir / "pwned").string() + ") `touch " + (dir / "pwned2").string() +
                              "` 'single' \"double\" ; exit 7 \\ & | > " + (dir / "out").string();
    ExternalCommand command;
    command.executable = "/bin/bash";
    // The placeholder stands bare in the script, so the quotes around the title have to come from
    // resolve. The %s format adds no newline, which lets the output be compared with the title
    // exactly.
    command.arguments = {"-c", "printf '%s' ${title}"};
    const ExternalCommand resolved = TemplateEngine::resolve(command, {{"title", title}});

    ProcessCommandRunner runner;
    const CommandResult result = runner.run(resolved, std::nullopt);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.stdout, title);
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned2"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out"));
}

}  // namespace
