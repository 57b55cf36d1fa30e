#pragma once

#include "engine/stages/Transcriber.h"

namespace mirelo {

// The recogniser's placeholder where no on-device recogniser is available: it never fails
// and names the file it was given instead of transcribing it. Its segments are the
// one untimed segment of the default.
class StubTranscriber final : public Transcriber {
public:
    // "[transcription pending — WhisperKit not yet wired. Audio at " + the file name + "]".
    std::string transcribe(const std::filesystem::path& audioURL, const std::string& model,
                           std::stop_token stop) const override;
};

}  // namespace mirelo
