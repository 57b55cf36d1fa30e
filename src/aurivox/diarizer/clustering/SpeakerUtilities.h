#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/diarizer/clustering/AssignmentConfig.h"
#include "aurivox/diarizer/clustering/AssignmentDecision.h"
#include "aurivox/diarizer/clustering/RawEmbedding.h"
#include "aurivox/diarizer/clustering/Speaker.h"
#include "aurivox/diarizer/clustering/SpeakerCreationResult.h"
#include "aurivox/diarizer/clustering/SpeakerUpdateResult.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Uuid.h"

namespace aurivox {

// Stateless functions on speaker embeddings and raw-embedding histories: the cosine distance
// every speaker comparison uses, validation, assignment decisions, creation, blending and
// averaging, bounded histories and merges. They work on copies and change no speaker in
// place. Unusable input gives +infinity, false, a failure or no value, with one log line
// (category "SpeakerUtilities"; warnings and errors also reach standard error). Any thread
// may call them at any time.
class SpeakerUtilities {
public:
    SpeakerUtilities() = delete;

    struct ClosestSpeaker {
        std::optional<Speaker> speaker;
        float distance;
    };
    struct RawEmbeddingAddition {
        std::vector<RawEmbedding> updated;
        bool shouldRecalculate;
    };
    struct RawEmbeddingRemoval {
        std::vector<RawEmbedding> updated;
        std::optional<RawEmbedding> removed;
        bool shouldRecalculate;
    };
    struct MergedSpeakers {
        std::vector<RawEmbedding> mergedRaw;
        float mergedDuration;
        std::optional<std::vector<float>> newMainEmbedding;
    };

    // 1 - cosine similarity, in [0, 2]; +infinity for an empty first vector, unequal lengths
    // or a zero vector. Two vectors of unit length within 0.001 (squared) take the dot
    // product as the cosine without dividing by the norms.
    static float cosineDistance(const std::vector<float>& a, const std::vector<float>& b);

    // Not empty, magnitude strictly above minMagnitude (a NaN fails here), every value finite.
    static bool validateEmbedding(const std::vector<float>& embedding, float minMagnitude);

    static AssignmentDecision shouldAssignSpeaker(float distance, float duration, const AssignmentConfig& config);

    // The candidate nearest to the embedding, the earlier one on a tie; none at +infinity.
    static ClosestSpeaker findClosestSpeaker(const std::vector<float>& embedding,
                                             const std::vector<Speaker>& candidates);

    static SpeakerCreationResult validateSpeakerCreation(const std::string& id, const std::optional<std::string>& name,
                                                         float duration, const std::vector<float>& embedding,
                                                         const AssignmentConfig& config);
    static std::optional<Speaker> createSpeaker(const std::string& id, const std::optional<std::string>& name,
                                                float duration, const std::vector<float>& embedding,
                                                const AssignmentConfig& config);

    // alpha x current + (1 - alpha) x new, both normalised first, the blend normalised.
    static std::optional<std::vector<float>> updateEmbedding(const std::vector<float>& current,
                                                             const std::vector<float>& newEmbedding, float alpha);
    // The normalised mean of the embeddings of the first one's length.
    static std::optional<std::vector<float>> averageEmbeddings(const std::vector<std::vector<float>>& embeddings);

    // maxCapacity is at least 1.
    static std::optional<RawEmbeddingAddition> addRawEmbedding(const std::vector<RawEmbedding>& list,
                                                               const platform::foundation::Uuid& segmentId,
                                                               const std::vector<float>& embedding,
                                                               platform::foundation::Date timestamp,
                                                               std::size_t maxCapacity);
    static RawEmbeddingRemoval removeRawEmbedding(const std::vector<RawEmbedding>& list,
                                                  const platform::foundation::Uuid& segmentId);

    // The one-step update of a speaker kept outside the database: the main embedding is the
    // blend of the old one with the segment, not recomputed from the history.
    static std::optional<SpeakerUpdateResult> updateSpeakerWithSegment(
        const std::vector<float>& currentMainEmbedding, const std::vector<RawEmbedding>& currentRawEmbeddings,
        float currentDuration, float segmentDuration, const std::vector<float>& segmentEmbedding,
        const platform::foundation::Uuid& segmentId, float alpha, float minSegmentDuration);

    static MergedSpeakers mergeSpeakers(const std::vector<RawEmbedding>& speaker1Raw, float speaker1Duration,
                                        const std::vector<RawEmbedding>& speaker2Raw, float speaker2Duration,
                                        std::size_t maxCapacity);
};

}  // namespace aurivox
