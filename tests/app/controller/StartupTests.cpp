// Start-up: the settings migrations and the marks they leave, backup pruning, the inbox and
// remote-session watches, and the session end command.
#include <QPointer>

#include <functional>
#include <vector>

#include "app/controller/StartupFixture.h"
#include "core/config/ConfigStoreError.h"
#include "core/config/CorruptCopy.h"
#include "core/config/RoutingStore.h"
#include "core/speakers/SpeakerProfileStore.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;
using platform::foundation::Date;
using platform::foundation::Uuid;
using Status = RecordingRecord::Status;

// Each test stages its files first and launches second, because a launch is when the controller
// reads them. `launch()` first writes `config_` over config.json. `launch(false)` leaves the file
// alone, so use it when a test has put its own bytes there or checks what an earlier launch saved.
class Startup : public testing::LaunchFixture {
protected:
    // A note vault at `folder`, registered as the one opened last.
    fs::path vault(const fs::path& folder) {
        fs::create_directories(folder / ".obsidian");
        // The fixture points MIRELO_OBSIDIAN_REGISTRY at this file, so the registry has to exist
        // before the launch. The folder is pasted into the JSON as it stands, so its path must
        // hold no quote or backslash.
        platform::foundation::FileIO::write(
            dir_ / "obsidian.json",
            R"({"vaults":{"a1":{"path":")" + folder.string() + R"(","ts":1700000000000,"open":true}}})");
        return folder;
    }
};

// The first launch finds no config.json and has to write one. The second reads that file, where
// `vaultMirrorDetected` is already true, so no line about the vault mirror may appear again.
TEST_F(Startup, WithoutSettingsTheDefaultsAreWrittenUsedAndTheVaultDetectionRunsOnce) {
    auto& controller = launch(/*withConfig=*/false);
    ASSERT_TRUE(fs::exists(dir_ / "config.json"));
    const AppConfig saved = savedConfig();
    EXPECT_TRUE(saved.destinations.vaultMirrorDetected);
    EXPECT_FALSE(saved.destinations.vaultMirror);
    EXPECT_EQ(saved.autoRecordOnMicActivation, AppConfig::defaultConfig().autoRecordOnMicActivation);
    // The expected state is worked out from the default setting rather than fixed, so a change of
    // that default does not break the test.
    EXPECT_EQ(controller.state(), AppConfig::defaultConfig().autoRecordOnMicActivation ? AppController::State::armed()
                                                                                    : AppController::State::idle());
    EXPECT_EQ(log().count("vault mirror: no Obsidian vault registered \u2014 leaving it off"), 1);
    EXPECT_EQ(controller.config().destinations.knowledgeRoot, AppConfig::defaultConfig().destinations.knowledgeRoot);

    // A new log is opened before the next launch, since `options()` hands the controller whichever
    // log is last at that moment. The logs sit in a `std::list`, where adding one leaves
    // references to the earlier ones valid for a controller that is still alive.
    freshLog();
    launch(false);
    EXPECT_FALSE(log().contains("vault mirror:"));
}

// Voices an earlier run left waiting to be named are offered from the launch on, before any
// new recording is harvested.
TEST_F(Startup, PendingVoicesFromAnEarlierRunAreOfferedAtLaunch) {
    config_.rememberVoices = true;
    fs::create_directories(support());
    {
        // The inner block ends the earlier store's life before the controller opens the same
        // speakers.json. One suggestion carries a name and the other an empty one, so two voices
        // are expected in all but only one among the named.
        SpeakerProfileStore earlier(support() / "speakers.json");
        ASSERT_TRUE(earlier.suggest("Bob", "Speaker 1", {1.0f, 0.0f}, "Budget review"));
        ASSERT_TRUE(earlier.suggest("", "Speaker 2", {0.0f, 1.0f}, "Budget review"));
    }
    auto& controller = launch();
    ASSERT_EQ(controller.voiceSuggestions().size(), 2u);
    EXPECT_EQ(controller.namedVoiceSuggestions().size(), 1u);
    EXPECT_EQ(controller.namedVoiceSuggestions().front().name, "Bob");
}

