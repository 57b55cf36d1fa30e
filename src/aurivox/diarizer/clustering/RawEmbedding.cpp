/*
 * Creates an embedding record by one of two routes that meet in the Stored constructor: new
 * vectors are L2-normalised first, while decoded ones are taken as they were saved.
 */
#include "aurivox/diarizer/clustering/RawEmbedding.h"

#include <utility>

#include "aurivox/diarizer/detail/NumberArrays.h"
#include "aurivox/diarizer/offline/utils/VDSPOperations.h"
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

RawEmbedding::RawEmbedding(Uuid segmentId, const std::vector<float>& embedding, Date timestamp)
    : RawEmbedding(Stored{}, segmentId, VDSPOperations::l2Normalize(embedding), timestamp) {}

// The Stored tag selects this overload, which does not normalise; callers must supply values that
// are already in their final form.
RawEmbedding::RawEmbedding(Stored, Uuid segmentId, std::vector<float> embedding, Date timestamp)
    : segmentId_(segmentId), embedding_(std::move(embedding)), timestamp_(timestamp) {}

// The timestamp encoding must match the one in fromJson, or saved dates would be read back
// wrongly.
Json RawEmbedding::toJson() const {
    return Json{{"segmentId", segmentId_.string()},
                {"embedding", detail::numberArray(embedding_, "embedding")},
                {"timestamp", JsonDate::encode(timestamp_, DateEncoding::referenceSeconds)}};
}

RawEmbedding RawEmbedding::fromJson(const Json& json) {
    JsonRead::requireObject(json, "RawEmbedding");
    const auto segmentId = Uuid::parse(JsonRead::required<std::string>(json, "segmentId"));
    if (!segmentId) throw JsonError("Member \"segmentId\" is not a UUID");
    auto embedding = detail::requiredFloatArray(json, "embedding");
    const auto timestamp =
        JsonDate::decode(JsonRead::required<Json>(json, "timestamp"), DateEncoding::referenceSeconds);
    if (!timestamp) throw JsonError("Member \"timestamp\" is not a date");
    // Going through the normalising constructor here could alter the saved values by rounding, so
    // the tagged one is used.
    return RawEmbedding(Stored{}, *segmentId, std::move(embedding), *timestamp);
}

}  // namespace aurivox
