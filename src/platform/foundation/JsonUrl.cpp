/*
 * Reads URL members strictly or forgivingly: `optional` finds the member and leaves the checks to
 * `from`, which throws, while `lenient` gives no value for the same faults.
 */
#include "platform/foundation/JsonUrl.h"

#include "platform/foundation/JsonError.h"
#include "platform/foundation/JsonRead.h"

namespace platform::foundation {

Url JsonUrl::from(const Json& value, std::string_view key) {
    if (!value.is_string()) throw JsonError("Member \"" + std::string(key) + "\" is not a URL string");
    auto url = Url::parse(value.get_ref<const std::string&>());
    if (!url) throw JsonError("Member \"" + std::string(key) + "\" is not a URL");
    return *url;
}

std::optional<Url> JsonUrl::optional(const Json& object, std::string_view key) {
    // `find` also gives null when `object` is not an object, so an array here counts as a missing
    // member and does not throw.
    const Json* member = JsonRead::find(object, key);
    if (!member || member->is_null()) return std::nullopt;
    return from(*member, key);
}

std::optional<Url> JsonUrl::lenient(const Json& object, std::string_view key) {
    auto text = JsonRead::lenient<std::string>(object, key);
    return text ? Url::parse(*text) : std::nullopt;
}

}  // namespace platform::foundation
