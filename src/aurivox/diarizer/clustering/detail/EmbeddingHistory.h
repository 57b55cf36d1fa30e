#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "aurivox/diarizer/clustering/RawEmbedding.h"
#include "aurivox/diarizer/offline/utils/VDSPOperations.h"

// Steps shared by the speaker record and the speaker utilities.
namespace aurivox::detail {

// The entries newest first (a stable sort, so equal times keep their order), cut to the
// capacity; a list within the capacity stays as it is, unsorted.
inline std::vector<RawEmbedding> newestWithin(std::vector<RawEmbedding> combined, std::size_t capacity) {
    if (combined.size() <= capacity) return combined;
    std::stable_sort(combined.begin(), combined.end(),
                     [](const RawEmbedding& a, const RawEmbedding& b) { return a.timestamp() > b.timestamp(); });
    combined.erase(combined.begin() + static_cast<std::ptrdiff_t>(capacity), combined.end());
    return combined;
}

// The L2-normalised element-wise mean of the embeddings (embeddingOf(item)) that have the
// first one's length, each weighing the same; others are skipped. None when there is no
// item or the first embedding is empty.
template <typename Items, typename EmbeddingOf>
std::optional<std::vector<float>> normalizedMean(const Items& items, EmbeddingOf embeddingOf) {
    if (items.empty() || embeddingOf(items.front()).empty()) return std::nullopt;
    const std::size_t length = embeddingOf(items.front()).size();
    std::vector<float> sum(length, 0.0f);
    float count = 0;
    for (const auto& item : items) {
        const std::vector<float>& embedding = embeddingOf(item);
        if (embedding.size() != length) continue;
        for (std::size_t i = 0; i < length; ++i) sum[i] += embedding[i];
        count += 1;
    }
    for (float& value : sum) value /= count;
    return VDSPOperations::l2Normalize(sum);
}

}  // namespace aurivox::detail
