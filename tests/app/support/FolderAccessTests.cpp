/*
 * Checks how picked folders are remembered under the "folderBookmarks" key and reopened by a later
 * object, and that a plain environment stores and logs nothing. Each test builds a FolderAccess
 * over the fixture's temporary directory, grants or restores folders, then compares the stored
 * value and the captured log lines in full. State passes between objects through defaults.json, so
 * a second FolderAccess stands for the next launch.
 */
#include "app/support/FolderAccess.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/Base64.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/LogTail.h"
#include "support/TempDir.h"

namespace {

using mirelo::FolderAccess;
using mirelo::testing::LogTail;
using mirelo::testing::TempDir;
using platform::foundation::FixedEnvironment;
using platform::foundation::Json;
using platform::foundation::UserDefaults;

class FolderAccessTest : public ::testing::Test {
protected:
    FolderAccessTest() {
        std::filesystem::create_directories(first_);
        std::filesystem::create_directories(second_);
    }
    // Every call makes a new UserDefaults on the same path, so a check doesn't look at an object
    // that the tested code has been holding.
    UserDefaults defaults() const { return UserDefaults(dir_ / "defaults.json"); }
    // An absent key reads as null, which lets a test tell "never stored" from an empty object.
    Json stored() const { return defaults().value("folderBookmarks").value_or(Json()); }

    TempDir dir_;
    std::filesystem::path first_ = dir_ / "Notes";
    std::filesystem::path second_ = dir_ / "Library";
    FixedEnvironment sandboxed_{{"APP_SANDBOX_CONTAINER_ID", ""}};
    FixedEnvironment plain_{};
};

TEST_F(FolderAccessTest, OutsideTheSandboxNothingIsStoredOrLogged) {
    LogTail log;
    FolderAccess access(plain_, defaults());
    access.grantFolder(first_);
    access.restoreAllFolders();
    EXPECT_FALSE(std::filesystem::exists(dir_ / "defaults.json"));
    EXPECT_TRUE(access.openFolders().empty());
    EXPECT_TRUE(log.messages().empty());
}

TEST_F(FolderAccessTest, TheSameFolderPickedTwiceIsOneEntryOpenedOnce) {
    LogTail log;
    FolderAccess access(sandboxed_, defaults());
    access.grantFolder(first_);
    // The trailing slash has to be dropped before the path becomes a key, or one folder would fill
    // two entries. The second grant is still logged.
    access.grantFolder(first_.string() + "/");
    EXPECT_EQ(stored(), (Json{{first_.string(), platform::foundation::base64Encode(first_.string())}}));
    EXPECT_EQ(access.openFolders(), (std::vector<std::string>{first_.string()}));
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"access: remembered " + first_.string(),
                                                        "access: remembered " + first_.string()}));
}

TEST_F(FolderAccessTest, AFolderThatIsNotThereIsNotRemembered) {
    LogTail log;
    FolderAccess access(sandboxed_, defaults());
    access.grantFolder(dir_ / "missing");
    EXPECT_TRUE(stored().is_null());
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"access: could not bookmark " + (dir_ / "missing").string() +
                                                        " \u2014 No such file or directory"}));
}

TEST_F(FolderAccessTest, RestoringDropsAFolderDeletedSinceAndRunsOnce) {
    {
        // This object ends before the folder is removed, so the next one has just the stored
        // bookmarks to work from.
        FolderAccess earlier(sandboxed_, defaults());
        earlier.grantFolder(first_);
        earlier.grantFolder(second_);
    }
    std::filesystem::remove(second_);

    LogTail log;
    FolderAccess access(sandboxed_, defaults());
    access.restoreAllFolders();
    EXPECT_EQ(log.messages(),
              (std::vector<std::string>{"access: bookmark for " + second_.string() +
                                            " no longer resolves \u2014 pick the folder again",
                                        "access: reopened 1 folder"}));
    EXPECT_EQ(stored(), (Json{{first_.string(), platform::foundation::base64Encode(first_.string())}}));
    EXPECT_EQ(access.openFolders(), (std::vector<std::string>{first_.string()}));

    // A second restore that did its work would find this folder gone, log again and drop the
    // entry. Two messages and one entry show that it returned early.
    std::filesystem::remove(first_);
    access.restoreAllFolders();
    EXPECT_EQ(log.messages().size(), 2u);
    EXPECT_EQ(stored().size(), 1u);
}

TEST_F(FolderAccessTest, StoredBookmarksOfAnotherShapeReadAsNone) {
    defaults().set("folderBookmarks", Json("not a dictionary"));
    LogTail log;
    FolderAccess access(sandboxed_, defaults());
    access.restoreAllFolders();
    // Restoring replaces the unusable string with an empty dictionary, not with null.
    EXPECT_EQ(stored(), Json::object());
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"access: reopened 0 folders"}));
}

}  // namespace
