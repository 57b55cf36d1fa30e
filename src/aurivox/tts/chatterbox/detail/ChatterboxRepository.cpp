/*
 * Brings four model bundles and their auxiliary files from disk or the hub into memory. load
 * settles the root, downloads if anything is absent, loads the bundles and then runs the caller's
 * auxiliary loader under loadRepairingOnce. Presence on disk is the only test made here before
 * loading, so damaged content shows up no earlier than the load itself. Auxiliary files get one
 * repair by deletion and re-fetch; an error from a bundle goes straight to the caller.
 */
#include "aurivox/tts/chatterbox/detail/ChatterboxRepository.h"

#include <exception>
#include <string>
#include <system_error>

#include "aurivox/ModelRegistry.h"
#include "aurivox/shared/download/AssetDownloader.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/ModelHub.h"
#include "aurivox/shared/download/RetryPolicy.h"
#include "aurivox/tts/shared/TtsCacheDirectory.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/LocalizedDescription.h"

namespace aurivox::detail::ChatterboxRepository {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view revision = "main";

bool present(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(path, ignored);
}

// An error's text as a log line quotes it, with no credentials of an address it may hold.
std::string describe(const std::exception_ptr& error) {
    return ModelRegistry::redactingCredentials(platform::foundation::localizedDescription(error));
}

}  // namespace

// loadAux may run twice, the second time after the files were replaced, so it must cope with
// whatever a failed first run left behind.
Loaded load(const std::optional<fs::path>& directory, const Layout& layout,
            const std::function<void(const fs::path& repoDir)>& loadAux,
            const DownloadProgress::Handler& progressHandler, const AppLogger& logger, std::stop_token stop) {
    const fs::path root = modelsRoot(directory);
    Loaded loaded;
    loaded.repoDir = root / layout.repo.folderName();
    if (allPresent(loaded.repoDir, layout.models, layout.auxFiles)) {
        logger.info(std::string(layout.foundMessage) + loaded.repoDir.string());
    } else {
        logger.info(std::string(layout.downloadingMessage));
        ModelHub::download(layout.repo, root, layout.variant, {}, DownloadConfig::defaultConfig(), progressHandler,
                           std::nullopt, stop);
        // Adds the auxiliary files still absent after the hub download; when all of them arrived,
        // nothing more is fetched.
        ensure(loaded.repoDir, layout.source, layout.auxFiles, logger, stop);
    }
    loaded.models = loadBundles(loaded.repoDir, layout.models);
    loadRepairingOnce([&] { loadAux(loaded.repoDir); }, loaded.repoDir, layout.source, layout.auxFiles, logger, stop);
    return loaded;
}

fs::path modelsRoot(const std::optional<fs::path>& directory) {
    // A directory given by the caller is used as it stands; only the default root is created here.
    if (directory) return *directory;
    fs::path root = TtsCacheDirectory::ensure() / "Models";
    fs::create_directories(root);
    return root;
}

bool allPresent(const fs::path& repoDir, std::span<const std::string_view> models,
                std::span<const std::string_view> auxFiles) {
    for (const auto name : models) {
        if (!present(repoDir / name)) return false;
    }
    for (const auto file : auxFiles) {
        if (!present(repoDir / file)) return false;
    }
    return true;
}

std::array<std::shared_ptr<platform::coreml::MLModel>, 4> loadBundles(const fs::path& repoDir,
                                                                     const std::array<std::string_view, 4>& names) {
    platform::coreml::MLModelConfiguration configuration;
    configuration.computeUnits = platform::coreml::MLComputeUnits::cpuAndGPU;
    std::array<std::shared_ptr<platform::coreml::MLModel>, 4> models;
    // Slots follow the order of names, so reordering a layout's models changes which model sits at
    // each index. If one load throws, the models already loaded are dropped with the array.
    for (std::size_t i = 0; i < names.size(); ++i) models[i] = platform::coreml::MLModel::load(repoDir / names[i], configuration);
    return models;
}

// Files are handled one after another, so an error or cancellation midway leaves the earlier ones
// in place and a later call goes on with those still absent.
void ensure(const fs::path& repoDir, const Source& source, std::span<const std::string_view> files,
            const AppLogger& logger, std::stop_token stop) {
    for (const auto file : files) {
        const fs::path destination = repoDir / file;
        if (present(destination)) continue;
        // The offline switch binds single files too, before anything is made or asked for.
        if (ModelHub::offlineMode()) {
            // For folder x and file a/b.json the text reads download(x/a/b.json).
            std::string operation = "download(";
            operation += source.folderName;
            operation += "/";
            operation += file;
            operation += ")";
            throw DownloadError::networkDisabled(std::move(operation));
        }
        fs::create_directories(destination.parent_path());
        const auto url = ModelRegistry::resolveModel(source.repositoryId, file, revision);
        std::string description(source.label);
        description += " ";
        description += file;
        const std::string body = AssetDownloader::fetchData(url, description, ModelHub::session(), logger, stop);
        platform::foundation::FileIO::writeAtomically(destination, body);
    }
}

void loadRepairingOnce(const std::function<void()>& load, const fs::path& repoDir, const Source& source,
                       std::span<const std::string_view> files, const AppLogger& logger, std::stop_token stop) {
    try {
        load();
        return;
    } catch (...) {
        const auto error = std::current_exception();
        // Offline, ensure could not bring the files back, so they are left in place and the first
        // error is rethrown.
        if (ModelHub::offlineMode()) {
            logger.warning("Offline mode: aux assets failed to load and re-fetch blocked. " + describe(error));
            throw;
        }
        // Tested before the deletion, so that stopping a load does not cost the files on disk.
        if (RetryPolicy::isCancellation(error)) throw;
        logger.warning("Aux assets failed to load (" + describe(error) + "); re-fetching");
    }
    // All listed files go, since nothing here tells which one caused the error. One that cannot be
    // removed stays, and ensure then skips it. This runs outside the handler, so a failure in
    // ensure or in the second load reaches the caller.
    for (const auto file : files) {
        std::error_code ignored;
        fs::remove(repoDir / file, ignored);
    }
    ensure(repoDir, source, files, logger, stop);
    load();
}

}  // namespace aurivox::detail::ChatterboxRepository
