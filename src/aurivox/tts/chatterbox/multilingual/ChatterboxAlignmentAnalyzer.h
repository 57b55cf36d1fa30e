#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace aurivox {

// Decides, step by step while the multilingual Chatterbox engine draws speech tokens, whether
// the stop token may be drawn. It follows where the model's head-averaged attention over the
// text peaks, moves a reading position through the text in small steps (3 back to 6 ahead),
// keeps the stop token down while the peak lies before the last three text positions, and
// forces it once the end of the text was reached and attention then piles up on the last three
// positions (a long tail) or returns to earlier text, or when the same token is drawn twice in
// a row.
//
// A value owned by one synthesis; not for concurrent use.
class ChatterboxAlignmentAnalyzer {
public:
    // textStart: first cache position of the text ids; textEnd: one past the last; eosIndex:
    // the stop token's logit index.
    ChatterboxAlignmentAnalyzer(std::int64_t textStart, std::int64_t textEnd, std::int64_t eosIndex);

    // One step before a draw: `alignRows` are attention rows over cache positions (the prefill's
    // two at the first step, one afterwards); `nextToken` the last id drawn so far. Edits the
    // logits in place: the stop logit to -32768 when suppressed; every logit to -32768 and the
    // stop logit to 32768 when forced. Rows shorter than textEnd count as zeros beyond their
    // end; an empty list of rows leaves the previous peak (0 at first). Never fails.
    void step(std::span<float> logits, std::span<const std::span<const float>> alignRows,
              std::optional<std::int64_t> nextToken);

    std::int64_t textPosition() const { return textPosition_; }
    bool complete() const { return complete_; }
    std::optional<std::int64_t> completedAt() const { return completedAt_; }
    std::int64_t currFramePos() const { return currFramePos_; }

private:
    std::int64_t textStart_;
    std::int64_t textEnd_;
    std::int64_t eosIndex_;
    std::int64_t textCount_;  // S: textEnd - textStart
    // Every processed row cut to the S text positions, row after row.
    std::vector<float> alignment_;
    std::int64_t rows_ = 0;
    std::int64_t currFramePos_ = 0;
    std::int64_t textPosition_ = 0;
    bool complete_ = false;
    std::optional<std::int64_t> completedAt_;
    std::vector<std::int64_t> generatedTokens_;  // the last 8 ids passed in
    std::int64_t peak_ = 0;
};

}  // namespace aurivox
