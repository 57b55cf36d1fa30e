/*
 * Runs ConfigStore against real files in a temporary folder, with HOME and the other variables
 * taken from a fixed environment and log lines gathered in a vector. The tests follow the life of
 * the settings file: which path is chosen, what a load returns or throws when the file is absent,
 * damaged or partial, and what a save does with the file it replaces. Loading a damaged file
 * leaves its bytes alone; a save over a file that does not read in full first keeps a copy beside
 * it. Tests that check a copy's name pass a clock stopped at one moment, since the name carries
 * the time.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/config/ConfigStore.h"
#include "core/config/ConfigStoreError.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/FixedEnvironment.h"
#include "platform/foundation/JsonError.h"
#include "support/TempDir.h"

using namespace mirelo;
using platform::foundation::Date;
using platform::foundation::FileIO;
using platform::foundation::FileError;
using platform::foundation::FixedEnvironment;
using platform::foundation::Json;
using platform::foundation::JsonError;
using mirelo::testing::TempDir;
namespace fs = std::filesystem;

namespace {

// 2025-03-04 09:05:30 UTC
const Date configStoreMarch4 = Date::fromUnixSeconds(1741079130);

// The temporary stream closes at the end of its statement, so the whole text is on disk before a
// store reads it. An existing file is truncated, which lets a test write several cases to one path
// in turn.
void configStoreWrite(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Looks only at the folder itself, not below it. The order of directory_iterator is unspecified,
// so the result is sorted to make it comparable with a literal vector.
std::vector<fs::path> configStoreCorruptCopies(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

// GoogleTest builds a new fixture for each test, so folder, variables and log lines do not carry
// over from one test to the next.
class ConfigStoreTest : public ::testing::Test {
protected:
    TempDir dir;
    // Reads dir while it is initialised, so dir has to stay declared above it: members are
    // initialised in declaration order.
    FixedEnvironment env{{"HOME", (dir / "home").string()}};
    std::vector<std::string> logged;
    // Holds a pointer to the fixture, which outlives the stores because those are locals of the
    // test bodies.
    ConfigStore::Log log = [this](std::string line) { logged.push_back(std::move(line)); };
};

TEST_F(ConfigStoreTest, ChoosesTheLocation) {
    // A path handed to the constructor is used as it stands and does not count as overridden; that
    // flag is for the variable alone.
    EXPECT_EQ(ConfigStore(dir / "given.json", env).url(), dir / "given.json");
    EXPECT_FALSE(ConfigStore(dir / "given.json", env).isOverridden());

    const ConfigStore standard(std::nullopt, env);
    EXPECT_EQ(standard.url(), dir / "home/.local/share/Mirelo/config.json");
    EXPECT_FALSE(standard.isOverridden());

    // XDG_DATA_HOME takes the place of HOME/.local/share, which is why HOME can point nowhere. The
    // empty MIRELO_CONFIG counts as unset.
    FixedEnvironment xdg{{"HOME", "/nowhere"}, {"XDG_DATA_HOME", (dir / "data").string()}, {"MIRELO_CONFIG", ""}};
    const ConfigStore empty(std::nullopt, xdg);
    EXPECT_EQ(empty.url(), dir / "data/Mirelo/config.json");
    EXPECT_FALSE(empty.isOverridden());

    // The tilde is resolved with HOME from the fixed environment, here dir/home, not with the home
    // of the user running the tests.
    env.set("MIRELO_CONFIG", "~/custom/settings.json");
    const ConfigStore overridden(std::nullopt, env);
    EXPECT_EQ(overridden.url(), dir / "home/custom/settings.json");
    EXPECT_TRUE(overridden.isOverridden());
    env.set("MIRELO_CONFIG", " ");  // blanks are a path, not an absence
    EXPECT_EQ(ConfigStore(std::nullopt, env).url(), " ");
    // A given location beats the variable.
    EXPECT_FALSE(ConfigStore(dir / "given.json", env).isOverridden());
}

TEST_F(ConfigStoreTest, FirstLaunchCreatesTheFolderAndTheDefaults) {
    const ConfigStore store(std::nullopt, env);
    // Nothing exists yet, not even dir/home, so this load has to create the whole chain of folders
    // as well as the file. The second load below takes the other path and reads that file.
    EXPECT_EQ(store.load(), AppConfig::defaultConfig());
    ASSERT_TRUE(fs::is_regular_file(dir / "home/.local/share/Mirelo/config.json"));
    // Parses the bytes directly, so the check does not depend on load, which would return the
    // defaults even if the file were missing.
    EXPECT_EQ(AppConfig::fromJson(Json::parse(FileIO::read(store.url()))), AppConfig::defaultConfig());
    EXPECT_EQ(store.load(), AppConfig::defaultConfig());
}

TEST_F(ConfigStoreTest, OverriddenFileThatDoesNotExistYetIsCreated) {
    env.set("MIRELO_CONFIG", (dir / "other/config.json").string());
    const ConfigStore store(std::nullopt, env);
    EXPECT_EQ(store.load(), AppConfig::defaultConfig());
    EXPECT_TRUE(fs::is_regular_file(dir / "other/config.json"));
}

TEST_F(ConfigStoreTest, AFileThatCannotBeCreatedStillLoadsTheDefaults) {
    // A regular file in the place of a parent folder makes creation fail whatever rights the user
    // has; a read-only folder would not stop root. The load hides that failure, while an explicit
    // save passes it on.
    configStoreWrite(dir / "blocker", "a file where the folder should be");
    const ConfigStore store(dir / "blocker/config.json", env);
    EXPECT_EQ(store.load(), AppConfig::defaultConfig());
    EXPECT_THROW(store.save(AppConfig::defaultConfig()), FileError);
}

// The message says in words which file it is and what is wrong with it.
TEST_F(ConfigStoreTest, OverriddenFileThatDoesNotDecodeIsFatal) {
    const fs::path path = dir / "broken.json";
    struct Case {
        std::string text;
        std::string problem;
    };
    // Columns count from 1 and point at the character that cannot be accepted. In "not json at
    // all" the n could still begin null, so the o in column 2 is wrong. In the unclosed object the
    // comma is column 19, so column 20 is just past the end of the text.
    for (const Case& c : {
             Case{"[1, 2]", "it holds JSON, but not an object of settings (the text must begin with \"{\" and end with "
                            "\"}\")"},
             Case{"\"recentsLimit\"", "it holds JSON, but not an object of settings (the text must begin with \"{\" "
                                      "and end with \"}\")"},
             Case{"not json at all", "it is not valid JSON (the text goes wrong at line 1, column 2)"},
             Case{"{\n  \"recentsLimit\": 5,\n  \"archiveCodec\": aac\n}\n",
                  "it is not valid JSON (the text goes wrong at line 3, column 19)"},
             // A string is read to its closing quote before it is found out of place.
             Case{"{\n  \"r\u00e9sum\u00e9\": 1\n  \"recentsLimit\": 5\n}",
                  "it is not valid JSON (the text goes wrong at line 3, column 16)"},
             Case{"{\"recentsLimit\": 5,", "it is not valid JSON (the text goes wrong at line 1, column 20)"},
             Case{"", "it is empty"},
             Case{"  \n\t\n", "it is empty"},
         }) {
        const std::string& text = c.text;
        SCOPED_TRACE(text);
        configStoreWrite(path, text);
        env.set("MIRELO_CONFIG", path.string());
        const ConfigStore store(std::nullopt, env, log);
        // Caught by hand rather than with EXPECT_THROW because the kind, path and message are
        // checked too. FAIL returns from the test, so a load that does not throw also ends the
        // remaining cases.
        try {
            store.load();
            FAIL() << "expected the fatal settings error for " << text;
        } catch (const ConfigStoreError& error) {
            EXPECT_EQ(error.kind(), ConfigStoreError::Kind::overriddenFileUndecodable);
            EXPECT_EQ(error.path(), path);
            EXPECT_EQ(std::string(error.what()), "MIRELO_CONFIG names the settings file " + path.string() +
                                                     ", which Mirelo cannot read: " + c.problem +
                                                     ". Refusing to fall back to the default library.");
        }
        // The refusal must leave the user's file byte for byte as it was, and a load makes no
        // copy.
        EXPECT_EQ(FileIO::read(path), text);
        EXPECT_TRUE(configStoreCorruptCopies(dir.path()).empty());
    }
}

TEST_F(ConfigStoreTest, DefaultLocationThatDoesNotDecodeThrowsAndLeavesTheFile) {
    const ConfigStore store(std::nullopt, env);
    // The same text that is fatal under MIRELO_CONFIG gives a plain JsonError here. Writing the
    // defaults as on a first launch would destroy the user's settings, so the bytes are compared
    // afterwards.
    configStoreWrite(store.url(), "[1, 2]");
    EXPECT_THROW(store.load(), JsonError);
    EXPECT_EQ(FileIO::read(store.url()), "[1, 2]");
}

TEST_F(ConfigStoreTest, UnreadableFileIsReported) {
    fs::create_directories(dir / "config.json");  // a folder can be found but not read as a file
    EXPECT_THROW(ConfigStore(dir / "config.json", env).load(), FileError);
    // Naming the same folder through the variable must still give a FileError: the failure is in
    // reading, before there is any text to decode.
    env.set("MIRELO_CONFIG", (dir / "config.json").string());
    EXPECT_THROW(ConfigStore(std::nullopt, env).load(), FileError);
}

TEST_F(ConfigStoreTest, PartialFileLoadsAsIsAndTheNextSaveWritesEveryKeySorted) {
    const ConfigStore store(dir / "config.json", env, log);
    configStoreWrite(store.url(), R"({"recentsLimit": 5})");
    AppConfig loaded = store.load();
    EXPECT_EQ(loaded.recentsLimit, 5);
    // With recentsLimit put back to its default of 10, the whole value equals AppConfig{}, which
    // proves that the keys absent from the file took their defaults.
    loaded.recentsLimit = 10;
    EXPECT_EQ(loaded, AppConfig{});
    EXPECT_EQ(FileIO::read(store.url()), R"({"recentsLimit": 5})");

    // The value has slashes so that the search for "\/" below can show that they are written
    // unescaped.
    loaded.destinations.knowledgeRoot = "/srv/notes/Mirelo";
    store.save(loaded);
    const std::string text = FileIO::read(store.url());
    EXPECT_NE(text.find("\"/srv/notes/Mirelo\""), std::string::npos);
    EXPECT_EQ(text.find("\\/"), std::string::npos);
    EXPECT_NE(text.find("\n  \"archiveCodec\""), std::string::npos);  // one member per line, indented
    const auto archive = text.find("\"archiveCodec\"");
    const auto allowlist = text.find("\"autoRecordAppAllowlist\"");
    const auto mic = text.find("\"autoRecordOnMicActivation\"");
    EXPECT_LT(archive, allowlist);
    EXPECT_LT(allowlist, mic);
    EXPECT_EQ(store.load(), loaded);
    // Missing keys are not a loss, so saving over the partial file neither logs nor copies.
    EXPECT_TRUE(logged.empty());
    EXPECT_TRUE(configStoreCorruptCopies(dir.path()).empty());
}

TEST_F(ConfigStoreTest, ALossyFileIsCopiedAsideBeforeTheFirstWriteOverIt) {
    const ConfigStore store(dir / "config.json", env, log, [] { return configStoreMarch4; });
    const std::string original =
        R"({"recentsLimit": "20", "pipeline": {"mode": "bakedIn", "stages": [{"id": "export"}]}})";
    configStoreWrite(store.url(), original);
    const AppConfig loaded = store.load();
    // Values of the wrong shape do not make the load throw; they fall back to their defaults.
    // Saving that result would wipe what the user wrote, hence the copy.
    EXPECT_EQ(loaded, AppConfig{});
    EXPECT_TRUE(configStoreCorruptCopies(dir.path()).empty());  // reading alone never copies

    store.save(loaded);
    // An assertion, because the next line reads the copy by this name. The stopped clock,
    // 2025-03-04 09:05:30 UTC, gives the suffix 20250304T090530Z.
    ASSERT_EQ(configStoreCorruptCopies(dir.path()), (std::vector<fs::path>{dir / "config.json.corrupt-20250304T090530Z"}));
    EXPECT_EQ(FileIO::read(dir / "config.json.corrupt-20250304T090530Z"), original);
    ASSERT_EQ(logged.size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this tests the prefix of
    // the line.
    EXPECT_EQ(logged[0].rfind("config: config.json could not be read in full (", 0), 0u) << logged[0];
    EXPECT_NE(logged[0].find("recentsLimit"), std::string::npos);
    EXPECT_NE(logged[0].find("pipeline"), std::string::npos);
    EXPECT_NE(logged[0].find("config.json.corrupt-20250304T090530Z"), std::string::npos);
    EXPECT_EQ(store.load(), loaded);

    // The file now loads in full: later saves replace it without another copy.
    store.save(loaded);
    EXPECT_EQ(configStoreCorruptCopies(dir.path()).size(), 1u);
    EXPECT_EQ(logged.size(), 1u);
}

TEST_F(ConfigStoreTest, AnUndecodableFileIsCopiedAsideAndEarlierCopiesAreKept) {
    const ConfigStore store(dir / "config.json", env, log, [] { return configStoreMarch4; });
    // Occupies the name the stopped clock will produce, so the new copy has to move on to the
    // suffix -2 instead of overwriting it.
    configStoreWrite(dir / "config.json.corrupt-20250304T090530Z", "an earlier copy");
    configStoreWrite(store.url(), "{\"recentsLimit\": ");
    EXPECT_THROW(store.load(), JsonError);
    // The failed load does not block the store: saving still works, and the unreadable bytes are
    // kept first.
    store.save(AppConfig::defaultConfig());
    EXPECT_EQ(FileIO::read(dir / "config.json.corrupt-20250304T090530Z"), "an earlier copy");
    EXPECT_EQ(FileIO::read(dir / "config.json.corrupt-20250304T090530Z-2"), "{\"recentsLimit\": ");
    EXPECT_EQ(logged.size(), 1u);
    EXPECT_EQ(store.load(), AppConfig::defaultConfig());
}

TEST_F(ConfigStoreTest, ALosslessFileIsReplacedWithoutACopy) {
    const ConfigStore store(dir / "config.json", env, log, [] { return configStoreMarch4; });
    configStoreWrite(store.url(), R"({"recentsLimit": 7, "whatever": "unknown keys are not a loss"})");
    AppConfig config = store.load();
    config.recentsLimit = 8;
    store.save(config);
    EXPECT_TRUE(configStoreCorruptCopies(dir.path()).empty());
    EXPECT_TRUE(logged.empty());
    EXPECT_EQ(store.load().recentsLimit, 8);
}

}  // namespace
