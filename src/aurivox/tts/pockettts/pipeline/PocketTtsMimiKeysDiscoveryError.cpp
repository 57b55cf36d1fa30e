/*
 * Builds the exceptions for a Mimi decoder whose outputs do not fit, with the message composed
 * before the parts are stored for the accessors.
 */
#include "aurivox/tts/pockettts/pipeline/PocketTtsMimiKeysDiscoveryError.h"

#include <utility>

namespace aurivox {

PocketTtsMimiKeysDiscoveryError::PocketTtsMimiKeysDiscoveryError(Case errorCase, std::string name,
                                                                 std::vector<std::int64_t> shape,
                                                                 const std::string& description)
    : std::runtime_error(description), case_(errorCase), name_(std::move(name)), shape_(std::move(shape)) {}

PocketTtsMimiKeysDiscoveryError PocketTtsMimiKeysDiscoveryError::unmatchedStateInput(std::string name,
                                                                                     std::vector<std::int64_t> shape) {
    std::string text = "PocketTTS Mimi decoder: no output of shape [";
    // The separator goes before every extent but the first, giving "[1, 1, 1920]"; an empty shape
    // gives "[]".
    for (std::size_t i = 0; i < shape.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(shape[i]);
    }
    text += "] for state input '";
    text += name;
    text += "'";
    // The text is already complete, so moving name and shape cannot alter it.
    return {Case::unmatchedStateInput, std::move(name), std::move(shape), text};
}

PocketTtsMimiKeysDiscoveryError PocketTtsMimiKeysDiscoveryError::missingAudioOutput() {
    // No state input is involved, so name and shape stay empty.
    return {Case::missingAudioOutput, {}, {}, "PocketTTS Mimi decoder is missing a [1, 1, 1920] audio output"};
}

}  // namespace aurivox
