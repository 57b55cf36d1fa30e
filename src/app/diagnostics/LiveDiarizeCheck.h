#pragma once

#include <chrono>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include "app/diagnostics/DiarizeCheck.h"
#include "engine/stages/LiveTrackTranscriber.h"
#include "platform/foundation/Environment.h"

namespace mirelo {

// The live diarization check: replays one audio file, as fast as it can be read, through the
// live path a recording uses (the live track transcriber and the live diarizer, both fed the
// same 4096-frame buffers), prints the labelled live turns, then diarizes the file in batch
// (always in room mode) and compares the number of voices each found.
//
// MIRELO_CLUSTER (read whole, C locale) sets both diarizers' clustering threshold;
// MIRELO_ROOM is not read. Segments the live diarizer leaves unlabelled are the user's ("Me").
// Statuses, checked in this order: 1 nothing at the path; 2 no on-device recognizer; 1 the
// file is not audio; 3 the live diarizer has no models; 2 the live transcriber does not start;
// 3 no segment came back; 0 otherwise. The batch result never changes the status.
class LiveDiarizeCheck {
public:
    static constexpr float matchThreshold = 0.65f;
    static constexpr const char* unlabelledSpeaker = "Me";
    static constexpr int maxTurnCharacters = 600;
    static constexpr std::size_t turnLines = 14;
    static constexpr std::size_t turnCharacters = 88;
    static constexpr unsigned replayFrames = 4096;

    struct Options {
        std::ostream* out = &std::cout;
        const platform::foundation::Environment* environment = &platform::foundation::Environment::process();
        // Whether the on-device recognizer can run here; always in this build.
        std::function<bool()> recognizerAvailable = [] { return true; };
        // What the live transcriber runs on.
        LiveTrackTranscriber::Services transcriber = LiveTrackTranscriber::Services::standard();
        DiarizeCheck::Diarize batchDiarize = DiarizeCheck::standardDiarize();
        // The wait for labels still outstanding once the transcriber has finished: this many
        // checks, with this long a sleep after each that finds some outstanding.
        int labelChecks = 200;
        std::chrono::milliseconds labelInterval{50};
    };

    static std::optional<float> clusteringThreshold(
        const platform::foundation::Environment& environment = platform::foundation::Environment::process());

    static int perform(const std::string& path);
    static int perform(const std::string& path, Options options);
};

}  // namespace mirelo
