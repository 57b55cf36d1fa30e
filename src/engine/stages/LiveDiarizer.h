#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "aurivox/diarizer/DiarizerManager.h"
#include "aurivox/shared/AudioConverter.h"
#include "core/speakers/SpeakerMatch.h"
#include "platform/avfoundation/AVAudioPCMBuffer.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/SerialQueue.h"

namespace mirelo {

// Live speaker labels for the microphone turns of a room recording. The owner feeds it every
// microphone buffer, the same ones its live track transcriber gets and from the same moment,
// so both share one time base (0 s is the first sample fed); for each final turn it asks for
// a label. The latest `windowSeconds` of audio are kept in a ring at 16 kHz; a turn's stretch
// is cut out, loudness-normalised, embedded with the chunked diarizer's embedding model and
// assigned to a speaker of an in-memory speaker database, whose speakers are merged now and
// then when they turn out to be one voice. Labels are "Me" (the user's remembered voice), the
// name of a remembered voice that matches well enough, or "Speaker 1", "Speaker 2", ...
// (numbers never reused). A turn it cannot judge gets the previous label.
//
// Threads: the ring, the database, the labels and the counters live on one serial queue
// ("org.mirelo.livediarize"). feed() only enqueues and may be called from any thread;
// label() runs its decision on the queue and blocks its caller until it is made; start()
// loads the models on its caller's thread and hands them to the queue. Nothing here throws to
// the owner, and nothing is saved: everything lives for one recording.
class LiveDiarizer final {
public:
    using LogFunction = std::function<void(const std::string&)>;

    // The decision's tuning, from MIRELO_LIVE_MINNEW, MIRELO_LIVE_SHORT, MIRELO_LIVE_JOIN and
    // MIRELO_LIVE_MERGE: each a whole 32-bit float value (leading white space does not parse),
    // else the default.
    struct Tunables {
        float minNewVoiceSeconds = 2.0f;  // shortest turn that may open a new voice
        float shortTurnSeconds = 3.0f;    // turns shorter than this count as short
        float joinFactor = 1.1f;          // on the assignment threshold, for short turns
        float mergeFactor = 1.0f;         // on the assignment threshold, for merging speakers

        static Tunables from(const platform::foundation::Environment& environment);
        // The process's values, read once on first use.
        static const Tunables& process();
    };

    static constexpr int sampleRate = 16000;
    static constexpr float defaultThreshold = 0.75f;
    static constexpr int loggedDecisions = 24;
    static constexpr int loggedRefusalsPerReason = 3;
    static constexpr int mergeEvery = 8;

    // Loads nothing. The ring of windowSeconds × 16,000 samples is allocated here; a window
    // of 0 s or less holds nothing, and every turn is then refused.
    LiveDiarizer(std::optional<float> clusteringThreshold, float matchThreshold, bool rememberVoices,
                 double windowSeconds, LogFunction log = {}, Tunables tunables = Tunables::process());
    ~LiveDiarizer();

    LiveDiarizer(const LiveDiarizer&) = delete;
    LiveDiarizer& operator=(const LiveDiarizer&) = delete;

    // Obtains the models (downloading them when needed, unless every file is cached, which
    // switches the model hub offline), seeds the user's voice and reads the remembered voices
    // when asked to. True when labels can be given; false, with one log line saying which
    // bundle is missing or why the download failed, when the models cannot be had. Called
    // once; feeding may begin before it returns.
    bool start(std::stop_token stop = {});

    // Why start() failed, as its log line says it; none before or after a start that worked.
    std::optional<std::string> unavailableReason();

    // Any PCM format; returns at once. A buffer that cannot be converted is dropped.
    void feed(platform::avfoundation::AVAudioPCMBuffer buffer);

    // The label of the turn from `start` to `end` seconds; none before start() succeeded, or
    // when the turn cannot be judged and no label was given yet.
    std::optional<std::string> label(double start, double end);

    // Runs `change` on the queue with the speaker database, once start() succeeded (else not
    // at all), for diagnostics that look at or prepare the voices it holds.
    void adjustSpeakers(const std::function<void(aurivox::SpeakerManager&)>& change);

    float threshold() const { return threshold_; }
    float assignThreshold() const { return assignThreshold_; }
    std::int64_t capacity() const { return capacity_; }

private:
    std::optional<std::string> resolve(double start, double end);
    std::optional<std::string> refuse(const std::string& reason, const std::string& detail);
    std::string labelFor(const aurivox::Speaker& speaker, const std::vector<float>& embedding);
    void mergePass();
    void write(const std::string& line) const;

    aurivox::AudioConverter converter_;
    std::unique_ptr<aurivox::DiarizerManager> diarizer_;
    float threshold_;
    float assignThreshold_;
    float matchThreshold_;
    bool rememberVoices_;
    std::int64_t capacity_;
    std::vector<float> ring_;
    std::int64_t written_ = 0;
    std::map<std::string, std::string> labels_;
    int nextAnonymous_ = 1;
    std::optional<std::string> lastLabel_;
    std::optional<std::string> unavailableReason_;
    std::vector<SpeakerMatch::Profile> profiles_;
    std::map<std::string, int> refusals_;
    int decisions_ = 0;
    Tunables tunables_;
    LogFunction log_;
    // Last, so it stops (running what is still queued) before the state above goes.
    platform::foundation::SerialQueue queue_;
};

}  // namespace mirelo
