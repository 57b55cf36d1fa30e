/*
 * Groups vectors by direction: they are scaled to unit length, k of them are drawn as starting
 * centroids, and assignment and averaging alternate until the labels stop changing or the
 * iteration limit is met. One generator per run feeds first the shuffle and then the refilling of
 * empty clusters, so the order of draws is part of the result for a given seed. The multi-run
 * entry point repeats this with consecutive seeds and compares the runs by their summed squared
 * distance to the centroids.
 */
#include "aurivox/diarizer/offline/clustering/KMeansClustering.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/LogCategory.h"
#include "platform/foundation/OSSignposter.h"

namespace aurivox {
namespace {

// Doubles as the starting best in the searches below; since they compare with a strict less-than,
// a distance of this size is never chosen.
constexpr double largestDistance = std::numeric_limits<double>::max();

const AppLogger& kMeansClusteringLogger() {
    static const AppLogger instance(LogCategory::kMeansClustering);
    return instance;
}

const platform::foundation::OSSignposter& signposter() {
    static const platform::foundation::OSSignposter instance(
        AppLogger::defaultSubsystem(), std::string(platform::foundation::OSSignposter::pointsOfInterest));
    return instance;
}

// Element-wise difference, then its sum of squares; vectors of unequal length are as far
// apart as anything can be.
double squaredDistance(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return largestDistance;
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double difference = a[i] - b[i];
        sum += difference * difference;
    }
    return sum;
}

}  // namespace

std::uint64_t KMeansClustering::SeededRNG::next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return state_;
}

// The high 64 bits of draw × bound are the result; the low 64 bits tell whether the draw falls in
// the surplus that would favour some values. For bound 10 the threshold is 6, so low words 0 to 5
// are drawn again.
std::uint64_t KMeansClustering::SeededRNG::nextBounded(std::uint64_t bound) {
    unsigned __int128 product = static_cast<unsigned __int128>(next()) * bound;
    auto low = static_cast<std::uint64_t>(product);
    // The threshold is below bound, so a low word of at least bound is accepted without the costly
    // modulo.
    if (low < bound) {
        const std::uint64_t threshold = (0 - bound) % bound;  // (2^64 − bound) mod bound
        while (low < threshold) {
            product = static_cast<unsigned __int128>(next()) * bound;
            low = static_cast<std::uint64_t>(product);
        }
    }
    return static_cast<std::uint64_t>(product >> 64);
}

void KMeansClustering::SeededRNG::shuffle(std::vector<std::int64_t>& values) {
    const std::size_t count = values.size();
    if (count < 2) return;
    // The last position has nothing left to swap with, so count - 1 draws are asked for; three
    // values use bounds 3 and 2.
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const auto r = static_cast<std::size_t>(nextBounded(count - i));
        if (r != 0) std::swap(values[i], values[i + r]);
    }
}

std::vector<std::vector<double>> KMeansClustering::normalizeEmbeddings(
    const std::vector<std::vector<double>>& embeddings) {
    std::vector<std::vector<double>> normalized = embeddings;
    for (auto& vector : normalized) {
        double sumOfSquares = 0;
        for (const double value : vector) sumOfSquares += value * value;
        const double norm = std::sqrt(sumOfSquares);
        // A vector of near-zero length is left as it is, since dividing by its norm would blow up
        // or give NaN; (3, 4) becomes (0.6, 0.8).
        if (norm > 1e-10) {
            const double scale = 1 / norm;
            for (double& value : vector) value *= scale;
        }
    }
    return normalized;
}

// Shuffles positions rather than vectors and takes the first k, so no input position is used
// twice. k must not exceed from.size(), or the index read runs past the end.
std::vector<std::vector<double>> KMeansClustering::initializeCentroids(const std::vector<std::vector<double>>& from,
                                                                       std::int64_t k, SeededRNG& rng) {
    std::vector<std::int64_t> indices(from.size());
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::int64_t>(i);
    rng.shuffle(indices);
    std::vector<std::vector<double>> centroids;
    centroids.reserve(static_cast<std::size_t>(k));
    for (std::int64_t i = 0; i < k; ++i) centroids.push_back(from[static_cast<std::size_t>(indices[i])]);
    return centroids;
}

std::vector<std::int64_t> KMeansClustering::assignToCentroids(const std::vector<std::vector<double>>& embeddings,
                                                              const std::vector<std::vector<double>>& centroids) {
    std::vector<std::int64_t> labels(embeddings.size(), 0);
    for (std::size_t e = 0; e < embeddings.size(); ++e) {
        double best = largestDistance;
        std::int64_t bestIndex = 0;
        for (std::size_t c = 0; c < centroids.size(); ++c) {
            const double distance = squaredDistance(embeddings[e], centroids[c]);
            // Strict comparison: the lowest index wins a tie, and a NaN distance leaves the choice
            // as it was.
            if (distance < best) {
                best = distance;
                bestIndex = static_cast<std::int64_t>(c);
            }
        }
        labels[e] = bestIndex;
    }
    return labels;
}