// routing.json is the user's to edit while the app runs: a settings change is made on top of
// the file as it is then, so a profile added there by hand stays; a file that cannot be read is
// kept beside it and the user is told.
TEST_F(Startup, ARoutingChangeKeepsWhatWasEditedByHandAndAnUnreadableFileIsKept) {
    // The launch comes first so that the edit below reaches the file behind a running controller.
    // `store` works on the same notes folder as the controller's settings.
    auto& controller = launch();
    const RoutingStore store(dir_ / "notes");
    auto edited = store.loadOrSeed(false);
    SessionProfile added;
    added.id = "retro";
    added.name = "Retro";
    added.destination = "Retros/";
    edited.sessions.push_back(added);
    store.save(edited);  // by hand, while the app runs

    // Only `fallback` differs in this change. Afterwards the file must hold both edits, `Inbox/`
    // from the controller and `retro` from the hand edit, and the controller's own routing must
    // list the same sessions as the file.
    RoutingConfig change = controller.routing();
    change.fallback = "Inbox/";
    controller.setRouting(change);
    const auto saved = store.loadOrSeed(false);
    EXPECT_EQ(saved.fallback, "Inbox/");
    ASSERT_EQ(saved.sessions.size(), 1u);
    EXPECT_EQ(saved.sessions[0].id, "retro");
    EXPECT_EQ(controller.routing().sessions, saved.sessions);
    EXPECT_FALSE(controller.lastError());

    // The text breaks off inside the list, so there is nothing to merge with. The change must
    // still be saved, and these exact bytes must turn up in the copy.
    platform::foundation::FileIO::write(store.fileURL(), "{\"sessions\": [");
    change = controller.routing();
    change.fallback = "Notes/";
    controller.setRouting(change);
    EXPECT_EQ(store.loadOrSeed(false).fallback, "Notes/");
    // The copy's name depends on the time. The controller runs on the fixture's clock, which
    // stands still at `now_`, so the test can work out the same name.
    const auto copy = CorruptCopy::path(store.fileURL(), now_);
    EXPECT_EQ(platform::foundation::FileIO::read(copy), "{\"sessions\": [");
    ASSERT_TRUE(controller.lastError());
    EXPECT_NE(controller.lastError()->find("routing.json could not be read"), std::string::npos);
    EXPECT_NE(controller.lastError()->find(copy.filename().string()), std::string::npos);
}

// A settings or history file that does not load in full is kept aside and replaced at launch,
// and the user is told once, naming the copy: the next launch reads it in full and says nothing.
TEST_F(Startup, ASettingsOrHistoryFileThatDoesNotLoadInFullIsKeptAndTheUserToldOnce) {
    struct Case {
        const char* name;
        std::string file;  // config.json or history.json
        // It receives the valid bytes, so a case can either replace them outright or change one
        // value and leave the rest readable.
        std::function<std::string(const std::string&)> spoil;  // the file's bytes, spoilt
        std::string notice;
    };
    // Counting from 1, column 4 of `{ not json` is the `o`, after the brace, the space and the
    // `n`. The last notice stops before any position, so that case checks only the kind of
    // failure.
    const std::vector<Case> cases{
        {"settings not JSON", "config.json", [](const std::string&) { return std::string("{ not json"); },
         "The settings file config.json could not be read in full (it is not valid JSON (the text goes wrong at "
         "line 1, column 4))"},
        {"one setting unreadable", "config.json",
         [](const std::string& bytes) {
             // One key gets a value of the wrong type while the document stays valid JSON. This is
             // the partial loss: the notice names the key, and the other settings must survive,
             // which the `knowledgeRoot` check further down confirms.
             auto json = platform::foundation::JsonText::parse(bytes);
             json["recentsLimit"] = "lots";
             return platform::foundation::JsonText::write(json);
         },
         "The settings file config.json could not be read in full (unreadable: recentsLimit)"},
        {"history not a list", "history.json", [](const std::string&) { return std::string("{\"rows\": []}"); },
         "The recordings list history.json could not be read (it holds JSON, but not a list of recordings)"},
        {"history not JSON", "history.json", [](const std::string&) { return std::string("[{\"id\": "); },
         "The recordings list history.json could not be read (it is not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one temporary folder, so each starts again from a valid settings file
        // and an empty list. Only the file under test is then spoilt, and the notice can come from
        // nowhere else.
        fs::remove_all(dir_ / "config.json");
        fs::remove_all(support());
        fs::create_directories(support());
        testing::writeConfig(dir_ / "config.json", config_);
        platform::foundation::FileIO::write(support() / "history.json", "[]");
        const fs::path file = c.file == "config.json" ? dir_ / "config.json" : support() / "history.json";
        const std::string spoilt = c.spoil(platform::foundation::FileIO::read(file));
        platform::foundation::FileIO::write(file, spoilt);
        // Copies left by the previous case are cleared, because the search after the launch goes
        // by name prefix and could otherwise pick up an old one. This matters for config.json,
        // whose folder is not emptied between cases.
        for (const auto& entry : fs::directory_iterator(file.parent_path()))
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos) fs::remove(entry.path());

        // The settings must not be written here: `launch()` with its default would replace the
        // spoilt config.json with a valid one before the controller read it.
        auto& controller = launch(false);
        ASSERT_TRUE(controller.lastError());
        EXPECT_NE(controller.lastError()->find(c.notice), std::string::npos) << *controller.lastError();
        std::optional<fs::path> copy;
        for (const auto& entry : fs::directory_iterator(file.parent_path()))
            if (entry.path().filename().string().starts_with(c.file + ".corrupt-")) copy = entry.path();
        ASSERT_TRUE(copy);
        EXPECT_EQ(platform::foundation::FileIO::read(*copy), spoilt);
        EXPECT_NE(controller.lastError()->find("kept beside it as " + copy->filename().string()), std::string::npos)
            << *controller.lastError();
        // Both files are read afresh from disk, which shows that the launch replaced the spoilt
        // one with something that loads in full, not merely that it carried on with values in
        // memory.
        EXPECT_FALSE(ConfigStore(dir_ / "config.json").lossReason());
        EXPECT_FALSE(history().lossReason());
        // The name is turned into a `std::string` so that the texts are compared and not the two
        // pointers.
        if (c.name == std::string("one setting unreadable")) {
            EXPECT_EQ(controller.config().destinations.knowledgeRoot, config_.destinations.knowledgeRoot);
        }

        auto& again = launch(false);
        // GoogleTest evaluates the streamed part only when the expectation fails, and in that case
        // there is an error to read. When it passes, the empty optional is not dereferenced.
        EXPECT_FALSE(again.lastError()) << *again.lastError();
    }
}

