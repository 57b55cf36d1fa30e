/*
 * Turns per-speaker results into files in the run's scratch folder and entries in the context's
 * userInfo, through which later readers find them. write() drives the rest: it serialises the
 * embeddings, cuts the clips and lists them, then stores the confidences. The JSON builders return
 * nothing when a value cannot be written, and write() then skips that step and goes on to the
 * next.
 */
#include "engine/stages/SpeakerData.h"

#include <cmath>
#include <exception>
#include <set>

#include "core/audio/AudioMixer.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::FileIO;
using platform::foundation::Json;
using platform::foundation::JsonText;
using platform::foundation::Text;
using platform::foundation::Url;

namespace {

constexpr platform::foundation::JsonWriteOptions compactEscaped{.pretty = false, .escapeSlashes = true};

// Writes the file and names it under `key`; a failed write is logged and leaves the key unset.
void writeFile(PipelineContext& context, std::string_view fileName, const std::string& json, const std::string& key,
               const SpeakerData::Log& log) {
    const std::filesystem::path path = context.scratchDir.path() / fileName;
    try {
        FileIO::writeAtomically(path, json);
    } catch (const std::exception& error) {
        log("transcribe: could not write " + std::string(fileName) + " (" + error.what() + ")");
        return;
    }
    // Reached only after a successful write, so the entry does not point to a file that this call
    // failed to produce.
    context.userInfo[key] = path.string();
}

}  // namespace

std::optional<std::string> SpeakerData::embeddingsJSON(const std::map<std::string, std::vector<float>>& embeddings) {
    Json object = Json::object();
    for (const auto& [label, embedding] : embeddings) {
        Json values = Json::array();
        for (float value : embedding) {
            // One infinite or NaN component drops the embeddings of all speakers, not just this
            // one's, because the whole object is abandoned.
            if (!std::isfinite(value)) return std::nullopt;
            values.push_back(JsonText::number(value));
        }
        object[label] = std::move(values);
    }
    return JsonText::write(object, compactEscaped);
}

// Paths are plain strings with no finite check to fail, so this builder has no empty result of its
// own; the optional matches its two siblings.
std::optional<std::string> SpeakerData::clipsJSON(const std::map<std::string, std::string>& clips) {
    Json object = Json::object();
    for (const auto& [label, path] : clips) object[label] = path;
    return JsonText::write(object, compactEscaped);
}

std::optional<std::string> SpeakerData::confidenceJSON(const std::map<std::string, float>& confidence) {
    Json object = Json::object();
    for (const auto& [label, value] : confidence) {
        if (!std::isfinite(value)) return std::nullopt;
        object[label] = JsonText::number(value);
    }
    return JsonText::write(object, compactEscaped);
}

std::string SpeakerData::clipFileName(std::string_view label) {
    std::string name = "clip-";
    // Works on whole Unicode characters rather than bytes, so an accented letter is kept as one
    // letter. Each replaced character gives one dash: "a/../b" becomes "clip-a----b.m4a".
    for (char32_t scalar : Text::scalars(label)) {
        if (Text::isLetter(scalar) || Text::isDigit(scalar) || scalar == U'-' || scalar == U'_') {
            Text::appendScalar(name, scalar);
        } else {
            name += '-';
        }
    }
    return name + ".m4a";
}

std::map<std::string, std::string> SpeakerData::cutClips(const Windows& windows, const Url& source,
                                                         const std::filesystem::path& folder, const Log& log) {
    std::map<std::string, std::string> clips;
    std::set<std::string> taken;
    for (const auto& [label, window] : windows) {
        // Two labels may reduce to one file name ("Ann Lee", "Ann-Lee"): the later one gets a
        // number, so neither clip replaces the other.
        const std::string base = clipFileName(label);
        std::string fileName = base;
        // Dropping 4 characters removes ".m4a" so that the number lands before the extension. The
        // map yields "Ann Lee" before "Ann-Lee", so the first gets clip-Ann-Lee.m4a and the second
        // clip-Ann-Lee-2.m4a. The count goes on until a name is free, since another label may
        // already have taken the numbered one.
        for (int n = 2; taken.contains(fileName); ++n) {
            fileName = base.substr(0, base.size() - 4) + "-" + std::to_string(n) + ".m4a";
        }
        // The name is reserved before cutting, so it stays taken even if this clip fails, and file
        // names do not depend on which cuts succeed.
        taken.insert(fileName);
        const auto clip = AudioMixer::clip(source, window.start, window.seconds, Url::fileURL(folder / fileName),
                                           [&log](std::string line) { log(line); });
        // A label whose cut gave no clip is left out, so the list names only clips that were
        // produced.
        if (clip) clips[label] = clip->path().string();
    }
    return clips;
}

void SpeakerData::write(PipelineContext& context, const std::map<std::string, std::vector<float>>& embeddings,
                        const Windows& windows, const Url& source, const std::map<std::string, float>& confidence,
                        const Log& log) {
    if (!embeddings.empty()) {
        if (auto json = embeddingsJSON(embeddings)) writeFile(context, embeddingsFileName, *json, "speakerEmbeddings", log);
    }
    // Cutting does not depend on the embeddings step. If no window gives a clip, no list is
    // written and "speakerClips" is not set here.
    const auto clips = cutClips(windows, source, context.scratchDir.path(), log);
    if (!clips.empty()) {
        if (auto json = clipsJSON(clips)) writeFile(context, clipsFileName, *json, "speakerClips", log);
    }
    if (!confidence.empty()) {
        // Unlike the other two entries, this one holds the JSON text itself and not a path, so a
        // reader must parse the value directly.
        if (auto json = confidenceJSON(confidence)) context.userInfo["speakerConfidence"] = *json;
    }
}

}  // namespace mirelo