std::vector<std::vector<double>> KMeansClustering::updateCentroids(const std::vector<std::vector<double>>& embeddings,
                                                                   const std::vector<std::int64_t>& assignments,
                                                                   std::int64_t k, std::size_t dimension,
                                                                   SeededRNG& rng) {
    std::vector<std::vector<double>> sums(static_cast<std::size_t>(k), std::vector<double>(dimension, 0.0));
    std::vector<std::int64_t> counts(static_cast<std::size_t>(k), 0);
    for (std::size_t e = 0; e < embeddings.size(); ++e) {
        const std::int64_t label = assignments[e];
        if (label < 0 || label >= k) continue;
        auto& sum = sums[static_cast<std::size_t>(label)];
        const std::size_t n = std::min(dimension, embeddings[e].size());
        for (std::size_t d = 0; d < n; ++d) sum[d] += embeddings[e][d];
        ++counts[static_cast<std::size_t>(label)];
    }
    for (std::size_t c = 0; c < sums.size(); ++c) {
        // Means of unit vectors are kept as they are, not scaled back to length 1: (1, 0) and (0,
        // 1) give (0.5, 0.5).
        if (counts[c] > 0) {
            const double scale = 1.0 / static_cast<double>(counts[c]);
            for (double& value : sums[c]) value *= scale;
        } else if (!embeddings.empty()) {
            // An empty cluster takes a drawn member, so k clusters stay in play.
            sums[c] = embeddings[static_cast<std::size_t>(rng.nextBounded(embeddings.size()))];
        }
    }
    return sums;
}

KMeansClustering::Result KMeansClustering::clusterWithCentroids(const std::vector<std::vector<double>>& embeddings,
                                                                std::int64_t numClusters, std::int64_t maxIterations,
                                                                std::optional<std::uint64_t> seed) {
    const auto interval = signposter().beginInterval("KMeans Clustering");
    // Ends the interval on each return path below and when an exception unwinds; declared after
    // interval, it is destroyed first, so its reference stays valid.
    struct End {
        const platform::foundation::OSSignposter::IntervalState& state;
        ~End() { signposter().endInterval("KMeans Clustering", state); }
    } end{interval};

    const auto count = static_cast<std::int64_t>(embeddings.size());
    if (count == 0) return {};
    const std::int64_t k = std::min(count, numClusters);
    if (embeddings.front().empty() || k <= 0) return {std::vector<std::int64_t>(embeddings.size(), 0), {}};
    // With a cluster available for each vector no iteration is needed: 3 vectors and numClusters 5
    // give labels 0, 1, 2 and 3 centroids.
    if (numClusters >= count) {
        Result result;
        for (std::int64_t i = 0; i < count; ++i) result.clusters.push_back(i);
        result.centroids = embeddings;
        return result;
    }

    SeededRNG rng(seed.value_or(0));
    const auto normalized = normalizeEmbeddings(embeddings);
    auto centroids = initializeCentroids(normalized, k, rng);
    std::vector<std::int64_t> previous(embeddings.size(), 0);
    // The loop counts from 1 and tests for equality with the limit, so a limit of 0 has to be
    // answered before it.
    if (maxIterations == 0) return {previous, centroids};

    const std::size_t dimension = normalized.front().size();
    for (std::int64_t iteration = 1;; ++iteration) {
        auto labels = assignToCentroids(normalized, centroids);
        if (labels == previous) return {std::move(labels), std::move(centroids)};
        centroids = updateCentroids(normalized, labels, k, dimension, rng);
        if (iteration >= 82) kMeansClusteringLogger().warning("K-Means slow convergence at iteration " + std::to_string(iteration));
        // At the limit the centroids are one update newer than the labels returned with them.
        if (iteration == maxIterations) return {std::move(labels), std::move(centroids)};
        previous = std::move(labels);
    }
}

KMeansClustering::Result KMeansClustering::clusterWithCentroidsNInit(
    const std::vector<std::vector<double>>& embeddings, std::int64_t numClusters, std::int64_t maxIterations,
    std::int64_t nInit, std::uint64_t baseSeed) {
    if (numClusters >= static_cast<std::int64_t>(embeddings.size()) || nInit < 2)
        return clusterWithCentroids(embeddings, numClusters, maxIterations, baseSeed);

    // Centroids lie in the normalised space, so inertia has to be measured against normalised
    // vectors, not the inputs.
    const auto normalized = normalizeEmbeddings(embeddings);
    std::optional<Result> best;
    double bestInertia = largestDistance;
    for (std::int64_t run = 0; run < nInit; ++run) {
        auto result = clusterWithCentroids(embeddings, numClusters, maxIterations,
                                           baseSeed + static_cast<std::uint64_t>(run));
        double inertia = 0;
        for (std::size_t e = 0; e < normalized.size() && e < result.clusters.size(); ++e) {
            const std::int64_t label = result.clusters[e];
            if (label < 0 || label >= static_cast<std::int64_t>(result.centroids.size())) continue;
            inertia += squaredDistance(normalized[e], result.centroids[static_cast<std::size_t>(label)]);
        }
        if (inertia < bestInertia) {
            bestInertia = inertia;
            best = std::move(result);
        }
    }
    // Reached when no run's inertia was below largestDistance, for example because it was NaN; the
    // base seed's run is then repeated and returned.
    if (!best) return clusterWithCentroids(embeddings, numClusters, maxIterations, baseSeed);
    return std::move(*best);
}

}  // namespace aurivox
