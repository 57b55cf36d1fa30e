#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string_view>

#include "aurivox/Repo.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "platform/coreml/MLModel.h"

// The local repository folder of a Chatterbox engine: where it lies, whether it is complete, its
// four model bundles, the auxiliary files (tables, voice, tokenizer files) fetched one by one
// beside them, and the one repair of such files that fail to load.
namespace aurivox::detail::ChatterboxRepository {

struct Source {
    std::string_view repositoryId;  // "Orvella/<repository>" at revision "main"
    std::string_view folderName;    // the repository's cache folder
    std::string_view label;         // the log's name for the engine, before each file name
};

// What one engine keeps in its repository folder, and how it speaks of it in the log.
struct Layout {
    Repo repo;
    std::optional<std::string_view> variant;      // of the hub download
    std::array<std::string_view, 4> models;       // prefill, decode, flow, vocoder
    std::span<const std::string_view> auxFiles;  // fetched one by one, in this order
    Source source;
    std::string_view foundMessage;        // "<message><repository folder>"
    std::string_view downloadingMessage;  // logged before the hub download
};

struct Loaded {
    std::filesystem::path repoDir;
    std::array<std::shared_ptr<platform::coreml::MLModel>, 4> models;
};

// The engine's repository folder below modelsRoot(directory): when any model or auxiliary file
// is missing, the hub download (its errors unchanged) and ensure(); the four bundles loaded with
// loadBundles(); then `loadAux` run through loadRepairingOnce().
Loaded load(const std::optional<std::filesystem::path>& directory, const Layout& layout,
            const std::function<void(const std::filesystem::path& repoDir)>& loadAux,
            const DownloadProgress::Handler& progressHandler, const AppLogger& logger, std::stop_token stop);

// `directory` as given, else Models/ below the synthesis cache root, created when missing (the
// file system's errors are thrown).
std::filesystem::path modelsRoot(const std::optional<std::filesystem::path>& directory);

// Whether something exists at every name below repoDir: existence only.
bool allPresent(const std::filesystem::path& repoDir, std::span<const std::string_view> models,
                std::span<const std::string_view> auxFiles);

// Prefill, decode, flow and vocoder loaded in that order on CPU and GPU; the model layer's error
// of the first that fails is thrown.
std::array<std::shared_ptr<platform::coreml::MLModel>, 4> loadBundles(const std::filesystem::path& repoDir,
                                                                     const std::array<std::string_view, 4>& names);


// Fetches each of `files` missing from repoDir with one request (logged "Fetching <label>
// <file> from <address>", credentials redacted) and writes it atomically, in order. Refused
// with DownloadError::networkDisabled before anything is made or asked for while the hub's
// offline switch is on. Throws the registry's, the transfer's (AssetDownloader::Error for a
// status outside 200-299) and the file system's errors.
void ensure(const std::filesystem::path& repoDir, const Source& source, std::span<const std::string_view> files,
            const AppLogger& logger, std::stop_token stop);

// Runs `load`. When it throws: with the offline switch on, logs "Offline mode: aux assets failed
// to load and re-fetch blocked. <error>" and rethrows; a cancellation is rethrown as it is;
// otherwise logs "Aux assets failed to load (<error>); re-fetching", deletes `files` (errors
// ignored), fetches them again with ensure() and runs `load` once more, whose error is thrown.
void loadRepairingOnce(const std::function<void()>& load, const std::filesystem::path& repoDir, const Source& source,
                       std::span<const std::string_view> files, const AppLogger& logger, std::stop_token stop);

}  // namespace aurivox::detail::ChatterboxRepository
