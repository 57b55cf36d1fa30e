// Command text, fresh session ids and the folder rules, without a window.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/settings/CommandText.h"
#include "app/settings/FolderChooser.h"
#include "app/settings/SettingsView.h"
#include "core/config/AppConfig.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

// Sets the executable and arguments only. The other fields keep their defaults, so a line parsed
// without a command to keep can equal the result.
ExternalCommand made(std::string executable, std::vector<std::string> arguments) {
    ExternalCommand command;
    command.executable = std::move(executable);
    command.arguments = std::move(arguments);
    return command;
}

TEST(CommandText, EveryArgumentSurvivesAnEdit) {
    const ExternalCommand stage = made("/bin/bash", {"-c", "echo ${transcriptURL}"});
    // The samples carry what quoting has to preserve: spaces, both kinds of quote, a backslash and
    // a tab. The last has its space in the executable, which would otherwise split into "/opt/my"
    // and "tools/run".
    const std::vector<ExternalCommand> commands = {
        *AppConfig::defaultPipeline().handoffCommand,
        stage,
        made("say", {"two words", "it's", R"(a "quoted" one)", R"(back\slash)", "", "tab\tinside"}),
        made("/opt/my tools/run", {}),
    };
    for (const auto& command : commands) {
        const std::string text = CommandText::text(command);
        EXPECT_EQ(CommandText::command(text), command) << text;
        EXPECT_EQ(CommandText::splitArguments(CommandText::joinArguments(command.arguments)), command.arguments);
    }
    // The default handoff keeps its script one argument.
    const auto handoff = *AppConfig::defaultPipeline().handoffCommand;
    // Had the script lost its quoting, its spaces would split it and the count would grow.
    EXPECT_EQ(CommandText::command(CommandText::text(handoff))->arguments.size(), handoff.arguments.size());
    // Only the argument that needs quoting gets it; plain words such as -c stay bare.
    EXPECT_EQ(CommandText::text(stage), "/bin/bash -c 'echo ${transcriptURL}'");
}

TEST(CommandText, ReadsTypedLines) {
    struct Case {
        std::string text;
        std::optional<ExternalCommand> command;
    };
    const Case cases[] = {
        {"", std::nullopt},
        {"     ", std::nullopt},
        {"  say  hello   world ", made("say", {"hello", "world"})},
        {"say hello\tworld", made("say", {"hello\tworld"})},
        {R"(say "hello world" 'it''s' a\ b)", made("say", {"hello world", "its", "a b"})},
        {R"(say "a \"b\" \\ c")", made("say", {R"(a "b" \ c)"})},
        {"say '' end", made("say", {"", "end"})},
        {"say 'unclosed text", made("say", {"unclosed text"})},
    };
    for (const auto& c : cases) EXPECT_EQ(CommandText::command(c.text), c.command) << c.text;
    EXPECT_EQ(CommandText::text(std::nullopt), "");
}

TEST(CommandText, AnEditedCommandGetsTheNewDefaultsOrKeepsWhatIsAsked) {
    // Every kept value differs from what a fresh command gets, so the two outcomes cannot be
    // confused: 120 seconds here against 600.
    ExternalCommand kept = made("old", {"x"});
    kept.workingDirectory = "/srv";
    kept.environment = {{"A", "1"}};
    kept.timeoutSeconds = 120;
    const auto fresh = CommandText::command("run now");
    EXPECT_EQ(fresh->workingDirectory, std::nullopt);
    EXPECT_TRUE(fresh->environment.empty());
    EXPECT_EQ(fresh->timeoutSeconds, 600);
    // The typed line replaces the executable and arguments as a whole, so "x" is gone, while
    // directory, environment and timeout come from the kept command.
    const auto edited = CommandText::command("run now", kept);
    EXPECT_EQ(edited->executable, "run");
    EXPECT_EQ(edited->arguments, std::vector<std::string>{"now"});
    EXPECT_EQ(edited->workingDirectory, "/srv");
    EXPECT_EQ(edited->environment, kept.environment);
    EXPECT_EQ(edited->timeoutSeconds, 120);
}