// An undecodable settings file named by MIRELO_CONFIG is the program entry's to report; an
// undecodable file of the usual place gives the defaults for this run, its original kept.
TEST_F(Startup, AnUndecodableSettingsFileStopsOnlyWhenTheEnvironmentNamesIt) {
    const fs::path named = dir_ / "named.json";
    platform::foundation::FileIO::write(named, "{ not json");
    // The controller holds a pointer to `env_`, so a variable set here reaches it without touching
    // the real process environment.
    env_.set("MIRELO_CONFIG", named.string());
    auto options = this->options();
    // The explicit settings path is taken away so that the variable decides which file is read.
    options.configFile.reset();
    // The exception leaves the constructor, so `controller_` stays empty after the reset in
    // `launch`. The second half of the test therefore starts without a controller from the first.
    EXPECT_THROW(launch(options, false), ConfigStoreError);

    env_.unset("MIRELO_CONFIG");
    platform::foundation::FileIO::write(dir_ / "config.json", "{ not json");
    auto& controller = launch(false);
    EXPECT_EQ(controller.config().recentsLimit, AppConfig::defaultConfig().recentsLimit);
    bool kept = false;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
        kept = kept || entry.path().filename().string().rfind("config.json.corrupt-", 0) == 0;
    EXPECT_TRUE(kept);
}

TEST_F(Startup, TheVaultMirrorIsTheRegisteredVaultUnlessTheNotesAreAlreadyInIt) {
    struct Case {
        bool rootInsideVault;
        // Only whether this is set counts. The path expected is taken from `folder`, since the
        // temporary directory is not known when the cases are written.
        std::optional<std::string> mirror;  // "vault": the vault's path
        std::string line;
    };
    for (const Case& c : {Case{false, "vault", "vault mirror: filing markdown into '"},
                          Case{true, std::nullopt, "vault mirror: knowledge root is already inside 'Notes' \u2014 leaving it off"}}) {
        SCOPED_TRACE(c.rootInsideVault);
        const fs::path folder = vault(dir_ / "vaults" / "Notes");
        // In the first case the notes lie in `elsewhere`, beside the vaults, and the vault becomes
        // the mirror. In the second they lie in `vaults/Notes/Mirelo`, where a mirror into
        // `vaults/Notes` would file into the vault that already holds them.
        config_.destinations.knowledgeRoot = (c.rootInsideVault ? folder / "Mirelo" : dir_ / "elsewhere").string();
        // Both fields are cleared for each case because a detection that is marked as done is not
        // run again.
        config_.destinations.vaultMirrorDetected = false;
        config_.destinations.vaultMirror.reset();
        freshLog();

        launch();
        EXPECT_TRUE(log().contains(c.line));
        const AppConfig saved = savedConfig();
        // The mark is expected in both cases: deciding to leave the mirror off also counts as a
        // finished detection.
        EXPECT_TRUE(saved.destinations.vaultMirrorDetected);
        EXPECT_EQ(saved.destinations.vaultMirror, c.mirror ? std::optional<std::string>(folder.string()) : std::nullopt);
    }
}

