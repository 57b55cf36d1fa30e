/*
 * Keeps a map of known speakers, keyed by the same id each record holds, and decides which voice a
 * speech segment belongs to. A segment goes through assignSpeaker: the closest stored voice either
 * takes it and is refreshed, or a segment that is long enough founds a new speaker under the next
 * free number. Seeding, upserting, merging and removal work on the same map; seeding and reset set
 * the number counters afresh, while inserting only raises them. Permanent records are spared where
 * the caller asks for it. Lookups hand out copies, so editing a result leaves the map unchanged.
 */
#include "aurivox/diarizer/clustering/SpeakerManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "aurivox/diarizer/clustering/SpeakerUtilities.h"
#include "aurivox/diarizer/clustering/detail/NumericSpeakerId.h"
#include "aurivox/diarizer/clustering/detail/VectorSums.h"
#include "aurivox/diarizer/offline/utils/VDSPOperations.h"
#include "aurivox/shared/LogCategory.h"
#include "platform/foundation/DecimalText.h"

namespace aurivox {

using platform::foundation::Date;
using platform::foundation::decimalText;
using platform::foundation::Uuid;

namespace {

// Starting distance of a search, above every finite one, and the distance reported when nothing
// matches.
constexpr float speakerManagerInfinity = std::numeric_limits<float>::infinity();
// Doubles as the counter's stop mark: createSpeaker refuses once the counter reaches it, so the
// increment there cannot overflow.
constexpr std::int64_t largestId = std::numeric_limits<std::int64_t>::max();
// Weight of a matched speaker's own voice when a close segment refreshes it.
constexpr float voiceBlendAlpha = 0.9f;

}  // namespace

// embeddingThreshold makes a difference only below the speaker threshold in use: at or above it,
// each match made by assignSpeaker also counts as close.
SpeakerManager::SpeakerManager(float speakerThreshold, float embeddingThreshold, float minSpeechDuration,
                               float minEmbeddingUpdateDuration)
    : speakerThreshold(speakerThreshold),
      embeddingThreshold(embeddingThreshold),
      minSpeechDuration(minSpeechDuration),
      minEmbeddingUpdateDuration(minEmbeddingUpdateDuration),
      logger_(LogCategory::speakerManager) {}

// ---------------------------------------------------------------------------------------------
// Matching and assignment

SpeakerManager::FoundSpeaker SpeakerManager::findClosestSpeaker(const std::vector<float>& embedding) const {
    // An empty database returns this value unchanged. The strict comparison below leaves a tie
    // with the first id in key order: with "10" and "2" both at 0.3, "10" is visited first and
    // stays.
    FoundSpeaker closest{std::nullopt, speakerManagerInfinity};
    for (const auto& [id, speaker] : speakerDatabase_) {
        const float distance = SpeakerUtilities::cosineDistance(embedding, speaker.currentEmbedding);
        if (distance < closest.distance) closest = {id, distance};
    }
    return closest;
}

// With a threshold of 0.65 and minSpeechDuration 1, a segment whose closest voice is at 0.4 joins
// that speaker whatever its length; at 0.7, a 2 s segment founds a new speaker and a 0.5 s one
// gets none.
std::optional<Speaker> SpeakerManager::assignSpeaker(const std::vector<float>& embedding, float speechDuration,
                                                     float /*confidence*/, std::optional<float> speakerThreshold,
                                                     const std::optional<std::string>& /*newName*/) {
    if (embedding.size() != embeddingSize) {
        logger_.error("Invalid embedding size: " + std::to_string(embedding.size()));
        return std::nullopt;
    }
    // Normalised once here, so the search, the update and a new record all work from the same
    // vector.
    const std::vector<float> normalized = VDSPOperations::l2Normalize(embedding);
    const float threshold = speakerThreshold.value_or(this->speakerThreshold);
    const FoundSpeaker closest = findClosestSpeaker(normalized);
    // A distance equal to the threshold is no match here, whereas findSpeaker and
    // findMatchingSpeakers accept it. The id test covers an empty database.
    if (closest.id && closest.distance < threshold) {
        updateExistingSpeaker(*closest.id, normalized, speechDuration, closest.distance);
        // Read again after the update, so the caller's copy holds the new duration and embedding.
        return getSpeaker(*closest.id);
    }
    if (speechDuration >= minSpeechDuration) return createSpeaker(normalized, speechDuration, closest.distance);
    logger_.debug("Audio segment too short (" + decimalText(speechDuration) + "s) to create new speaker");
    return std::nullopt;
}

std::optional<Speaker> SpeakerManager::createSpeaker(const std::vector<float>& embedding, float speechDuration,
                                                     float distance) {
    // A number already taken (by a seeded or upserted speaker) is passed over, so a new
    // speaker never replaces a stored one.
    while (nextSpeakerId_ < largestId && hasSpeaker(std::to_string(nextSpeakerId_))) ++nextSpeakerId_;
    // The largest value is refused even when no speaker holds it, because the counter could not
    // move past it.
    if (nextSpeakerId_ == largestId) {
        logger_.error("Cannot create new speaker: the speaker ID counter is at its largest value");
        return std::nullopt;
    }
    // With the counter at 3 and "3" and "4" stored, the loop stops at 5: the new speaker is "5"
    // and the counter becomes 6. Removing a speaker does not lower the counter.
    const std::int64_t number = nextSpeakerId_++;
    highestSpeakerId_ = std::max(highestSpeakerId_, number);
    const std::string id = std::to_string(number);
    const Date now = Date::now();
    Speaker speaker(id, "Speaker " + id, embedding, speechDuration, now, now, false);
    // The founding segment has to be in the history too: the next close match recomputes the main
    // embedding from the history alone, and without this entry the first voice would be lost from
    // the mean.
    speaker.addRawEmbedding(RawEmbedding(Uuid::random(), embedding, Date::now()));
    speakerDatabase_.insert_or_assign(id, speaker);
    logger_.info("Created new speaker " + id + " (distance to closest: " + decimalText(distance) + ")");
    return speaker;
}

// Sorts a match into two bands. With embeddingThreshold 0.45, a segment at 0.3 may refresh the
// voice, while one at 0.5 only adds its time. The distance is the one the caller measured; it is
// not worked out again here.
void SpeakerManager::updateExistingSpeaker(const std::string& speakerId, const std::vector<float>& embedding,
                                           float duration, float distance) {
    const auto found = speakerDatabase_.find(speakerId);
    if (found == speakerDatabase_.end()) {
        logger_.error("Speaker " + speakerId + " not found in database");
        return;
    }
    Speaker& speaker = found->second;
    if (distance < embeddingThreshold) {
        // Only a close match moves the voice print, and never with a near-silent embedding.
        if (detail::sumOfSquares(embedding) > detail::minimumEnergy)
            speaker.updateMainEmbedding(duration, embedding, Uuid::random(), voiceBlendAlpha);
        // updateMainEmbedding has already added the duration and set the date, so going on to the
        // lines below would count the segment twice.
        return;
    }
    // A looser match leaves the main embedding, the history and updateCount as they are.
    speaker.duration += duration;
    speaker.updatedAt = Date::now();
}

SpeakerManager::FoundSpeaker SpeakerManager::findSpeaker(const std::vector<float>& embedding,
                                                         std::optional<float> speakerThreshold) const {
    // The embedding goes into the search as given; the length check and normalising of
    // assignSpeaker are not part of this path.
    const FoundSpeaker closest = findClosestSpeaker(embedding);
    if (closest.id && closest.distance <= speakerThreshold.value_or(this->speakerThreshold)) return closest;
    // A closest speaker beyond the threshold is reported like an empty database, without its id or
    // distance.
    return {std::nullopt, speakerManagerInfinity};
}

std::vector<SpeakerManager::MatchingSpeaker> SpeakerManager::findMatchingSpeakers(
    const std::vector<float>& embedding, std::optional<float> speakerThreshold) const {
    const float threshold = speakerThreshold.value_or(this->speakerThreshold);
    std::vector<MatchingSpeaker> matches;
    for (const auto& [id, speaker] : speakerDatabase_) {
        const float distance = SpeakerUtilities::cosineDistance(embedding, speaker.currentEmbedding);
        if (distance <= threshold) matches.push_back({id, distance});
    }
    // The matches were gathered in key order, and the stable sort keeps that order among equal
    // distances, so the result is the same on each call.
    std::stable_sort(matches.begin(), matches.end(),
                     [](const MatchingSpeaker& a, const MatchingSpeaker& b) { return a.distance < b.distance; });
    return matches;
}

std::vector<std::string> SpeakerManager::findSpeakers(const std::function<bool(const Speaker&)>& predicate) const {
    std::vector<std::string> ids;
    // The predicate runs while the map is being walked, so it must not add or remove speakers;
    // removeWhere walks a copy instead.
    for (const auto& [id, speaker] : speakerDatabase_)
        if (predicate(speaker)) ids.push_back(id);
    return ids;
}

// ---------------------------------------------------------------------------------------------
// Seeding and reset

void SpeakerManager::setCountersAbove(std::int64_t largestNumericId) {
    // Sets the counters rather than raising them, so they can also go down. A largest id of 7
    // makes the next one 8, and 0, meaning no numeric id, makes it 1.
    highestSpeakerId_ = largestNumericId;
    // At the largest value the counter cannot move on; creation then refuses.
    nextSpeakerId_ = largestNumericId == largestId ? largestId : largestNumericId + 1;
}

void SpeakerManager::initializeKnownSpeakers(const std::vector<Speaker>& speakers, SpeakerInitializationMode mode,
                                             bool preserveIfPermanent) {
    // The reset has to come before the loop. After it, an id found as stored belongs either to a
    // permanent speaker that was kept or to an earlier entry of the same list.
    if (mode == SpeakerInitializationMode::reset) reset(preserveIfPermanent);
    // Follows only the given records that are taken in, so the counter can end below a stored id.
    // With "12" stored and "3" merged in, the next number is 4, and createSpeaker passes over 12
    // when it gets there.
    std::int64_t largestNumericId = 0;
    for (const Speaker& given : speakers) {
        const std::string& id = given.id();
        // Checked before the lookup, so a record of the wrong length can neither replace nor merge
        // into a stored one.
        if (given.currentEmbedding.size() != embeddingSize) {
            logger_.warning("Skipping speaker " + id +
                            " - invalid embedding size: " + std::to_string(given.currentEmbedding.size()));
            continue;
        }
        const auto stored = speakerDatabase_.find(id);
        if (stored == speakerDatabase_.end()) {
            speakerDatabase_.insert_or_assign(id, given);
        } else {
            // Permanence protects a record only when the caller asked for it; otherwise a
            // permanent speaker is merged or overwritten like the others.
            const bool isProtected = stored->second.isPermanent && preserveIfPermanent;
            // Inside the switch, continue moves on to the next given speaker and so skips the id
            // count and the log line below, while break only leaves the switch.
            switch (mode) {
                case SpeakerInitializationMode::merge:
                    if (isProtected) {
                        logger_.warning("Failed to merge Speaker " + id + " into Speaker " + stored->second.id() +
                                        " because the existing speaker is permanent. Skipping");
                        continue;
                    }
                    logger_.warning("Speaker " + id + " is already initialized. Merging with old speaker.");
                    // Passing the name makes the stored speaker take it; without that argument
                    // mergeWith would keep the old one.
                    stored->second.mergeWith(given, given.name);
                    break;
                case SpeakerInitializationMode::overwrite:
                case SpeakerInitializationMode::reset:
                    if (isProtected) {
                        logger_.warning("Failed to overwrite Speaker " + id + " because it is permanent. Skipping");
                        continue;
                    }
                    logger_.warning("Speaker " + id + " is already initialized. Overwriting old speaker.");
                    // The whole record is replaced, including creation date, history and
                    // permanence. The key still fits, since both records have the same id.
                    stored->second = given;
                    break;
                case SpeakerInitializationMode::skip:
                    logger_.warning("Speaker " + id + " is already initialized. Skipping new speaker.");
                    continue;
            }
        }
        // An id such as "alice" has no number and leaves the counters alone; "12" lifts the
        // largest to at least 12.
        if (const auto number = detail::numericSpeakerId(id)) largestNumericId = std::max(largestNumericId, *number);
        logger_.info("Initialized known speaker: " + id + " with " + std::to_string(given.rawEmbeddings.size()) +
                     " raw embeddings");
    }
    // Runs for an empty list as well, which puts the next number back to 1.
    setCountersAbove(largestNumericId);
    logger_.info("Initialized with " + std::to_string(speakerDatabase_.size()) +
                 " known speakers, next ID will be: " + std::to_string(nextSpeakerId_));
}

void SpeakerManager::reset(bool keepIfPermanent) {
    std::int64_t largestNumericId = 0;
    if (keepIfPermanent) {
        std::erase_if(speakerDatabase_, [](const auto& entry) { return !entry.second.isPermanent; });
        // The kept speakers decide where numbering resumes: with permanent "2" and "9" left, the
        // next number is 10; with none left, it is 1.
        for (const auto& [id, speaker] : speakerDatabase_)
            if (const auto number = detail::numericSpeakerId(id))
                largestNumericId = std::max(largestNumericId, *number);
    } else {
        speakerDatabase_.clear();
    }
    setCountersAbove(largestNumericId);
    logger_.info("Speaker database reset");
}

// ---------------------------------------------------------------------------------------------
// Merging

std::vector<SpeakerManager::MergeablePair> SpeakerManager::findMergeablePairs(std::optional<float> speakerThreshold,
                                                                              bool excludeIfBothPermanent) const {
    const float threshold = speakerThreshold.value_or(this->speakerThreshold);
    std::vector<MergeablePair> pairs;
    const std::vector<std::string> ids = speakerIds();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const auto a = speakerDatabase_.find(ids[i]);
        if (a == speakerDatabase_.end()) {
            logger_.error("ID " + ids[i] + " not found in speakerDatabase");
            continue;
        }
        // Starting at i + 1 compares each pair once and no speaker with itself: four speakers give
        // six comparisons.
        for (std::size_t j = i + 1; j < ids.size(); ++j) {
            const auto b = speakerDatabase_.find(ids[j]);
            if (b == speakerDatabase_.end()) {
                logger_.error("ID " + ids[j] + " not found in speakerDatabase");
                continue;
            }
            const Speaker& first = a->second;
            const Speaker& second = b->second;
            if (excludeIfBothPermanent && first.isPermanent && second.isPermanent) {
                logger_.info("findMergeablePairs: Skipping " + first.id() + " and " + second.id() +
                             " as both are permanent");
                continue;
            }
            // Written as a negated less-than so that a NaN distance is turned away too, along with
            // one equal to the threshold.
            if (!(SpeakerUtilities::cosineDistance(first.currentEmbedding, second.currentEmbedding) < threshold))
                continue;
            // When just one of the two is permanent it is put second, the place of the destination
            // in mergeSpeaker, so it survives the merge. With neither permanent, "1" and "2" give
            // the pair "2", "1".
            if (second.isPermanent)
                pairs.push_back({first.id(), second.id()});
            else
                pairs.push_back({second.id(), first.id()});
        }
    }
    // One speaker can appear in several pairs. After one of them is merged, an id in another may
    // be gone, and mergeSpeaker then returns without a change.
    return pairs;
}

