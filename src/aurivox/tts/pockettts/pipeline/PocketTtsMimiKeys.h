#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "aurivox/tts/pockettts/pipeline/PocketTtsMimiKeysDiscoveryError.h"
#include "platform/coreml/MLModel.h"

namespace aurivox {

// The Mimi decoder's feature names: its audio output and, for each streaming-state input, the
// output that carries the input's next value. Found once per model load from the decoder's
// description. A plain value.
struct PocketTtsMimiKeys {
    // One streaming-state input and the output that carries its next value.
    struct StateMapping {
        std::string input;
        std::string output;
        bool operator==(const StateMapping&) const = default;
    };

    using DiscoveryError = PocketTtsMimiKeysDiscoveryError;

    // The decoder's state names in the order the state is exchanged.
    static constexpr std::array<std::string_view, 24> canonicalStateOrder{
        "upsample_partial", "attn0_cache",      "attn0_offset",     "attn1_cache",      "attn1_offset",
        "conv0_prev",       "conv0_first",      "convtr0_partial",  "res0_conv0_prev",  "res0_conv0_first",
        "res0_conv1_prev",  "res0_conv1_first", "convtr1_partial",  "res1_conv0_prev",  "res1_conv0_first",
        "res1_conv1_prev",  "res1_conv1_first", "convtr2_partial",  "res2_conv0_prev",  "res2_conv0_first",
        "res2_conv1_prev",  "res2_conv1_first", "conv_final_prev",  "conv_final_first",
    };

    // The output with one frame of audio, shape [1, 1, 1920].
    std::string audioOutput;
    // For each canonical state the decoder takes, in canonical order.
    std::vector<StateMapping> stateMapping;
    // The shape of every multi-array input but "latent".
    std::map<std::string, std::vector<std::int64_t>> stateShapes;

    bool operator==(const PocketTtsMimiKeys&) const = default;

    // The audio output is the first [1, 1, 1920] output in the description's order. A state
    // input pairs with the output of its own name when there is one; otherwise the k-th state
    // input of a shape (in canonical order) takes the k-th output of that shape by ascending
    // trailing number (names without one last, ties by name). Throws DiscoveryError when there
    // is no audio output (checked first) or a state input is left without an output.
    static PocketTtsMimiKeys discover(const platform::coreml::MLModel& model);
};

}  // namespace aurivox
