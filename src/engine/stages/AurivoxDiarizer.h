#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>

#include "engine/stages/Diarizer.h"

namespace mirelo {

// The transcribe stage's batch speaker separator over the speech package's chunked diarizer:
// one finished track in, timed spans out, with one mean voice embedding per label. With
// `rememberVoices` the user's own voice is enrolled from the microphone track (its middle
// 60 s, at least 5 s) into the remembered voices, seeded as the permanent speaker "Me", and
// the other voices are named after remembered people where they match, with the match
// confidence and the person's affiliation.
//
// A value: each run makes its own diarizer and lets it go at the end; two runs share only the
// voice file (through the process's one store of it) and the model hub's offline switch,
// which a run turns on once every model file of the diarizer is cached. `diarize` blocks its
// caller's thread; a model download or load that fails (outside a cancellation) becomes
// DiarizerUnavailable, saying which bundle is missing and why; the errors of reading the track
// and of the diarization come unchanged.
struct AurivoxDiarizer final : public Diarizer {
    using LogFunction = std::function<void(const std::string&)>;

    // The label, id and enrolment name of the user's own voice.
    static constexpr std::string_view selfName = "Me";
    // The clustering threshold of a room recording when none is given.
    static constexpr float roomClusteringThreshold = 0.75f;
    // The self window: at most 60 s of 16 kHz samples, at least 5 s.
    static constexpr std::int64_t selfWindowSamples = 960000;
    static constexpr std::int64_t selfMinimumSamples = 80000;

    // "speakers.json" in the support folder: the remembered voices.
    static std::filesystem::path profilesURL();

    AurivoxDiarizer(bool rememberVoices, float matchThreshold, std::optional<float> clusteringThreshold, bool roomMode,
                    LogFunction log = {})
        : rememberVoices(rememberVoices),
          matchThreshold(matchThreshold),
          clusteringThreshold(clusteringThreshold),
          roomMode(roomMode),
          log(std::move(log)) {}

    bool rememberVoices;
    float matchThreshold;
    std::optional<float> clusteringThreshold;
    bool roomMode;
    LogFunction log;  // receives the run's one line; empty: the app log

    DiarizationOutcome diarize(const std::filesystem::path& track,
                               const std::optional<std::filesystem::path>& enrollSelfFrom,
                               std::stop_token stop) const override;

    // The first and one-past-last sample of the self window in a track of n samples: the
    // middle 60 s, or the whole track when it is shorter.
    static std::pair<std::int64_t, std::int64_t> selfWindow(std::int64_t n);
};

}  // namespace mirelo
