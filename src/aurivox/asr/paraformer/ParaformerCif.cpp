/*
 * Sums encoder rows by weight and emits an embedding each time the running weight reaches the
 * threshold. The running weight and the pending sum must change together, since the remainder of a
 * firing frame seeds both for the next token.
 */
#include "aurivox/asr/paraformer/ParaformerCif.h"

#include <cstddef>
#include <stdexcept>

#include "aurivox/asr/paraformer/ParaformerConfig.h"

namespace aurivox {

ParaformerCif::Result ParaformerCif::integrateAndFireWithFireFrames(const std::vector<std::vector<float>>& encRows,
                                                                    const std::vector<float>& alphas) {
    const std::size_t frames = encRows.size();
    if (alphas.size() < frames) throw std::invalid_argument("CIF needs one weight per encoder row");
    const std::size_t width = frames == 0 ? static_cast<std::size_t>(ParaformerConfig::encoderDim) : encRows[0].size();

    Result result;
    float accumulated = 0.0f;
    std::vector<float> pending(width, 0.0f);
    for (std::size_t t = 0; t < frames; ++t) {
        const float alpha = alphas[t];
        const std::vector<float>& row = encRows[t];
        if (row.size() < width) throw std::invalid_argument("CIF rows must be as wide as the first");
        accumulated += alpha;
        if (accumulated < ParaformerConfig::cifThreshold) {
            for (std::size_t d = 0; d < width; ++d) pending[d] += alpha * row[d];
            continue;
        }
        // Splits the firing frame. With weights 0.6 and 0.6 the sum reaches 1.2, so 0.4 of the
        // second row completes the token and 0.2 of it stays pending.
        const float residual = accumulated - ParaformerConfig::cifThreshold;
        const float used = alpha - residual;
        for (std::size_t d = 0; d < width; ++d) pending[d] += used * row[d];
        result.embeddings.push_back(pending);
        result.fireFrames.push_back(static_cast<int>(t));
        // What this frame gives beyond the token it completed starts the next one.
        const float carried = alpha - used;
        for (std::size_t d = 0; d < width; ++d) pending[d] = carried * row[d];
        accumulated = residual;
    }
    // A leftover weight of 0.6 becomes 1.05 and fires; 0.2 becomes 0.65 and is dropped.
    accumulated += ParaformerConfig::cifTailThreshold;
    if (accumulated >= ParaformerConfig::cifThreshold) {
        result.embeddings.push_back(std::move(pending));
        result.fireFrames.push_back(static_cast<int>(frames));
    }
    return result;
}

}  // namespace aurivox
