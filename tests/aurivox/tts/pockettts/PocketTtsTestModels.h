/*
 * Resolves a model's name to a compiled model folder under AURIVOX_POCKETTTS_TEST_MODELS, a path
 * that must be defined when the tests are compiled, and loads the model from there; lists of names
 * come from models.json in the same folder.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/coreml/MLModel.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"

// The PocketTTS stand-in models written at build time by make_pockettts_models.py, and the
// names it lists in models.json.
namespace aurivox::testing {

inline std::filesystem::path pocketTtsModel(const std::string& name) {
    return std::filesystem::path(AURIVOX_POCKETTTS_TEST_MODELS) / (name + ".mlmodelc");
}

inline std::shared_ptr<platform::coreml::MLModel> loadPocketTtsModel(const std::string& name) {
    return platform::coreml::MLModel::load(pocketTtsModel(name));
}

inline const platform::foundation::Json& pocketTtsModelsList() {
    // Parsed on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const auto list = platform::foundation::JsonText::parse(
        platform::foundation::FileIO::read(std::filesystem::path(AURIVOX_POCKETTTS_TEST_MODELS) / "models.json"));
    return list;
}

inline std::vector<std::string> listedNames(const char* key) {
    return pocketTtsModelsList().at(key).get<std::vector<std::string>>();
}

}  // namespace aurivox::testing
