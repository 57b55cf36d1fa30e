/*
 * Derives the synthesizer names from PlivetConstants::frameBuckets, so changing the buckets
 * changes the required set too.
 */
#include "aurivox/modelnames/Plivet.h"

#include "aurivox/tts/plivet/PlivetConstants.h"

namespace aurivox::ModelNames::Plivet {

std::string synthesizerFile(int frames) { return "synthesizer_f" + std::to_string(frames) + ".mlmodelc"; }

std::set<std::string> requiredModels() {
    static const auto names = [] {
        std::set<std::string> out;
        for (const int frames : PlivetConstants::frameBuckets) out.insert(synthesizerFile(frames));
        // emplace is needed because a string_view does not convert implicitly to std::string.
        out.emplace(encoderFile);
        return out;
    }();
    return names;
}

}  // namespace aurivox::ModelNames::Plivet
