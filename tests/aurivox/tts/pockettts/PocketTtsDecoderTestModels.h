#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/coreml/MLModel.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"

// The PocketTTS flow and Mimi decoder stand-ins written at build time by
// make_pockettts_decoder_models.py, its pack folder with the Mimi initial state, and models.json.
namespace aurivox::testing {

inline std::filesystem::path pocketTtsDecoderData() { return AURIVOX_POCKETTTS_DECODER_MODELS; }

inline std::filesystem::path pocketTtsDecoderModel(const std::string& name) {
    return pocketTtsDecoderData() / (name + ".mlmodelc");
}

inline std::shared_ptr<platform::coreml::MLModel> loadPocketTtsDecoderModel(const std::string& name) {
    return platform::coreml::MLModel::load(pocketTtsDecoderModel(name));
}

// A language-pack folder whose constants_bin/mimi_init_state holds a file for every state of
// "mimi_decoder" (value k of the i-th canonical state is 100 i + k).
inline std::filesystem::path pocketTtsDecoderPack() { return pocketTtsDecoderData() / "pack"; }

inline const platform::foundation::Json& pocketTtsDecoderList() {
    static const auto list = platform::foundation::JsonText::parse(
        platform::foundation::FileIO::read(pocketTtsDecoderData() / "models.json"));
    return list;
}

}  // namespace aurivox::testing
