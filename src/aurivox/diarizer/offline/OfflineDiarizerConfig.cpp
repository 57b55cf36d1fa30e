/*
 * Builds, derives from and checks the offline diarizer's settings. Both constructors store what
 * they are given without checking it, so a bad value surfaces only when validate is called. The
 * sample counts are computed from the current fields at each call, so edits made through the
 * accessors take effect at once. The withSpeakers overloads return altered copies and leave the
 * original as it was.
 */
#include "aurivox/diarizer/offline/OfflineDiarizerConfig.h"

#include <algorithm>
#include <utility>

#include "aurivox/diarizer/offline/OfflineDiarizationError.h"
#include "platform/foundation/DecimalText.h"

namespace aurivox {

using platform::foundation::decimalText;

// Takes the records by value and moves the two that hold or are passed on as larger state,
// clustering and exportSettings.
OfflineDiarizerConfig::OfflineDiarizerConfig(Segmentation segmentation, Embedding embedding, Clustering clustering,
                                             VBx vbx, PostProcessing postProcessing, ZeroVoteReembed zeroVoteReembed,
                                             Export exportSettings, bool exposeChunkEmbeddings)
    : segmentation(segmentation),
      embedding(embedding),
      clustering(std::move(clustering)),
      vbx(vbx),
      postProcessing(postProcessing),
      zeroVoteReembed(zeroVoteReembed),
      exportSettings(std::move(exportSettings)),
      exposeChunkEmbeddings(exposeChunkEmbeddings) {}

// The nested records are filled by position, in the order their fields are declared in the header.
// Reordering fields of the same type there, such as minDurationOn and minDurationOff, would still
// compile but swap the values here.
OfflineDiarizerConfig::OfflineDiarizerConfig(double clusteringThreshold, double Fa, double Fb, double windowDuration,
                                             std::int64_t sampleRate, double segmentationStepRatio,
                                             std::int64_t embeddingBatchSize, bool embeddingExcludeOverlap,
                                             EmbeddingSkipStrategy embeddingSkipStrategy, double minSegmentDuration,
                                             double minGapDuration, bool exclusiveSegments, float speechOnsetThreshold,
                                             float speechOffsetThreshold, double segmentationMinDurationOn,
                                             double segmentationMinDurationOff, std::int64_t maxVBxIterations,
                                             double convergenceTolerance,
                                             std::optional<std::string> embeddingExportPath)
    : segmentation{windowDuration,        sampleRate,           segmentationMinDurationOn, segmentationMinDurationOff,
                   segmentationStepRatio, speechOnsetThreshold, speechOffsetThreshold},
      embedding{embeddingBatchSize, embeddingExcludeOverlap, minSegmentDuration, embeddingSkipStrategy},
      clustering{clusteringThreshold, Fa, Fb, std::nullopt, std::nullopt, std::nullopt, true},
      vbx{maxVBxIterations, convergenceTolerance},
      postProcessing{minGapDuration, exclusiveSegments},
      zeroVoteReembed{false, 0.4},
      exportSettings{std::move(embeddingExportPath)},
      exposeChunkEmbeddings(false) {}

// The cast drops the fraction: 10.0 s at 16,000 samples per second gives 160,000, while 0.0001 s
// gives 1.6 and so 1.
std::int64_t OfflineDiarizerConfig::samplesPerWindow() const {
    return static_cast<std::int64_t>(segmentation.windowDurationSeconds * static_cast<double>(segmentation.sampleRate));
}

// By default 0.2 x 160,000 gives 32,000. A very small ratio or window would truncate to 0, and the
// manager divides by this value to count windows, hence the minimum of 1.
std::int64_t OfflineDiarizerConfig::samplesPerStep() const {
    const auto step = static_cast<std::int64_t>(segmentation.stepRatio * static_cast<double>(samplesPerWindow()));
    return std::max<std::int64_t>(step, 1);
}

// An empty optional leaves that side unbounded.
OfflineDiarizerConfig OfflineDiarizerConfig::withSpeakers(std::optional<std::int64_t> min,
                                                          std::optional<std::int64_t> max) const {
    OfflineDiarizerConfig copy = *this;
    copy.clustering.minSpeakers = min;
    copy.clustering.maxSpeakers = max;
    // An exact count takes the place of both bounds, so one left over from an earlier call would
    // make the new bounds ineffective.
    copy.clustering.numSpeakers.reset();
    return copy;
}

// The reverse of the overload above: the bounds are cleared so that the copy carries just one kind
// of speaker constraint.
OfflineDiarizerConfig OfflineDiarizerConfig::withSpeakers(std::int64_t exactly) const {
    OfflineDiarizerConfig copy = *this;
    copy.clustering.numSpeakers = exactly;
    copy.clustering.minSpeakers.reset();
    copy.clustering.maxSpeakers.reset();
    return copy;
}

// Only the first broken rule is reported, so the order of the checks decides which error a caller
// sees when several settings are wrong.
void OfflineDiarizerConfig::validate() const {
    // Every comparison is written so that a NaN fails it.
    auto invalid = [](std::string text) { return OfflineDiarizationError::invalidConfiguration(std::move(text)); };
    const auto& c = clustering;
    const auto& s = segmentation;
    // Negating the accepted range is what catches NaN: NaN > 0 is false, so the negation throws,
    // whereas a test for threshold <= 0 would let it through. Here 0 is rejected and 2 is
    // accepted.
    if (!(c.threshold > 0 && c.threshold <= 2))
        throw invalid("clustering.threshold must be within (0, 2], got " + decimalText(c.threshold));
    if (!(c.warmStartFa > 0 && c.warmStartFb > 0))
        throw invalid("clustering warm-start Fa/Fb must be positive (Fa=" + decimalText(c.warmStartFa) +
                      ", Fb=" + decimalText(c.warmStartFb) + ")");
    if (!(s.windowDurationSeconds > 0))
        throw invalid("segmentation.windowDurationSeconds must be positive, got " +
                      decimalText(s.windowDurationSeconds));
    // The integer settings cannot be NaN, so they are compared directly.
    if (s.sampleRate < 1) throw invalid("sampleRate must be positive");
    if (!(s.stepRatio > 0 && s.stepRatio <= 1))
        throw invalid("segmentation.stepRatio must be within (0, 1], got " + decimalText(s.stepRatio));
    if (embedding.batchSize < 1) throw OfflineDiarizationError::invalidBatchSize("embeddingBatchSize must be > 0");
    if (embedding.batchSize > 32)
        throw OfflineDiarizationError::invalidBatchSize("embeddingBatchSize must be <= 32 to fit PLDA batch limits");
    if (vbx.maxIterations < 1) throw invalid("maxVBxIterations must be > 0, got " + std::to_string(vbx.maxIterations));
    if (!(vbx.convergenceTolerance > 0)) throw invalid("convergenceTolerance must be positive");
    if (!(embedding.minSegmentDurationSeconds >= 0)) throw invalid("embedding.minSegmentDuration must be >= 0");
    if (!(postProcessing.minGapDurationSeconds >= 0)) throw invalid("minGapDuration must be >= 0");
    if (!(zeroVoteReembed.minDurationSeconds >= 0))
        throw invalid("zeroVoteReembed.minDurationSeconds must be >= 0, got " +
                      decimalText(zeroVoteReembed.minDurationSeconds));
    if (!(s.minDurationOn >= 0)) throw invalid("segmentation.minDurationOn must be >= 0");
    if (!(s.minDurationOff >= 0)) throw invalid("segmentation.minDurationOff must be >= 0");
    if (!(s.speechOnsetThreshold >= 0 && s.speechOnsetThreshold <= 1))
        throw invalid("speechOnsetThreshold must be within [0, 1], got " + decimalText(s.speechOnsetThreshold));
    // The upper limit is the onset threshold, already checked to be at most 1, so this also keeps
    // the offset within 1. With an onset of 0.5, an offset of 0.5 passes and 0.6 throws.
    if (!(s.speechOffsetThreshold >= 0 && s.speechOffsetThreshold <= s.speechOnsetThreshold))
        throw invalid("speechOffsetThreshold must be within [0, speechOnsetThreshold], got " +
                      decimalText(s.speechOffsetThreshold));
}

}  // namespace aurivox
