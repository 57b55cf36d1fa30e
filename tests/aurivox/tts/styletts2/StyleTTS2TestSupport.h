#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "aurivox/modelnames/StyleTTS2.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"

namespace aurivox::testing {

// The generated StyleTTS 2 bundles ("repo", "faulty") and references.
inline std::filesystem::path styleTts2Data(const std::string& sub = "") {
    const auto root = std::filesystem::path(AURIVOX_STYLETTS2_TEST_MODELS);
    return sub.empty() ? root : root / sub;
}

inline const platform::foundation::Json& styleTts2References() {
    static const auto references =
        platform::foundation::Json::parse(platform::foundation::FileIO::read(styleTts2Data("references.json")));
    return references;
}

// Copies generated bundles of the repository into `folder`: the eight defaults, plus the six
// bucket bundles when asked.
inline void placeStyleTts2Models(const std::filesystem::path& folder, bool buckets = false) {
    std::filesystem::create_directories(folder);
    const auto names = buckets ? ModelNames::StyleTTS2::allModels() : ModelNames::StyleTTS2::requiredModels();
    for (const auto& name : names) {
        std::filesystem::remove_all(folder / name);
        std::filesystem::copy(styleTts2Data("repo") / name, folder / name, std::filesystem::copy_options::recursive);
    }
}

// Puts the faulty bundle `faulty` in place of the model file `name` in `folder`.
inline void replaceStyleTts2Model(const std::filesystem::path& folder, const std::string& name,
                                  const std::string& faulty) {
    std::filesystem::remove_all(folder / name);
    std::filesystem::copy(styleTts2Data("faulty") / faulty, folder / name, std::filesystem::copy_options::recursive);
}

template <typename T>
std::vector<T> jsonValues(const platform::foundation::Json& array) {
    std::vector<T> out;
    for (const auto& item : array) out.push_back(item.get<T>());
    return out;
}

}  // namespace aurivox::testing
