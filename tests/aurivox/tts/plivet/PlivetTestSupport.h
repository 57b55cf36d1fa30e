#pragma once

#include <filesystem>
#include <string>

#include "aurivox/modelnames/Plivet.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/ScopedEnv.h"

namespace aurivox::testing {

// The generated Plivet bundles ("micro", "nano", "faulty") and references.
inline std::filesystem::path plivetData(const std::string& sub = "") {
    const auto root = std::filesystem::path(AURIVOX_PLIVET_TEST_MODELS);
    return sub.empty() ? root : root / sub;
}

inline const platform::foundation::Json& plivetReferences() {
    static const auto references =
        platform::foundation::Json::parse(platform::foundation::FileIO::read(plivetData("references.json")));
    return references;
}

// Copies the nine generated bundles of `variant` ("micro" or "nano") into `folder`.
inline void placePlivetModels(const std::filesystem::path& folder, const std::string& variant) {
    std::filesystem::create_directories(folder);
    for (const auto& name : ModelNames::Plivet::requiredModels()) {
        std::filesystem::remove_all(folder / name);
        std::filesystem::copy(plivetData(variant) / name, folder / name, std::filesystem::copy_options::recursive);
    }
}

// Puts the faulty bundle `faulty` in place of the model file `name` in `folder`.
inline void replacePlivetModel(const std::filesystem::path& folder, const std::string& name,
                               const std::string& faulty) {
    std::filesystem::remove_all(folder / name);
    std::filesystem::copy(plivetData("faulty") / faulty, folder / name, std::filesystem::copy_options::recursive);
}

// The synthetic hub serving "Orvella/plivet-v2-coreml" with both variants below their sub
// paths; the synthesis cache root is the test's home/.cache/aurivox.
class PlivetHubTest : public RepositoryHubTest {
protected:
    static constexpr const char* plivetRepo = "Orvella/plivet-v2-coreml";

    void servePlivet() {
        for (const char* variant : {"micro", "nano"}) {
            for (const auto& name : ModelNames::Plivet::requiredModels()) {
                files.putFolder(plivetRepo, "main", std::string(variant) + "/" + name, plivetData(variant) / name);
            }
        }
    }

    mirelo::testing::ScopedEnv cache{"XDG_CACHE_HOME", std::nullopt};
    std::filesystem::path defaultRoot = temp / "home" / ".cache" / "aurivox" / "Models";
};

}  // namespace aurivox::testing