void SpeakerManager::mergeSpeaker(const std::string& sourceId, const std::string& destinationId,
                                  const std::optional<std::string>& mergedName, bool stopIfPermanent) {
    // Merging a speaker with itself would double its duration and then erase its only record.
    if (sourceId == destinationId) return;
    const auto source = speakerDatabase_.find(sourceId);
    const auto destination = speakerDatabase_.find(destinationId);
    if (source == speakerDatabase_.end() || destination == speakerDatabase_.end()) return;
    // Only the source is checked, as it is the one that disappears; a permanent destination may
    // still absorb others.
    if (stopIfPermanent && source->second.isPermanent) return;
    // The merge reads the source record, so the erase has to follow it. Erasing one map entry
    // leaves references to the others valid.
    destination->second.mergeWith(source->second, mergedName);
    speakerDatabase_.erase(source);
}

// ---------------------------------------------------------------------------------------------
// Reading

std::vector<std::string> SpeakerManager::speakerIds() const {
    // The map keeps its keys in plain byte order already.
    std::vector<std::string> ids;
    ids.reserve(speakerDatabase_.size());
    for (const auto& entry : speakerDatabase_) ids.push_back(entry.first);
    return ids;
}

std::vector<std::string> SpeakerManager::permanentSpeakerIds() const {
    return findSpeakers([](const Speaker& speaker) { return speaker.isPermanent; });
}

