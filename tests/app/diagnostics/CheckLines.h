#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/stages/SpeechTranscriberEngine.h"
#include "platform/speech/Locale.h"
#include "support/ScriptedRecognizer.h"

namespace mirelo::testing {

// The lines a check printed, without their line feeds.
inline std::vector<std::string> linesOf(const std::ostringstream& out) {
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A whole-file transcriber that hands out these final results once the audio has ended.
inline std::shared_ptr<const SpeechTranscriberEngine> scriptedTranscriber(
    std::vector<platform::speech::TranscriptionResult> results) {
    ScriptedRecognizer::Script script;
    script.atFinish = std::move(results);
    return std::make_shared<SpeechTranscriberEngine>(
        ScriptedRecognizer::make(std::move(script)), [] { return platform::speech::Locale("en_US"); },
        [](std::chrono::duration<double>, std::stop_token stop) {
            // The watchdog never fires: it waits until the transcription stops it.
            std::mutex mutex;
            std::condition_variable_any woken;
            std::unique_lock lock(mutex);
            woken.wait(lock, stop, [] { return false; });
            return false;
        });
}

}  // namespace mirelo::testing
