#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/diarizer/clustering/Speaker.h"
#include "aurivox/diarizer/clustering/SpeakerInitializationMode.h"
#include "aurivox/shared/AppLogger.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Uuid.h"

namespace aurivox {

// The chunked diarizer's in-memory register of voices: speaker id to Speaker record, every
// comparison a cosine distance between 256-value embeddings.
//
// A value: copying it copies the whole database, and each copy goes its own way. There is no
// lock; each changing call needs the value to itself for its whole length (the owner
// serialises, the diarizer processing its chunks one after another). No operation throws:
// bad input leaves the database as it was and is reported through the logger (category
// "SpeakerManager"; warnings and errors also reach standard error).
//
// Speakers the database creates get the ids "1", "2", ... and the names "Speaker 1",
// "Speaker 2", ...; seeded and upserted speakers keep their own ids. Ids that read as base-10
// 64-bit integers (see numericSpeakerId) move the id counter.
class SpeakerManager {
public:
    static constexpr std::size_t embeddingSize = 256;

    struct FoundSpeaker {
        std::optional<std::string> id;
        float distance;
    };
    struct MatchingSpeaker {
        std::string id;
        float distance;
    };
    struct MergeablePair {
        std::string speakerToMerge;
        std::string destination;
        bool operator==(const MergeablePair&) const = default;
    };
    struct GlobalSpeakerStats {
        std::int64_t totalSpeakers;
        float totalDuration;      // seconds
        float averageConfidence;  // update counts per speaker / 10, at most 1
        std::int64_t speakersWithHistory;
    };

    SpeakerManager(float speakerThreshold, float embeddingThreshold, float minSpeechDuration,
                   float minEmbeddingUpdateDuration);

    // Cosine distance below which an embedding goes to a known speaker.
    float speakerThreshold;
    // Cosine distance below which the matched speaker's voice embedding is also refreshed.
    float embeddingThreshold;
    // Least speech, in seconds, for which a new speaker is created.
    float minSpeechDuration;
    // Carried setting; nothing here reads it.
    float minEmbeddingUpdateDuration;

    // --- Matching and assignment

    // Gives the 256-value embedding (normalised first) to the nearest speaker strictly within
    // the threshold (the stored one when none is given); between embeddingThreshold and it
    // only the speech time counts. Without such a speaker, creates one when the speech lasts
    // at least minSpeechDuration. Returns a copy of the speaker that took the embedding, or
    // none (wrong size, too short). confidence and newName are accepted and not used.
    std::optional<Speaker> assignSpeaker(const std::vector<float>& embedding, float speechDuration,
                                         float confidence = 1.0f, std::optional<float> speakerThreshold = std::nullopt,
                                         const std::optional<std::string>& newName = std::nullopt);
    // The nearest speaker when its distance is at or below the threshold; else (none, +inf).
    FoundSpeaker findSpeaker(const std::vector<float>& embedding,
                             std::optional<float> speakerThreshold = std::nullopt) const;
    // Every speaker at or below the threshold, nearest first.
    std::vector<MatchingSpeaker> findMatchingSpeakers(const std::vector<float>& embedding,
                                                      std::optional<float> speakerThreshold = std::nullopt) const;
    // The ids of the speakers the predicate holds for; it runs inside the call.
    std::vector<std::string> findSpeakers(const std::function<bool(const Speaker&)>& predicate) const;

    // --- Seeding and reset

    // Stores known speakers (256-value embeddings only) as they are. An id already stored is
    // merged, overwritten or skipped by the mode; with preserveIfPermanent a stored permanent
    // speaker is never merged into or overwritten. The id counter is then set from this
    // call's stored records alone: the next id is one above their largest numeric id.
    void initializeKnownSpeakers(const std::vector<Speaker>& speakers, SpeakerInitializationMode mode,
                                 bool preserveIfPermanent);
    // Empties the database, or keeps only its permanent speakers; the counter restarts above
    // the largest numeric id kept.
    void reset(bool keepIfPermanent);

    // --- Merging

