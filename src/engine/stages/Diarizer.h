#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>

#include "core/audio/DiarizationOutcome.h"

namespace mirelo {

// A batch speaker separator, as the transcribe stage uses it: who speaks when in one audio
// track, with an embedding, a match confidence and an affiliation per speaker label. With
// `enrollSelfFrom`, the user's own voice is learnt from that microphone track and labelled
// "Me". Blocks its worker thread and throws on failure; `stop` is the stage's cancellation.
class Diarizer {
public:
    virtual ~Diarizer() = default;

    virtual DiarizationOutcome diarize(const std::filesystem::path& track,
                                       const std::optional<std::filesystem::path>& enrollSelfFrom,
                                       std::stop_token stop) const = 0;
};

}  // namespace mirelo
