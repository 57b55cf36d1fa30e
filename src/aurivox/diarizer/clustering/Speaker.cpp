/*
 * Keeps one speaker's main embedding in step with a bounded history of segment embeddings.
 * addRawEmbedding, removeRawEmbedding and mergeWith change the history first and then call
 * recalculateMainEmbedding, which replaces the main embedding with the mean; updateMainEmbedding
 * goes through addRawEmbedding and blends the new voice in afterwards. toJson and fromJson carry
 * the same fields, and reading fills them directly, so a stored main embedding comes back as
 * written rather than recomputed.
 */
#include "aurivox/diarizer/clustering/Speaker.h"

#include <algorithm>
#include <utility>

#include "aurivox/diarizer/clustering/SendableSpeaker.h"
#include "aurivox/diarizer/clustering/detail/EmbeddingHistory.h"
#include "aurivox/diarizer/clustering/detail/VectorSums.h"
#include "aurivox/diarizer/detail/NumberArrays.h"
#include "aurivox/diarizer/offline/utils/VDSPOperations.h"
#include "aurivox/shared/detail/RecordCoding.h"
#include "platform/foundation/JsonDate.h"
#include "platform/foundation/JsonError.h"
#include "platform/foundation/JsonRead.h"

namespace aurivox {

using platform::foundation::Date;
using platform::foundation::DateEncoding;
using platform::foundation::Json;
using platform::foundation::JsonDate;
using platform::foundation::JsonError;
using platform::foundation::JsonRead;
using platform::foundation::Uuid;

Speaker::Speaker(std::optional<std::string> id, std::optional<std::string> name,
                 const std::vector<float>& currentEmbedding, float duration, std::optional<Date> createdAt,
                 std::optional<Date> updatedAt, bool isPermanent)
    : currentEmbedding(VDSPOperations::l2Normalize(currentEmbedding)), duration(duration), isPermanent(isPermanent) {
    const Date now = Date::now();
    id_ = id ? std::move(*id) : Uuid::random().string();
    // The parameter hides the member, hence this->. id_ has to be set first, since an absent name
    // copies it.
    this->name = name ? std::move(*name) : id_;
    this->createdAt = createdAt.value_or(now);
    this->updatedAt = updatedAt.value_or(now);
}

void Speaker::recalculateMainEmbedding() {
    auto mean = detail::normalizedMean(
        rawEmbeddings, [](const RawEmbedding& entry) -> const std::vector<float>& { return entry.embedding(); });
    // No mean leaves both the embedding and updatedAt alone, so removing the last history entry
    // keeps the voice as it was.
    if (!mean) return;
    currentEmbedding = std::move(*mean);
    updatedAt = Date::now();
}

void Speaker::addRawEmbedding(const RawEmbedding& entry) {
    if (detail::sumOfSquares(entry.embedding()) <= detail::minimumEnergy) return;
    // One entry out for one in: a history that is already longer keeps its length.
    if (rawEmbeddings.size() >= maxRawEmbeddings) rawEmbeddings.erase(rawEmbeddings.begin());
    rawEmbeddings.push_back(entry);
    recalculateMainEmbedding();
}

std::optional<RawEmbedding> Speaker::removeRawEmbedding(const Uuid& segmentId) {
    const auto found = std::find_if(rawEmbeddings.begin(), rawEmbeddings.end(),
                                    [&](const RawEmbedding& entry) { return entry.segmentId() == segmentId; });
    if (found == rawEmbeddings.end()) return std::nullopt;
    // Copied out first, because erase destroys the entry and invalidates the iterator.
    RawEmbedding removed = *found;
    rawEmbeddings.erase(found);
    recalculateMainEmbedding();
    return removed;
}

void Speaker::updateMainEmbedding(float duration, const std::vector<float>& embedding, const Uuid& segmentId,
                                  float alpha) {
    // Tested before normalising: (0.05, 0.05) has energy 0.005 and is dropped here, but scaled to
    // unit length it would have energy 1 and pass the test in addRawEmbedding.
    if (detail::sumOfSquares(embedding) <= detail::minimumEnergy) return;
    const std::vector<float> normalized = VDSPOperations::l2Normalize(embedding);
    addRawEmbedding(RawEmbedding(segmentId, normalized, Date::now()));
    // The new segment counts in the history's mean and once more, with weight 1 - alpha, here.
    if (currentEmbedding.size() == normalized.size()) {
        // With alpha 0.9, a history holding only (1, 0) and a new (0, 1), the recomputed mean is
        // about (0.71, 0.71); the blend gives (0.64, 0.74), which normalises to about (0.65,
        // 0.76).
        std::vector<float> blended(normalized.size());
        for (std::size_t i = 0; i < blended.size(); ++i)
            blended[i] = alpha * currentEmbedding[i] + (1 - alpha) * normalized[i];
        currentEmbedding = VDSPOperations::l2Normalize(blended);
    }
    this->duration += duration;
    updatedAt = Date::now();
    updateCount += 1;
}

void Speaker::mergeWith(const Speaker& other, const std::optional<std::string>& keepName) {
    // Works on a copy of both histories. The other speaker's main embedding is not read: its voice
    // counts only through its history.
    std::vector<RawEmbedding> combined = rawEmbeddings;
    combined.insert(combined.end(), other.rawEmbeddings.begin(), other.rawEmbeddings.end());
    combined = detail::newestWithin(std::move(combined), maxRawEmbeddings);
    rawEmbeddings = std::move(combined);
    duration += other.duration;
    if (keepName) name = *keepName;
    recalculateMainEmbedding();
    // Set here as well, because recalculateMainEmbedding leaves the date alone when both histories
    // are empty.
    updatedAt = Date::now();
    updateCount += other.updateCount;
}

SendableSpeaker Speaker::toSendable() const { return SendableSpeaker(*this); }

Json Speaker::toJson() const {
    Json raw = Json::array();
    for (const RawEmbedding& entry : rawEmbeddings) raw.push_back(entry.toJson());
    return Json{{"id", id_},
                {"name", name},
                {"currentEmbedding", detail::numberArray(currentEmbedding, "currentEmbedding")},
                {"duration", detail::finiteNumber(duration, "duration")},
                {"createdAt", JsonDate::encode(createdAt, DateEncoding::referenceSeconds)},
                {"updatedAt", JsonDate::encode(updatedAt, DateEncoding::referenceSeconds)},
                {"updateCount", updateCount},
                {"rawEmbeddings", std::move(raw)},
                {"isPermanent", isPermanent}};
}

namespace {

// Turns a value that does not decode into a JsonError naming the member, the same kind of error a
// missing member gives.
Date requiredDate(const Json& json, const char* key) {
    const auto date = JsonDate::decode(JsonRead::required<Json>(json, key), DateEncoding::referenceSeconds);
    if (!date) throw JsonError(std::string("Member \"") + key + "\" is not a date");
    return *date;
}

}  // namespace

Speaker Speaker::fromJson(const Json& json) {
    JsonRead::requireObject(json, "Speaker");
    // The constructor normalises and fills in defaults, so it gets only the id and name; the rest
    // is assigned afterwards to keep the values as they were read.
    Speaker speaker(JsonRead::required<std::string>(json, "id"), JsonRead::required<std::string>(json, "name"));
    speaker.currentEmbedding = detail::requiredFloatArray(json, "currentEmbedding");
    speaker.duration = JsonRead::required<float>(json, "duration");
    speaker.createdAt = requiredDate(json, "createdAt");
    speaker.updatedAt = requiredDate(json, "updatedAt");
    speaker.updateCount = JsonRead::required<std::int64_t>(json, "updateCount");
    const Json raw = JsonRead::required<Json>(json, "rawEmbeddings");
    if (!raw.is_array()) throw JsonError("Member \"rawEmbeddings\" has the wrong type");
    // Appended directly: addRawEmbedding would drop entries past 50, recompute the main embedding
    // and overwrite updatedAt.
    for (const Json& entry : raw) speaker.rawEmbeddings.push_back(RawEmbedding::fromJson(entry));
    speaker.isPermanent = JsonRead::required<bool>(json, "isPermanent");
    return speaker;
}

}  // namespace aurivox