TEST(FreshSessionID, TakesTheFirstFreeNumber) {
    auto profiles = [](std::vector<std::string> ids) {
        std::vector<SessionProfile> list;
        for (auto& id : ids) {
            SessionProfile profile;
            profile.id = id;
            list.push_back(profile);
        }
        return list;
    };
    EXPECT_EQ(SettingsView::freshSessionID({}), "session-1");
    // The gap is filled: 1 is taken and 2 is free, so 3 is never reached.
    EXPECT_EQ(SettingsView::freshSessionID(profiles({"session-1", "session-3"})), "session-2");
    // Ids are compared exactly. A capital S or a leading zero makes another id, so number 1 is
    // still free.
    EXPECT_EQ(SettingsView::freshSessionID(profiles({"Session-1", "session-01"})), "session-1");
    // The order of the list plays no part: 1 and 2 are both found taken, and "standup" takes no
    // number.
    EXPECT_EQ(SettingsView::freshSessionID(profiles({"session-2", "session-1", "standup"})), "session-3");
}

TEST(SessionFolder, OnlyFoldersInsideTheRootAreTaken) {
    const std::string root = "/home/ann/Notes";
    struct Case {
        std::string picked;
        std::optional<std::string> relative;
    };
    // A folder inside comes back relative with one closing slash, whether or not it was picked
    // with one. The root itself is accepted, unlike a folder outside, which gives nullopt.
    // "NotesX" and "Notes Archive" share the root's leading characters only, so the match has to
    // end at a path separator.
    const Case cases[] = {
        {"/home/ann/Notes/Clients/Acme", "Clients/Acme/"},
        {"/home/ann/Notes/Clients/Acme/", "Clients/Acme/"},
        {"/home/ann/Notes", ""},
        {"/home/ann/Notes Archive", std::nullopt},
        {"/home/ann/NotesX/a", std::nullopt},
        {"/home/ann/Other", std::nullopt},
        {"/home/ann", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(FolderChooser::folderInside(c.picked, root), c.relative) << c.picked;
    // This root already ends in its separator; adding another before comparing would look for "//"
    // and match nothing.
    EXPECT_EQ(FolderChooser::folderInside("/srv/x", "/"), "srv/x/");
    EXPECT_EQ(FolderChooser::folderInside("/", "/"), "");
    // The path is tidied by its text: "." drops out, "sub" and ".." cancel, and the closing slash
    // goes.
    EXPECT_EQ(FolderChooser::rootPath("/home/ann/Notes/./sub/../"), "/home/ann/Notes");
}

TEST(LibraryFolder, ACloudDriveRootGetsTheMireloFolderMadeAnOrdinaryFolderStaysAsPicked) {
    // Passed as the home folder, so the cloud locations are looked for below it and not in the
    // real home.
    testing::TempDir home;
    const auto cloud = home / "Library/Mobile Documents/com~apple~CloudDocs";
    const auto provider = home / "Library/CloudStorage/Dropbox";
    const auto plain = home / "Documents";
    for (const auto& folder : {cloud, provider, plain}) std::filesystem::create_directories(folder);

    EXPECT_EQ(FolderChooser::libraryFolderFor(cloud, home.path().string()), (cloud / "Mirelo").string());
    // The call makes the folder itself; only its parents were created above.
    EXPECT_TRUE(std::filesystem::is_directory(cloud / "Mirelo"));
    EXPECT_EQ(FolderChooser::libraryFolderFor(provider, home.path().string()), (provider / "Mirelo").string());
    EXPECT_EQ(FolderChooser::libraryFolderFor(plain, home.path().string()), plain.string());
    // An ordinary folder is left without a trace of the call.
    EXPECT_FALSE(std::filesystem::exists(plain / "Mirelo"));
}

}  // namespace
}  // namespace mirelo
