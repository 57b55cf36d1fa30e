#pragma once

#include <filesystem>
#include <stop_token>
#include <string>
#include <vector>

#include "core/audio/TranscribedSegment.h"

namespace mirelo {

// A whole-file speech recogniser, as the transcribe stage uses it. Both calls block their
// worker thread until the file is recognised and throw on failure; `stop` is the stage's
// cancellation (its time-out), after which a recogniser gives up soon. The model name is
// handed through unchanged; what it means is the conformer's business.
class Transcriber {
public:
    virtual ~Transcriber() = default;

    // The whole text of the file.
    virtual std::string transcribe(const std::filesystem::path& audioURL, const std::string& model,
                                   std::stop_token stop) const = 0;

    // Timed segments, seconds from the start of the file. By default one segment from 0 to 0
    // holding the whole text of transcribe().
    virtual std::vector<TranscribedSegment> transcribeSegments(const std::filesystem::path& audioURL,
                                                               const std::string& model,
                                                               std::stop_token stop) const;
};

}  // namespace mirelo