std::vector<Speaker> SpeakerManager::getSpeakerList() const {
    std::vector<Speaker> speakers;
    speakers.reserve(speakerDatabase_.size());
    for (const auto& entry : speakerDatabase_) speakers.push_back(entry.second);
    return speakers;
}

std::optional<Speaker> SpeakerManager::getSpeaker(const std::string& id) const {
    const auto found = speakerDatabase_.find(id);
    if (found == speakerDatabase_.end()) return std::nullopt;
    return found->second;
}

// ---------------------------------------------------------------------------------------------
// Segment reassignment and statistics

bool SpeakerManager::reassignSegment(const Uuid& segmentId, const std::string& fromId, const std::string& toId) {
    const auto source = speakerDatabase_.find(fromId);
    const auto target = speakerDatabase_.find(toId);
    if (source == speakerDatabase_.end() || target == speakerDatabase_.end()) {
        logger_.warning("One or both speakers not found: from=" + fromId + ", to=" + toId);
        return false;
    }
    // Within one speaker there is nothing to move.
    if (fromId == toId) return false;
    std::vector<RawEmbedding>& sourceList = source->second.rawEmbeddings;
    const auto entry = std::find_if(sourceList.begin(), sourceList.end(),
                                    [&](const RawEmbedding& raw) { return raw.segmentId() == segmentId; });
    if (entry == sourceList.end()) {
        logger_.warning("Segment " + segmentId.string() + " not found in speaker " + fromId);
        return false;
    }
    // Copied before the erase, which would invalidate the entry. The two lists are different here,
    // so the append cannot move the source's entries. It bypasses addRawEmbedding: neither main
    // embedding is recomputed and the cap of 50 is not applied.
    target->second.rawEmbeddings.push_back(*entry);
    sourceList.erase(entry);
    logger_.info("Reassigned segment " + segmentId.string() + " from " + fromId + " to " + toId);
    return true;
}

