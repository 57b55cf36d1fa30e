#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/diarizer/clustering/RawEmbedding.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Uuid.h"

namespace aurivox {

class SendableSpeaker;

// One voice of the speaker database: its id, display name, main embedding, the speech time
// attributed to it and a bounded history of segment embeddings from which the main embedding
// is recomputed. A plain value without a lock; whoever owns a copy changes it.
//
// Every operation here that writes currentEmbedding leaves it L2-normalised; decoding and
// direct assignment store what they are given. Embeddings whose energy (sum of squares) is
// 0.01 or less are ignored without a word. Nothing here fails or logs.
class Speaker {
public:
    static constexpr std::size_t maxRawEmbeddings = 50;

    // The id defaults to the upper-case text of a new random UUID and the name to the id;
    // the embedding is stored L2-normalised; both dates default to the time of the call.
    // updateCount starts at 1 and the raw history empty.
    explicit Speaker(std::optional<std::string> id = std::nullopt, std::optional<std::string> name = std::nullopt,
                     const std::vector<float>& currentEmbedding = {}, float duration = 0,
                     std::optional<platform::foundation::Date> createdAt = std::nullopt,
                     std::optional<platform::foundation::Date> updatedAt = std::nullopt, bool isPermanent = false);

    // Fixed after construction: the speaker's key in the database.
    const std::string& id() const { return id_; }

    std::string name;
    std::vector<float> currentEmbedding;
    float duration = 0;  // seconds of speech attributed to the speaker
    platform::foundation::Date createdAt;
    platform::foundation::Date updatedAt;
    std::int64_t updateCount = 1;
    std::vector<RawEmbedding> rawEmbeddings;  // oldest first, except after a trimming merge
    bool isPermanent = false;                 // protected from removal and overwriting

    // Appends the entry, first dropping the front one when 50 or more are held (exactly one,
    // so a longer list keeps its length), then recomputes the main embedding.
    void addRawEmbedding(const RawEmbedding& entry);
    // Removes the first entry of that segment and recomputes; none when no entry has it.
    std::optional<RawEmbedding> removeRawEmbedding(const platform::foundation::Uuid& segmentId);
    // The normalised mean of the history's entries that have the first entry's length, each
    // weighing the same; updatedAt becomes now. Nothing changes when the history is empty or
    // its first entry is.
    void recalculateMainEmbedding();
    // Adds the normalised embedding to the history, then blends it into the main embedding
    // (alpha x main + (1 - alpha) x new, normalised) when the lengths agree; adds the
    // duration, counts the update and sets updatedAt to now.
    void updateMainEmbedding(float duration, const std::vector<float>& embedding,
                             const platform::foundation::Uuid& segmentId, float alpha);
    // Absorbs the other speaker: both histories (the 50 newest, newest first, when together
    // they hold more than 50), the durations and update counts summed, the name replaced when
    // one is given; then recomputes. id, createdAt and isPermanent stay.
    void mergeWith(const Speaker& other, const std::optional<std::string>& keepName = std::nullopt);

    SendableSpeaker toSendable() const;

    // {"id", "name", "currentEmbedding", "duration", "createdAt", "updatedAt", "updateCount",
    // "rawEmbeddings", "isPermanent"}, all required, dates as seconds since 1 January 2001.
    // Decoding applies no normalisation, cap or check. Encoding a non-finite number and
    // decoding a missing or mistyped member throw JsonError.
    platform::foundation::Json toJson() const;
    static Speaker fromJson(const platform::foundation::Json& json);

    // Identity is the id alone.
    bool operator==(const Speaker& other) const { return id_ == other.id_; }

private:
    std::string id_;
};

}  // namespace aurivox

template <>
struct std::hash<aurivox::Speaker> {
    size_t operator()(const aurivox::Speaker& speaker) const noexcept { return std::hash<std::string>()(speaker.id()); }
};
