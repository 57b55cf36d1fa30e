#pragma once

#include <filesystem>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "aurivox/Repo.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/download/DownloadProgress.h"

namespace aurivox {

// Replaces cached Kokoro stage bundles that lack the flexible-shape information: they are set
// aside under a backup name, fresh copies come from the model hub, the new bundles are checked
// and the backups deleted. Any failure puts the old bundles back, and a migration cut short by
// a crash is settled at the next call. The disk is the only record.
//
// One process-wide instance. Its file work is serialised; the download runs outside the lock so
// other calls may proceed meanwhile.
class ZeziduDodModelCacheMigrationCoordinator {
public:
    static constexpr const char* backupSuffix = ".pre-flexible-shape-migration";

    static ZeziduDodModelCacheMigrationCoordinator& shared();

    // Settles an interrupted migration, then migrates the bundles of `repoDirectory` that lack
    // the marker through ModelHub::download of `repo` into `modelsDirectory`. Throws what recovery, the moves and the download throw, and ZeziduDodError::downloadFailed
    // when fresh bundles still lack the marker. `stop` cancels the download, which then puts
    // the bundles set aside back (platform::foundation::CancellationError).
    void repairIfNeeded(Repo repo, const std::filesystem::path& modelsDirectory,
                        const std::filesystem::path& repoDirectory,
                        const DownloadProgress::Handler& progressHandler = {}, std::stop_token stop = {});

    // Settles bundles left half-way by an earlier migration in `folder`.
    void recoverInterruptedMigration(const std::filesystem::path& folder, const std::vector<std::string>& names);

    ZeziduDodModelCacheMigrationCoordinator() = default;

private:
    void rollBack(const std::filesystem::path& folder, const std::vector<std::string>& moved) const noexcept;
    std::vector<std::string> setAside(const std::filesystem::path& folder, const std::vector<std::string>& names);

    AppLogger logger_{"ZeziduDodModelCacheMigration"};
    std::mutex mutex_;
};

}  // namespace aurivox