SpeakerManager::GlobalSpeakerStats SpeakerManager::getGlobalSpeakerStats() const {
    // Returns early because the average below divides by the number of speakers.
    if (speakerDatabase_.empty()) return {0, 0, 0, 0};
    const auto totalSpeakers = static_cast<std::int64_t>(speakerDatabase_.size());
    float totalDuration = 0;
    std::int64_t totalUpdates = 0;
    std::int64_t speakersWithHistory = 0;
    for (const auto& [id, speaker] : speakerDatabase_) {
        totalDuration += speaker.duration;
        totalUpdates += speaker.updateCount;
        if (!speaker.rawEmbeddings.empty()) ++speakersWithHistory;
    }
    // A tenth of the mean update count: speakers with 6, 12 and 30 updates have a mean of 16 and
    // give 1.6. The log line shows that figure, while the returned one is capped at 1.
    const float rawAverage = static_cast<float>(totalUpdates) / static_cast<float>(totalSpeakers) / 10.0f;
    char line[256];
    std::snprintf(line, sizeof line,
                  "Global stats - Speakers: %lld, Duration: %.1fs, Avg confidence: %.2f, With history: %lld",
                  static_cast<long long>(totalSpeakers), static_cast<double>(totalDuration),
                  static_cast<double>(rawAverage), static_cast<long long>(speakersWithHistory));
    logger_.info(line);
    return {totalSpeakers, totalDuration, std::min(rawAverage, 1.0f), speakersWithHistory};
}

