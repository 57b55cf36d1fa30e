/*
 * Pins how the settings travel between JSON and AppConfig, and how the default handoff command and
 * the destination paths behave. Most decoding cases start from a default AppConfig, apply the
 * expected changes and compare the whole record along with the list of keys that could not be
 * read. Encoding is checked by key count and by reading the result back. The handoff command is
 * really run through bash, with a pipe collecting what it prints, so that part needs a POSIX
 * system with /bin/bash.
 */
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "core/config/AppConfig.h"
#include "core/config/Locations.h"
#include "platform/foundation/JsonError.h"

using namespace mirelo;
using platform::foundation::Json;
using platform::foundation::JsonError;

namespace {

// One row of the decoding table: the input text, the changes it should make to a default record,
// and the keys it should report. A lambda that does nothing means the input leaves every default
// in place.
struct DecodeCase {
    const char* json;
    std::function<void(AppConfig&)> expected;  // applied to the decoder defaults
    // Compared as a vector, so the order of the names counts as well. A key inside destinations is
    // reported with its parent, as in "destinations.knowledgeRoot", while a rejected sub-record is
    // reported by its own name alone.
    std::vector<std::string> unreadable;
};

// A bad value costs only its own key: the rest of the object is still read, and the key is added
// to the list. A null or an unknown key falls back silently, so neither shows up in the list.
TEST(AppConfig, DecodesKeyByKeyWithTheDecoderDefaults) {
    const DecodeCase cases[] = {
        {R"({})", [](AppConfig&) {}, {}},
        {R"({"recentsLimit": "20"})", [](AppConfig&) {}, {"recentsLimit"}},
        {R"({"recentsLimit": 20.0, "backupRetentionDays": -1})",
         [](AppConfig& c) {
             // 20.0 is accepted because its value is whole, whereas 2.5 and the string "20" in the
             // neighbouring rows are reported. The -1 is kept as it stands, so decoding puts no
             // lower bound of zero on the retention days.
             c.recentsLimit = 20;
             c.backupRetentionDays = -1;
         },
         {}},
        {R"({"recentsLimit": 2.5})", [](AppConfig&) {}, {"recentsLimit"}},
        {R"({"consentMode": "TwoParty"})", [](AppConfig&) {}, {"consentMode"}},
        {R"({"consentMode": "twoParty", "menuBarIcon": "waveform", "llmProvider": "ollama"})",
         [](AppConfig& c) {
             // Enum names must match letter for letter: "twoParty" and "ollama" are read here,
             // while "TwoParty" and "Ollama" in other rows are reported and leave the default.
             c.consentMode = ConsentMode::twoParty;
             c.menuBarIcon = MenuBarIconStyle::waveform;
             c.llmProvider = LLMProvider::ollama;
         },
         {}},
        {R"({"menuBarIcon": 2, "llmProvider": "Ollama"})", [](AppConfig&) {}, {"menuBarIcon", "llmProvider"}},
        // Colours: normalised when readable, the recording red otherwise.
        {R"({"recordingColorHex": "ff453b"})", [](AppConfig&) {}, {}},
        {R"({"recordingColorHex": " \t7c3aed "})", [](AppConfig& c) { c.recordingColorHex = "#7C3AED"; }, {}},
        {R"({"recordingColorHex": "#159bd7"})", [](AppConfig& c) { c.recordingColorHex = "#159BD7"; }, {}},
        {R"({"recordingColorHex": "red"})", [](AppConfig&) {}, {"recordingColorHex"}},
        {R"({"recordingColorHex": "#abc"})", [](AppConfig&) {}, {"recordingColorHex"}},
        {R"({"recordingColorHex": 16711680})", [](AppConfig&) {}, {"recordingColorHex"}},
        // Strict sub-records fall back as a whole.
        {R"({"ollama": {"model": "llama3"}})", [](AppConfig&) {}, {"ollama"}},
        {R"({"ollama": {"url": "http://10.0.0.2:11434", "model": "llama3", "extra": 1}})",
         [](AppConfig& c) { c.ollama = {"http://10.0.0.2:11434", "llama3"}; },
         {}},
        {R"({"whisper": {"model": 3}})", [](AppConfig&) {}, {"whisper"}},
        {R"({"whisper": {"model": "small"}})", [](AppConfig& c) { c.whisper.model = "small"; }, {}},
        {R"({"overlay": {"enabled": true}})", [](AppConfig&) {}, {"overlay"}},
        {R"({"overlay": {"enabled": true, "searchNotes": true, "originX": "10"}})", [](AppConfig&) {}, {"overlay"}},
        {R"({"overlay": {"enabled": true, "searchNotes": false, "originX": 10.5, "originY": null}})",
         [](AppConfig& c) { c.overlay = {true, false, 10.5, std::nullopt}; },
         {}},
        {R"({"pipeline": {"mode": "bakedIn", "stages": [{"id": "encode", "provider": "native"},
            {"id": "transcribe", "provider": "native"}, {"id": "summarize", "provider": "native"},
            {"id": "classify", "provider": "native"}, {"id": "persist", "provider": "disabled"},
            {"id": "export", "provider": "native"}]}, "recentsLimit": 3})",
         [](AppConfig& c) { c.recentsLimit = 3; },
         {"pipeline"}},
        {R"({"pipeline": {"mode": "handoff", "stages": []}})",
         [](AppConfig& c) { c.pipeline = PipelineConfig{PipelineMode::handoff, std::nullopt, {}}; },
         {}},
        // Destinations fall back key by key; only a non-object replaces the whole record.
        {R"({"destinations": {"vaultMirror": "~/Vault"}})",
         [](AppConfig& c) { c.destinations.vaultMirror = "~/Vault"; },
         {}},
        {R"({"destinations": {"knowledgeRoot": 5, "deviceInbox": "/inbox", "vaultMirrorDetected": "yes"}})",
         [](AppConfig& c) { c.destinations.deviceInbox = "/inbox"; },
         {"destinations.knowledgeRoot", "destinations.vaultMirrorDetected"}},
        {R"({"destinations": ["~/Notes"]})", [](AppConfig&) {}, {"destinations"}},
        {R"({"destinations": {"knowledgeRoot": "relative/root", "vaultMirrorDetected": true}})",
         [](AppConfig& c) {
             // A relative root is stored as written; decoding neither resolves it nor rejects it.
             c.destinations.knowledgeRoot = "relative/root";
             c.destinations.vaultMirrorDetected = true;
         },
         {}},
        // Optional texts: null is absent, an empty string is kept.
        {R"({"overrideInputUID": null, "preferredInputUID": "", "dockedInputUID": 4, "openCommand": "open -a X"})",
         [](AppConfig& c) {
             c.preferredInputUID = "";
             c.openCommand = "open -a X";
         },
         {"dockedInputUID"}},
        {R"({"autoRecordOnMicActivation": null, "pipeline": null, "ollama": null, "destinations": null})",
         [](AppConfig&) {},
         {}},
        {R"({"autoRecordOnMicActivation": 0, "captureSystemAudio": "false", "favoriteInputUIDs": "a",
            "favoriteInputNamesByUID": {"a": 1}, "nameMatchConfidence": "0.9", "somethingNew": {"x": 1}})",
         [](AppConfig&) {},
         {"autoRecordOnMicActivation", "captureSystemAudio", "favoriteInputUIDs", "favoriteInputNamesByUID",
          "nameMatchConfidence"}},
        {R"({"favoriteInputUIDs": ["usb-1", "builtin"], "favoriteInputNamesByUID": {"usb-1": "Desk mic"},
            "autoRecordAppAllowlist": ["zoom"], "micRecordsARoom": true, "roomVoiceSensitivity": 0.7,
            "rememberVoices": true, "homeOrganization": "Acme", "nameMatchConfidence": 2,
            "includePrereleases": true, "promptedLaunchAtLogin": true, "archiveCodec": "flac"})",
         [](AppConfig& c) {
             c.favoriteInputUIDs = {"usb-1", "builtin"};
             c.favoriteInputNamesByUID = {{"usb-1", "Desk mic"}};
             c.autoRecordAppAllowlist = {"zoom"};
             c.micRecordsARoom = true;
             c.roomVoiceSensitivity = 0.7;
             c.rememberVoices = true;
             c.homeOrganization = "Acme";
             // A whole number is accepted for a field whose default is 0.65, and 2 is stored
             // without being clamped.
             c.nameMatchConfidence = 2;
             c.includePrereleases = true;
             c.promptedLaunchAtLogin = true;
             c.archiveCodec = "flac";
         },
         {}},
    };
    // Both the expected record and the list are created anew for each row, so nothing carries over
    // from one case to the next. The row with "{}" also proves that a default-constructed
    // AppConfig equals what the decoder yields for an empty object, which the other rows rely on.
    for (const auto& c : cases) {
        AppConfig expected;
        c.expected(expected);
        std::vector<std::string> unreadable;
        EXPECT_EQ(AppConfig::fromJson(Json::parse(c.json), &unreadable), expected) << c.json;
        EXPECT_EQ(unreadable, c.unreadable) << c.json;
    }
}

