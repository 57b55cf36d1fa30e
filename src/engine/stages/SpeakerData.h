#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/audio/SpeakerTurns.h"
#include "core/pipeline/PipelineContext.h"
#include "platform/foundation/Url.h"

namespace mirelo {

// The speaker data a labelled transcript leaves for voice harvesting, in the run's scratch
// folder: every speaker's embedding (speaker-embeddings.json), a short clip of every speaker
// (clip-<label>.m4a, listed in speaker-clips.json) and the match confidences (the userInfo
// value "speakerConfidence", JSON text). The JSON is compact with "/" written "\/"; readers
// must not rely on key order. A value that is not a finite number makes its JSON impossible,
// and that file or key is skipped.
//
// Nothing here throws or fails the stage. Clips are cut one after another on the calling
// thread.
class SpeakerData {
public:
    using Log = std::function<void(const std::string&)>;
    using Windows = std::map<std::string, SpeakerTurns::SampleWindow>;

    static constexpr std::string_view embeddingsFileName = "speaker-embeddings.json";
    static constexpr std::string_view clipsFileName = "speaker-clips.json";

    // Writes what there is, step by step, each independent of the others: the embeddings
    // file (userInfo "speakerEmbeddings"), one clip per window cut from `source` and their list
    // (userInfo "speakerClips"), the confidences (userInfo "speakerConfidence"). A key naming a
    // file is set only once that file is written; a failed write is logged.
    static void write(PipelineContext& context, const std::map<std::string, std::vector<float>>& embeddings,
                      const Windows& windows, const platform::foundation::Url& source,
                      const std::map<std::string, float>& confidence, const Log& log);

    // One clip per window, cut from `source` into `folder` with AudioMixer; the labels whose
    // clip was written, each with the clip's absolute path. The mixer's lines go to `log`.
    static std::map<std::string, std::string> cutClips(const Windows& windows, const platform::foundation::Url& source,
                                                       const std::filesystem::path& folder, const Log& log);

    // "clip-" + the label with every character other than a letter, a digit, "-" or "_"
    // written "-" + ".m4a", so no label can name a file outside the folder.
    static std::string clipFileName(std::string_view label);

    // The JSON texts of the three; none when a number is not finite.
    static std::optional<std::string> embeddingsJSON(const std::map<std::string, std::vector<float>>& embeddings);
    static std::optional<std::string> clipsJSON(const std::map<std::string, std::string>& clips);
    static std::optional<std::string> confidenceJSON(const std::map<std::string, float>& confidence);
};

}  // namespace mirelo
