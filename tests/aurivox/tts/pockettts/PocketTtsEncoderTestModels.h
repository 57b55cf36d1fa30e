#pragma once

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/coreml/MLModel.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/FloatFiles.h"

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

// A 220 Hz tone at 24 kHz whose loudness steps through `levels` levels, one per 1,920-sample
// frame, so that every frame of a clone differs from its neighbours.
inline std::vector<float> steppedTone(std::size_t samples, std::size_t levels) {
    std::vector<float> tone(samples);
    for (std::size_t i = 0; i < samples; ++i) {
        const double loudness =
            0.1 + 0.8 * static_cast<double>((i / 1920) % levels) / static_cast<double>(levels - 1);
        tone[i] = static_cast<float>(loudness * std::sin(2.0 * M_PI * 220.0 * static_cast<double>(i) / 24'000.0));
    }
    return tone;
}

// A raw little-endian float file of "cloning/" (this machine's order is little-endian).
inline std::vector<float> cloningFloats(const std::string& name) {
    return mirelo::testing::readFloats(pocketTtsEncoderData() / "cloning" / name);
}

}  // namespace aurivox::testing
