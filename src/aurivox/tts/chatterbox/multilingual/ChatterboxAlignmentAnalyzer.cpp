/*
 * Turns attention rows into edits of the logits, one call of step() per draw. Each call stores its
 * rows, finds the peak of the newest one, moves the reading position and then judges completion,
 * since every stage reads what the one before it left. Suppression looks at the raw peak,
 * completion at the steadier reading position.
 */
#include "aurivox/tts/chatterbox/multilingual/ChatterboxAlignmentAnalyzer.h"

#include <algorithm>
#include <limits>

namespace aurivox {

namespace {

constexpr float suppressed = -32768.0f;
constexpr float forced = 32768.0f;
constexpr std::size_t tokenHistory = 8;

}  // namespace

ChatterboxAlignmentAnalyzer::ChatterboxAlignmentAnalyzer(std::int64_t textStart, std::int64_t textEnd,
                                                         std::int64_t eosIndex)
    : textStart_(textStart), textEnd_(textEnd), eosIndex_(eosIndex), textCount_(std::max<std::int64_t>(textEnd - textStart, 0)) {}

void ChatterboxAlignmentAnalyzer::step(std::span<float> logits, std::span<const std::span<const float>> alignRows,
                                       std::optional<std::int64_t> nextToken) {
    const std::int64_t s = textCount_;

    // 1. Rows cut to the text, the positions beyond this step's window zeroed.
    for (const auto& row : alignRows) {
        const auto begin = static_cast<std::int64_t>(alignment_.size());
        alignment_.resize(alignment_.size() + static_cast<std::size_t>(s), 0.0f);
        const std::int64_t end = std::min<std::int64_t>(static_cast<std::int64_t>(row.size()), textEnd_);
        // k is a cache position and the column is k - textStart_: with a text start of 34, row[36]
        // lands in column 2.
        for (std::int64_t k = textStart_; k < end; ++k) {
            if (k < 0) continue;
            alignment_[static_cast<std::size_t>(begin + k - textStart_)] = row[static_cast<std::size_t>(k)];
        }
        // On call n, counted from 0, only columns 0 to n survive, so the peak cannot run ahead of
        // the steps taken; both prefill rows of the first call keep column 0 alone.
        for (std::int64_t k = currFramePos_ + 1; k < s; ++k) alignment_[static_cast<std::size_t>(begin + k)] = 0.0f;
        ++rows_;
    }

    // 2. The peak of the last row: the first index of the largest value.
    if (!alignRows.empty()) {
        const float* last = alignment_.data() + (rows_ - 1) * s;
        float best = -std::numeric_limits<float>::infinity();
        peak_ = 0;
        for (std::int64_t k = 0; k < s; ++k) {
            if (last[k] > best) {
                best = last[k];
                peak_ = k;
            }
        }
    }
    const std::int64_t a = peak_;

    // 3. The reading position follows small moves only.
    const std::int64_t move = a - textPosition_;
    // From position 10 a peak at 16 is followed, while one at 17 or 6 leaves the position
    // unchanged.
    if (move >= -3 && move <= 6) textPosition_ = a;

    // 4. Completion, and what the rows since then show.
    if (!complete_ && textPosition_ >= s - 3) complete_ = true;
    bool longTail = false;
    bool attentionRepetition = false;
    if (complete_) {
        // rows_ already counts this call's rows, so the sums start with the next call: completion
        // with 20 rows stored gives 20, the index of the row still to come.
        if (!completedAt_) completedAt_ = rows_;
        const std::int64_t tailFrom = std::max<std::int64_t>(s - 3, 0);
        float tail[3] = {0, 0, 0};
        float repeated = 0;
        for (std::int64_t r = *completedAt_; r < rows_; ++r) {
            const float* row = alignment_.data() + r * s;
            for (std::int64_t k = tailFrom; k < s; ++k) tail[k - tailFrom] += row[k];
            // Each row adds its strongest value among columns 0 to s - 6; six rows at 0.9 sum to
            // 5.4 and pass the limit.
            if (s >= 6) {
                float best = 0;
                for (std::int64_t k = 0; k < s - 5; ++k) best = std::max(best, row[k]);
                repeated += best;
            }
        }
        longTail = std::max({tail[0], tail[1], tail[2]}) >= 5.0f;
        attentionRepetition = s >= 6 && repeated > 5.0f;
    }

    // 5. The same token twice in a row.
    if (nextToken) {
        generatedTokens_.push_back(*nextToken);
        if (generatedTokens_.size() > tokenHistory) {
            generatedTokens_.erase(generatedTokens_.begin(),
                                   generatedTokens_.end() - static_cast<std::ptrdiff_t>(tokenHistory));
        }
    }
    const std::size_t n = generatedTokens_.size();
    const bool tokenRepetition = n >= 3 && generatedTokens_[n - 1] == generatedTokens_[n - 2];

    const bool hasEos = eosIndex_ >= 0 && eosIndex_ < static_cast<std::int64_t>(logits.size());
    // 6. No stop before the peak reaches the last three text positions.
    if (s >= 6 && a < s - 3 && hasEos) logits[static_cast<std::size_t>(eosIndex_)] = suppressed;
    // 7. A forced stop.
    if (longTail || attentionRepetition || tokenRepetition) {
        // Comes after the suppression so that a forced stop wins when both apply, as when a token
        // repeats while the peak is still early.
        std::fill(logits.begin(), logits.end(), suppressed);
        if (hasEos) logits[static_cast<std::size_t>(eosIndex_)] = forced;
    }
    ++currFramePos_;
}

}  // namespace aurivox
