#include "core/sessions/SessionProfile.h"

#include <charconv>
#include <string_view>

#include "platform/foundation/JsonError.h"
#include "platform/foundation/JsonRead.h"

namespace mirelo {

using platform::foundation::Json;
using platform::foundation::JsonError;
using platform::foundation::JsonRead;

namespace {

// A signed base-10 integer: an optional "+" or "-", then ASCII digits only.
std::optional<long long> wholeNumber(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    for (const char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return negative ? -value : value;
}

}  // namespace

std::optional<SessionProfile::HardStop> SessionProfile::hardStopComponents() const {
    if (!hardStop) return std::nullopt;
    std::vector<std::string_view> pieces;
    std::string_view rest = *hardStop;
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string_view piece = rest.substr(0, colon);
        if (!piece.empty()) pieces.push_back(piece);
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    if (pieces.size() != 2) return std::nullopt;
    const auto hour = wholeNumber(pieces[0]);
    const auto minute = wholeNumber(pieces[1]);
    if (!hour || !minute || *hour < 0 || *hour > 23 || *minute < 0 || *minute > 59) return std::nullopt;
    return HardStop{static_cast<int>(*hour), static_cast<int>(*minute)};
}

Json SessionProfile::toJson() const {
    Json json{{"id", id}, {"name", name}, {"idleTimeout", idleTimeout}};
    if (destination) json["destination"] = *destination;
    if (hardStop) json["hardStop"] = *hardStop;
    if (onComplete) json["onComplete"] = onComplete->toJson();
    return json;
}

SessionProfile SessionProfile::fromJson(const Json& json, std::vector<std::string>* unreadable,
                                        const std::string& prefix) {
    JsonRead::requireObject(json, "The session profile");
    SessionProfile profile;
    profile.id = JsonRead::required<std::string>(json, "id");
    // A member that is present and not null but unreadable takes its default and is noted.
    const auto lost = [&](const char* key) {
        if (unreadable) unreadable->push_back(prefix + key);
    };
    const auto text = [&](const char* key) -> std::optional<std::string> {
        const Json* member = JsonRead::find(json, key);
        if (!member || member->is_null()) return std::nullopt;
        if (!member->is_string()) lost(key);
        return JsonRead::as<std::string>(*member);
    };
    profile.name = text("name").value_or(profile.id);
    profile.destination = text("destination");
    if (const Json* idle = JsonRead::find(json, "idleTimeout"); idle && !idle->is_null()) {
        if (idle->is_number())
            profile.idleTimeout = idle->get<double>();
        else
            lost("idleTimeout");
    }
    profile.hardStop = text("hardStop");
    if (const Json* command = JsonRead::find(json, "onComplete"); command && !command->is_null()) {
        try {
            profile.onComplete = ExternalCommand::fromJson(*command);
        } catch (const JsonError&) {
            lost("onComplete");
        }
    }
    return profile;
}

}  // namespace mirelo
