/*
 * Feeds one audio chunk to the segmentation model and turns the class scores it returns into
 * on/off values per speaker. getSegments drives the chain: fill the input array, predict, copy the
 * scores out as float rows, then pick each frame's winning class and switch on its speakers. That
 * last step works in a scratch array, with a plain-vector fallback that gives the same values for
 * the single batch if the array cannot be allocated. The input array is a member rewritten by each
 * call, so calls on one object must not overlap.
 */
#include "aurivox/diarizer/segmentation/SegmentationProcessor.h"

#include <algorithm>
#include <cstdint>

#include "aurivox/diarizer/DiarizerError.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/ZeroCopyDiarizerFeatureProvider.h"

namespace aurivox {

using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

namespace {

// Width of a decoded frame; the speaker indices in powersetTable must stay below it.
constexpr int speakers = 3;

// The index of the largest score, the lowest on ties; -1 for no scores.
int winningClass(const std::vector<float>& scores) {
    int best = scores.empty() ? -1 : 0;
    for (int index = 1; index < static_cast<int>(scores.size()); ++index) {
        if (scores[index] > scores[best]) best = index;
    }
    return best;
}

// The members of a winning class; a class the table does not know breaks the model's
// contract.
const std::vector<int>& members(int winner) {
    const auto& table = SegmentationProcessor::powersetTable();
    // Only the upper bound is tested, so callers must skip a winner of -1 (a frame without scores)
    // before asking for its members.
    if (winner >= static_cast<int>(table.size())) {
        throw DiarizerError::processingFailed("Segmentation output \"segments\" lets class " + std::to_string(winner) +
                                              " win; only classes 0 to 6 exist");
    }
    return table[winner];
}

}  // namespace

const std::vector<std::vector<int>>& SegmentationProcessor::powersetTable() {
    // Position is the class index: class 0 is silence, and class 5 switches on speakers 0 and 2.
    // The order has to match the order of the model's scores.
    static const std::vector<std::vector<int>> table{{}, {0}, {1}, {2}, {0, 1}, {0, 2}, {1, 2}};
    return table;
}

SegmentationProcessor::SegmentationProcessor() : logger_(LogCategory::segmentationProcessor) {}

SegmentationProcessor::Output SegmentationProcessor::getSegments(std::span<const float> audioChunk,
                                                                 const platform::coreml::MLModel& segmentationModel,
                                                                 int chunkSize) {
    // The input array is kept from call to call: a fresh one per chunk costs more in page
    // faults, as the allocator hands such blocks back to the system, than the model's run.
    if (!audioInput_ || audioInput_->shape() != std::vector<std::int64_t>{1, 1, chunkSize}) {
        // Reached on the first call and whenever chunkSize changes, since the shape must match it
        // exactly.
        audioInput_ = memoryOptimizer_.createAlignedArray({1, 1, chunkSize}, MLMultiArrayDataType::float32);
    }
    const auto& audio = audioInput_;
    // A negative chunkSize is raised to 0 before the cast, which would otherwise make it a huge
    // unsigned count.
    const std::size_t copied = std::min<std::size_t>(static_cast<std::size_t>(std::max(chunkSize, 0)),
                                                     audioChunk.size());
    // The array still holds the previous chunk, so after a shorter one the rest has to be zeroed
    // or old samples would reach the model.
    memoryOptimizer_.optimizedCopy(audioChunk.first(copied), *audio, 0, true);

    const ZeroCopyDiarizerFeatureProvider input({{"audio", MLFeatureValue(audio)}});
    auto output = segmentationModel.prediction(input);
    const auto segments = output->featureValue("segments");
    if (!segments || !segments->multiArrayValue()) {
        throw DiarizerError::processingFailed("Missing segments output from segmentation model");
    }
    // The rows are wrapped as a batch of one, the nesting the conversion expects.
    const Segments scores{processSegmentsOptimized(*segments->multiArrayValue())};
    // The scores are already copied out of the provider, so handing it over to the caller here is
    // harmless to them.
    return {powersetConversionOptimized(scores), std::move(output)};
}

std::vector<std::vector<float>> SegmentationProcessor::processSegmentsOptimized(const MLMultiArray& output) const {
    const auto& shape = output.shape();
    if (shape.size() < 3) {
        throw DiarizerError::processingFailed("Segmentation output \"segments\" has " + std::to_string(shape.size()) +
                                              " dimensions; expected [batch, frames, classes]");
    }
    const std::int64_t frames = shape[1];
    const std::int64_t classes = shape[2];
    std::vector<std::vector<float>> rows(static_cast<std::size_t>(frames), std::vector<float>(classes));
    // A raw copy is right only for 32-bit floats stored without gaps; other layouts go element by
    // element through value(), which converts the type.
    const bool direct = output.dataType() == MLMultiArrayDataType::float32 && output.isPacked();
    const auto* data = static_cast<const float*>(output.dataPointer());
    for (std::int64_t frame = 0; frame < frames; ++frame) {
        auto& row = rows[frame];
        if (direct) {
            // Offsets start at 0 and have no batch term, so just the first batch is read, whatever
            // shape[0] is.
            std::copy_n(data + frame * classes, classes, row.begin());
        } else {
            for (std::int64_t k = 0; k < classes; ++k) row[k] = static_cast<float>(output.value(frame * classes + k));
        }
    }
    return rows;
}

SegmentationProcessor::Segments SegmentationProcessor::powersetConversionOptimized(const Segments& scores) {
    const std::int64_t batches = std::max<std::int64_t>(1, static_cast<std::int64_t>(scores.size()));
    const std::int64_t frames = scores.empty() ? 0 : static_cast<std::int64_t>(scores[0].size());
    std::shared_ptr<MLMultiArray> scratch;
    // The try covers the allocation alone; the error members() throws for an unknown class must
    // reach the caller and not trigger the fallback.
    try {
        scratch = memoryOptimizer_.createAlignedArray({batches, frames, speakers}, MLMultiArrayDataType::float32);
    } catch (const DiarizerError&) {
        return powersetConversionFallback(scores);
    }
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(scores.size()); ++i) {
        for (std::int64_t j = 0; j < frames && j < static_cast<std::int64_t>(scores[i].size()); ++j) {
            const int winner = winningClass(scores[i][j]);
            if (winner < 0) continue;
            // Only the ones are written, so this relies on a new array starting at zero. In batch
            // 0, frame 2, class 5 sets flat indices 2 * 3 + 0 = 6 and 2 * 3 + 2 = 8.
            for (const int k : members(winner)) scratch->setValue((i * frames + j) * speakers + k, 1.0);
        }
    }
    // Copying into nested vectors lets the scratch array go when the method returns.
    Segments result(batches, std::vector<std::vector<float>>(frames, std::vector<float>(speakers, 0.0f)));
    for (std::int64_t i = 0; i < batches; ++i) {
        for (std::int64_t j = 0; j < frames; ++j) {
            for (int k = 0; k < speakers; ++k) {
                result[i][j][k] = static_cast<float>(scratch->value((i * frames + j) * speakers + k));
            }
        }
    }
    return result;
}

SegmentationProcessor::Segments SegmentationProcessor::powersetConversionFallback(const Segments& scores) {
    Segments result;
    for (const auto& batch : scores) {
        auto& rows = result.emplace_back(batch.size(), std::vector<float>(speakers, 0.0f));
        for (std::size_t frame = 0; frame < batch.size(); ++frame) {
            const int winner = winningClass(batch[frame]);
            if (winner < 0) continue;
            for (const int k : members(winner)) rows[frame][k] = 1.0f;
        }
    }
    // Keeps at least one batch for empty input, as the scratch version does with its minimum of 1.
    if (result.empty()) result.emplace_back();
    return result;
}

}  // namespace aurivox
