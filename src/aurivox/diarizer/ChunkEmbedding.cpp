/*
 * Converts a chunk's speaker embedding to a JSON record and back, with the number and array checks
 * left to shared helpers. Both directions must use the same keys, or an exported record could not
 * be read again.
 */
#include "aurivox/diarizer/ChunkEmbedding.h"

#include "aurivox/diarizer/detail/NumberArrays.h"
#include "aurivox/shared/detail/RecordCoding.h"
#include "platform/foundation/JsonRead.h"

namespace aurivox {

using platform::foundation::Json;
using platform::foundation::JsonRead;

Json ChunkEmbedding::toJson() const {
    return Json{{"speakerId", speakerId},
                {"chunkIndex", chunkIndex},
                {"speakerIndex", speakerIndex},
                {"startTimeSeconds", detail::finiteNumber(startTimeSeconds, "startTimeSeconds")},
                {"endTimeSeconds", detail::finiteNumber(endTimeSeconds, "endTimeSeconds")},
                {"embedding256", detail::numberArray(embedding256, "embedding256")},
                {"rho128", detail::numberArray(rho128, "rho128")}};
}

// The values fill the struct by position, so their order must follow the field declarations. They
// are read left to right, so the first bad member in this order is the one that throws.
ChunkEmbedding ChunkEmbedding::fromJson(const Json& json) {
    JsonRead::requireObject(json, "ChunkEmbedding");
    return ChunkEmbedding{
        JsonRead::required<std::string>(json, "speakerId"), JsonRead::required<int>(json, "chunkIndex"),
        JsonRead::required<int>(json, "speakerIndex"),      JsonRead::required<double>(json, "startTimeSeconds"),
        JsonRead::required<double>(json, "endTimeSeconds"), detail::requiredFloatArray(json, "embedding256"),
        detail::requiredDoubleArray(json, "rho128")};
}

}  // namespace aurivox
