/*
 * Builds the model inputs from the loaded tables and voice. Prefill and decode embeddings are
 * copied here row by row, while flow and vocoder inputs are delegated to ChatterboxRendering with
 * the bucket sizes of the loaded capacity and the caller's generator.
 */
#include "aurivox/tts/chatterbox/wisp/detail/ChatterboxWispStages.h"

#include <algorithm>
#include <cstring>

#include "aurivox/tts/chatterbox/wisp/ChatterboxWispConstants.h"

namespace aurivox::detail::ChatterboxWispStages {

namespace {

namespace W = ChatterboxWispConstants;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;

MLMultiArrayPtr floats(std::vector<std::int64_t> shape) {
    return MLMultiArray::make(std::move(shape), MLMultiArrayDataType::float32);
}

void copyRow(float* destination, const ChatterboxTables::Table& table, std::int64_t row) {
    std::memcpy(destination, table.values.data() + row * table.cols, static_cast<std::size_t>(table.cols) * sizeof(float));
}

}  // namespace

// With c conditioning rows and 2 text ids, the text takes rows c and c + 1 and the start-of-speech
// token row c + 2. Later rows are not written here. The caller must have checked that everything
// fits into prefillLength rows.
MLMultiArrayPtr prefillEmbeds(const ChatterboxWispModels& models, const std::vector<std::int64_t>& textIds) {
    auto embeds = floats({1, W::prefillLength, W::hiddenSize});
    auto* out = static_cast<float*>(embeds->dataPointer());
    const auto& cond = models.voice.condEmb.values;
    std::copy(cond.begin(), cond.end(), out);
    // This size counts floats, not rows, so the pointer lands just behind the last conditioning
    // row.
    out += cond.size();
    for (const std::int64_t id : textIds) {
        copyRow(out, models.tables.textEmb, id);
        out += W::hiddenSize;
    }
    copyRow(out, models.tables.speechEmb, W::startSpeechToken);
    return embeds;
}

// Overwrites the single row in place. The token may also be one that is not speech, so speechEmb
// needs a row for every id that can be fed back.
void fillStepEmbeds(MLMultiArray& step, const ChatterboxTables::Table& speechEmb, std::int64_t token) {
    copyRow(static_cast<float*>(step.dataPointer()), speechEmb, token);
}

Inputs flowInputs(const ChatterboxWispModels& models, const std::vector<std::int64_t>& speechTokens, SplitMix64& rng) {
    return ChatterboxRendering::flowInputs(models.voice, speechTokens, models.capacity.flowTokenBucket(),
                                           models.capacity.melFrameBucket(), rng);
}

Inputs vocoderInputs(const ChatterboxWispModels& models, const std::vector<float>& flowMel, std::int64_t melFrames,
                     SplitMix64& rng) {
    return ChatterboxRendering::vocoderInputs(models.voice, flowMel, melFrames, models.capacity.melFrameBucket(), rng);
}

}  // namespace aurivox::detail::ChatterboxWispStages