// The values are spelled out because the table above compares against a default AppConfig: a
// changed default would move both sides of that comparison together and go unnoticed there.
TEST(AppConfig, DecoderDefaultsAreTheDocumentedValues) {
    const AppConfig c = AppConfig::fromJson(Json::object());
    EXPECT_TRUE(c.autoRecordOnMicActivation);
    EXPECT_TRUE(c.captureSystemAudio);
    EXPECT_EQ(c.consentMode, ConsentMode::oneParty);
    EXPECT_EQ(c.menuBarIcon, MenuBarIconStyle::transport);
    EXPECT_EQ(c.recordingColorHex, "#FF453B");
    EXPECT_EQ(c.archiveCodec, "m4a-aac-256");
    EXPECT_EQ(c.recentsLimit, 10);
    EXPECT_EQ(c.backupRetentionDays, 30);
    EXPECT_EQ(c.pipeline, AppConfig::defaultPipeline());
    EXPECT_EQ(c.nameMatchConfidence, 0.65);
    EXPECT_EQ(c.roomVoiceSensitivity, 0);
    EXPECT_EQ(c.llmProvider, LLMProvider::appleOnDevice);
    EXPECT_EQ(c.ollama.model, "gemma4:12b");
    EXPECT_EQ(c.ollama.url, "http://127.0.0.1:11434");
    EXPECT_EQ(c.whisper.model, "base.en");
    EXPECT_EQ(c.destinations.knowledgeRoot, "~/Documents/Mirelo");
    EXPECT_FALSE(c.destinations.deviceInbox);
    EXPECT_FALSE(c.overlay.enabled);
    EXPECT_TRUE(c.overlay.searchNotes);
    EXPECT_FALSE(c.openCommand);
    // Without iCloud Drive the first-launch settings take the same local paths.
    AppConfig first = AppConfig::defaultConfig();
    EXPECT_EQ(first.destinations.knowledgeRoot, Locations::defaultKnowledgeRoot());
    EXPECT_EQ(first.destinations.deviceInbox, Locations::defaultDeviceInbox());
    // Whole-record equality ties the first-launch settings to the literals above. It therefore
    // also requires Locations to give "~/Documents/Mirelo" and no device inbox on the machine
    // running the test.
    EXPECT_EQ(first, c);
}

