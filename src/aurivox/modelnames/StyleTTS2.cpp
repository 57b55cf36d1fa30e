/*
 * Lists the flexible-length models and the fixed-size bucket pairs, and joins both in allModels.
 * The two larger sets are built once and returned as copies, while bucketModels builds its pair on
 * each call.
 */
#include "aurivox/modelnames/StyleTTS2.h"

#include "aurivox/modelnames/detail/FileSet.h"

namespace aurivox::ModelNames::StyleTTS2 {

std::set<std::string> requiredModels() {
    static const auto names =
        detail::fileSet({textEncoderFile, bertFile, refEncoderFile, fusedDiffusionSamplerFile, durationPredictorFile,
                         fusedF0nHarSourceFile, decoderPreFile, decoderUpsampleFile});
    return names;
}

std::set<std::string> allModels() {
    static const auto names = [] {
        auto out = requiredModels();
        // Adds two names per bucket to the eight: 8 + 3 x 2 = 14.
        for (const int tokens : {64, 128, 256}) out.merge(bucketModels(tokens));
        return out;
    }();
    return names;
}

std::set<std::string> bucketModels(int tokens) {
    switch (tokens) {
        case 64: return detail::fileSet({bertT64File, fusedDiffusionSamplerT64File});
        case 128: return detail::fileSet({bertT128File, fusedDiffusionSamplerT128File});
        case 256: return detail::fileSet({bertT256File, fusedDiffusionSamplerT256File});
        // Sizes must match exactly: 100 is not rounded up to 128 but yields an empty set.
        default: return {};
    }
}

}  // namespace aurivox::ModelNames::StyleTTS2
