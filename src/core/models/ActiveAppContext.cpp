/*
 * Converts the frontmost-app record to and from a JSON object. Both directions take the date
 * encoding from the caller, so a record has to be read with the one it was written with.
 */
#include "core/models/ActiveAppContext.h"

#include "platform/foundation/JsonRead.h"

namespace mirelo {

using platform::foundation::DateEncoding;
using platform::foundation::Json;
using platform::foundation::JsonDate;
using platform::foundation::JsonError;
using platform::foundation::JsonRead;

Json ActiveAppContext::toJson(DateEncoding dates) const {
    Json json = Json::object();
    // An absent name leaves its key out instead of writing null.
    if (appName) json["appName"] = *appName;
    if (bundleID) json["bundleID"] = *bundleID;
    json["capturedAt"] = JsonDate::encode(capturedAt, dates);
    return json;
}

ActiveAppContext ActiveAppContext::fromJson(const Json& json, DateEncoding dates) {
    JsonRead::requireObject(json, "activeApp");
    ActiveAppContext context;
    context.appName = JsonRead::optional<std::string>(json, "appName");
    context.bundleID = JsonRead::optional<std::string>(json, "bundleID");
    const Json* captured = JsonRead::find(json, "capturedAt");
    // Unlike the two names, the time has no fallback: a missing key and an undecodable value both
    // throw, with different messages.
    if (!captured) throw JsonError("Member \"capturedAt\" is missing");
    auto date = JsonDate::decode(*captured, dates);
    if (!date) throw JsonError("Member \"capturedAt\" is not a date");
    context.capturedAt = *date;
    return context;
}

}  // namespace mirelo