TEST_F(Startup, TheOldOpenCommandBecomesTheVaultLinkOnlyInsideAVault) {
    const std::string old = R"(open -a "Obsidian" "{path}")";
    struct Case {
        std::optional<std::string> command;
        bool rootInsideVault;
        std::optional<std::string> after;
        std::string line;
    };
    // No registry is written in this test. The `.obsidian` folder above the notes is what makes
    // them part of a vault.
    const fs::path folder = dir_ / "vaults" / "Work";
    fs::create_directories(folder / ".obsidian");
    // The three cases are an old command inside a vault, which is rewritten, the same command
    // outside one, which stays with a reason logged, and a command for another program, which
    // stays even inside a vault. The empty `line` means that no particular message is expected.
    for (const Case& c : {
             Case{old, true, R"(xdg-open "obsidian://open?path={path_encoded}")",
                  "migrated Obsidian open command to the obsidian:// URI"},
             Case{old, false, old, "isn't in an Obsidian vault \u2014 keeping `open -a`"},
             Case{std::string("code {path}"), true, std::string("code {path}"), ""},
         }) {
        SCOPED_TRACE(c.command.value_or("none"));
        const fs::path root = c.rootInsideVault ? folder / "Inbox" : dir_ / "plain";
        config_.destinations.knowledgeRoot = root.string();
        config_.openCommand = c.command;
        freshLog();

        launch();
        EXPECT_EQ(savedConfig().openCommand, c.after);
        if (!c.line.empty()) {
            EXPECT_TRUE(log().contains(c.line)) << c.line;
        }
        if (!c.rootInsideVault) {
            EXPECT_TRUE(log().contains("open: '" + root.string() + "'"));
        }
        // The migration message must appear exactly when the command changed, so a rewrite without
        // a message fails as surely as a message without a rewrite.
        EXPECT_EQ(log().contains("migrated Obsidian"), c.after != c.command);
    }
}

// Older single-input settings become favourites: a built-in microphone is skipped, another
// input is taken connected or not, and only a connected one leaves its name.
TEST_F(Startup, OlderInputPreferencesBecomeFavorites) {
    struct Case {
        std::string inputs;
        std::optional<std::string> docked, preferred;
        std::vector<std::string> favorites;
        std::map<std::string, std::string> names;
        bool logged;
    };
    // The inputs are written as `uid=name` pairs separated by commas. In the first case `usb-mic`
    // is not connected, so its name falls back to the UID. With `dock` and `usb-mic` both kept,
    // the docked input comes first. When both settings name the same input, it is listed once.
    for (const Case& c : {
             Case{"builtin=Built-in Audio Analog Stereo", "builtin", "usb-mic", {"usb-mic"}, {{"usb-mic", "usb-mic"}}, true},
             Case{"builtin=Built-in Audio,usb-mic=USB Microphone", "builtin", "usb-mic", {"usb-mic"},
                  {{"usb-mic", "USB Microphone"}}, true},
             Case{"dock=Dock Headset,usb-mic=USB Microphone", "dock", "usb-mic", {"dock", "usb-mic"},
                  {{"dock", "Dock Headset"}, {"usb-mic", "USB Microphone"}}, true},
             Case{"usb-mic=USB Microphone", "usb-mic", "usb-mic", {"usb-mic"}, {{"usb-mic", "USB Microphone"}}, true},
             Case{"builtin=MacBook Pro Microphone", "builtin", std::nullopt, {}, {}, false},
         }) {
        SCOPED_TRACE(c.inputs);
        env_.set("MIRELO_FAKE_INPUTS", c.inputs);
        // The favourites are emptied for each case so that the list found afterwards can only come
        // from the two older settings.
        config_.favoriteInputUIDs.clear();
        config_.favoriteInputNamesByUID.clear();
        config_.dockedInputUID = c.docked;
        config_.preferredInputUID = c.preferred;
        freshLog();

        launch();
        const AppConfig saved = savedConfig();
        EXPECT_EQ(saved.favoriteInputUIDs, c.favorites);
        // Names of favourites not connected come from the backfill, derived from the UID.
        EXPECT_EQ(saved.favoriteInputNamesByUID, c.names);
        // With one favourite the line reads "migrated 1 input preference to favorites", with two
        // "migrated 2 input preferences to favorites". The last case has none, and a line
        // announcing 0 must not appear.
        EXPECT_EQ(log().contains("migrated " + std::to_string(c.favorites.size()) +
                                     (c.favorites.size() == 1 ? " input preference" : " input preferences") + " to favorites"),
                  c.logged);
        EXPECT_EQ(saved.dockedInputUID, c.docked);  // the older settings stay
        EXPECT_EQ(saved.preferredInputUID, c.preferred);
    }
}

