/*
 * Reads and writes the marker of the recording in progress and the list of held pieces, as two
 * JSON files in one folder. Each write and removal hands CorruptCopy a check that tells whether
 * the present bytes still decode, so that damaged content is copied before it goes. That check
 * uses the same fromJson functions as loading, which keeps the two in agreement on what counts as
 * damaged. File failures are caught inside the operations; callers see an empty result or a reason
 * in words. The last marker written is also kept in memory, so that a heartbeat can put it back
 * over a damaged file.
 */
#include "core/sessions/RelaunchState.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "core/config/CorruptCopy.h"
#include "core/config/detail/JsonProblem.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/JsonError.h"
#include "platform/foundation/JsonRead.h"

namespace mirelo {

using platform::foundation::Date;
using platform::foundation::FileIO;
using platform::foundation::Iso8601;
using platform::foundation::Json;
using platform::foundation::JsonError;
using platform::foundation::JsonRead;
using platform::foundation::JsonText;

namespace {

Date relaunchStateRequiredDate(const Json& json, std::string_view key) {
    const auto date = Iso8601::parseWholeSeconds(JsonRead::required<std::string>(json, key));
    if (!date) throw JsonError("Member \"" + std::string(key) + "\" is not an ISO 8601 date-time");
    return *date;
}

// A missing file, one that cannot be read and one that is not JSON all give none here. Callers
// that must tell them apart use markerDamage or readFragments, which look at the bytes themselves.
std::optional<Json> readJson(const std::filesystem::path& file) {
    try {
        const auto text = FileIO::readIfExists(file);
        if (!text) return std::nullopt;
        return JsonText::tryParse(*text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Why the bytes do not decode, in words: where the text goes wrong, else what `decode` refused.
std::optional<std::string> problemOf(const std::string& bytes, const std::function<void(const Json&)>& decode) {
    // Two stages with different wording: text that does not parse is explained from the bytes,
    // while JSON of the wrong shape is explained by the message `decode` threw.
    Json json;
    try {
        json = JsonText::parse(bytes);
    } catch (const JsonError& error) {
        return detail::jsonProblem(bytes, error);
    }
    try {
        decode(json);
    } catch (const JsonError& error) {
        std::string reason = error.what();
        // Lowers the first letter, so "Member ..." becomes "member ..." and can follow other
        // words. The inner cast is needed because tolower is undefined for a negative char.
        if (!reason.empty()) reason.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(reason.front())));
        return reason;
    }
    return std::nullopt;
}

// The marker's "startedByPrograms": the names it lists, none when it is not a list of names.
std::vector<std::string> relaunchStatePrograms(const Json& json) {
    const auto found = json.find("startedByPrograms");
    if (found == json.end() || !found->is_array()) return {};
    std::vector<std::string> programs;
    for (const Json& name : *found) {
        // One element that is not a string discards the whole list, not just that name, but leaves
        // the marker itself readable.
        if (!name.is_string()) return {};
        programs.push_back(name.get<std::string>());
    }
    return programs;
}

std::optional<std::string> markerProblem(const std::string& bytes) {
    return problemOf(bytes, [](const Json& json) { RelaunchState::Marker::fromJson(json); });
}

// A single element that does not decode makes the whole list damaged, just as loadFragments then
// returns nothing. An empty array is valid.
std::optional<std::string> fragmentsProblem(const std::string& bytes) {
    return problemOf(bytes, [](const Json& json) {
        if (!json.is_array()) throw JsonError("It holds JSON, but not a list of held pieces");
        for (const Json& element : json) RelaunchState::Fragment::fromJson(element);
    });
}

Date fileTime(std::filesystem::file_time_type time) {
    return Date::fromUnixSeconds(
        std::chrono::duration<double>(std::chrono::file_clock::to_sys(time).time_since_epoch()).count());
}

}  // namespace

Json RelaunchState::Marker::toJson() const {
    Json json{{"startedAt", Iso8601::format(startedAt)},
              {"title", title},
              {"isCall", isCall},
              {"heartbeatAt", Iso8601::format(heartbeatAt)}};
    // From here on, values equal to the field's default are left out; fromJson gives the same
    // default when the member is missing, so the marker survives the round trip.
    if (startedByMicActivity) json["startedByMicActivity"] = true;
    if (callApp) json["callApp"] = *callApp;
    if (!startedByPrograms.empty()) json["startedByPrograms"] = startedByPrograms;
    return json;
}

RelaunchState::Marker RelaunchState::Marker::fromJson(const Json& json) {
    JsonRead::requireObject(json, "The relaunch marker");
    // The values are matched to the fields by position, so their order must follow the
    // declaration. Exchanging the two dates, for instance, would still compile.
    return Marker{relaunchStateRequiredDate(json, "startedAt"), JsonRead::required<std::string>(json, "title"),
                  JsonRead::required<bool>(json, "isCall"), relaunchStateRequiredDate(json, "heartbeatAt"),
                  JsonRead::lenient<bool>(json, "startedByMicActivity", false),
                  JsonRead::lenient<std::string>(json, "callApp"),
                  relaunchStatePrograms(json)};
}

Json RelaunchState::Fragment::toJson() const {
    Json json{{"startedAt", Iso8601::format(startedAt)}, {"micAudioPath", micAudioPath}};
    if (systemAudioPath) json["systemAudioPath"] = *systemAudioPath;
    if (systemAudioStartOffset) json["systemAudioStartOffset"] = *systemAudioStartOffset;
    if (title) json["title"] = *title;
    if (activeApp) json["activeApp"] = *activeApp;
    if (isCall) json["isCall"] = true;
    if (filedAs) json["filedAs"] = *filedAs;
    return json;
}

// The start and the audio members are read strictly, as they say which sound to stitch and where.
// The row details are lenient: a wrong type there loses the detail, not the piece.
RelaunchState::Fragment RelaunchState::Fragment::fromJson(const Json& json) {
    JsonRead::requireObject(json, "A carried fragment");
    return Fragment{relaunchStateRequiredDate(json, "startedAt"),
                    JsonRead::required<std::string>(json, "micAudioPath"),
                    JsonRead::optional<std::string>(json, "systemAudioPath"),
                    JsonRead::optional<double>(json, "systemAudioStartOffset"),
                    JsonRead::lenient<std::string>(json, "title"),
                    JsonRead::lenient<std::string>(json, "activeApp"),
                    JsonRead::lenient<bool>(json, "isCall", false),
                    JsonRead::lenient<std::string>(json, "filedAs")};
}

// Chosen by file name alone: anything not called fragments.json is judged as a marker.
std::optional<std::string> RelaunchState::lossOf(const std::filesystem::path& file, const std::string& bytes) {
    return file.filename() == "fragments.json" ? fragmentsProblem(bytes) : markerProblem(bytes);
}

void RelaunchState::write(const std::filesystem::path& file, const Json& json) const {
    std::string reason;
    try {
        const auto copy = CorruptCopy::replace(
            file, JsonText::write(json, {.pretty = true, .escapeSlashes = true}),
            [&file](const std::string& bytes) { return lossOf(file, bytes); }, {}, "relaunch", log, &reason);
        // Called inside the try, so an exception from the callback is swallowed as well and does
        // not reach the code that is recording.
        if (copy && onKeptAside) onKeptAside(file, *copy, reason);
    } catch (const std::exception&) {
        // Said by the write path; the earlier file, or none, stays.
    }
}

// Same protection as write: the bytes are judged by lossOf before the file goes.
void RelaunchState::remove(const std::filesystem::path& file) const {
    std::string reason;
    try {
        const auto copy = CorruptCopy::remove(
            file, [&file](const std::string& bytes) { return lossOf(file, bytes); }, {}, "relaunch", log, &reason);
        if (copy && onKeptAside) onKeptAside(file, *copy, reason);
    } catch (const std::exception&) {
        // Said by the write path, and left as it is.
    }
}

void RelaunchState::writeMarker(const Marker& marker) const {
    // Remembered before the write, so the marker is known to heartbeat even when the file could
    // not be replaced.
    written_ = marker;
    write(markerURL(), marker.toJson());
}

// Three cases: a marker that loads gets the new time; one that is there but does not read is
// replaced by the remembered one; a missing file gives neither a marker nor damage, so nothing is
// written and a marker deleted elsewhere does not come back.
void RelaunchState::heartbeat(Date now) const {
    auto marker = loadMarker();
    if (!marker && written_ && markerDamage()) marker = written_;
    if (!marker) return;
    marker->heartbeatAt = now;
    writeMarker(*marker);
}

std::optional<RelaunchState::Marker> RelaunchState::loadMarker() const {
    const auto json = readJson(markerURL());
    if (!json) return std::nullopt;
    try {
        return Marker::fromJson(*json);
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

void RelaunchState::clearMarker() const {
    // Forgotten even if the file then cannot be removed, so a later heartbeat does not bring back
    // a recording that is over.
    written_.reset();
    remove(markerURL());
}

std::optional<std::string> RelaunchState::markerDamage() const {
    try {
        const auto bytes = FileIO::readIfExists(markerURL());
        return bytes ? markerProblem(*bytes) : std::nullopt;
    } catch (const std::exception& error) {
        // A file that cannot be read at all counts as damaged too, with the error's own text as
        // the reason.
        return std::string(error.what());
    }
}

std::optional<RelaunchState::Marker> RelaunchState::resumableMarker(Date now) const {
    auto marker = loadMarker();
    if (!marker) return std::nullopt;
    // With a heartbeat at 1000, a start at 1600 still gets the marker and one at 1601 deletes it.
    // A heartbeat in the future gives a negative difference and passes.
    if (now.secondsSince(marker->heartbeatAt) <= resumeWindow) return marker;
    clearMarker();
    return std::nullopt;
}

namespace {

// Only the microphone file is looked for; a missing system file does not drop the piece. When the
// check itself fails, exists returns false and the piece is left out.
std::vector<RelaunchState::Fragment> present(std::vector<RelaunchState::Fragment> fragments) {
    std::erase_if(fragments, [](const RelaunchState::Fragment& fragment) {
        std::error_code ignored;
        return !std::filesystem::exists(fragment.micAudioPath, ignored);
    });
    return fragments;
}

}  // namespace

std::vector<RelaunchState::Fragment> RelaunchState::loadFragments() const {
    const auto json = readJson(fragmentsURL());
    if (!json || !json->is_array()) return {};
    std::vector<Fragment> fragments;
    try {
        for (const Json& element : *json) fragments.push_back(Fragment::fromJson(element));
    } catch (const JsonError&) {
        // All or nothing: pieces decoded before the bad element are dropped too. readFragments is
        // the call that saves them.
        return {};
    }
    return present(std::move(fragments));
}

RelaunchState::HeldPieces RelaunchState::readFragments() const {
    HeldPieces held;
    std::optional<std::string> bytes;
    try {
        bytes = FileIO::readIfExists(fragmentsURL());
    } catch (const std::exception& error) {
        // Nothing more is known in this case: no pieces and no write time, only the reason.
        held.damage = error.what();
        return held;
    }
    if (!bytes) return held;
    std::error_code unknown;
    // Recorded before the list is judged, because it matters most for a damaged one: CarriedPieces
    // takes it as the latest moment a held piece can have ended.
    if (const auto written = std::filesystem::last_write_time(fragmentsURL(), unknown); !unknown)
        held.writtenAt = fileTime(written);
    held.damage = fragmentsProblem(*bytes);
    if (!held.damage) {
        // Reads the file a second time, now that its bytes are known to decode, and so also drops
        // pieces whose microphone file is gone.
        held.fragments = loadFragments();
        return held;
    }
    // What still decodes on its own keeps its start, offsets and row details.
    if (const auto json = JsonText::tryParse(*bytes); json && json->is_array()) {
        std::vector<Fragment> readable;
        for (const Json& element : *json) {
            try {
                // Each element stands alone here: in a list of three whose second is malformed,
                // the first and third are kept. Text that is not JSON as a whole gives none.
                readable.push_back(Fragment::fromJson(element));
            } catch (const JsonError&) {
            }
        }
        held.fragments = present(std::move(readable));
    }
    return held;
}

void RelaunchState::saveFragments(const std::vector<Fragment>& fragments) const {
    // No pieces is stored as no file rather than as an empty array, and the removal still keeps a
    // damaged list aside.
    if (fragments.empty()) {
        remove(fragmentsURL());
        return;
    }
    Json list = Json::array();
    for (const auto& fragment : fragments) list.push_back(fragment.toJson());
    write(fragmentsURL(), list);
}

std::optional<std::filesystem::path> RelaunchState::setAside(const std::filesystem::path& file,
                                                             const std::string& reason, Date moment) const {
    std::error_code error;
    // Looks at the entry itself without following a link, so a link whose target is gone still
    // counts as a file to set aside.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, error))) return std::nullopt;
    try {
        auto copy = CorruptCopy::make(file, moment, "relaunch", reason, CorruptCopy::Then::removing, log);
        // Runs only after the copy was made: if making it throws, this is skipped and the file
        // stays. A failure to remove is ignored, and the copy is returned all the same.
        std::filesystem::remove(file, error);
        return copy;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace mirelo
