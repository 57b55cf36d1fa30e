/*
 * Builds the embedding inputs for the prefill and decode predictions and reduces their raw outputs
 * to what the sampling loop needs. All arrays are handled as flat floats, with the conditional
 * stream first and the unconditional one right behind it, so the offset arithmetic here must match
 * the models' shapes. The functions keep no state; the caller supplies token ids, step numbers and
 * context lengths that fit the tables and buffers.
 */
#include "aurivox/tts/chatterbox/multilingual/detail/ChatterboxStages.h"

#include <algorithm>

#include "aurivox/tts/chatterbox/ChatterboxConstants.h"

namespace aurivox::detail::ChatterboxStages {

namespace {

namespace C = ChatterboxConstants;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

// Index is not checked here: it must lie in 0 ..< the table's row count.
const float* row(const ChatterboxTables::Table& table, std::int64_t index) {
    return table.values.data() + index * table.cols;
}

void add(float* destination, const float* a, const float* b) {
    for (std::int64_t i = 0; i < C::hiddenSize; ++i) destination[i] = a[i] + b[i];
}

}  // namespace

platform::coreml::MLMultiArrayPtr buildPrefillEmbeds(const ChatterboxModels& models,
                                                     const std::vector<std::int64_t>& textIds) {
    // Rows behind the second start row are not written below and stay as make created them.
    auto embeds = MLMultiArray::make({2, C::prefillLength, C::hiddenSize}, MLMultiArrayDataType::float32);
    auto* values = static_cast<float*>(embeds->dataPointer());
    const auto& tables = models.tables;
    const auto& cond = models.voice.condEmb.values;
    const auto conditioning = models.voice.condEmb.rows;
    const auto textCount = static_cast<std::int64_t>(textIds.size());
    for (std::int64_t stream = 0; stream < 2; ++stream) {
        float* out = values + stream * C::prefillLength * C::hiddenSize;
        std::copy(cond.begin(), cond.end(), out);
        for (std::int64_t j = 0; j < textCount; ++j) {
            // Text rows follow the conditioning directly. With 34 conditioning rows and 10 text
            // ids, the text fills rows 34 to 43 and the start rows are 44 and 45, so the sum plus
            // two must not exceed prefillLength.
            float* destination = out + (conditioning + j) * C::hiddenSize;
            const float* position = row(tables.textPos, j);
            if (stream == 0) {
                add(destination, row(tables.textEmb, textIds[static_cast<std::size_t>(j)]), position);
            } else {
                std::copy(position, position + C::hiddenSize, destination);
            }
        }
        for (std::int64_t r = 0; r < 2; ++r) {
            add(out + (conditioning + textCount + r) * C::hiddenSize, row(tables.speechEmb, C::startSpeechToken),
                row(tables.speechPos, 0));
        }
    }
    return embeds;
}

std::array<std::vector<float>, 2> prefillAlignRows(std::span<const float> attention, std::int64_t contextLen) {
    std::array<std::vector<float>, 2> rows;
    for (std::int64_t query = 0; query < 2; ++query) {
        auto& out = rows[static_cast<std::size_t>(query)];
        out.resize(static_cast<std::size_t>(contextLen));
        for (std::int64_t k = 0; k < contextLen; ++k) {
            const auto at = [&](std::int64_t head) {
                // Head 1, query 1 is flat row 3 and starts at 3 × 1024 = 3072. The stride is the
                // full maxContext even when contextLen is shorter.
                return attention[static_cast<std::size_t>((head * 2 + query) * C::maxContext + k)];
            };
            out[static_cast<std::size_t>(k)] = (at(0) + at(1) + at(2)) / 3.0f;
        }
    }
    return rows;
}

std::vector<float> decodeAlignRow(std::span<const float> attention, std::int64_t contextLen) {
    std::vector<float> out(static_cast<std::size_t>(contextLen));
    for (std::int64_t k = 0; k < contextLen; ++k) {
        // There is a single query row per head here, so head 2 starts at 2048.
        const auto at = [&](std::int64_t head) { return attention[static_cast<std::size_t>(head * C::maxContext + k)]; };
        out[static_cast<std::size_t>(k)] = (at(0) + at(1) + at(2)) / 3.0f;
    }
    return out;
}

void fillStepEmbeds(MLMultiArray& stepEmbeds, const ChatterboxTables& tables, std::int64_t token, std::int64_t step) {
    auto* values = static_cast<float*>(stepEmbeds.dataPointer());
    // Position 0 belongs to the start rows of the prefill, so step 0 takes position 1.
    add(values, row(tables.speechEmb, token), row(tables.speechPos, step + 1));
    // The streams differ only in their prefilled text, so a speech token's row is the same for
    // both.
    std::copy(values, values + C::hiddenSize, values + C::hiddenSize);
}

void guide(std::span<const float> logits, float cfgWeight, std::span<float> guided) {
    // The size of guided sets the stream length; logits must hold twice as many values. With
    // weight 0.5, a conditional 2 and an unconditional 1 give 2.5.
    const std::size_t n = guided.size();
    const float* cond = logits.data();
    const float* uncond = logits.data() + n;
    for (std::size_t i = 0; i < n; ++i) guided[i] = cond[i] + cfgWeight * (cond[i] - uncond[i]);
}

}  // namespace aurivox::detail::ChatterboxStages
