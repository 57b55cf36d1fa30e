/*
 * Turns a token timing into a JSON object and back, with the checks left to shared helpers in both
 * directions. The keys have to be spelled alike in both methods for a record to survive the round
 * trip.
 */
#include "aurivox/shared/TokenTiming.h"

#include "aurivox/shared/detail/RecordCoding.h"
#include "platform/foundation/JsonRead.h"

namespace aurivox {

using platform::foundation::Json;
using platform::foundation::JsonRead;

Json TokenTiming::toJson() const {
    // JSON cannot express NaN or infinity, hence the finiteNumber check on the three
    // floating-point members.
    return Json{{"token", token},
                {"tokenId", tokenId},
                {"startTime", detail::finiteNumber(startTime, "startTime")},
                {"endTime", detail::finiteNumber(endTime, "endTime")},
                {"confidence", detail::finiteNumber(confidence, "confidence")}};
}

TokenTiming TokenTiming::fromJson(const Json& json) {
    JsonRead::requireObject(json, "TokenTiming");
    // The values are matched to members by position, so their order must follow the declaration;
    // swapping the two times would still compile.
    return TokenTiming{JsonRead::required<std::string>(json, "token"), JsonRead::required<int>(json, "tokenId"),
                       JsonRead::required<double>(json, "startTime"), JsonRead::required<double>(json, "endTime"),
                       JsonRead::required<float>(json, "confidence")};
}

}  // namespace aurivox