// A null under a key counts as absent, but a null as the whole document throws, as do arrays,
// numbers, strings and booleans.
TEST(AppConfig, OnlyANonObjectFailsToDecode) {
    for (const char* text : {"[]", "3", "\"config\"", "null", "true"})
        EXPECT_THROW(AppConfig::fromJson(Json::parse(text)), JsonError) << text;
}

// Checks the names first and the count afterwards, so that a missing key is named in the failure
// and an extra one is still caught.
TEST(AppConfig, EncodesEveryKeyAndOptionalsOnlyWhenPresent) {
    const Json json = AppConfig::defaultConfig().toJson();
    for (const char* key : {"autoRecordOnMicActivation", "captureSystemAudio", "consentMode", "menuBarIcon",
                            "recordingColorHex", "archiveCodec", "favoriteInputUIDs", "favoriteInputNamesByUID",
                            "recentsLimit", "backupRetentionDays", "promptedLaunchAtLogin", "autoRecordAppAllowlist",
                            "pipeline", "micRecordsARoom", "roomVoiceSensitivity", "rememberVoices",
                            "homeOrganization", "nameMatchConfidence", "includePrereleases", "llmProvider", "ollama",
                            "whisper", "destinations", "overlay"})
        EXPECT_TRUE(json.contains(key)) << key;
    // The loop above lists 24 names, so this size leaves no room for another key, such as an unset
    // optional written as null. A new key that is always written needs both the list and this
    // number changed.
    EXPECT_EQ(json.size(), 24u);
    // The unset deviceInbox and vaultMirror are left out of the nested object rather than written
    // as null; the overlay's origin is treated the same way below.
    EXPECT_EQ(json["destinations"],
              Json::parse(R"({"knowledgeRoot": "~/Documents/Mirelo", "vaultMirrorDetected": false})"));
    EXPECT_EQ(json["overlay"], Json::parse(R"({"enabled": false, "searchNotes": true})"));
    EXPECT_EQ(AppConfig::fromJson(json), AppConfig::defaultConfig());

    AppConfig full;
    // An empty string is a value, not an absence, so this key must be written and must come back
    // as "" rather than as unset.
    full.overrideInputUID = "";
    full.preferredInputUID = "p";
    full.dockedInputUID = "d";
    full.openCommand = "xdg-open";
    full.destinations.deviceInbox = "~/Inbox";
    full.destinations.vaultMirror = "~/Vault";
    full.overlay.originX = -20.5;
    full.overlay.originY = 300;
    const Json written = full.toJson();
    EXPECT_EQ(written["overrideInputUID"], "");
    // The 24 constant keys plus the three input UIDs and openCommand make 28. The other four
    // optionals set above sit inside destinations and overlay, so they do not change the top-level
    // count.
    EXPECT_EQ(written.size(), 28u);
    EXPECT_EQ(AppConfig::fromJson(written), full);
}

