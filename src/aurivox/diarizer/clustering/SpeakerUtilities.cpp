/*
 * Turns voice vectors into unit-length ones and derives distances, new speakers, blended
 * embeddings and segment histories from them. Creation, blending and history additions run
 * validateEmbedding before normalising, because scaling up a near-zero or non-finite vector would
 * yield a meaningless direction. createSpeaker builds on validateSpeakerCreation, while
 * updateSpeakerWithSegment chains addRawEmbedding for the history with updateEmbedding for the
 * main vector. Results are handed back as new values for the caller to store; the one object
 * shared between calls is the logger.
 */
#include "aurivox/diarizer/clustering/SpeakerUtilities.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "aurivox/diarizer/clustering/detail/EmbeddingHistory.h"
#include "aurivox/diarizer/clustering/detail/VectorSums.h"
#include "aurivox/diarizer/offline/utils/VDSPOperations.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/LogCategory.h"
#include "platform/foundation/DecimalText.h"

namespace aurivox {

using platform::foundation::Date;
using platform::foundation::decimalText;
using platform::foundation::Uuid;

namespace {

constexpr float speakerUtilitiesInfinity = std::numeric_limits<float>::infinity();
// A vector must be strictly longer than this to be used: (0.3, 0.4) has magnitude 0.5 and passes,
// (0.03, 0.04) has 0.05 and is refused.
constexpr float usableMagnitude = 0.1f;
// Applies to updateSpeakerWithSegment alone; direct callers of addRawEmbedding and mergeSpeakers
// pass their own cap.
constexpr std::size_t segmentHistoryCapacity = 50;

const std::vector<float>& rawEmbeddingValues(const RawEmbedding& entry) { return entry.embedding(); }

// Built on first use; C++ guarantees that a function-local static is initialised once even when
// several threads arrive together.
const AppLogger& logger() {
    static const AppLogger instance(LogCategory::speakerUtilities);
    return instance;
}

}  // namespace

float SpeakerUtilities::cosineDistance(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.empty() || a.size() != b.size()) {
        logger().error("Invalid embeddings: a.count=" + std::to_string(a.size()) +
                       ", b.count=" + std::to_string(b.size()));
        return speakerUtilitiesInfinity;
    }
    const float dot = detail::dotProduct(a, b);
    const float squaresA = detail::sumOfSquares(a);
    const float squaresB = detail::sumOfSquares(b);
    // Written as a negated comparison so that a NaN sum is caught here too and takes the same exit
    // as a zero vector.
    if (!(squaresA > 0) || !(squaresB > 0)) {
        logger().warning("Zero magnitude embedding detected");
        return speakerUtilitiesInfinity;
    }
    // Stored embeddings are normalised, so the norms are usually 1 and need no division.
    const bool unitLength = std::fabs(squaresA - 1.0f) <= 0.001f && std::fabs(squaresB - 1.0f) <= 0.001f;
    const float cosine = unitLength ? dot : dot / (std::sqrt(squaresA) * std::sqrt(squaresB));
    // Rounding and the 0.001 tolerance can push the cosine slightly outside [-1, 1]. Both ends are
    // clamped: 1.0004 gives distance 0 instead of -0.0004, and -1.0004 gives 2.
    if (cosine <= -1.0f) return 2.0f;
    return 1.0f - std::min(cosine, 1.0f);
}

bool SpeakerUtilities::validateEmbedding(const std::vector<float>& embedding, float minMagnitude) {
    if (embedding.empty()) {
        logger().error("Empty embedding");
        return false;
    }
    const float magnitude = std::sqrt(detail::sumOfSquares(embedding));
    if (!(magnitude > minMagnitude)) {
        logger().warning("Low magnitude embedding: " + decimalText(magnitude));
        return false;
    }
    // An infinite value makes the magnitude infinite, which passes the test above, so this scan is
    // what rejects it.
    if (std::any_of(embedding.begin(), embedding.end(), [](float value) { return !std::isfinite(value); })) {
        logger().error("Embedding contains NaN or Inf");
        return false;
    }
    return true;
}

