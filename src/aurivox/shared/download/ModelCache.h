#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "aurivox/shared/download/RemoteFile.h"

namespace aurivox {

// The layout and repair of the model cache on disk. One folder per repository (under the
// models folder, MLModelConfigurationUtils::defaultModelsDirectory) holds the repository's
// files by their paths inside it, any sub path removed; compiled bundles "<name>.mlmodelc"
// are folders; ".aurivox-revision" names the revision the folder was filled from when that
// is not "main". Nothing else is recorded: completeness is judged from what is on disk.
//
// Stateless; every operation runs on the caller's thread and takes no lock. Logs under
// "DownloadUtils". Names in required sets are paths relative to the folder and may hold
// "/"; every list returned is sorted in ascending text order.
class ModelCache {
public:
    // The revision marker: the revision and a line feed, in UTF-8.
    static constexpr std::string_view revisionMarkerName = ".aurivox-revision";
    // The file a compiled bundle must hold for the runtime to load it. The Core ML stand-in
    // runs the bundle's network from "model.onnx" (there is no "coremldata.bin" on Linux).
    static constexpr std::string_view compiledModelRequiredFile = "model.onnx";

    // Whether the folder's marker says it holds `expectedRevision`: a marker that cannot be
    // read counts as "main" (a folder without one is current only for "main"), one that is
    // not UTF-8 as stale, any other is compared trimmed of white space and line ends.
    static bool isRevisionCurrent(const std::filesystem::path& folder, std::string_view expectedRevision);

    // Readies a repository folder for a download of `revision`: a folder whose marker matches
    // is kept as it is (created when missing); any other is deleted, created empty and, unless
    // the revision is "main", given a marker (written atomically). Throws the file system's
    // errors (std::filesystem::filesystem_error, platform::foundation::FileError).
    static void prepareForDownload(const std::filesystem::path& folder, std::string_view revision);

    // Makes the folder with its missing parents. A regular file (or anything else that is
    // not a folder) standing where a folder must be is removed, with the warning "Removing
    // file blocking directory creation: <path>", and replaced by a folder. Throws
    // std::filesystem::filesystem_error.
    static void createDirectoryRobustly(const std::filesystem::path& folder);

    // Throws DownloadError::modelNotFound with the first missing name when any is missing.
    static void verifyModelsPresent(const std::filesystem::path& folder, const std::set<std::string>& models);
    // The names at which nothing (no file, no folder) exists. Never throws.
    static std::vector<std::string> missingModels(const std::filesystem::path& folder,
                                                  const std::set<std::string>& models);
    // The names that are missing, or compiled bundles that fail validateCompiledModelLayout
    // or hold a ".partial" item anywhere inside (a bundle that cannot be walked counts as
    // complete). Never throws.
    static std::vector<std::string> incompleteFiles(const std::filesystem::path& folder,
                                                    const std::set<std::string>& requiredFiles);

    // Throws platform::foundation::NSError (Cocoa domain, with the file path and the
    // description in its user information) when nothing is at the bundle path (code 4,
    // "Model file not found: <name>"), when it is no folder (code 259, "Model path is not a
    // directory: <name>"), or when it lacks compiledModelRequiredFile (code 259, "Missing
    // model.onnx in model: <name>", also logged as an error). Nothing else is tested.
    static void validateCompiledModelLayout(const std::filesystem::path& bundle, std::string_view name);

    // Deletes the folder with everything in it, logging the outcome; a folder that is
    // already gone counts as success and logs nothing. Never throws.
    static void purgeCorruptedCache(const std::filesystem::path& folder) noexcept;

    // One line "<local name> (<local size>/<listed size> bytes)" for every listed file of
    // positive size whose local copy (at its path with the leading "<subPath>/" removed)
    // is shorter; a missing or unreadable local file has size 0. Never throws.
    static std::vector<std::string> undersizedFiles(const std::vector<RemoteFile>& remote,
                                                    const std::filesystem::path& folder,
                                                    const std::optional<std::string>& subPath);
};

}  // namespace aurivox