TEST_F(Startup, TheBackfillStoresConnectedNamesAndNeverChangesADisconnectedOne) {
    env_.set("MIRELO_FAKE_INPUTS", "desk=Desk Mic (new),headset=Headset");
    // The four UIDs cover the four outcomes: `desk` is connected under a new name and is updated,
    // `headset` is connected and gains a name, `gone` is absent and keeps its old one, and the
    // last is absent with no name, so `Acme Podcaster` is made from the parts of its UID.
    config_.favoriteInputUIDs = {"desk", "headset", "gone", "AppleUSBAudioEngine:Acme:Podcaster:1234:1"};
    config_.favoriteInputNamesByUID = {{"desk", "Desk Mic"}, {"gone", "Old Name"}};

    launch();
    EXPECT_EQ(savedConfig().favoriteInputNamesByUID,
              (std::map<std::string, std::string>{{"desk", "Desk Mic (new)"},
                                                  {"headset", "Headset"},
                                                  {"gone", "Old Name"},
                                                  {"AppleUSBAudioEngine:Acme:Podcaster:1234:1", "Acme Podcaster"}}));
}

// Captures older than the retention are removed, except those a row still records or
// processes and those of held pieces; a retention below 1 day keeps everything.
TEST_F(Startup, PruningRemovesOldCapturesButNeverOnesInUse) {
    struct Case {
        std::int64_t days;
        int pruned;
    };
    // The old folders are 45 days old. A retention of 30 removes the two that nothing uses, the
    // finished row's folder and the orphan. A retention of 100 does not reach them, and 0 and -3
    // switch pruning off.
    for (const Case c : {Case{30, 2}, Case{0, 0}, Case{-3, 0}, Case{100, 0}}) {
        SCOPED_TRACE(c.days);
        fs::remove_all(support());
        // Ages are counted back from the controller's staged clock, not the real one; otherwise
        // the folders' ages would drift with the day the test is run. The result is converted
        // because file times use a clock of their own.
        const auto age = [&](const fs::path& folder, double days) {
            const auto when = std::chrono::system_clock::from_time_t(static_cast<std::time_t>(now_.secondsSince1970())) -
                              std::chrono::seconds(static_cast<long long>(days * 86400));
            fs::last_write_time(folder, std::chrono::file_clock::from_sys(when));
        };
        // At this launch the 09:00-like row is reprocessed and the other waits, both still in use;
        // the two held pieces are filed as a recording of their own.
        const auto oldDone = row(Status::completed, now_.adding(-50 * 86400), 100);
        const auto oldRecording = row(Status::recording, now_.adding(-50 * 86400), 5000);
        const auto oldProcessing = row(Status::processing, now_.adding(-49 * 86400), 5000);
        for (const auto& r : {oldDone, oldRecording, oldProcessing}) store(r);
        // This folder has no history row, and its name starts with a dot, so it shows that pruning
        // goes through the folders on disk and not only through the history.
        const fs::path orphan = writeBytes(captures() / ".orphan" / "audio.caf", 10).parent_path();
        const fs::path fresh = writeBytes(captures() / "fresh" / "audio.caf", 10).parent_path();
        const fs::path heldFirst = writeBytes(captures() / "held-1" / "audio.caf", 4000).parent_path();
        const fs::path heldLast = writeBytes(captures() / "held-2" / "audio.caf", 4000).parent_path();
        relaunchFiles().saveFragments({{now_.adding(-41 * 86400), (heldFirst / "audio.caf").string()},
                                       {now_.adding(-40 * 86400), (heldLast / "audio.caf").string()}});
        // The ages are set last, after every file is written, because creating a file inside a
        // folder renews that folder's modification time.
        for (const auto& folder : {fs::path(*oldDone.captureDir), fs::path(*oldRecording.captureDir),
                                   fs::path(*oldProcessing.captureDir), orphan, heldFirst, heldLast})
            age(folder, 45);
        age(fresh, 2);
        config_.backupRetentionDays = c.days;
        freshLog();

        launch();
        EXPECT_EQ(fs::exists(*oldDone.captureDir), c.pruned == 0);
        EXPECT_EQ(fs::exists(orphan), c.pruned == 0);  // hidden entries count too
        EXPECT_TRUE(fs::exists(*oldRecording.captureDir));
        EXPECT_TRUE(fs::exists(*oldProcessing.captureDir));
        EXPECT_TRUE(fs::exists(heldFirst));  // kept by the held piece alone
        EXPECT_TRUE(fs::exists(heldLast));
        EXPECT_TRUE(fs::exists(fresh));
        EXPECT_EQ(log().contains("backups: pruned " + std::to_string(c.pruned) + (c.pruned == 1 ? " recording" : " recordings") +
                                 " older than " +
                                 std::to_string(c.days) + " days"),
                  c.pruned > 0);
        // The launch has set jobs going on the captures in use. They must end and the controller
        // must go before the next case deletes the support folder they work in.
        testing::waitFor([&] { return controller_->workInFlight() == 0 && controller_->processingJobs().empty(); });
        controller_.reset();
    }
}

