/*
 * Checks how paths are worked out from the environment: the home folder and tilde, the default
 * knowledge root, the library folder for a picked folder, and the Obsidian vaults on disk. Most
 * tests pass a FixedEnvironment; those that call the overloads without one set the process's HOME
 * or compare with Locations::userHome. The vault tests build real folders, list them in a registry
 * file and point MIRELO_OBSIDIAN_REGISTRY at it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "core/config/Locations.h"
#include "core/config/ObsidianVault.h"
#include "platform/foundation/FixedEnvironment.h"
#include "platform/foundation/UserDatabase.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

using namespace mirelo;
using platform::foundation::FixedEnvironment;
using platform::foundation::UserDatabase;
using mirelo::testing::ScopedEnv;
using mirelo::testing::TempDir;
namespace fs = std::filesystem;

namespace {

TEST(Locations, UserHomeIsHomeWhenAbsoluteElseTheUserDatabase) {
    // Has to hold before the next line dereferences the optional; without a database entry there
    // is nothing to compare with.
    ASSERT_TRUE(UserDatabase::home());
    const std::string database = UserDatabase::home()->string();
    struct Case {
        std::optional<std::string> home;
        std::string expected;
    };
    // Only a HOME that begins with a slash is believed. A "~" is not expanded, as that would need
    // the very home being looked up.
    const Case cases[] = {
        {"/srv/ada", "/srv/ada"},
        {std::nullopt, database},
        {"", database},
        {"relative/home", database},
        {"~", database},
    };
    for (const auto& c : cases) {
        FixedEnvironment env;
        // Leaves HOME truly unset for nullopt, which is a different case from HOME set to an empty
        // string.
        if (c.home) env.set("HOME", *c.home);
        EXPECT_EQ(Locations::userHome(env), c.expected) << c.home.value_or("(unset)");
        EXPECT_EQ(Locations::expand("~/notes", env), c.expected + "/notes") << c.home.value_or("(unset)");
    }
    // The process's own HOME counts the same way.
    TempDir dir;
    // Changes the real process environment, because userHome without an argument reads that and
    // not a FixedEnvironment.
    ScopedEnv home("HOME", dir.path().string());
    EXPECT_EQ(Locations::userHome(), dir.path().string());
}

TEST(Locations, TheDefaultKnowledgeRootFollowsTheDocumentsFolder) {
    TempDir dir;
    const std::string home = (dir / "home").string();
    // Lies beside the home folder, not in its .config, so user-dirs.dirs is found only by
    // following XDG_CONFIG_HOME.
    const auto config = dir / "config";
    std::filesystem::create_directories(config);
    struct Case {
        std::optional<std::string> userDirs;  // the content of user-dirs.dirs; none: no file
        std::string expected;
    };
    const Case cases[] = {
        {std::nullopt, "~/Documents/Mirelo"},
        {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", "~/Documents/Mirelo"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "~/Dokumente/Mirelo"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/My\\ \\\"Papers\\\"/\"\n", "~/My \"Papers\"/Mirelo"},
        {"XDG_DOCUMENTS_DIR=\"" + home + "/Papers\"\n", "~/Papers/Mirelo"},
        {"XDG_DOCUMENTS_DIR=\"/srv/shared/docs\"\n", "/srv/shared/docs/Mirelo"},
        {"XDG_DOCUMENTS_DIR=\"" + home + "-archive/docs\"\n", home + "-archive/docs/Mirelo"},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", "~/Mirelo"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/A\"\nXDG_DOCUMENTS_DIR=\"$HOME/B\"\n", "~/B/Mirelo"},
        {"XDG_DOCUMENTS_DIR=\"relative/docs\"\n", "~/Documents/Mirelo"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/unclosed\n", "~/Documents/Mirelo"},
        {"XDG_DOCUMENTS_DIRS=\"$HOME/Other\"\n", "~/Documents/Mirelo"},
    };
    for (const auto& c : cases) {
        // Clears the file of the case before, which would otherwise still be there in a case that
        // wants none. Removing a file that does not exist is not an error.
        std::filesystem::remove(config / "user-dirs.dirs");
        if (c.userDirs) {
            std::ofstream(config / "user-dirs.dirs") << *c.userDirs;
        }
        const FixedEnvironment env{{"HOME", home}, {"XDG_CONFIG_HOME", config.string()}};
        EXPECT_EQ(Locations::defaultKnowledgeRoot(env), c.expected) << c.userDirs.value_or("(no file)");
    }
}

TEST(Locations, ExpandOnlyALeadingTildeAlone) {
    const std::string home = Locations::userHome();
    struct Case {
        std::string in;
        std::string out;
    };
    // The tilde counts only when it is the whole text or is followed by a slash, so "~root/x" is
    // not looked up as another user's home. "~/" keeps its slash.
    const Case cases[] = {
        {"~", home},
        {"~/Documents/Mirelo", home + "/Documents/Mirelo"},
        {"~/", home + "/"},
        {"~root/x", "~root/x"},
        {"/srv/~/x", "/srv/~/x"},
        {"", ""},
        {"relative/path", "relative/path"},
    };
    for (const auto& c : cases) EXPECT_EQ(Locations::expand(c.in), c.out) << c.in;
}

TEST(Locations, WithoutICloudDriveTheDefaultsAreLocal) {
    // Even a folder at the place iCloud Drive has on a Mac does not count on Linux.
    TempDir dir;
    // The folder really exists below the redirected HOME, so a check that merely tested for its
    // presence would wrongly report iCloud Drive as available.
    fs::create_directories(dir / "Library/Mobile Documents/com~apple~CloudDocs");
    ScopedEnv home("HOME", dir.path().string());
    EXPECT_FALSE(Locations::iCloudDrive());
    EXPECT_FALSE(Locations::isICloudAvailable());
    EXPECT_EQ(Locations::defaultKnowledgeRoot(), "~/Documents/Mirelo");
    EXPECT_FALSE(Locations::defaultDeviceInbox());
}

TEST(Locations, LibraryFolderForPickedFolders) {
    const std::string home = "/home/ada";
    const std::string icloud = home + "/Library/Mobile Documents/com~apple~CloudDocs";
    struct Case {
        std::string picked;
        std::string out;
    };
    // "/Mirelo" is added only to the top of a synced drive: the iCloud folder itself, or a folder
    // directly below CloudStorage. Anything deeper, or CloudStorage itself, is taken as picked.
    // Dots and trailing slashes are resolved before the comparison, so
    // "Notes/../Library/CloudStorage/Box/" counts as Box; letter case is not, so "/HOME/ada" is a
    // different home.
    const Case cases[] = {
        {icloud, icloud + "/Mirelo"},
        {icloud + "/", icloud + "/Mirelo"},
        {home + "/Library/CloudStorage/Dropbox", home + "/Library/CloudStorage/Dropbox/Mirelo"},
        {home + "/Notes/../Library/CloudStorage/Box/", home + "/Library/CloudStorage/Box/Mirelo"},
        {home + "/Library/CloudStorage/Dropbox/Notes", home + "/Library/CloudStorage/Dropbox/Notes"},
        {icloud + "/Notes", icloud + "/Notes"},
        {home + "/Library/CloudStorage", home + "/Library/CloudStorage"},
        {home + "/Notes/", home + "/Notes"},
        {home + "/a/./b/../Notes", home + "/a/Notes"},
        {"/HOME/ada/Library/CloudStorage/Dropbox", "/HOME/ada/Library/CloudStorage/Dropbox"},
    };
    for (const auto& c : cases) EXPECT_EQ(Locations::libraryFolder(c.picked, home), c.out) << c.picked;
    // The home argument is compared as given, not standardised.
    EXPECT_EQ(Locations::libraryFolder(home + "/Library/CloudStorage/Box", home + "/"),
              home + "/Library/CloudStorage/Box");
}

// Gives each test its own folder for vaults and for the registry that names them.
class ObsidianRegistry : public ::testing::Test {
protected:
    // What makes a folder a vault here is the .obsidian folder inside it. Missing parents are
    // created too, so a name such as "Outer/Inner" works.
    fs::path makeVault(const std::string& name) {
        const fs::path folder = dir / name;
        fs::create_directories(folder / ".obsidian");
        return folder;
    }
    // Writes to one fixed name, so a second call in the same test replaces the registry for
    // environments returned earlier as well.
    FixedEnvironment writeRegistry(const std::string& json) {
        std::ofstream(dir / "obsidian.json") << json;
        return FixedEnvironment({{"MIRELO_OBSIDIAN_REGISTRY", (dir / "obsidian.json").string()}});
    }

    TempDir dir;
};

TEST_F(ObsidianRegistry, RegistryLocation) {
    EXPECT_EQ(ObsidianVault::registryURL(FixedEnvironment({{"HOME", "/home/ada"}})),
              "/home/ada/.config/obsidian/obsidian.json");
    EXPECT_EQ(ObsidianVault::registryURL(FixedEnvironment({{"HOME", "/home/ada"}, {"XDG_CONFIG_HOME", "/cfg"}})),
              "/cfg/obsidian/obsidian.json");
    // An empty variable counts as unset, so the lookup goes back to .config below HOME.
    EXPECT_EQ(ObsidianVault::registryURL(FixedEnvironment({{"HOME", "/home/ada"}, {"MIRELO_OBSIDIAN_REGISTRY", ""}})),
              "/home/ada/.config/obsidian/obsidian.json");
    // The tilde is expanded with the HOME of the environment passed in.
    EXPECT_EQ(ObsidianVault::registryURL(
                  FixedEnvironment({{"HOME", "/home/ada"}, {"MIRELO_OBSIDIAN_REGISTRY", "~/o/obsidian.json"}})),
              "/home/ada/o/obsidian.json");
}

TEST_F(ObsidianRegistry, KnownVaultsNewestFirstSkippingNonVaults) {
    const auto older = makeVault("Older");
    const auto newer = makeVault("Newer");
    const auto undated = makeVault("Undated");
    fs::create_directories(dir / "Plain");
    // The keys are deliberately out of order. Entry a has a ts that is not a number, so it sorts
    // last instead of being dropped. Entry c would come second by its 900, but its folder holds no
    // .obsidian; entry d has no path. That leaves e, b and a.
    const auto env = writeRegistry(R"({"vaults": {
        "a": {"path": ")" + undated.string() + R"(", "ts": "soon"},
        "b": {"path": ")" + older.string() + R"(", "ts": 100, "open": true},
        "c": {"path": ")" + (dir / "Plain").string() + R"(", "ts": 900},
        "d": {"ts": 800},
        "e": {"path": ")" + newer.string() + R"(", "ts": 1700000000000}
    }, "other": []})");
    EXPECT_EQ(ObsidianVault::known(env), (std::vector<fs::path>{newer, older, undated}));
    EXPECT_EQ(ObsidianVault::mostRecentlyOpened(env), newer);
}

TEST_F(ObsidianRegistry, AnyMalformedPartGivesNoVaults) {
    const auto vault = makeVault("V");
    const std::string good = R"({"path": ")" + vault.string() + R"(", "ts": 1})";
    // One entry that is not an object discards the good one beside it as well, unlike an entry
    // that merely lacks its path, which is skipped alone.
    const std::string registries[] = {
        R"({"vaults": {"a": )" + good + R"(, "b": "not an object"}})",
        R"({"vaults": [)" + good + "]}",
        R"({"other": {}})",
        R"([1, 2])",
        "not json",
    };
    for (const auto& text : registries) {
        const auto env = writeRegistry(text);
        EXPECT_TRUE(ObsidianVault::known(env).empty()) << text;
        EXPECT_FALSE(ObsidianVault::mostRecentlyOpened(env)) << text;
    }
    // A registry that does not exist is an empty list, not an error.
    EXPECT_TRUE(ObsidianVault::known(FixedEnvironment({{"MIRELO_OBSIDIAN_REGISTRY", (dir / "missing.json").string()}}))
                    .empty());
    // The control: the same entry in a well-formed registry is found, so the empty results above
    // come from the text around it and not from the vault.
    EXPECT_EQ(ObsidianVault::known(writeRegistry(R"({"vaults": {"a": )" + good + "}}")),
              (std::vector<fs::path>{vault}));
}

TEST_F(ObsidianRegistry, RootOfAFilePath) {
    const auto vault = makeVault("Vault");
    fs::create_directories(vault / "a/b");
    // The probe files are never created: the search starts at the parent of the path it is given
    // and climbs until a folder is a vault.
    EXPECT_EQ(ObsidianVault::root((vault / "probe.md").string()), vault);
    EXPECT_EQ(ObsidianVault::root((vault / "a/b/probe.md").string()), vault);
    EXPECT_EQ(ObsidianVault::root((vault / "a/b/../probe.md").string()), vault);
    // The vault's own path tests its parent first.
    EXPECT_FALSE(ObsidianVault::root(vault.string()));
    EXPECT_FALSE(ObsidianVault::root((dir / "probe.md").string()));
    // The climb has to stop at the file system root, which has no parent to go on to.
    EXPECT_FALSE(ObsidianVault::root("/probe.md"));
    EXPECT_TRUE(ObsidianVault::isVault(vault));
    EXPECT_FALSE(ObsidianVault::isVault(vault / "a"));
    const auto outer = makeVault("Outer");
    const auto inner = makeVault("Outer/Inner");
    // Inner is a vault itself, but the search begins with its parent, so the enclosing vault is
    // the answer.
    EXPECT_EQ(ObsidianVault::root(inner.string()), outer);
}

}  // namespace
