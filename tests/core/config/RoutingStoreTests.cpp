/*
 * Exercises finding destination folders under a root and keeping the routing settings in
 * ".mirelo/routing.json" there. The fixture builds a real folder tree for each test, and
 * discovered() states what a scan of it yields; tests meet that list directly, as a seed, or
 * merged with configured destinations. Loading is lenient and leaves a damaged file alone, while
 * saving first copies such a file aside. Tests that check the copy's name inject a fixed clock,
 * and log lines gather in the fixture so that silence can be asserted as well as messages.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/config/RoutingStore.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonError.h"
#include "support/TempDir.h"

using namespace mirelo;
using platform::foundation::Date;
using platform::foundation::FileIO;
using platform::foundation::FileError;
using platform::foundation::Json;
using mirelo::testing::TempDir;
namespace fs = std::filesystem;
using Destination = RoutingConfig::Destination;

namespace {

const Date routingStoreMarch4 = Date::fromUnixSeconds(1741079130);  // 2025-03-04 09:05:30 UTC

// Bypasses the store, so a test can plant malformed content. The parent folder is made first
// because ofstream does not create it, and the temporary stream closes at the end of its
// statement, before the store reads the file.
void routingStoreWrite(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

std::vector<std::string> routingStoreCorruptCopies(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".corrupt-") != std::string::npos) found.push_back(name);
    }
    // Directory iteration has no defined order, so the names are sorted to be comparable.
    std::sort(found.begin(), found.end());
    return found;
}

TEST(RoutingStore, KeywordsOfFolderNames) {
    struct Case {
        const char* name;
        std::vector<std::string> keywords;
    };
    // The lower-cased whole name comes first, then its words, without repeats. Two-character words
    // are dropped, so "Q3-planning" gives "planning" but not "q3"; "HR" survives because it is the
    // whole name. The app's own name gives no keywords in either case.
    const Case cases[] = {
        {"Acme Corp", {"acme corp", "acme", "corp"}},
        {"HR", {"hr"}},
        {"Q3-planning", {"q3-planning", "planning"}},
        {"acme", {"acme"}},
        {"Acme_acme--Acme", {"acme_acme--acme", "acme"}},
        {"\u00c9quipe Caf\u00e9", {"\u00e9quipe caf\u00e9", "\u00e9quipe", "caf\u00e9"}},
        {"Cafe\u0301 ab", {"cafe\u0301 ab", "cafe\u0301"}},  // a combining mark stays in its word
        {"Mirelo", {}},
        {"MIRELO", {}},
        {"", {}},
        {"2024 Budget", {"2024 budget", "2024", "budget"}},
    };
    for (const auto& c : cases) EXPECT_EQ(RoutingStore::keywords(c.name), c.keywords) << c.name;
}

TEST(RoutingStore, RelativePaths) {
    EXPECT_EQ(RoutingStore::relativePath("/k/Clients/Acme/Mirelo", "/k"), "Clients/Acme/Mirelo/");
    EXPECT_EQ(RoutingStore::relativePath("/k/Clients/./Acme/../Beta/Mirelo/", "/k/"), "Clients/Beta/Mirelo/");
    // A folder outside the root is no error: its absolute path comes back without the leading
    // slash.
    EXPECT_EQ(RoutingStore::relativePath("/elsewhere/Mirelo", "/k"), "elsewhere/Mirelo/");
}

// Mixes folders that count as destinations with ones a scan must pass over: excluded or hidden
// parents, a path that is too deep, a plain file and a symbolic link. Whatever SetUp adds that
// should be found must also be added to discovered(), since several tests compare against it.
class RoutingTree : public ::testing::Test {
protected:
    void SetUp() override {
        root = dir / "Knowledge";
        for (const char* folder : {
                 "Clients/Acme/Mirelo/Sub/Mirelo",  // the inner one is inside a destination
                 "Clients/Beta Co/mirelo",
                 "HR/MIRELO",
                 "Q3-planning/Mirelo",
                 "Mirelo",
                 "a/b/c/Mirelo",      // four levels below the root
                 "a/b/c/d/Mirelo",    // five levels: too deep
                 "Archive/X/Mirelo", "templates/Mirelo", "Scripts/Mirelo", "DIST/Mirelo", "node_modules/Mirelo",
                 "Deck Transfers/Mirelo", "JustFiles/Mirelo", ".hidden/Mirelo", ".git/Mirelo",
                 "Files",
             })
            fs::create_directories(root / folder);
        routingStoreWrite(root / "Files/Mirelo", "a regular file, not a folder");
        fs::create_directories(dir / "Outside/Mirelo");
        // The link's target does hold a "Mirelo" folder, so a scan that followed links would
        // report "Linked/Mirelo/".
        fs::create_directory_symlink(dir / "Outside", root / "Linked");
    }

    // Sorted by path with capitals before small letters, hence "a/b/c" last. Keywords come from
    // the parent folder's name: "Beta Co" gives "beta co" and "beta", with "co" too short. The
    // top-level "Mirelo/" takes its keyword from the root itself, "Knowledge".
    std::vector<Destination> discovered() const {
        return {
            {"Clients/Acme/Mirelo/", {"acme"}},
            {"Clients/Beta Co/mirelo/", {"beta co", "beta"}},
            {"HR/MIRELO/", {"hr"}},
            {"Mirelo/", {"knowledge"}},
            {"Q3-planning/Mirelo/", {"q3-planning", "planning"}},
            {"a/b/c/Mirelo/", {"c"}},
        };
    }

    TempDir dir;
    fs::path root;
    std::vector<std::string> logged;
    // Captures this, so a store given this sink must not outlive the fixture.
    RoutingStore::Log log = [this](std::string line) { logged.push_back(std::move(line)); };
};

TEST_F(RoutingTree, DiscoversDestinationFoldersWithinTheDepthLimit) {
    EXPECT_EQ(RoutingStore::discover(root), discovered());
    EXPECT_EQ(RoutingStore::discover(root.string() + "/"), discovered());
    EXPECT_TRUE(RoutingStore::discover(dir / "missing").empty());
    EXPECT_TRUE(RoutingStore::discover(root / "Files/Mirelo").empty());
}

TEST_F(RoutingTree, AppFolderInARootNamedLikeTheAppHasNoKeywords) {
    fs::create_directories(dir / "mirelo/Mirelo");
    EXPECT_EQ(RoutingStore::discover(dir / "mirelo"), (std::vector<Destination>{{"Mirelo/", {}}}));
}

TEST_F(RoutingTree, ARootWithoutRoutingFileIsSeededAndTheSeedIsWritten) {
    const RoutingStore store(root, log);
    EXPECT_EQ(store.fileURL(), root / ".mirelo/routing.json");
    const RoutingConfig seed = store.loadOrSeed();
    RoutingConfig expected;
    expected.destinations = discovered();
    EXPECT_EQ(seed, expected);
    EXPECT_EQ(seed.mode, RoutingConfig::Mode::automatic);
    EXPECT_EQ(seed.fallback, "mirelo/");
    EXPECT_EQ(seed.confidenceThreshold, 0.55);
    EXPECT_FALSE(seed.script);
    EXPECT_TRUE(seed.sessions.empty());
    // Without this stop, a seed that was never written would go unnoticed: the next loadOrSeed
    // would seed again and still match.
    ASSERT_TRUE(fs::is_regular_file(store.fileURL()));
    EXPECT_EQ(store.loadOrSeed(), expected);
    // The ".mirelo" folder now exists but is hidden and excluded, so discovery is unchanged.
    EXPECT_EQ(RoutingStore::discover(root), discovered());
}

TEST_F(RoutingTree, SavedFileIsSortedPrettyAndEscapesSlashes) {
    const RoutingStore store(root, log);
    RoutingConfig config;
    config.destinations = {{"Clients/Acme/", {"acme"}}};
    config.sessions = {SessionProfile{"standup", "Standup", std::nullopt, 900, std::nullopt, std::nullopt}};
    store.save(config);
    const std::string text = FileIO::read(store.fileURL());
    EXPECT_NE(text.find(R"("Clients\/Acme\/")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("mirelo\/")"), std::string::npos) << text;
    EXPECT_EQ(text.find("\"script\""), std::string::npos);
    // Keys are listed in the order sorted output puts them, with "keywords" and "path" nested
    // inside "destinations" and so ahead of "fallback". An absent key gives npos, the largest
    // value, which breaks the sort when a present key follows.
    std::vector<size_t> positions;
    for (const char* key : {"\"confidenceThreshold\"", "\"destinations\"", "\"keywords\"", "\"path\"", "\"fallback\"",
                            "\"mode\"", "\"sessions\""})
        positions.push_back(text.find(key));
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << text;
    EXPECT_NE(text.find("\n  \"mode\": \"automatic\""), std::string::npos) << text;
    EXPECT_EQ(store.loadOrSeed(), config);

    ExternalCommand sorter;
    sorter.executable = "/usr/local/bin/sort-note";
    config.mode = RoutingConfig::Mode::script;
    config.script = sorter;
    // Replaces a file that reads in full, so nothing is copied aside or logged.
    store.save(config);
    EXPECT_EQ(store.loadOrSeed(), config);
    EXPECT_TRUE(logged.empty());
}

TEST_F(RoutingTree, LoadsLenientlyWithAllOrNothingLists) {
    const RoutingStore store(root, log);
    // Each bad value falls back alone: "Script" has the wrong case and "0.9" is a string, so mode
    // and threshold keep their defaults. The "B/" entry lacks keywords, which discards "A/" with
    // it. Both sessions are valid: a missing name takes the id, and a missing idleTimeout becomes
    // 3600.
    routingStoreWrite(store.fileURL(), R"({"mode": "Script", "fallback": "Inbox/", "confidenceThreshold": "0.9",
        "destinations": [{"path": "A/", "keywords": ["a"]}, {"path": "B/"}],
        "script": {"executable": "/bin/s"},
        "sessions": [{"id": "one", "name": "One"}, {"id": "two", "idleTimeout": 60}],
        "unknown": true})");
    RoutingConfig expected;
    expected.fallback = "Inbox/";
    ExternalCommand script;
    script.executable = "/bin/s";
    expected.script = script;
    expected.sessions = {SessionProfile{"one", "One", std::nullopt, 3600, std::nullopt, std::nullopt},
                         SessionProfile{"two", "two", std::nullopt, 60, std::nullopt, std::nullopt}};
    EXPECT_EQ(store.loadOrSeed(), expected);

    routingStoreWrite(store.fileURL(), R"({"mode": "off", "destinations": [{"path": "A/", "keywords": ["a"]}],
        "script": {"executable": "/bin/s", "timeoutSeconds": "10"}, "sessions": [{"id": "one"}, {"name": "no id"}]})");
    RoutingConfig second;
    second.mode = RoutingConfig::Mode::off;
    second.destinations = {{"A/", {"a"}}};
    EXPECT_EQ(store.loadOrSeed(), second);

    // An object with nothing usable in it gives the plain defaults with no destinations. Discovery
    // fills the list only when the file is missing or is not an object.
    routingStoreWrite(store.fileURL(), R"({"destinations": {"path": "A/"}, "sessions": "none", "mode": 3})");
    EXPECT_EQ(store.loadOrSeed(), RoutingConfig{});
    EXPECT_TRUE(routingStoreCorruptCopies(root / ".mirelo").empty());  // reading never copies
}

TEST_F(RoutingTree, AFileThatIsNotAnObjectGivesTheSeedAndStaysUntilASave) {
    const RoutingStore store(root, log, [] { return routingStoreMarch4; });
    routingStoreWrite(store.fileURL(), "[\"not\", \"an object\"]");
    RoutingConfig seed;
    seed.destinations = discovered();
    EXPECT_EQ(store.loadOrSeed(), seed);
    EXPECT_EQ(FileIO::read(store.fileURL()), "[\"not\", \"an object\"]");
    EXPECT_TRUE(routingStoreCorruptCopies(root / ".mirelo").empty());

    store.save(seed);
    EXPECT_EQ(routingStoreCorruptCopies(root / ".mirelo"), (std::vector<std::string>{"routing.json.corrupt-20250304T090530Z"}));
    EXPECT_EQ(FileIO::read(root / ".mirelo/routing.json.corrupt-20250304T090530Z"), "[\"not\", \"an object\"]");
    ASSERT_EQ(logged.size(), 1u);
    // rfind with position 0 is a prefix test; the detail inside the parenthesis is left open.
    EXPECT_EQ(logged[0].rfind("routing: routing.json could not be read in full (", 0), 0u) << logged[0];
    EXPECT_EQ(store.loadOrSeed(), seed);
}

TEST_F(RoutingTree, ALossyFileIsCopiedAsideOnceBeforeItIsReplaced) {
    const RoutingStore store(root, log, [] { return routingStoreMarch4; });
    // The session without an id empties the whole list on load, so saving the loaded config would
    // lose "one" as well. The copy preserves both.
    const std::string original = R"({"sessions": [{"id": "one"}, {"name": "lost"}], "fallback": "Inbox/"})";
    routingStoreWrite(store.fileURL(), original);
    RoutingConfig loaded = store.loadOrSeed();
    EXPECT_TRUE(loaded.sessions.empty());
    loaded.confidenceThreshold = 0.7;
    store.save(loaded);
    EXPECT_EQ(FileIO::read(root / ".mirelo/routing.json.corrupt-20250304T090530Z"), original);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("sessions"), std::string::npos) << logged[0];
    // The file now reads in full, so no further copy is due. Under the fixed clock a second copy
    // could take the same name, which is why the log count is checked too.
    store.save(loaded);
    EXPECT_EQ(routingStoreCorruptCopies(root / ".mirelo").size(), 1u);
    EXPECT_EQ(logged.size(), 1u);
}

TEST_F(RoutingTree, WhenTheFolderCannotBeCreatedSaveThrowsAndLoadStillSeeds) {
    // A plain file in the folder's place makes creating it fail whatever the user's permissions.
    // save() reports that, while loadOrSeed() still returns a usable seed.
    routingStoreWrite(root / ".mirelo", "a file where the folder should be");
    const RoutingStore store(root, log);
    EXPECT_THROW(store.save(RoutingConfig{}), FileError);
    RoutingConfig seed;
    seed.destinations = discovered();
    EXPECT_EQ(store.loadOrSeed(), seed);
}

TEST_F(RoutingTree, EffectiveDestinationsMergeDiscoveredAndConfigured) {
    const RoutingStore store(root, log);
    RoutingConfig config;
    config.destinations = {
        {"Clients/Acme/Mirelo", {"no slash"}},   // not the same path string: both stay
        {"HR/MIRELO/", {"people"}},
        {"HR/MIRELO/", {}},                       // the later one wins, even with no keywords
        {"Nowhere/", {"ghost"}},                  // a configured folder need not exist
    };
    // Entries merge by exact path string, and configured keywords replace discovered ones:
    // "HR/MIRELO/" goes from "hr" to "people" to none. The result is sorted by path, so the
    // spelling without a slash precedes the one with it.
    const std::vector<Destination> expected{
        {"Clients/Acme/Mirelo", {"no slash"}},
        {"Clients/Acme/Mirelo/", {"acme"}},
        {"Clients/Beta Co/mirelo/", {"beta co", "beta"}},
        {"HR/MIRELO/", {}},
        {"Mirelo/", {"knowledge"}},
        {"Nowhere/", {"ghost"}},
        {"Q3-planning/Mirelo/", {"q3-planning", "planning"}},
        {"a/b/c/Mirelo/", {"c"}},
    };
    EXPECT_EQ(store.effectiveDestinations(config), expected);
    EXPECT_FALSE(fs::exists(root / ".mirelo"));  // computing the list writes nothing
}

TEST(RoutingConfig, DefaultAndModeNames) {
    EXPECT_EQ(RoutingConfig::defaultConfig(), RoutingConfig{});
    EXPECT_EQ(RoutingConfig::fromJson(Json::object()), RoutingConfig{});
    EXPECT_EQ(rawValue(RoutingConfig::Mode::off), "off");
    EXPECT_EQ(routingMode("script"), RoutingConfig::Mode::script);
    EXPECT_FALSE(routingMode("Off"));
    EXPECT_THROW(RoutingConfig::fromJson(Json::array()), platform::foundation::JsonError);
}

}  // namespace
