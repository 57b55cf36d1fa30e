#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/models/ActiveAppContext.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonDate.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/Uuid.h"

namespace mirelo {

// One finished capture or typed note, as capture hands it to processing. Its JSON form is
// part of the external-command contract (context.json) and of the history file.
struct Recording {
    platform::foundation::Uuid id;
    platform::foundation::Url audioURL;  // the microphone file, a call's mixdown, or a typed note's markdown
    platform::foundation::Date startedAt;
    std::optional<platform::foundation::Date> endedAt;
    std::optional<ActiveAppContext> activeApp;
    std::optional<std::string> title;
    std::vector<std::string> windowTitles;
    bool isNote = false;
    std::optional<float> peakLevel;  // linear amplitude, 1 is full scale
    std::optional<platform::foundation::Url> micAudioURL;
    std::optional<platform::foundation::Url> systemAudioURL;
    std::optional<double> systemAudioStartOffset;  // seconds from startedAt to the first system-audio sample
    // A companion device's capture filed under an id of its own (the device's id was taken):
    // the device's id, which the filed note keeps as `device_capture_id`.
    std::optional<platform::foundation::Uuid> deviceCaptureID;

    bool operator==(const Recording&) const = default;

    // "yyyy-MM-dd-HHmm" of startedAt in the machine's current time zone (15 characters).
    std::string stamp() const;
    // The stamp plus "-" and the sanitised application name ("note"/"recording" without one);
    // the stamp alone when that word sanitises to nothing.
    std::string slug() const;
    // The stamp plus "-" and the title slug; `slug()` when there is no title or it sanitises to nothing.
    std::string slug(const std::optional<std::string>& titled) const;
    // endedAt - startedAt in seconds, not clamped; no value without endedAt.
    std::optional<double> durationSeconds() const;

    // The sanitised title cut to at most 60 characters, preferably before a "-".
    static std::string titleSlug(std::string_view title);
    // Lower-cased; every run of characters other than letters, marks and numbers becomes one
    // "-"; "-" trimmed from both ends. May be empty.
    static std::string sanitize(std::string_view text);

    platform::foundation::Json toJson(platform::foundation::DateEncoding dates) const;
    // Throws JsonError when "id", "audioURL" or "startedAt" is missing or malformed; every
    // other member falls back to its default.
    static Recording fromJson(const platform::foundation::Json& json, platform::foundation::DateEncoding dates);
};

}  // namespace mirelo
