/*
 * Turns speaker embeddings into PLDA rho vectors with a Core ML model and compares such vectors by
 * cosine. The list form of transform checks sizes, warms the model up and hands spans of the list
 * to transformBatch, which packs one input array, predicts and slices the flat output back into
 * rows. The single form wraps its embedding in a list of one and takes the same path. Warm-up and
 * batches share the predict helper and the memory optimizer.
 */
#include "aurivox/diarizer/offline/PLDATransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "aurivox/diarizer/offline/OfflineDiarizationError.h"
#include "aurivox/diarizer/offline/detail/CosineSimilarity.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/MLMultiArrayExtensions.h"
#include "aurivox/shared/ZeroCopyDiarizerFeatureProvider.h"
#include "platform/foundation/Cancellation.h"

namespace aurivox {
namespace {

using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

// Runs one prediction with `input` under the feature name "embeddings", which the model must
// declare. The result may be null; transformBatch tests for that, while the warm-up ignores it.
std::shared_ptr<platform::coreml::MLFeatureProvider> predict(const platform::coreml::MLModel& model,
                                                             const std::shared_ptr<MLMultiArray>& input) {
    const ZeroCopyDiarizerFeatureProvider provider({{"embeddings", MLFeatureValue(input)}});
    prefetchToNeuralEngine(*input);
    return model.prediction(provider);
}

}  // namespace

PLDATransform::PLDATransform(std::shared_ptr<platform::coreml::MLModel> pldaRhoModel, std::vector<double> psi)
    : pldaRhoModel(std::move(pldaRhoModel)),
      psi(std::move(psi)),
      memoryOptimizer(std::make_shared<ANEMemoryOptimizer>()),
      logger(LogCategory::pldaTransform) {}

std::vector<std::vector<double>> PLDATransform::transform(const std::vector<std::vector<float>>& embeddings,
                                                          std::stop_token stop) const {
    if (embeddings.empty()) return {};
    // Every size is checked before the first prediction, so a bad entry at the end of a long list
    // costs no model time. transformBatch relies on this: it copies a fixed number of floats from
    // each vector without looking at its size.
    for (const auto& embedding : embeddings) {
        if (static_cast<std::int64_t>(embedding.size()) != embeddingDimension)
            throw OfflineDiarizationError::invalidConfiguration("Expected " + std::to_string(embeddingDimension) +
                                                                "-dim embeddings, got " +
                                                                std::to_string(embedding.size()));
    }
    // The warm-up result is not needed, so its failure must not end the call; a model that really
    // cannot run fails again in the first batch, and that error does reach the caller.
    try {
        performWarmup();
    } catch (const std::exception& error) {
        logger.debug(std::string("PLDA warmup skipped due to error: ") + error.what());
    }
    std::vector<std::vector<double>> result;
    result.reserve(embeddings.size());
    const auto count = embeddings.size();
    const auto batchSize = static_cast<std::size_t>(maxBatchSize);
    for (std::size_t start = 0; start < count; start += batchSize) {
        // Checked between batches only: a running prediction is not interrupted, and the rows
        // gathered so far are dropped with the exception.
        platform::foundation::Cancellation::check(stop);
        // With 70 embeddings the batches are [0, 32), [32, 64) and [64, 70); the last one is
        // simply shorter, with no padding.
        const std::size_t end = std::min(count, start + batchSize);
        auto rows = transformBatch(std::span<const std::vector<float>>(embeddings).subspan(start, end - start));
        for (auto& row : rows) result.push_back(std::move(row));
    }
    return result;
}

std::vector<double> PLDATransform::transform(const std::vector<float>& embedding, std::stop_token stop) const {
    if (static_cast<std::int64_t>(embedding.size()) != embeddingDimension)
        throw OfflineDiarizationError::invalidConfiguration("Expected " + std::to_string(embeddingDimension) +
                                                            "-dim embedding, got " + std::to_string(embedding.size()));
    auto rows = transform(std::vector<std::vector<float>>{embedding}, std::move(stop));
    return rows.empty() ? std::vector<double>{} : std::move(rows.front());
}

double PLDATransform::score(const std::vector<double>& a, const std::vector<double>& b) const {
    // Only the length of `a` is tested here; a `b` of another length is left to cosineOrZero.
    if (static_cast<std::int64_t>(a.size()) != rhoDimension) return 0;
    return detail::cosineOrZero<double>(a, b);
}

void PLDATransform::performWarmup() const {
    // The dimension is part of the key, so copies that share the optimizer but differ in
    // embeddingDimension ask for separate buffers.
    const auto buffer = memoryOptimizer->getPooledBuffer(
        "offline_plda_warmup_embedding_" + std::to_string(embeddingDimension), {1, embeddingDimension},
        MLMultiArrayDataType::float32);
    resetData(*buffer, 0);
    predict(*pldaRhoModel, buffer);
}

std::vector<std::vector<double>> PLDATransform::transformBatch(std::span<const std::vector<float>> batch) const {
    if (batch.empty()) return {};
    const auto n = static_cast<std::int64_t>(batch.size());
    // transform never passes more than maxBatchSize rows, so this guards the limit for any later
    // caller.
    if (n > maxBatchSize)
        throw OfflineDiarizationError::invalidBatchSize("PldaRho batch size must be <= " +
                                                        std::to_string(maxBatchSize) + ", got " + std::to_string(n));
    const auto input = memoryOptimizer->createAlignedArray({n, embeddingDimension}, MLMultiArrayDataType::float32);
    auto* rows = static_cast<float*>(input->dataPointer());
    // The stride counts floats, not bytes, and may exceed the row width if the array pads its
    // rows, so each row start is computed from it and not from `width`.
    const auto rowStride = static_cast<std::size_t>(input->strides()[0]);
    const auto width = static_cast<std::size_t>(embeddingDimension);
    for (std::size_t j = 0; j < batch.size(); ++j) std::memcpy(rows + j * rowStride, batch[j].data(), width * sizeof(float));

    const auto output = predict(*pldaRhoModel, input);
    const auto rho = output ? output->featureValue("rho") : std::nullopt;
    if (!rho || !rho->multiArrayValue())
        throw OfflineDiarizationError::processingFailed("PldaRho model did not produce rho output");
    const MLMultiArray& values = *rho->multiArrayValue();
    const auto expected = n * rhoDimension;
    // A larger output is accepted and only its first n × 128 values are read; 6 rows need 768.
    if (values.count() < expected)
        throw OfflineDiarizationError::processingFailed("PldaRho rho output holds " + std::to_string(values.count()) +
                                                        " values, expected " + std::to_string(expected));

    std::vector<double> widened(static_cast<std::size_t>(expected));
    // One straight copy is right only for packed float32 data; other types or layouts are read one
    // element at a time through value().
    if (values.dataType() == MLMultiArrayDataType::float32 && values.isPacked()) {
        const auto* data = static_cast<const float*>(values.dataPointer());
        std::copy(data, data + expected, widened.begin());
    } else {
        for (std::int64_t i = 0; i < expected; ++i) widened[static_cast<std::size_t>(i)] = values.value(i);
    }
    std::vector<std::vector<double>> result;
    result.reserve(batch.size());
    const auto rhoWidth = static_cast<std::size_t>(rhoDimension);
    // Row j occupies [j × 128, (j + 1) × 128) of the flat values, so row 2 is 256 to 383; this
    // keeps the input order.
    for (std::size_t j = 0; j < batch.size(); ++j)
        result.emplace_back(widened.begin() + static_cast<std::ptrdiff_t>(j * rhoWidth),
                            widened.begin() + static_cast<std::ptrdiff_t>((j + 1) * rhoWidth));
    return result;
}

}  // namespace aurivox
