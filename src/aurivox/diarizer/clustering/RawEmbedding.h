#pragma once

#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Uuid.h"

namespace aurivox {

// The embedding of one diarized segment in a speaker's history. Fixed once made.
class RawEmbedding {
public:
    // Stores the embedding L2-normalised.
    RawEmbedding(platform::foundation::Uuid segmentId, const std::vector<float>& embedding,
                 platform::foundation::Date timestamp);

    const platform::foundation::Uuid& segmentId() const { return segmentId_; }
    const std::vector<float>& embedding() const { return embedding_; }
    platform::foundation::Date timestamp() const { return timestamp_; }

    // {"segmentId": canonical UUID text, "embedding": numbers, "timestamp": seconds since
    // 1 January 2001}, all required. Decoding stores what it reads, without normalising.
    // Encoding a non-finite value and decoding a missing or mistyped member throw JsonError.
    platform::foundation::Json toJson() const;
    static RawEmbedding fromJson(const platform::foundation::Json& json);

private:
    struct Stored {};
    RawEmbedding(Stored, platform::foundation::Uuid segmentId, std::vector<float> embedding,
                 platform::foundation::Date timestamp);

    platform::foundation::Uuid segmentId_;
    std::vector<float> embedding_;
    platform::foundation::Date timestamp_;
};

}  // namespace aurivox