// The hidden copies a filing or an export cut short by a crash left are removed at launch, from
// every folder filing writes to (the fallback, the routing and session destinations, the folders
// notes were filed into, the capture folders) and only there; a copy newer than this process,
// and any other name, stays.
TEST_F(Startup, WhatAFilingCutShortLeftIsRemovedAtLaunch) {
    const fs::path root = dir_ / "notes";
    RoutingConfig routing;
    routing.fallback = "Inbox/";
    routing.destinations = {{"Clients/Acme/", {"acme"}}};
    SessionProfile retro;
    retro.id = "retro";
    retro.name = "Retro";
    retro.destination = "Retros/";
    routing.sessions = {retro};
    RoutingStore(root).save(routing);
    // No routing entry names this folder; it only exists on disk.
    fs::create_directories(root / "Team" / "Mirelo");  // discovered as a destination
    RecordingRecord filed = row(Status::completed, now_.adding(-3600));
    // `Old place` appears in no routing entry either. The row's document path is the only thing
    // that leads the clean-up there.
    filed.documentPath = (root / "Old place" / "standup.md").string();
    store(filed);

    // Two hours back puts the file before the start of the test process, while a file left at its
    // natural time is newer than that start. The age check turns on this difference.
    const auto earlier = fs::file_time_type::clock::now() - std::chrono::hours(2);
    const auto leave = [&](const fs::path& file, bool old) {
        writeBytes(file, 8);
        if (old) fs::last_write_time(file, earlier);
        return file;
    };
    std::vector<fs::path> gone;
    // Six folders with three names each, plus the three capture files below, make 21 removals. The
    // second name has an extra leading dot and a `.tmp-` ending, the form of a temporary file made
    // while such a copy was being written.
    for (const char* folder : {"mirelo", "Inbox", "Clients/Acme", "Retros", "Team/Mirelo", "Old place"}) {
        gone.push_back(leave(root / folder / ".standup.md.filing-1A2B3C4D", true));
        gone.push_back(leave(root / folder / "..standup.md.filing-1A2B3C4D.tmp-Zx81Qa", true));
        gone.push_back(leave(root / folder / ".standup.m4a.filing-99FF00AA", true));
    }
    // A call's tracks and mix, a merge's and an archive copy are written in the capture folders.
    for (const char* name : {".meeting-mic.m4a.filing-0A1B2C3D", ".call-mixed.m4a.filing-4E5F6071",
                             ".audio-archive.m4a.filing-8293A4B5"})
        gone.push_back(leave(captures() / "0F6E0A52-3C2D-4B8A-9E1F-7A6B5C4D3E2F" / name, true));
    // The entries without a remark each miss one condition: no leading dot, lower-case letters in
    // the final code, a folder one level below a destination, and a finished track with no
    // `.filing-` part.
    const std::vector<fs::path> kept = {
        leave(root / "mirelo" / ".now.md.filing-1A2B3C4D", false),       // newer than this process
        leave(root / "Elsewhere" / ".standup.md.filing-1A2B3C4D", true),  // no filing writes there
        leave(root / ".standup.md.filing-1A2B3C4D", true),                // the root itself is no folder of notes
        leave(root / "mirelo" / "standup.md.filing-1A2B3C4D", true),
        leave(root / "mirelo" / ".standup.md.filing-1a2b3c4d", true),
        leave(root / "mirelo" / "sub" / ".standup.md.filing-1A2B3C4D", true),
        leave(captures() / "0F6E0A52-3C2D-4B8A-9E1F-7A6B5C4D3E2F" / ".meeting-system.m4a.filing-0A1B2C3D", false),
        leave(captures() / "0F6E0A52-3C2D-4B8A-9E1F-7A6B5C4D3E2F" / "meeting-mic.m4a", true),
        leave(captures() / ".meeting-mic.m4a.filing-0A1B2C3D", true),  // the captures folder holds folders only
    };

    launch();
    // The launch can return with work still in flight, so the files are looked at only once that
    // has ended.
    ASSERT_TRUE(testing::waitFor([&] { return controller_->workInFlight() == 0; }));
    for (const auto& file : gone) EXPECT_FALSE(fs::exists(file)) << file;
    for (const auto& file : kept) EXPECT_TRUE(fs::exists(file)) << file;
    // The count guards against more than the two lists do: removing some file that neither list
    // names would raise it above 21. The dot in the text is the leading dot of a removed name.
    EXPECT_EQ(log().count("persist: removed ."), static_cast<int>(gone.size()));
}

