/*
 * Derives file-friendly names from a recording and converts it to and from JSON. Names are built
 * from a minute-precise time stamp plus a sanitised word, falling back from the title to the
 * application or kind, and at last to the stamp alone. Reading is strict for the three members a
 * recording cannot do without and lenient for the rest, so a damaged optional member does not cost
 * the whole entry. Both directions take the same date encoding, and a reader must be given the one
 * the writer used.
 */
#include "core/models/Recording.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/JsonRead.h"
#include "platform/foundation/JsonUrl.h"
#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::Date;
using platform::foundation::DateEncoding;
using platform::foundation::DateFormatter;
using platform::foundation::Json;
using platform::foundation::JsonDate;
using platform::foundation::JsonError;
using platform::foundation::JsonRead;
using platform::foundation::JsonUrl;
using platform::foundation::Text;
using platform::foundation::Url;
using platform::foundation::Uuid;

namespace {

constexpr size_t titleSlugLimit = 60;

// A missing member and one that does not decode both give no value, so the caller cannot tell them
// apart.
std::optional<Date> lenientDate(const Json& json, std::string_view key, DateEncoding dates) {
    const Json* member = JsonRead::find(json, key);
    return member ? JsonDate::decode(*member, dates) : std::nullopt;
}

}  // namespace

std::string Recording::stamp() const { return DateFormatter::format(startedAt, "yyyy-MM-dd-HHmm"); }

std::string Recording::sanitize(std::string_view text) {
    std::string out;
    // The dash is held back until the next kept character arrives. That collapses runs and drops a
    // trailing dash, while the check for an empty result drops a leading one: " Q3 -- Plan! "
    // becomes "q3-plan".
    bool pendingDash = false;
    for (const char32_t scalar : Text::scalars(Text::lowercased(text))) {
        if (Text::isAlphanumeric(scalar)) {
            if (pendingDash && !out.empty()) out.push_back('-');
            pendingDash = false;
            Text::appendScalar(out, scalar);
        } else {
            pendingDash = true;  // a run of other scalars becomes one "-"; none at either end
        }
    }
    return out;
}

std::string Recording::titleSlug(std::string_view title) {
    std::string slug = sanitize(title);
    // The limit counts characters, not bytes, so a title in a non-Latin script is not cut shorter
    // or split inside a character.
    if (Text::characterCount(slug) <= titleSlugLimit) return slug;
    std::string cut = Text::prefix(slug, titleSlugLimit);
    // The cut is taken back to its last dash so that no partial word remains. A single word of 70
    // characters has no dash and keeps its first 60. Sanitised text never starts with a dash, so
    // this cannot empty the slug.
    const size_t dash = cut.rfind('-');
    if (dash != std::string::npos) cut.erase(dash);
    return cut;
}

std::string Recording::slug() const {
    std::string word;
    // The application name wins even for a note; the note or recording word is used just when no
    // name is known.
    if (activeApp && activeApp->appName) word = *activeApp->appName;
    else word = isNote ? "note" : "recording";
    const std::string cleaned = sanitize(word);
    return cleaned.empty() ? stamp() : stamp() + "-" + cleaned;
}

// An empty result from the title, such as one made of punctuation alone, leads to the same
// fallback as having no title.
std::string Recording::slug(const std::optional<std::string>& titled) const {
    if (!titled) return slug();
    const std::string cleaned = titleSlug(*titled);
    return cleaned.empty() ? slug() : stamp() + "-" + cleaned;
}

std::optional<double> Recording::durationSeconds() const {
    if (!endedAt) return std::nullopt;
    return endedAt->secondsSince(startedAt);
}

// Optional members without a value are left out rather than written as null, while the window
// titles and the note flag are written even when empty or false.
Json Recording::toJson(DateEncoding dates) const {
    Json json = Json::object();
    json["id"] = id.string();
    json["audioURL"] = audioURL.absoluteString();
    json["startedAt"] = JsonDate::encode(startedAt, dates);
    if (endedAt) json["endedAt"] = JsonDate::encode(*endedAt, dates);
    if (activeApp) json["activeApp"] = activeApp->toJson(dates);
    if (title) json["title"] = *title;
    json["windowTitles"] = windowTitles;
    json["isNote"] = isNote;
    if (peakLevel) json["peakLevel"] = platform::foundation::JsonText::number(*peakLevel);
    if (micAudioURL) json["micAudioURL"] = micAudioURL->absoluteString();
    if (systemAudioURL) json["systemAudioURL"] = systemAudioURL->absoluteString();
    if (systemAudioStartOffset) json["systemAudioStartOffset"] = *systemAudioStartOffset;
    if (deviceCaptureID) json["deviceCaptureID"] = deviceCaptureID->string();
    return json;
}

Recording Recording::fromJson(const Json& json, DateEncoding dates) {
    JsonRead::requireObject(json, "recording");
    Recording recording;

    // The three required members are read first, and a failure in one of them throws before any
    // recording is returned.
    auto id = Uuid::parse(JsonRead::required<std::string>(json, "id"));
    if (!id) throw JsonError("Member \"id\" is not a UUID");
    recording.id = *id;

    auto audio = Url::parse(JsonRead::required<std::string>(json, "audioURL"));
    if (!audio) throw JsonError("Member \"audioURL\" is not a URL");
    recording.audioURL = *audio;

    const Json* started = JsonRead::find(json, "startedAt");
    if (!started) throw JsonError("Member \"startedAt\" is missing");
    auto startedAt = JsonDate::decode(*started, dates);
    if (!startedAt) throw JsonError("Member \"startedAt\" is not a date");
    recording.startedAt = *startedAt;

    recording.endedAt = lenientDate(json, "endedAt", dates);
    // A value that is not an object is ignored like a missing one. The field is assigned only
    // after the context has been read completely, so a throw leaves it empty.
    if (const Json* app = JsonRead::find(json, "activeApp"); app && app->is_object()) {
        try {
            recording.activeApp = ActiveAppContext::fromJson(*app, dates);
        } catch (const JsonError&) {
            // An unreadable application context is dropped; the recording itself still counts.
        }
    }
    recording.title = JsonRead::lenient<std::string>(json, "title");
    recording.windowTitles = JsonRead::lenient<std::vector<std::string>>(json, "windowTitles", {});
    recording.isNote = JsonRead::lenient<bool>(json, "isNote", false);
    recording.peakLevel = JsonRead::lenient<float>(json, "peakLevel");
    recording.micAudioURL = JsonUrl::lenient(json, "micAudioURL");
    recording.systemAudioURL = JsonUrl::lenient(json, "systemAudioURL");
    recording.systemAudioStartOffset = JsonRead::lenient<double>(json, "systemAudioStartOffset");
    // Text that is not a UUID leaves the field empty instead of failing the read, unlike the
    // recording's own id.
    if (const auto device = JsonRead::lenient<std::string>(json, "deviceCaptureID")) recording.deviceCaptureID = Uuid::parse(*device);
    return recording;
}

}  // namespace mirelo
