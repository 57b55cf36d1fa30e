#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "aurivox/modelnames/Supertonic3.h"
#include "platform/foundation/FileIO.h"

// The generated Supertonic-3 repository and its variants (make_supertonic3_models.py), and
// what the tests build around them.
namespace aurivox::testing {

inline std::filesystem::path supertonic3Models(const std::string& sub = "") {
    const auto root = std::filesystem::path(AURIVOX_SUPERTONIC3_TEST_MODELS);
    return sub.empty() ? root : root / sub;
}

// The generated repository, as the hub holds it.
inline std::filesystem::path supertonic3Repository() { return supertonic3Models("repo"); }

// Copies one repository path (a bundle folder or a file) of the generated repository.
inline void placeRepositoryFile(const std::filesystem::path& repository, const std::string& path,
                                const std::filesystem::path& from = supertonic3Repository()) {
    namespace fs = std::filesystem;
    fs::create_directories((repository / path).parent_path());
    fs::remove_all(repository / path);
    fs::copy(from / path, repository / path, fs::copy_options::recursive);
}

// A repository folder the downloader finds complete for the variant: its required files and
// the voice styles.
inline void placeRepository(const std::filesystem::path& repository,
                            std::optional<std::string_view> variant = "ane-int4") {
    for (const std::string& path : ModelNames::Supertonic3::requiredFiles(variant)) {
        placeRepositoryFile(repository, path);
    }
    placeRepositoryFile(repository, "voice_styles");
}

// Every repository file of every variant.
inline void placeWholeRepository(const std::filesystem::path& repository) {
    std::filesystem::create_directories(repository.parent_path());
    std::filesystem::copy(supertonic3Repository(), repository, std::filesystem::copy_options::recursive);
}

}  // namespace aurivox::testing