TEST_F(Startup, TheDeviceInboxIsWatchedWhenOneIsSet) {
    const fs::path inbox = dir_ / "phone";
    fs::create_directories(inbox / "Inbox");
    // The path is padded with spaces on purpose. The logged path has none, so the setting must be
    // trimmed before use.
    config_.destinations.deviceInbox = "  " + inbox.string() + "  ";
    auto& controller = launch();
    EXPECT_TRUE(log().contains("device inbox: watching " + inbox.string()));
    ASSERT_TRUE(controller.deviceWatcher());

    const auto* watcher = controller.deviceWatcher();
    auto config = controller.config();
    config.destinations.deviceInbox.reset();
    controller.setConfig(config);
    freshLog();
    // The inbox setting is now empty, yet a second start must neither drop the existing watcher
    // nor make another. The same pointer and the missing log line show it.
    controller.startDeviceWatcher();
    EXPECT_EQ(controller.deviceWatcher(), watcher);  // made once
    EXPECT_FALSE(log().contains("device inbox: watching"));
}

TEST_F(Startup, TheRemoteSessionTimerRunsAndIsReplacedByANewWatch) {
    auto options = this->options();
    // The short interval lets the timer fire several times within the 30 milliseconds spun at the
    // end of the test.
    options.remoteSessionInterval = std::chrono::milliseconds(5);
    auto& controller = launch(options);
    EXPECT_TRUE(controller.remoteSessionTimerRunning());
    controller.startRemoteSessionWatch();
    EXPECT_TRUE(controller.remoteSessionTimerRunning());
    testing::spin(std::chrono::milliseconds(30));  // ticks reconcile without harm
}

// `script` puts an end command into `profile_`, `session` builds an ended session with that
// profile's id, and `complete` runs the two through the controller. The profile is passed at the
// call, so a test may change it after the launch.
class SessionCompletion : public testing::LaunchFixture {
protected:
    SessionCompletion() {
        SessionProfile p;
        p.id = "client-review";
        p.name = "Client review";
        profile_ = p;
    }
    // A profile whose end command is a /bin/sh script.
    void script(const std::string& body, std::vector<std::string> extra = {}) {
        ExternalCommand command;
        command.executable = "/bin/sh";
        // With `sh -c`, the first word after the script becomes `$0`. The plain `sh` fills that
        // place, so the extra arguments start at `$1` and `"$@"` holds just those.
        command.arguments = {"-c", body, "sh"};
        for (auto& argument : extra) command.arguments.push_back(std::move(argument));
        command.environment["OUT"] = out().string();
        command.timeoutSeconds = 20;
        profile_.onComplete = command;
    }
    fs::path out() const { return dir_ / "out.txt"; }
    // Runs the completion and waits for its `done`.
    int complete(AppController& controller, const ActiveSession& session) {
        int done = 0;
        controller.runSessionCompletion(session, profile_, [&] { ++done; });
        EXPECT_TRUE(testing::waitFor([&] { return done > 0; }));
        // The event loop runs a little longer after the first `done`, so that a second call would
        // be counted. Callers expect exactly 1.
        testing::spin(std::chrono::milliseconds(10));
        return done;
    }
    ActiveSession session(std::vector<Uuid> ids, std::optional<std::string> label = std::nullopt) const {
        return ActiveSession(profile_.id, now_.adding(-3600), std::move(label), std::nullopt, std::move(ids),
                             now_.adding(-60), ActiveSession::EndReason::idle);
    }
    SessionProfile profile_;
};

