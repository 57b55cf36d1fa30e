/*
 * Keeps one number in a small JSON file in the capture folder: save writes it under a fixed key
 * and load reads it back, both turning standard exceptions into a quiet no-result so that callers
 * need no error handling.
 */
#include "core/audio/SystemTrackOffset.h"

#include <cmath>
#include <exception>
#include <string>

#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonRead.h"

namespace mirelo {

using platform::foundation::FileIO;
using platform::foundation::Json;
using platform::foundation::JsonRead;
using platform::foundation::JsonText;

namespace {

constexpr std::string_view systemTrackOffsetKey = "systemAudioStartOffset";

}  // namespace

void SystemTrackOffset::save(const std::filesystem::path& folder, double seconds) {
    // JSON has no form for NaN or infinity, so an earlier file is left in place instead.
    if (!std::isfinite(seconds)) return;
    try {
        FileIO::writeAtomically(folder / fileName, JsonText::write(Json{{std::string(systemTrackOffsetKey), seconds}}) + "\n");
    } catch (const std::exception&) {
    }
}

std::optional<double> SystemTrackOffset::load(const std::filesystem::path& folder) {
    try {
        const auto text = FileIO::readIfExists(folder / fileName);
        if (!text) return std::nullopt;
        const auto json = JsonText::tryParse(*text);
        // Looking up a key needs an object; valid JSON of another kind counts as no offset.
        if (!json || !json->is_object()) return std::nullopt;
        const auto seconds = JsonRead::lenient<double>(*json, systemTrackOffsetKey);
        if (!seconds || !std::isfinite(*seconds)) return std::nullopt;
        return seconds;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace mirelo
