/*
 * Answers with a fixed sentence around the file's name, without opening the audio or looking at
 * the stop token.
 */
#include "engine/stages/StubTranscriber.h"

namespace mirelo {

std::string StubTranscriber::transcribe(const std::filesystem::path& audioURL, const std::string&,
                                        std::stop_token) const {
    return "[transcription pending \u2014 WhisperKit not yet wired. Audio at " + audioURL.filename().string() + "]";
}

}  // namespace mirelo