// ---------------------------------------------------------------------------------------------
// Maintenance

void SpeakerManager::upsertSpeaker(const std::string& id, const std::optional<std::string>& name,
                                   const std::vector<float>& currentEmbedding, float duration,
                                   const std::vector<RawEmbedding>& rawEmbeddings, std::int64_t updateCount,
                                   std::optional<Date> createdAt, std::optional<Date> updatedAt, bool isPermanent) {
    // Taken once, so a new record without given dates gets the same time for both.
    const Date now = Date::now();
    const auto stored = speakerDatabase_.find(id);
    if (stored == speakerDatabase_.end()) {
        Speaker speaker(id, name.value_or(id), currentEmbedding, duration, createdAt.value_or(now),
                        updatedAt.value_or(now), isPermanent);
        // The constructor starts with an empty history and a count of 1, so both are set
        // afterwards. Direct assignment also keeps the given main embedding from being recomputed.
        speaker.rawEmbeddings = rawEmbeddings;
        speaker.updateCount = updateCount;
        speakerDatabase_.insert_or_assign(id, std::move(speaker));
        // Raises the counters but does not lower them: with the next number at 5, inserting "12"
        // makes it 13, and inserting "3" leaves it at 5.
        if (const auto number = detail::numericSpeakerId(id)) {
            highestSpeakerId_ = std::max(highestSpeakerId_, *number);
            // At the largest value there is no number above it: the next id stays as it is.
            if (*number < largestId) nextSpeakerId_ = std::max(nextSpeakerId_, *number + 1);
        }
        logger_.info("Inserted new speaker: " + id);
        return;
    }
    Speaker& speaker = stored->second;
    // On this path the embedding is stored as given, without the constructor's normalising, and
    // the record keeps its creation date whatever createdAt says.
    speaker.currentEmbedding = currentEmbedding;
    speaker.duration = duration;
    speaker.rawEmbeddings = rawEmbeddings;
    speaker.updateCount = updateCount;
    speaker.updatedAt = updatedAt.value_or(now);
    if (name) speaker.name = *name;
    if (isPermanent) speaker.isPermanent = true;  // an upsert never clears permanence
    logger_.info("Updated existing speaker: " + id);
}

