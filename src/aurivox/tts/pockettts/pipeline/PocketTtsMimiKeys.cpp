/*
 * Pairs the Mimi decoder's streaming-state inputs with the outputs that return their next values.
 * It first settles the audio output, then records the input shapes, then splits the other outputs
 * into same-name matches and queues by shape. The final walk in canonical order takes from those
 * queues, so its order decides the pairing.
 */
#include "aurivox/tts/pockettts/pipeline/PocketTtsMimiKeys.h"

#include <deque>
#include <optional>
#include <set>

#include "aurivox/tts/pockettts/PocketTtsConstants.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsLayerKeys.h"
#include "aurivox/tts/pockettts/pipeline/detail/NumberedNameOrder.h"

namespace aurivox {

PocketTtsMimiKeys PocketTtsMimiKeys::discover(const platform::coreml::MLModel& model) {
    const auto& description = model.modelDescription();
    const std::vector<std::int64_t> audioShape{1, 1, PocketTtsConstants::samplesPerFrame};

    std::optional<std::string> audio;
    for (const auto& [name, output] : description.outputDescriptionsByName) {
        if (output.multiArrayConstraint && output.multiArrayConstraint->shape == audioShape) {
            audio = name;
            break;
        }
    }
    if (!audio) throw DiscoveryError::missingAudioOutput();

    PocketTtsMimiKeys keys;
    keys.audioOutput = *audio;
    for (const auto& [name, input] : description.inputDescriptionsByName) {
        // "latent" is no state and must not be paired with an output. Inputs outside
        // canonicalStateOrder get a shape here but no mapping.
        if (name != "latent" && input.multiArrayConstraint) keys.stateShapes[name] = input.multiArrayConstraint->shape;
    }

    std::set<std::string> sameName;
    std::map<std::vector<std::int64_t>, std::vector<std::string>> candidates;
    for (const auto& [name, output] : description.outputDescriptionsByName) {
        if (name == keys.audioOutput) continue;
        // An output named like an input is reserved for it and kept out of the shape queues, so no
        // other state can take it.
        if (keys.stateShapes.contains(name)) {
            sameName.insert(name);
        } else if (output.multiArrayConstraint) {
            candidates[output.multiArrayConstraint->shape].push_back(name);
        }
    }
    std::map<std::vector<std::int64_t>, std::deque<std::string>> remaining;
    for (auto& [shape, names] : candidates) {
        detail::sortByNumberThenName(names, [](const std::string& name) { return PocketTtsLayerKeys::trailingNumber(name); });
        remaining[shape].assign(names.begin(), names.end());
    }

    for (const auto state : canonicalStateOrder) {
        const std::string name(state);
        const auto shape = keys.stateShapes.find(name);
        // A canonical state this decoder does not take is skipped without an error.
        if (shape == keys.stateShapes.end()) continue;
        if (sameName.contains(name)) {
            keys.stateMapping.push_back({name, name});
            continue;
        }
        // For a shape that no output has, operator[] creates an empty queue, so that case and a
        // used-up queue end in the same error. Example: with outputs "var_9" and "var_10" of one
        // shape, the first state gets "var_9" and the second "var_10".
        auto& left = remaining[shape->second];
        if (left.empty()) throw DiscoveryError::unmatchedStateInput(name, shape->second);
        keys.stateMapping.push_back({name, left.front()});
        left.pop_front();
    }
    return keys;
}

}  // namespace aurivox
