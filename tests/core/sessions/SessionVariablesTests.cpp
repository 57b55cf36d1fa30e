/*
 * Checks the variables that a session, its profile and its files yield for command templates, and
 * then their use in a real shell command. Most tests pass a Berlin calendar so that the results
 * don't depend on the machine's time zone; one sets TZ and relies on the default calendar instead.
 * Times in the variables are UTC, while the day in the slug is local. The last test carries the
 * variables through TemplateEngine and ProcessCommandRunner to show that a hostile-looking label
 * stays text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/providers/ProcessCommandRunner.h"
#include "core/providers/TemplateEngine.h"
#include "core/sessions/SessionVariables.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Iso8601.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

using namespace mirelo;
using platform::foundation::Calendar;
using platform::foundation::Date;
using platform::foundation::DateFormatter;
using platform::foundation::FileIO;
using platform::foundation::Iso8601;
using platform::foundation::Uuid;
using Variables = std::map<std::string, std::string>;

namespace {

// Berlin is one hour ahead of UTC in early March, so 10:30 local appears as 09:30Z in the
// expectations.
const Calendar berlin("Europe/Berlin");

SessionProfile weeklySync() {
    return SessionProfile{"weekly-sync", "Weekly Sync", "Meetings/", 3600, std::nullopt, std::nullopt};
}

// Reads the wall-clock text in the calendar's zone, so the same text gives different instants for
// different calendars. The text must match the pattern, as the result is dereferenced unchecked.
ActiveSession startedLocally(const char* local, std::optional<std::string> label, const Calendar& calendar = berlin) {
    return ActiveSession("weekly-sync", *DateFormatter::parse(local, "yyyy-MM-dd HH:mm:ss", calendar.timeZone()),
                         std::move(label));
}

// Slugs are the local day, a hyphen and the lower-cased label, with each run of other characters
// turned into one hyphen and none left at the ends of the label part. "Q3 Planning: Kick-off!"
// becomes "q3-planning-kick-off": the colon and space merge, and the final "!" leaves nothing.
TEST(SessionVariables, SlugTable) {
    struct Case {
        std::optional<std::string> label;
        std::string slug;
    };
    const Case cases[] = {
        {"Q3 Planning: Kick-off!", "2025-03-04-q3-planning-kick-off"},
        {std::nullopt, "2025-03-04-weekly-sync"},
        {"", "2025-03-04-weekly-sync"},
        {"???", "2025-03-04-"},
        {"Café Ünïcode 2", "2025-03-04-café-ünïcode-2"},
        {"Cafe\u0301 decomposed", "2025-03-04-cafe\u0301-decomposed"},
        {"Планёрка — 東京 Ⅻ", "2025-03-04-планёрка-東京-ⅻ"},
        {"--a  b--", "2025-03-04-a-b"},
        {"emoji 🎉 party", "2025-03-04-emoji-party"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SessionVariables::variables(startedLocally("2025-03-04 09:30:00", c.label), weeklySync(),
                                              std::nullopt, {}, {}, berlin)
                      .at("slug"),
                  c.slug)
            << c.label.value_or("(none)");
}

TEST(SessionVariables, AnEndedSessionWithFiles) {
    ActiveSession session = startedLocally("2025-03-04 10:30:00", "Q3 Planning: Kick-off!");
    // Only the number of recordings reaches the variables, so random ids do no harm here.
    session.recordingIDs = {Uuid::random(), Uuid::random()};
    // 5400.6 seconds after 09:30:00Z is 11:00:00.6, which must appear as 11:00:00Z with the
    // fraction cut.
    session.endedAt = session.startedAt.adding(5400.6);
    session.endReason = ActiveSession::EndReason::idle;
    const Variables variables = SessionVariables::variables(
        session, weeklySync(), std::filesystem::path("/data/sessions/q3"),
        {"/notes/a.md", "/notes/b.md", "/notes/c.md"}, {"/audio/a.m4a"}, berlin);
    // The whole map is compared, so an extra or missing variable fails too. Several files are
    // joined by line breaks in the order given.
    EXPECT_EQ(variables, (Variables{
                             {"sessionID", "weekly-sync"},
                             {"sessionName", "Weekly Sync"},
                             {"sessionLabel", "Q3 Planning: Kick-off!"},
                             {"startedAt", "2025-03-04T09:30:00Z"},
                             {"endedAt", "2025-03-04T11:00:00Z"},
                             {"endReason", "idle"},
                             {"recordingCount", "2"},
                             {"sessionDir", "/data/sessions/q3"},
                             {"transcriptFiles", "/notes/a.md\n/notes/b.md\n/notes/c.md"},
                             {"audio", "/audio/a.m4a"},
                             {"slug", "2025-03-04-q3-planning-kick-off"},
                         }));
}

TEST(SessionVariables, ARunningSessionHasNoEndAndNoFolder) {
    const Variables variables =
        SessionVariables::variables(startedLocally("2025-03-04 10:30:00", std::nullopt), weeklySync(), std::nullopt,
                                    {}, {}, berlin);
    // These two keys are left out altogether, while the other values without content are present
    // as empty strings.
    EXPECT_FALSE(variables.contains("endedAt"));
    EXPECT_FALSE(variables.contains("sessionDir"));
    EXPECT_EQ(variables.at("endReason"), "");
    EXPECT_EQ(variables.at("sessionLabel"), "");
    EXPECT_EQ(variables.at("transcriptFiles"), "");
    EXPECT_EQ(variables.at("audio"), "");
    EXPECT_EQ(variables.at("recordingCount"), "0");
    // Nine is the eleven variables of the ended session less endedAt and sessionDir.
    EXPECT_EQ(variables.size(), 9u);
}

TEST(SessionVariables, TheSlugHasTheLocalDayAndStartedAtTheUtcOne) {
    // Must be set before Calendar::current() below, which is to pick up this zone.
    mirelo::testing::ScopedEnv zone("TZ", "America/Los_Angeles");
    const ActiveSession session = startedLocally("2025-03-04 23:30:00", "Late", Calendar::current());
    // No calendar is passed, so the slug's day comes from the default one. At eight hours behind
    // UTC, 23:30 on the 4th is 07:30Z on the 5th.
    const Variables variables = SessionVariables::variables(session, weeklySync(), std::nullopt, {}, {});
    EXPECT_EQ(variables.at("startedAt"), "2025-03-05T07:30:00Z");
    EXPECT_EQ(variables.at("slug"), "2025-03-04-late");
}

TEST(SessionVariables, AShellEndCommandKeepsTheLabelAsText) {
    mirelo::testing::TempDir dir;
    // Holds a command substitution, backticks and a lone single quote, each of which would change
    // the script if pasted in unquoted.
    ActiveSession session = startedLocally("2025-03-04 10:30:00", "$(touch x) `id` it's");
    session.endedAt = session.startedAt.adding(60);
    session.endReason = ActiveSession::EndReason::explicit_;
    ExternalCommand command;
    command.executable = "/bin/sh";
    // The placeholders stand unquoted in the script. printf repeats its format for each argument,
    // so a label split at its spaces would spread over several lines of the args file.
    command.arguments = {"-c", "printf '%s\\n' ${sessionLabel} ${slug} ${endReason} > args; "
                               "printf '%s' \"$MIRELO_SESSIONLABEL\" > env",
                         "${sessionLabel}"};
    // The script's relative paths, and the x that a run label would touch, all land in this
    // folder.
    command.workingDirectory = dir.path().string();
    // The second way to hand over the label: the template is filled in the environment value, and
    // the script reads it as a quoted shell variable.
    command.environment = {{"MIRELO_SESSIONLABEL", "${sessionLabel}"}};
    command.timeoutSeconds = 20;
    const auto resolved = TemplateEngine::resolve(
        command, SessionVariables::variables(session, weeklySync(), std::nullopt, {}, {}, berlin));
    // An argument behind the script isn't parsed by the shell, so it must arrive without added
    // quoting.
    EXPECT_EQ(resolved.arguments.back(), "$(touch x) `id` it's") << "after the script: plain data";

    const CommandResult result = ProcessCommandRunner().run(resolved, std::nullopt);
    ASSERT_EQ(result.exitCode, 0) << result.stderrString();
    // One line for each placeholder proves that the label stayed a single argument. Its slug shows
    // the runs of punctuation as single hyphens, and explicit_ is written without the underscore.
    EXPECT_EQ(FileIO::read(dir / "args"), "$(touch x) `id` it's\n2025-03-04-touch-x-id-it-s\nexplicit\n");
    EXPECT_EQ(FileIO::read(dir / "env"), "$(touch x) `id` it's");
    EXPECT_FALSE(std::filesystem::exists(dir / "x")) << "the label ran as a command";
}

}  // namespace
