#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace aurivox {

// Deterministic k-means on L2-normalised vectors (Lloyd's iterations, seeded shuffle for the
// initial centroids), used to force a speaker count. Pure functions: the generator is a local
// value of each call; the logger ("KMeansClustering") is shared.
class KMeansClustering {
public:
    KMeansClustering() = delete;

    // A 64-bit linear congruential generator whose output is its state (no permutation).
    class SeededRNG {
    public:
        explicit SeededRNG(std::uint64_t seed) : state_(seed) {}
        // state = state × 6364136223846793005 + 1442695040888963407 (mod 2^64), returned.
        std::uint64_t next();
        // A draw in [0, bound) by multiply-and-reject (Lemire), without bias. bound ≥ 1.
        std::uint64_t nextBounded(std::uint64_t bound);
        // Fisher-Yates from the front: for i, swap i with i + a draw in [0, count − i).
        void shuffle(std::vector<std::int64_t>& values);
        std::uint64_t state() const { return state_; }

    private:
        std::uint64_t state_;
    };

    struct Result {
        std::vector<std::int64_t> clusters;         // one label per input vector
        std::vector<std::vector<double>> centroids;  // in the space of the normalised vectors
    };

    // One run with the seed (absent: 0). maxIterations ≥ 0. All vectors have the first one's
    // length.
    static Result clusterWithCentroids(const std::vector<std::vector<double>>& embeddings, std::int64_t numClusters,
                                       std::int64_t maxIterations, std::optional<std::uint64_t> seed = std::nullopt);

    // nInit runs with seeds baseSeed, baseSeed + 1, ...; the one of least inertia (the
    // earliest on a tie).
    static Result clusterWithCentroidsNInit(const std::vector<std::vector<double>>& embeddings,
                                            std::int64_t numClusters, std::int64_t maxIterations, std::int64_t nInit,
                                            std::uint64_t baseSeed);

private:
    static std::vector<std::vector<double>> normalizeEmbeddings(const std::vector<std::vector<double>>& embeddings);
    static std::vector<std::vector<double>> initializeCentroids(const std::vector<std::vector<double>>& from,
                                                                std::int64_t k, SeededRNG& rng);
    static std::vector<std::int64_t> assignToCentroids(const std::vector<std::vector<double>>& embeddings,
                                                       const std::vector<std::vector<double>>& centroids);
    static std::vector<std::vector<double>> updateCentroids(const std::vector<std::vector<double>>& embeddings,
                                                            const std::vector<std::int64_t>& assignments,
                                                            std::int64_t k, std::size_t dimension, SeededRNG& rng);
};

}  // namespace aurivox