    // Pairs of speakers strictly closer than the threshold. The destination is the permanent
    // one when exactly one is, else the earlier in the database's order when neither is, else
    // the later one; with excludeIfBothPermanent two permanent speakers are never paired.
    std::vector<MergeablePair> findMergeablePairs(std::optional<float> speakerThreshold,
                                                  bool excludeIfBothPermanent) const;
    // The destination absorbs the source, which then leaves the database. Silently does
    // nothing for equal or unknown ids, or a permanent source while stopIfPermanent is set.
    void mergeSpeaker(const std::string& sourceId, const std::string& destinationId,
                      const std::optional<std::string>& mergedName, bool stopIfPermanent);

    // --- Reading

    bool hasSpeaker(const std::string& id) const { return speakerDatabase_.count(id) != 0; }
    std::size_t speakerCount() const { return speakerDatabase_.size(); }
    // All ids in plain string order ("1", "10", "2").
    std::vector<std::string> speakerIds() const;
    // The same list: the ids, not the display names.
    std::vector<std::string> getCurrentSpeakerNames() const { return speakerIds(); }
    std::vector<std::string> permanentSpeakerIds() const;
    std::map<std::string, Speaker> getAllSpeakers() const { return speakerDatabase_; }
    std::vector<Speaker> getSpeakerList() const;
    std::optional<Speaker> getSpeaker(const std::string& id) const;
    const std::map<std::string, Speaker>& speakerDatabase() const { return speakerDatabase_; }

    // --- Segment reassignment and statistics

    // Moves the segment's raw embedding from the end of one speaker's history to the end of
    // the other's (no cap); the main embeddings follow only at the next recalculation. False,
    // with nothing changed, for an unknown speaker or segment or the same source and target.
    bool reassignSegment(const platform::foundation::Uuid& segmentId, const std::string& fromId,
                         const std::string& toId);
    // Totals over every speaker, with one info line; zeros and no line for an empty database.
    GlobalSpeakerStats getGlobalSpeakerStats() const;

    // --- Maintenance

    // Inserts a new speaker (embedding normalised, counters raised by a numeric id) or updates
    // the stored one in place (embedding, duration, history and count replaced as given,
    // createdAt kept, permanence only ever set).
    void upsertSpeaker(const std::string& id, const std::optional<std::string>& name,
                       const std::vector<float>& currentEmbedding, float duration,
                       const std::vector<RawEmbedding>& rawEmbeddings, std::int64_t updateCount,
                       std::optional<platform::foundation::Date> createdAt,
                       std::optional<platform::foundation::Date> updatedAt, bool isPermanent);
    void upsertSpeaker(const Speaker& speaker);
    void makeSpeakerPermanent(const std::string& id);
    void revokePermanence(const std::string& id);
    void resetPermanentFlags();
    void removeSpeaker(const std::string& id, bool keepIfPermanent);
    // Removes every speaker last updated strictly before the time (equal times stay).
    void removeSpeakersInactive(platform::foundation::Date since, bool keepIfPermanent);
    // The same with the cut-off that many seconds before now.
    void removeSpeakersInactive(double seconds, bool keepIfPermanent);
    // The predicate sees every speaker as it stood when the call began, permanent ones too.
    void removeSpeakers(const std::function<bool(const Speaker&)>& predicate, bool keepIfPermanent);
    void removeSpeakers(const std::function<bool(const Speaker&)>& predicate) { removeSpeakers(predicate, true); }

private:
    FoundSpeaker findClosestSpeaker(const std::vector<float>& embedding) const;
    void updateExistingSpeaker(const std::string& speakerId, const std::vector<float>& embedding, float duration,
                               float distance);
    std::optional<Speaker> createSpeaker(const std::vector<float>& embedding, float speechDuration, float distance);
    void setCountersAbove(std::int64_t largestNumericId);
    void setPermanence(const std::string& id, bool isPermanent, const std::string& doneLine,
                       const std::string& missingLine);
    void removeWhere(const std::function<bool(const Speaker&)>& predicate, bool keepIfPermanent,
                     const std::string& why);

    AppLogger logger_;
    std::map<std::string, Speaker> speakerDatabase_;
    std::int64_t nextSpeakerId_ = 1;
    std::int64_t highestSpeakerId_ = 0;
};

}  // namespace aurivox