// The tests run from nearest to farthest and the first hit decides. Below 0.2 a segment is
// assigned however short it is; duration then only decides the second flag. Farther out,
// assignment also needs minSegmentDuration, and the second flag needs both minSpeakerDuration and
// a distance within maxDistanceForUpdate. With limits of 0.6 for assignment and 0.4 for update, a
// long segment at 0.5 is assigned with the second flag false.
AssignmentDecision SpeakerUtilities::shouldAssignSpeaker(float distance, float duration,
                                                         const AssignmentConfig& config) {
    // Not clamped: distance 0.3 gives 0.7, but 1.5 gives -0.5 and an infinite distance gives minus
    // infinity.
    const float confidence = 1.0f - distance;
    if (distance < 0.2f) return {true, duration >= config.minSpeakerDuration, confidence, "Very high confidence match"};
    if (distance < config.maxDistanceForAssignment && duration >= config.minSegmentDuration)
        return {true, duration >= config.minSpeakerDuration && distance <= config.maxDistanceForUpdate, confidence,
                "Sufficient confidence and duration"};
    if (distance < config.maxDistanceForAssignment) return {false, false, confidence, "Duration too short"};
    return {false, false, confidence, "Distance too far"};
}

SpeakerUtilities::ClosestSpeaker SpeakerUtilities::findClosestSpeaker(const std::vector<float>& embedding,
                                                                      const std::vector<Speaker>& candidates) {
    ClosestSpeaker closest{std::nullopt, speakerUtilitiesInfinity};
    for (const Speaker& candidate : candidates) {
        const float distance = cosineDistance(embedding, candidate.currentEmbedding);
        // Starting from infinity with a strict comparison means a candidate that cannot be
        // compared is never picked. Each new best copies the whole Speaker, history included.
        if (distance < closest.distance) closest = {candidate, distance};
    }
    return closest;
}

SpeakerCreationResult SpeakerUtilities::validateSpeakerCreation(const std::string& id,
                                                                const std::optional<std::string>& name, float duration,
                                                                const std::vector<float>& embedding,
                                                                const AssignmentConfig& config) {
    if (duration < config.minSpeakerDuration)
        return SpeakerCreationResult::failure("Duration " + decimalText(duration) + " < minimum " +
                                              decimalText(config.minSpeakerDuration));
    if (!validateEmbedding(embedding, usableMagnitude))
        return SpeakerCreationResult::failure("Invalid embedding: failed quality checks");
    // Read once so that the creation and update times are identical.
    const Date now = Date::now();
    return SpeakerCreationResult::success(
        SpeakerCreationParams(id, name, duration, VDSPOperations::l2Normalize(embedding), now, now));
}

std::optional<Speaker> SpeakerUtilities::createSpeaker(const std::string& id, const std::optional<std::string>& name,
                                                       float duration, const std::vector<float>& embedding,
                                                       const AssignmentConfig& config) {
    const SpeakerCreationResult result = validateSpeakerCreation(id, name, duration, embedding, config);
    const auto params = result.params();
    if (!params) {
        // For a rejected embedding this follows the line validateEmbedding already wrote; for a
        // short duration it is the only one.
        logger().error("Failed to create speaker: " + result.reason());
        return std::nullopt;
    }
    return Speaker(params->id, params->name, params->embedding, params->duration, params->createdAt, params->updatedAt,
                   false);
}

std::optional<std::vector<float>> SpeakerUtilities::updateEmbedding(const std::vector<float>& current,
                                                                    const std::vector<float>& newEmbedding,
                                                                    float alpha) {
    // The equal-length test also protects the blending loop, which indexes both vectors by the
    // length of current. Only the new vector gets the magnitude and finiteness checks.
    if (current.empty() || current.size() != newEmbedding.size() || !validateEmbedding(newEmbedding, usableMagnitude)) {
        logger().error("Invalid embeddings for update");
        return std::nullopt;
    }
    const std::vector<float> normalizedCurrent = VDSPOperations::l2Normalize(current);
    const std::vector<float> normalizedNew = VDSPOperations::l2Normalize(newEmbedding);
    std::vector<float> blended(current.size());
    for (std::size_t i = 0; i < blended.size(); ++i)
        blended[i] = alpha * normalizedCurrent[i] + (1 - alpha) * normalizedNew[i];
    // A blend of two unit vectors is usually shorter than 1. With alpha 0.9, (1, 0) and (0, 1)
    // give (0.9, 0.1), of length about 0.906, which becomes about (0.994, 0.110).
    return VDSPOperations::l2Normalize(blended);
}

std::optional<std::vector<float>> SpeakerUtilities::averageEmbeddings(
    const std::vector<std::vector<float>>& embeddings) {
    // The explicit reference return type matters: a deduced one would copy every vector.
    return detail::normalizedMean(
        embeddings, [](const std::vector<float>& embedding) -> const std::vector<float>& { return embedding; });
}

