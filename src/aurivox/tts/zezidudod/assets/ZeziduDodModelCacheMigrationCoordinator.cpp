/*
 * Runs a migration in three phases. Under the lock, repairIfNeeded settles leftovers, lists the
 * legacy bundles and renames them to backups; unlocked, it downloads; under the lock again, it
 * checks the fresh bundles and drops the backups. The list of moved names links the phases, since
 * rollBack restores just those. One marker test from ZeziduDodModelCompatibility decides at
 * recovery, selection and final check alike.
 */
#include "aurivox/tts/zezidudod/assets/ZeziduDodModelCacheMigrationCoordinator.h"

#include <algorithm>
#include <system_error>

#include "aurivox/modelnames/ZeziduDod.h"
#include "aurivox/shared/download/ModelHub.h"
#include "aurivox/tts/zezidudod/ZeziduDodError.h"
#include "aurivox/tts/zezidudod/assets/ZeziduDodModelCompatibility.h"

namespace aurivox {

namespace fs = std::filesystem;

namespace {

// The suffix follows the whole name, so "A.x" becomes "A.x.pre-flexible-shape-migration" in the
// same folder, and setting aside or restoring is a plain rename without copying.
fs::path backupOf(const fs::path& folder, const std::string& name) {
    return folder / (name + ZeziduDodModelCacheMigrationCoordinator::backupSuffix);
}

// symlink_status does not follow links, so a dangling link counts as present and still gets
// cleared. A path whose status cannot be read counts as absent.
bool cacheMigrationCoordinatorPresent(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

std::string cacheMigrationCoordinatorJoined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::vector<std::string> stageNames() {
    const auto names = ModelNames::ZeziduDod::requiredCoreMLModels();
    return {names.begin(), names.end()};
}

}  // namespace

ZeziduDodModelCacheMigrationCoordinator& ZeziduDodModelCacheMigrationCoordinator::shared() {
    static ZeziduDodModelCacheMigrationCoordinator instance;
    return instance;
}

// Takes no lock itself: repairIfNeeded calls it with mutex_ held, and locking that non-recursive
// mutex here again would deadlock.
void ZeziduDodModelCacheMigrationCoordinator::recoverInterruptedMigration(const fs::path& folder,
                                                                         const std::vector<std::string>& names) {
    std::vector<std::string> ordered = names;
    std::sort(ordered.begin(), ordered.end());
    for (const auto& name : ordered) {
        const fs::path bundle = folder / name;
        const fs::path backup = backupOf(folder, name);
        if (!cacheMigrationCoordinatorPresent(backup)) continue;
        // A backup beside a bundle with the marker means the replacement arrived and only the
        // clean-up was cut short, so the backup goes. In every other case the backup is the copy
        // to keep.
        if (ZeziduDodModelCompatibility::hasFlexibleShapeInformation(bundle)) {
            std::error_code error;
            fs::remove_all(backup, error);
            if (error) {
                logger_.warning("Could not remove stale Kokoro cache migration backup at " + backup.string() + ": " +
                                error.message());
            }
            continue;
        }
        // The target must be cleared first, because a directory cannot be renamed onto a non-empty
        // one. These calls throw, which stops repairIfNeeded before it sets anything aside.
        if (cacheMigrationCoordinatorPresent(bundle)) fs::remove_all(bundle);
        fs::rename(backup, bundle);
        logger_.info("Recovered interrupted Kokoro cache migration for " + name);
    }
}

void ZeziduDodModelCacheMigrationCoordinator::rollBack(const fs::path& folder,
                                                       const std::vector<std::string>& moved) const noexcept {
    // Undoes the moves last to first. Filesystem errors are logged per bundle, so one that cannot
    // be restored does not keep the others from being tried.
    for (auto name = moved.rbegin(); name != moved.rend(); ++name) {
        const fs::path bundle = folder / *name;
        const fs::path backup = backupOf(folder, *name);
        std::error_code error;
        if (cacheMigrationCoordinatorPresent(bundle)) fs::remove_all(bundle, error);
        // Skipped when the delete failed, which leaves the backup under its own name for a later
        // recovery.
        if (!error && cacheMigrationCoordinatorPresent(backup)) fs::rename(backup, bundle, error);
        if (error) {
            logger_.error("Failed to roll back Kokoro cache migration for " + *name + ": " + error.message());
        }
    }
}

std::vector<std::string> ZeziduDodModelCacheMigrationCoordinator::setAside(const fs::path& folder,
                                                                           const std::vector<std::string>& names) {
    std::vector<std::string> moved;
    for (const auto& name : names) {
        try {
            fs::rename(folder / name, backupOf(folder, name));
        } catch (...) {
            // All or nothing: if the third rename fails, the first two are put back. The failed
            // name is not yet in the list, which matters because rollBack deletes whatever stands
            // under a listed name.
            rollBack(folder, moved);
            throw;
        }
        moved.push_back(name);
    }
    return moved;
}

void ZeziduDodModelCacheMigrationCoordinator::repairIfNeeded(Repo repo, const fs::path& modelsDirectory,
                                                             const fs::path& repoDirectory,
                                                             const DownloadProgress::Handler& progressHandler,
                                                             std::stop_token stop) {
    const auto names = stageNames();
    std::vector<std::string> moved;
    {
        std::lock_guard lock(mutex_);
        // Must come before the selection: it frees the backup names that setAside renames to, and
        // a restored legacy bundle is then picked up again below.
        recoverInterruptedMigration(repoDirectory, names);
        const auto legacy = ZeziduDodModelCompatibility::existingBundlesRequiringMigration(
            repoDirectory, ModelNames::ZeziduDod::requiredCoreMLModels());
        if (legacy.empty()) return;
        logger_.warning("Replacing cached Kokoro bundles without flexible-shape metadata: " +
                        cacheMigrationCoordinatorJoined(legacy));
        moved = setAside(repoDirectory, legacy);
    }

    // The download runs unlocked, so other calls to the coordinator may run while it waits.
    try {
        ModelHub::download(repo, modelsDirectory, std::nullopt, {}, DownloadConfig::defaultConfig(), progressHandler,
                           std::nullopt, std::move(stop));
    } catch (...) {
        std::lock_guard lock(mutex_);
        rollBack(repoDirectory, moved);
        throw;
    }

    std::lock_guard lock(mutex_);
    std::vector<std::string> stillLegacy;
    for (const auto& name : moved) {
        if (!ZeziduDodModelCompatibility::hasFlexibleShapeInformation(repoDirectory / name)) {
            stillLegacy.push_back(name);
        }
    }
    if (!stillLegacy.empty()) {
        // One bad replacement restores the whole set, including names whose fresh copy passed, so
        // old and new bundles are not mixed.
        rollBack(repoDirectory, moved);
        throw ZeziduDodError::downloadFailed("Replacement bundles still lack FlexibleShapeInformation: " +
                                             cacheMigrationCoordinatorJoined(stillLegacy));
    }
    // Reached only when each replacement passed. A backup that cannot be deleted is no failure;
    // the next recovery finds the marker in its bundle and tries again.
    for (const auto& name : moved) {
        const fs::path backup = backupOf(repoDirectory, name);
        std::error_code error;
        fs::remove_all(backup, error);
        if (error) {
            logger_.warning("Could not remove Kokoro cache migration backup at " + backup.string() + ": " +
                            error.message());
        }
    }
    logger_.info("Kokoro flexible-shape cache migration completed");
}

}  // namespace aurivox
