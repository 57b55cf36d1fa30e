/*
 * Finds and loads the test models by bundle name, for the tests of the detectors.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/coreml/MLModel.h"

namespace aurivox::testing {

// A bundle written by make_vad_models.py ("silero", "silero_probe", "fsmn_frontend", ...).
inline std::filesystem::path vadBundle(const std::string& name, const std::string& kind = ".mlmodelc") {
    // The folder is a macro that the build must define as a string.
    return std::filesystem::path(AURIVOX_VAD_TEST_MODELS) / (name + kind);
}

inline std::shared_ptr<platform::coreml::MLModel> vadModel(const std::string& name) {
    return platform::coreml::MLModel::load(vadBundle(name));
}

}  // namespace aurivox::testing
