#pragma once

#include <concepts>
#include <optional>
#include <string_view>

#include "aurivox/Repo.h"

namespace aurivox {

// What a per-language Parakeet transducer family must say about itself for
// ParakeetLanguageModels to fetch and load it: eleven static, read-only members and nothing
// else (no instance is made).
//
//   blankTokenId        int                         the blank id of its vocabulary
//   repo                Repo                        repository, cache folder, default folder
//   displayName         text                        the family in log and error messages
//   loggerCategory      text                        category of the loader's logger
//   preprocessorFile    text                        file names of the models in the folder
//   encoderFile         text                          (with encoder variants: the int8 encoder)
//   decoderFile         text
//   vocabularyFile      text                        the JSON vocabulary
//   jointFile           optional text               none when the family has no separate joint
//   hasEncoderVariants  bool                        int8 (encoderFile) or fp32 encoder to choose
//   fp32EncoderFile     optional text               the fp32 encoder
//
// Model file names are the entries of the model folder as the hub loads them (for compiled
// models the ".mlmodelc" folder name).
template <typename Config>
concept ParakeetLanguageModelConfig = requires {
    { Config::blankTokenId } -> std::convertible_to<int>;
    { Config::repo } -> std::convertible_to<Repo>;
    { Config::displayName } -> std::convertible_to<std::string_view>;
    { Config::loggerCategory } -> std::convertible_to<std::string_view>;
    { Config::preprocessorFile } -> std::convertible_to<std::string_view>;
    { Config::encoderFile } -> std::convertible_to<std::string_view>;
    { Config::decoderFile } -> std::convertible_to<std::string_view>;
    { Config::vocabularyFile } -> std::convertible_to<std::string_view>;
    { Config::jointFile } -> std::convertible_to<std::optional<std::string_view>>;
    { Config::hasEncoderVariants } -> std::convertible_to<bool>;
    { Config::fp32EncoderFile } -> std::convertible_to<std::optional<std::string_view>>;
};

}  // namespace aurivox