// Stages are compared by position, since the array's order is the run order, and each as a whole
// object, so an extra field in a stage would fail too.
TEST(AppConfig, DefaultPipelineInRunOrderWithASafeHandoffCommand) {
    const Json json = AppConfig::defaultPipeline().toJson();
    EXPECT_EQ(json["mode"], "bakedIn");
    ASSERT_EQ(json["stages"].size(), 5u);
    const char* order[] = {"encode", "transcribe", "summarize", "classify", "persist"};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(json["stages"][i], (Json{{"id", order[i]}, {"provider", "native"}}));
    const auto handoff = AppConfig::defaultPipeline().handoffCommand;
    ASSERT_TRUE(handoff);
    EXPECT_EQ(handoff->executable, "/bin/bash");
    ASSERT_EQ(handoff->arguments.size(), 2u);
    // With "-c", bash takes the next argument as the script text, which is why the checks below
    // look inside arguments[1].
    EXPECT_EQ(handoff->arguments[0], "-c");
    // The path comes in through the environment as one quoted word.
    EXPECT_NE(handoff->arguments[1].find("\"$MIRELO_AUDIOURL\""), std::string::npos);
    // A path pasted into the script text would be parsed by bash as code. The value of a variable
    // expanded inside double quotes is not parsed again.
    EXPECT_EQ(handoff->arguments[1].find("${audioURL}"), std::string::npos);
    EXPECT_FALSE(handoff->workingDirectory);
    EXPECT_TRUE(handoff->environment.empty());
    EXPECT_EQ(handoff->timeoutSeconds, 600);
    EXPECT_EQ(PipelineConfig::fromJson(json), AppConfig::defaultPipeline());
}

