/*
 * Checks the migration that replaces cached Core ML bundles lacking flexible-shape information.
 * Each test arranges a repository folder out of current, legacy, missing or backed-up bundles,
 * runs the coordinator and looks at which bundles and backups remain. On success an old bundle is
 * replaced and its backup removed; on a failed move, download or check the old bundle must be back
 * under its own name. Backups left by an interrupted run are settled first, and bundles restored
 * that way are migrated in the same call.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/tts/zezidudod/KokoroHubTest.h"
#include "aurivox/tts/zezidudod/ZeziduDodError.h"
#include "aurivox/tts/zezidudod/assets/ZeziduDodModelCacheMigrationCoordinator.h"
#include "aurivox/tts/zezidudod/assets/ZeziduDodModelCompatibility.h"
#include "platform/foundation/FileIO.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using platform::foundation::FileIO;
using testing::occurrences;

constexpr const char* tail = "KokoroTail_v2.mlmodelc";
constexpr const char* albert = "KokoroAlbert.mlmodelc";
constexpr const char* alignment = "KokoroAlignment.mlmodelc";

class ZeziduDodModelCacheMigrationTest : public testing::KokoroHubTest {
protected:
    // The coordinator is one shared instance, so whatever a test sets up has to be on disk. The
    // repo member is read at the time of the call, which lets a test point it at another folder
    // first.
    void repair() {
        ZeziduDodModelCacheMigrationCoordinator::shared().repairIfNeeded(Repo::zeziduDod, models, repo);
    }
    bool current(const std::string& name) const {
        return ZeziduDodModelCompatibility::hasFlexibleShapeInformation(repo / name);
    }
    bool backedUp(const std::string& name) const { return fs::exists(repo / backupName(name)); }
};

TEST_F(ZeziduDodModelCacheMigrationTest, ACurrentCacheIsOnlyChecked) {
    testing::placeRepository(repo);
    testing::LogCapture log;
    repair();
    const std::string logged = log.release();
    EXPECT_EQ(logged.find("ZeziduDodModelCacheMigration"), std::string::npos) << logged;
    // Neither a folder listing nor a file was requested: the check needs only the local bundles.
    EXPECT_TRUE(files.listings().empty());
    EXPECT_TRUE(files.fileRequests().empty());
}

TEST_F(ZeziduDodModelCacheMigrationTest, OnlyTheLegacyTailIsReplaced) {
    serveKokoro();
    testing::placeRepository(repo);
    // The hub and the rest of the cache hold current bundles, so the tail is the one that differs.
    placeStage(tail, "legacy");
    testing::LogCapture log;
    repair();
    const std::string logged = log.release();
    // The match runs from the level to the line's end, so a further bundle name in the list would
    // break it. The count of one also rules out a second pass.
    EXPECT_EQ(occurrences(logged, "[WARN] [Aurivox.ZeziduDodModelCacheMigration] Replacing cached Kokoro "
                                  "bundles without flexible-shape metadata: KokoroTail_v2.mlmodelc\n"),
              1)
        << logged;
    EXPECT_NE(logged.find("Kokoro flexible-shape cache migration completed"), std::string::npos);
    EXPECT_TRUE(current(tail));
    EXPECT_FALSE(backedUp(tail));
}

TEST_F(ZeziduDodModelCacheMigrationTest, AMissingProgramTextNeedsMigrationAndAMissingBundleDoesNot) {
    testing::placeRepository(repo);
    fs::remove(repo / albert / "model.mil");
    fs::remove_all(repo / alignment);
    fs::remove_all(repo / "KokoroVocoder.mlmodelc");
    // An existing but empty folder counts as a bundle in need of replacement, whereas the
    // alignment bundle, whose folder is gone, is left to the ordinary download.
    fs::create_directories(repo / "KokoroVocoder.mlmodelc");  // empty: no program text either
    EXPECT_EQ(ZeziduDodModelCompatibility::existingBundlesRequiringMigration(
                  repo, ModelNames::ZeziduDod::requiredCoreMLModels()),
              (std::vector<std::string>{albert, "KokoroVocoder.mlmodelc"}));
}

TEST_F(ZeziduDodModelCacheMigrationTest, ReplacementsWithoutTheMarkerAreRolledBack) {
    // The hub serves legacy bundles as well, so the download succeeds and only the check of the
    // replacement can fail.
    serveKokoro("legacy");
    testing::placeRepository(repo);
    placeStage(tail, "legacy");
    const std::string before = FileIO::read(repo / tail / "model.mil");
    try {
        repair();
        // FAIL() returns from the test instead of throwing, so the handler below cannot mistake it
        // for the expected error. An exception of another type escapes and fails the test too.
        FAIL() << "no failure";
    } catch (const ZeziduDodError& error) {
        EXPECT_EQ(error.errorCase(), ZeziduDodError::Case::downloadFailed);
        EXPECT_EQ(error.text(), "Replacement bundles still lack FlexibleShapeInformation: KokoroTail_v2.mlmodelc");
    }
    EXPECT_EQ(FileIO::read(repo / tail / "model.mil"), before);
    EXPECT_FALSE(backedUp(tail));
}

TEST_F(ZeziduDodModelCacheMigrationTest, AFailedDownloadPutsTheOldBundleBack) {
    testing::placeRepository(repo);
    placeStage(tail, "legacy");
    // The hub is cut off, so the legacy tail is found but no replacement can be fetched.
    HFClient::setOfflineMode(true);
    EXPECT_THROW(repair(), DownloadError);
    EXPECT_TRUE(fs::exists(repo / tail / "model.onnx"));
    EXPECT_FALSE(current(tail));
    EXPECT_FALSE(backedUp(tail));
}

// The three states a migration cut short leaves: set aside (backup only), replaced (a current
// bundle beside its backup) and broken (a legacy bundle beside its backup).
TEST_F(ZeziduDodModelCacheMigrationTest, InterruptedMigrationsAreRecoveredThenRepeated) {
    serveKokoro();
    testing::placeRepository(repo);
    placeStage(albert, "legacy");
    fs::rename(repo / albert, repo / backupName(albert));  // set aside
    // The bundle and its backup are both current here. Recovery must keep the bundle and just drop
    // the backup.
    fs::copy(repo / tail, repo / backupName(tail), fs::copy_options::recursive);  // replaced
    placeStage(alignment, "legacy");  // broken
    fs::copy(testing::kokoroModels("legacy") / alignment, repo / backupName(alignment), fs::copy_options::recursive);
    // The backup's program text is overwritten so that it differs from the legacy bundle beside
    // it; it carries no flexible-shape information either.
    FileIO::write(repo / backupName(alignment) / "model.mil", "the old program");

    testing::LogCapture log;
    repair();
    const std::string logged = log.release();
    EXPECT_NE(logged.find("Recovered interrupted Kokoro cache migration for KokoroAlbert.mlmodelc"),
              std::string::npos);
    EXPECT_NE(logged.find("Recovered interrupted Kokoro cache migration for KokoroAlignment.mlmodelc"),
              std::string::npos);
    // Both restored bundles were legacy again and are migrated in the same call.
    EXPECT_NE(logged.find("flexible-shape metadata: KokoroAlbert.mlmodelc, KokoroAlignment.mlmodelc\n"),
              std::string::npos)
        << logged;
    for (const auto& name : ModelNames::ZeziduDod::requiredCoreMLModels()) {
        EXPECT_TRUE(current(name)) << name;
        EXPECT_FALSE(backedUp(name)) << name;
    }
}

TEST_F(ZeziduDodModelCacheMigrationTest, RecoveryRestoresTheBackupOverABrokenBundle) {
    testing::placeRepository(repo);
    fs::copy(repo / albert, repo / backupName(albert), fs::copy_options::recursive);
    // This text marks the backup: it matches neither the current program nor the legacy one, so
    // finding it below shows which copy was kept.
    FileIO::write(repo / backupName(albert) / "model.mil", "the old program");
    placeStage(albert, "legacy");
    // Recovery is called on its own, without repairIfNeeded(), because a migration afterwards
    // would replace the restored bundle and hide the result.
    ZeziduDodModelCacheMigrationCoordinator::shared().recoverInterruptedMigration(repo, {albert});
    EXPECT_EQ(FileIO::read(repo / albert / "model.mil"), "the old program");
    EXPECT_FALSE(backedUp(albert));
}

// As root no permission stops a rename, so the second bundle's backup name is made too long
// for the system: the folder's path leaves room for the first backup name but not the second.
TEST_F(ZeziduDodModelCacheMigrationTest, ASecondMoveThatFailsMovesTheFirstBack) {
    // "/KokoroAlbert.mlmodelc.pre-flexible-shape-migration" has 51 characters, the alignment
    // stage's 54: with a folder of 4,043 the first path has 4,094, the second 4,097.
    const std::size_t wanted = PATH_MAX - 53;
    // Each pass of the loop adds 200 characters, a separator and a name of 199, which stays below
    // the usual limit of 255 for one name. Starting from 43 characters with a target of 4,043, it
    // stops at 3,843.
    fs::path folder = temp / "deep";
    while (folder.string().size() + 200 < wanted) folder /= std::string(199, 'd');
    // The last name fills the remaining gap, less one for the separator: 4,043 - 3,843 - 1 gives
    // 199 characters. The ASSERT below confirms the exact length, on which the whole test depends.
    folder /= std::string(wanted - folder.string().size() - 1, 'e');
    ASSERT_EQ(folder.string().size(), wanted);
    repo = folder;
    testing::placeRepository(repo);
    placeStage(albert, "legacy");
    placeStage(alignment, "legacy");
    EXPECT_THROW(repair(), fs::filesystem_error);
    EXPECT_TRUE(fs::exists(repo / albert / "model.onnx"));
    EXPECT_FALSE(backedUp(albert));
    // Only the bundle is looked up for this stage, since its backup path is too long for the
    // system to query.
    EXPECT_TRUE(fs::exists(repo / alignment / "model.onnx"));
    // The moves come before the download, so a failed move leaves the hub unasked.
    EXPECT_TRUE(files.listings().empty());
}

}  // namespace
}  // namespace aurivox