void SpeakerManager::upsertSpeaker(const Speaker& speaker) {
    // The name is passed as present, so it replaces a stored one, even when empty.
    upsertSpeaker(speaker.id(), speaker.name, speaker.currentEmbedding, speaker.duration, speaker.rawEmbeddings,
                  speaker.updateCount, speaker.createdAt, speaker.updatedAt, speaker.isPermanent);
}

// Shared by the two calls below, which differ in the flag and in the log lines they supply for a
// found and a missing speaker.
void SpeakerManager::setPermanence(const std::string& id, bool isPermanent, const std::string& doneLine,
                                   const std::string& missingLine) {
    const auto found = speakerDatabase_.find(id);
    if (found == speakerDatabase_.end()) {
        logger_.warning(missingLine);
        return;
    }
    logger_.info(doneLine);
    found->second.isPermanent = isPermanent;
}

void SpeakerManager::makeSpeakerPermanent(const std::string& id) {
    setPermanence(id, true, "Marking speaker " + id + " as permanent.",
                  "Failed to mark speaker " + id + " as permanent (speaker not found).");
}

void SpeakerManager::revokePermanence(const std::string& id) {
    setPermanence(id, false, "Revoking permanence from speaker " + id + ".",
                  "Failed to revoke permanence from speaker " + id + " (speaker not found).");
}

void SpeakerManager::resetPermanentFlags() {
    // After this, the keepIfPermanent options protect nobody until a speaker is marked again.
    for (auto& entry : speakerDatabase_) entry.second.isPermanent = false;
}

void SpeakerManager::removeSpeaker(const std::string& id, bool keepIfPermanent) {
    const auto found = speakerDatabase_.find(id);
    // Tested ahead of the missing case, so the lookup result must be checked before the record is
    // read.
    if (keepIfPermanent && found != speakerDatabase_.end() && found->second.isPermanent) {
        logger_.warning("Failed to remove speaker: " + id + " (Speaker is permanent)");
        return;
    }
    if (found == speakerDatabase_.end()) {
        logger_.warning("Failed to remove speaker: " + id + " (Speaker not found)");
        return;
    }
    speakerDatabase_.erase(found);
    logger_.info("Removing speaker: " + id);
}

void SpeakerManager::removeWhere(const std::function<bool(const Speaker&)>& predicate, bool keepIfPermanent,
                                 const std::string& why) {
    // The predicate sees the records as they stood when the call began.
    const std::map<std::string, Speaker> snapshot = speakerDatabase_;
    // Walking the copy lets the live map lose entries without disturbing the loop. Permanence is
    // judged from the copy as well, and the predicate is also called for protected speakers.
    for (const auto& [id, speaker] : snapshot) {
        if (!predicate(speaker) || (keepIfPermanent && speaker.isPermanent)) continue;
        speakerDatabase_.erase(id);
        logger_.info("Removing speaker " + id + " " + why);
    }
}

void SpeakerManager::removeSpeakersInactive(Date since, bool keepIfPermanent) {
    // A speaker updated exactly at the given moment stays; only earlier ones go.
    removeWhere([since](const Speaker& speaker) { return speaker.updatedAt < since; }, keepIfPermanent,
                "due to inactivity");
}

void SpeakerManager::removeSpeakersInactive(double seconds, bool keepIfPermanent) {
    // Turns an age into a cutoff: 600 removes speakers last updated more than ten minutes ago. A
    // negative age puts the cutoff in the future.
    removeSpeakersInactive(Date::now().adding(-seconds), keepIfPermanent);
}

void SpeakerManager::removeSpeakers(const std::function<bool(const Speaker&)>& predicate, bool keepIfPermanent) {
    removeWhere(predicate, keepIfPermanent, "based on predicate");
}

}  // namespace aurivox