std::optional<SpeakerUtilities::RawEmbeddingAddition> SpeakerUtilities::addRawEmbedding(
    const std::vector<RawEmbedding>& list, const Uuid& segmentId, const std::vector<float>& embedding, Date timestamp,
    std::size_t maxCapacity) {
    if (!validateEmbedding(embedding, usableMagnitude)) {
        logger().warning("Invalid embedding for segment " + segmentId.string());
        return std::nullopt;
    }
    std::vector<RawEmbedding> updated = list;
    // Eviction goes by position, not timestamp, and drops at most one entry: a list of 50 at
    // capacity 50 loses its first and ends at 50 again.
    if (updated.size() >= maxCapacity && !updated.empty()) updated.erase(updated.begin());
    // Counted after the eviction and before the append, so a list growing from one entry to two
    // reports false and one growing from two to three reports true.
    const bool shouldRecalculate = updated.size() > 1;
    updated.emplace_back(segmentId, VDSPOperations::l2Normalize(embedding), timestamp);
    return RawEmbeddingAddition{std::move(updated), shouldRecalculate};
}

SpeakerUtilities::RawEmbeddingRemoval SpeakerUtilities::removeRawEmbedding(const std::vector<RawEmbedding>& list,
                                                                           const Uuid& segmentId) {
    std::vector<RawEmbedding> updated = list;
    const auto found = std::find_if(updated.begin(), updated.end(),
                                    [&](const RawEmbedding& entry) { return entry.segmentId() == segmentId; });
    if (found == updated.end()) return {std::move(updated), std::nullopt, false};
    // Copied out first, since erase invalidates the iterator. Only the first entry with this
    // segment id is removed.
    RawEmbedding removed = *found;
    updated.erase(found);
    // An emptied history leaves nothing to average, hence false. This must be read before updated
    // is moved from below.
    const bool shouldRecalculate = !updated.empty();
    return {std::move(updated), std::move(removed), shouldRecalculate};
}

std::optional<SpeakerUpdateResult> SpeakerUtilities::updateSpeakerWithSegment(
    const std::vector<float>& currentMainEmbedding, const std::vector<RawEmbedding>& currentRawEmbeddings,
    float currentDuration, float segmentDuration, const std::vector<float>& segmentEmbedding, const Uuid& segmentId,
    float alpha, float minSegmentDuration) {
    // A short segment is turned away without a log line.
    if (segmentDuration < minSegmentDuration) return std::nullopt;
    if (!validateEmbedding(segmentEmbedding, usableMagnitude)) return std::nullopt;
    const std::vector<float> normalized = VDSPOperations::l2Normalize(segmentEmbedding);
    auto addition = addRawEmbedding(currentRawEmbeddings, segmentId, normalized, Date::now(), segmentHistoryCapacity);
    if (!addition) return std::nullopt;  // cannot happen: the embedding passed the same check
    SpeakerUpdateResult result;
    // This may hold no value, for instance when the old main embedding is empty or of another
    // length; the history and duration below still advance.
    result.updatedMainEmbedding = updateEmbedding(currentMainEmbedding, normalized, alpha);
    result.updatedRawEmbeddings = std::move(addition->updated);
    result.updatedDuration = currentDuration + segmentDuration;
    result.shouldRecalculate = addition->shouldRecalculate;
    return result;
}

SpeakerUtilities::MergedSpeakers SpeakerUtilities::mergeSpeakers(const std::vector<RawEmbedding>& speaker1Raw,
                                                                 float speaker1Duration,
                                                                 const std::vector<RawEmbedding>& speaker2Raw,
                                                                 float speaker2Duration, std::size_t maxCapacity) {
    std::vector<RawEmbedding> combined = speaker1Raw;
    combined.insert(combined.end(), speaker2Raw.begin(), speaker2Raw.end());
    std::vector<RawEmbedding> kept = detail::newestWithin(std::move(combined), maxCapacity);
    // Averages only the entries that survived the cap, whereas the durations are summed in full.
    // It has to be computed before the return, whose braces are evaluated left to right and move
    // kept away first.
    std::optional<std::vector<float>> mainEmbedding = detail::normalizedMean(kept, rawEmbeddingValues);
    return {std::move(kept), speaker1Duration + speaker2Duration, std::move(mainEmbedding)};
}

}  // namespace aurivox
