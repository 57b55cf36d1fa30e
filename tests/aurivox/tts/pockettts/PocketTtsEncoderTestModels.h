#pragma once

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/coreml/MLModel.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"

// The Mimi encoder stand-ins and the numpy clone written at build time by
// make_pockettts_encoder_models.py: "conditioning" value j of frame i is the mean square of
// that frame's 1,920 samples times encoderWeights()[j].
namespace aurivox::testing {

inline std::filesystem::path pocketTtsEncoderData() { return AURIVOX_POCKETTTS_ENCODER_MODELS; }

// "mimi_encoderv2" and "mimi_encoderv3", or a variant: "variants/short", "variants/rank2",
// "variants/narrow", "variants/unnamed".
inline std::filesystem::path pocketTtsEncoder(const std::string& name) {
    return pocketTtsEncoderData() / (name + ".mlmodelc");
}

inline std::shared_ptr<platform::coreml::MLModel> loadPocketTtsEncoder(const std::string& name) {
    return platform::coreml::MLModel::load(pocketTtsEncoder(name));
}

inline const std::vector<float>& encoderWeights() {
    static const auto weights = platform::foundation::JsonText::parse(
                                    platform::foundation::FileIO::read(pocketTtsEncoderData() / "encoders.json"))
                                    .at("weights")
                                    .get<std::vector<float>>();
    return weights;
}

// A raw little-endian float file of "cloning/" (this machine's order is little-endian).
inline std::vector<float> cloningFloats(const std::string& name) {
    const auto bytes = platform::foundation::FileIO::read(pocketTtsEncoderData() / "cloning" / name);
    std::vector<float> values(bytes.size() / sizeof(float));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
    return values;
}

}  // namespace aurivox::testing
