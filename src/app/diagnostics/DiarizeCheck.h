#pragma once

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "core/audio/DiarizationOutcome.h"
#include "engine/stages/AurivoxDiarizer.h"
#include "engine/stages/Transcriber.h"
#include "platform/foundation/Environment.h"

namespace mirelo {

// The diarization check: diarizes one audio file with the batch diarizer, prints its speakers
// and spans, then (when an on-device recognizer is available) transcribes the file with times
// and prints the speaker-attributed turns a transcript note would get.
//
// Environment: MIRELO_ROOM exactly "1" turns room mode on; MIRELO_CLUSTER, read whole as a
// number in the C locale, is the clustering threshold (otherwise the diarizer's default).
// Statuses: 1 nothing at the path; 3 the diarizer failed (the transcription still runs);
// 0 otherwise. A transcription failure never changes the status. Lines go to the output, one
// per line; nothing throws and nothing ends the process: the program's entry exits with the
// status.
class DiarizeCheck {
public:
    static constexpr float matchThreshold = 0.65f;
    static constexpr const char* fallbackSpeaker = "Others";
    static constexpr int maxTurnCharacters = 600;
    static constexpr std::size_t spanLines = 12;
    static constexpr std::size_t turnLines = 8;
    static constexpr std::size_t turnCharacters = 90;

    // Runs the configured diarizer on the file; by default its own diarize() without enrolment.
    using Diarize = std::function<DiarizationOutcome(const AurivoxDiarizer&, const std::filesystem::path&)>;

    struct Options {
        std::ostream* out = &std::cout;
        const platform::foundation::Environment* environment = &platform::foundation::Environment::process();
        Diarize diarize = standardDiarize();
        // Whether the on-device recognizer can run here; always in this build.
        std::function<bool()> recognizerAvailable = [] { return true; };
        // The whole-file transcriber; none: the on-device recognizer.
        std::shared_ptr<const Transcriber> transcriber;
    };

    static bool roomMode(const platform::foundation::Environment& environment = platform::foundation::Environment::process());
    static std::optional<float> clusteringThreshold(
        const platform::foundation::Environment& environment = platform::foundation::Environment::process());

    static Diarize standardDiarize();

    static int perform(const std::string& path);
    static int perform(const std::string& path, Options options);
};

}  // namespace mirelo