TEST_F(SessionCompletion, TheEndCommandGetsTheSessionsFilesAsArgumentsAndVariables) {
    auto first = row(Status::completed, now_.adding(-3000), 100);
    first.documentPath = (dir_ / "notes" / "first.md").string();
    // This row has neither a document nor audio, so it adds nothing to the file lists but still
    // counts as a recording.
    auto second = row(Status::failed, now_.adding(-2000));
    second.audioPath.reset();
    store(first);
    store(second);
    auto& controller = launch();
    // The placeholders stand unquoted in the script, so each value must be put in as a quoted
    // word. The label would otherwise run `touch` and `id` instead of being printed as written.
    script(R"(printf '%s\n' ${transcriptFiles} ${recordingCount} ${sessionLabel} "$@" > "$OUT"; )"
           R"(printf '%s|%s|%s\n' "$MIRELO_SESSIONNAME" "$MIRELO_ENDREASON" "$MIRELO_AUDIO" >> "$OUT")",
           {"${sessionID}", "${slug}"});

    // The middle id belongs to no stored row. `recordingCount` counts the ids and gives 3, while
    // the log line counts the rows found and says 2.
    EXPECT_EQ(complete(controller, session({first.id, Uuid::random(), second.id}, "Q3 $(touch pwned) `id`")), 1);
    EXPECT_EQ(platform::foundation::FileIO::read(out()),
              *first.documentPath + "\n3\nQ3 $(touch pwned) `id`\nclient-review\n2025-12-15-q3-touch-pwned-id\n"
                                    "Client review|idle|" + *first.audioPath + "\n");
    // The command's working directory is not set here, so a file made by a label run as shell code
    // is looked for in both likely places.
    EXPECT_FALSE(fs::exists(dir_ / "pwned"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
    EXPECT_TRUE(log().contains("session: running onComplete for 'Client review' over 2 recordings"));
    EXPECT_TRUE(log().contains("session: onComplete finished"));
}

TEST_F(SessionCompletion, AFailingCommandIsLoggedWithTheFirst400CharactersOfItsErrors) {
    auto& controller = launch();
    // `%0600d` pads the number 0 to 600 digits. With the 5 characters of `bad: ` in front, the
    // first 400 characters hold 395 zeros, so the log must contain 395 of them and not 396.
    script(R"(printf 'bad: %0600d' 0 >&2; exit 3)");
    EXPECT_EQ(complete(controller, session({})), 1);
    const std::string expected = "session: onComplete exited 3: bad: " + std::string(395, '0');
    EXPECT_TRUE(log().contains(expected));
    EXPECT_FALSE(log().contains(expected + "0"));
    EXPECT_TRUE(log().contains("over 0 recordings"));
}

TEST_F(SessionCompletion, ACommandThatCannotStartOrNoCommandAtAllEndsQuietly) {
    auto& controller = launch();
    profile_.onComplete.reset();
    // `done` must be called even when there is nothing to run, because the caller waits for it.
    // The same holds below for a program that does not exist, except that this failure is logged.
    EXPECT_EQ(complete(controller, session({})), 1);
    EXPECT_FALSE(log().contains("session:"));

    ExternalCommand missing;
    missing.executable = (dir_ / "no-such-tool").string();
    profile_.onComplete = missing;
    EXPECT_EQ(complete(controller, session({})), 1);
    EXPECT_TRUE(log().contains("session: onComplete failed \u2014 "));
}

// A session that ended while the app was away is completed at launch through the manager.
TEST_F(SessionCompletion, ARestoredEndedSessionRunsItsEndCommandAtLaunch) {
    // The script has to be set before `profile_` is copied into the routing, since at launch the
    // controller knows the profile only from the saved file.
    script(R"(printf '%s' ${sessionID} > "$OUT")");
    RoutingConfig routing = RoutingStore(dir_ / "notes").loadOrSeed();
    routing.sessions = {profile_};
    RoutingStore(dir_ / "notes").save(routing);
    // The saved session carries the id of the profile saved above, and this is how its end command
    // is found.
    SessionStore(support()).save(session({}));

    launch();
    // The launch does not wait for the command, so the output is read only after the log reports
    // that it has finished.
    EXPECT_TRUE(testing::waitFor([&] { return log().contains("session: onComplete finished"); }));
    EXPECT_EQ(platform::foundation::FileIO::read(out()), "client-review");
}

}  // namespace
}  // namespace mirelo
