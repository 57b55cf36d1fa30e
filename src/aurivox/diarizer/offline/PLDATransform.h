#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stop_token>
#include <vector>

#include "aurivox/shared/ANEMemoryOptimizer.h"
#include "aurivox/shared/AppLogger.h"
#include "platform/coreml/MLModel.h"

namespace aurivox {

// Projects 256-value speaker embeddings into the 128-value PLDA space with the PLDA rho
// model ("embeddings" [n, 256] in, "rho" n × 128 out, 1 ≤ n ≤ 32), and carries the PLDA psi
// vector for VBx. The projection itself is the model's; this only shapes inputs, runs the
// model in batches and checks sizes.
//
// Immutable after construction. Copies share the memory optimizer (and so the pooled
// warm-up input, which is only cleared and read). Predictions run on the calling thread.
struct PLDATransform {
    std::shared_ptr<platform::coreml::MLModel> pldaRhoModel;
    std::vector<double> psi;
    std::shared_ptr<ANEMemoryOptimizer> memoryOptimizer;
    AppLogger logger;
    std::int64_t embeddingDimension = 256;
    std::int64_t rhoDimension = 128;
    std::int64_t maxBatchSize = 32;

    PLDATransform(std::shared_ptr<platform::coreml::MLModel> pldaRhoModel, std::vector<double> psi);

    // One rho vector per embedding, in input order. Every embedding must hold 256 values
    // (OfflineDiarizationError invalidConfiguration, before any prediction). A non-empty
    // list first runs a warm-up prediction on zeros, whose failure is only logged at debug;
    // then batches of at most 32, checking `stop` before each (CancellationError). Model
    // and allocation errors are thrown unchanged.
    std::vector<std::vector<double>> transform(const std::vector<std::vector<float>>& embeddings,
                                               std::stop_token stop = {}) const;
    // The rho vector of one embedding.
    std::vector<double> transform(const std::vector<float>& embedding, std::stop_token stop = {}) const;

    // Cosine similarity of two rho vectors; 0 when their lengths differ from 128 or from
    // each other, or when either is zero.
    double score(const std::vector<double>& a, const std::vector<double>& b) const;

private:
    void performWarmup() const;
    std::vector<std::vector<double>> transformBatch(std::span<const std::vector<float>> batch) const;
};

}  // namespace aurivox
