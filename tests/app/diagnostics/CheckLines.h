#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>

#include "DiarizerTestBed.h"
#include "app/diagnostics/DiarizeCheck.h"
#include "aurivox/shared/download/ModelHub.h"
#include "engine/stages/SpeechTranscriberEngine.h"
#include "platform/foundation/FixedEnvironment.h"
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

// What the diarization checks' tests share: the model cache and support folder of the test
// bed, the environment handed to the check, its output, and the batch diarizer as the check
// configured it.
class DiarizationCheckTest : public ::testing::Test {
protected:
    void TearDown() override { aurivox::ModelHub::setOfflineMode(false); }

    // A batch diarizer that answers these spans without looking at the audio (none: it
    // throws), noting how the check configured it.
    DiarizeCheck::Diarize answering(std::optional<std::vector<SpeakerSpan>> spans) {
        return [this, spans](const AurivoxDiarizer& diarizer, const std::filesystem::path&) {
            configured.emplace(diarizer);
            if (!spans) throw std::runtime_error("no models here");
            return DiarizationOutcome{*spans, {}, {}, {}};
        };
    }

    DiarizerTestBed bed;
    platform::foundation::FixedEnvironment environment;
    std::ostringstream out;
    std::optional<AurivoxDiarizer> configured;
};

}  // namespace mirelo::testing