// Runs the command with only the given variable set and returns what it printed.
std::string runWithAudioURL(const ExternalCommand& command, const std::string& audioURL) {
    // out[0] is the end read here; out[1] becomes the child's standard output.
    int out[2];
    if (::pipe(out) != 0) return "pipe failed";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> words{command.executable};
    words.insert(words.end(), command.arguments.begin(), command.arguments.end());
    // These pointers refer to the strings held in words, so words must stay unchanged until the
    // spawn call returns. The first entry is the executable itself, by convention, and the list
    // must end with a null pointer.
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::string variable = "MIRELO_AUDIOURL=" + audioURL;
    // This array is the child's entire environment, so nothing from the test's own environment,
    // PATH included, is passed on. The executable is therefore given by its full path.
    char* envp[] = {variable.data(), nullptr};
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, command.executable.c_str(), &actions, nullptr, argv.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string printed;
    char buffer[256];
    // read reports the end only once no write end is open, so the parent's copy has to be closed
    // before this loop. Reading comes before waiting because a child that fills the pipe would
    // block, and a wait at that point would never finish.
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
        printed.append(buffer, static_cast<size_t>(got));
    ::close(out[0]);
    // Looked at only now so that both pipe ends are closed on this path too. After a failed spawn
    // there is no writer, so the loop above ends at once, and there is no child to wait for.
    if (spawned != 0) return "spawn failed";
    int status = 0;
    ::waitpid(child, &status, 0);
    return printed;
}

TEST(AppConfig, DefaultHandoffCommandPrintsTheAudioPathAsData) {
    // Holds a space, a semicolon, both forms of command substitution and both kinds of quote. Had
    // bash evaluated the text, "$(echo injected)" would have been printed as "injected" and the
    // comparison would fail. The escape \x27 ends at the dot, which is no hex digit, and gives a
    // single quote.
    const std::string hostile = "/tmp/a b;$(echo injected) `echo x` \"q\x27.caf";
    EXPECT_EQ(runWithAudioURL(*AppConfig::defaultPipeline().handoffCommand, hostile),
              "mirelo handoff received: " + hostile + "\n");
}

// Trimming comes before the home folder is filled in, so "\t~/Vault " still resolves under home. A
// mirror made only of blanks and an empty inbox both count as not set.
TEST(DestinationsConfig, ResolvedPathsTrimBlanksButNotLineBreaks) {
    const std::string home = Locations::userHome();
    DestinationsConfig d;
    EXPECT_EQ(d.resolvedRoot(), home + "/Documents/Mirelo");
    d.knowledgeRoot = " ~/Notes";  // the root is not trimmed
    // The leading space stays, so the tilde is no longer the first character and is not expanded.
    EXPECT_EQ(d.resolvedRoot(), " ~/Notes");
    EXPECT_FALSE(d.resolvedVaultMirror());
    d.vaultMirror = " \t ";
    EXPECT_FALSE(d.resolvedVaultMirror());
    d.vaultMirror = "\t~/Vault ";
    EXPECT_EQ(d.resolvedVaultMirror(), home + "/Vault");
    d.vaultMirror = "~/Vault\n";
    // Only the file name is compared, which shows that the trailing line break survived as part of
    // it.
    EXPECT_EQ(d.resolvedVaultMirror()->filename(), "Vault\n");
    d.deviceInbox = "";
    EXPECT_FALSE(d.resolvedDeviceInbox());
    d.deviceInbox = "/srv/inbox";
    EXPECT_EQ(d.resolvedDeviceInbox(), "/srv/inbox");
}

}  // namespace
