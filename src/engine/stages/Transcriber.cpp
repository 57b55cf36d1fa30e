/*
 * Wraps the whole text of transcribe() in a single segment from 0 to 0, times the transcribe stage
 * and the note treat as untimed.
 */
#include "engine/stages/Transcriber.h"

#include <utility>

namespace mirelo {

std::vector<TranscribedSegment> Transcriber::transcribeSegments(const std::filesystem::path& audioURL,
                                                                const std::string& model,
                                                                std::stop_token stop) const {
    return {TranscribedSegment{0, 0, transcribe(audioURL, model, std::move(stop))}};
}

}  // namespace mirelo
