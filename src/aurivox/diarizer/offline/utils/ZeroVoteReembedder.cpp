/*
 * Locates frame ranges where one speaker was counted but no cluster got a vote, and ranks
 * centroids by cosine against an embedding. The two steps share no state: a caller takes ranges
 * from detectRuns, obtains an embedding for each by its own means, and passes it to assignment.
 */
#include "aurivox/diarizer/offline/utils/ZeroVoteReembedder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace aurivox {

std::vector<ZeroVoteReembedder::FrameRange> ZeroVoteReembedder::detectRuns(
    const std::vector<std::int64_t>& speakerCountPerFrame, const std::vector<std::vector<double>>& activationSums,
    double frameDuration, double minDurationSeconds) {
    const std::size_t frames = std::min(speakerCountPerFrame.size(), activationSums.size());
    // The negated comparison also turns away a NaN duration, which `frameDuration <= 0` would let
    // through.
    if (!(frameDuration > 0) || frames == 0) return {};
    std::vector<FrameRange> runs;
    const auto keep = [&](std::int64_t first, std::int64_t end) {
        // The limit is inclusive: with 0.25 s frames and a minimum of 1 s, frames 4 to 8 (end
        // excluded) are kept and a run of three is dropped.
        if (minDurationSeconds <= frameDuration * static_cast<double>(end - first)) runs.push_back({first, end});
    };
    std::int64_t open = -1;
    for (std::size_t i = 0; i < frames; ++i) {
        const auto& sums = activationSums[i];
        // A frame with an empty row of sums counts as zero-vote too, since all_of holds for an
        // empty range.
        const bool zeroVote =
            speakerCountPerFrame[i] == 1 && std::all_of(sums.begin(), sums.end(), [](double v) { return v == 0; });
        if (zeroVote && open < 0) open = static_cast<std::int64_t>(i);
        if (!zeroVote && open >= 0) {
            keep(open, static_cast<std::int64_t>(i));
            open = -1;
        }
    }
    // A run that lasts to the final frame meets no voted frame to close it, so it is closed here.
    if (open >= 0) keep(open, static_cast<std::int64_t>(frames));
    return runs;
}

std::optional<ZeroVoteReembedder::Assignment> ZeroVoteReembedder::assignment(
    const std::vector<double>& embedding, const std::vector<std::vector<double>>& centroids) {
    if (embedding.empty() || centroids.empty()) return std::nullopt;
    if (std::any_of(embedding.begin(), embedding.end(), [](double v) { return !std::isfinite(v); })) return std::nullopt;
    double embeddingNorm = 0;
    for (const double v : embedding) embeddingNorm += v * v;
    Assignment result;
    double best = -std::numeric_limits<double>::infinity();
    for (std::size_t c = 0; c < centroids.size(); ++c) {
        const auto& centroid = centroids[c];
        // One unusable centroid voids the whole result, so `cosines` has an entry for each
        // centroid whenever an assignment is returned.
        if (centroid.size() != embedding.size()) return std::nullopt;
        double dot = 0, centroidNorm = 0;
        for (std::size_t i = 0; i < centroid.size(); ++i) {
            dot += embedding[i] * centroid[i];
            centroidNorm += centroid[i] * centroid[i];
        }
        const double cosine = dot / std::sqrt(embeddingNorm * centroidNorm);
        if (!std::isfinite(cosine)) return std::nullopt;
        result.cosines.push_back(cosine);
        if (cosine > best) {
            best = cosine;
            result.clusterIndex = static_cast<std::int64_t>(c);
        }
    }
    return result;
}

}  // namespace aurivox
