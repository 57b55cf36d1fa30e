#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/config/detail/JsonProblem.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonError.h"

namespace mirelo::detail {

// Why a settings-like file's bytes do not load in full, or no value when nothing was lost.
// `Record::fromJson(json, &unreadable)` decodes leniently and names each member it had to
// replace by its default; text that is not JSON at all counts as lost too, said in words.
template <typename Record>
std::optional<std::string> decodeLoss(const std::string& bytes) {
    std::vector<std::string> unreadable;
    try {
        Record::fromJson(platform::foundation::JsonText::parse(bytes), &unreadable);
    } catch (const platform::foundation::JsonError& error) {
        return jsonProblem(bytes, error);
    }
    if (unreadable.empty()) return std::nullopt;
    std::string keys;
    for (const auto& key : unreadable) keys += (keys.empty() ? "" : ", ") + key;
    return "unreadable: " + keys;
}

}  // namespace mirelo::detail
